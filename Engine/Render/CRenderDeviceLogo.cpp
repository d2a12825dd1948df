// The engine logo's hook, called last in every frame's rendering. The device keeps a
// logo switch, picture, name and camera, but nothing in the program switches the logo
// on, so the hook returns at once.
#include "Engine/Render/CRenderDevice.h"

namespace NOX {

void CRenderDevice::RenderLogo(const float&, const float&) {
    if (!m_bLogoEnabled) return;
}

}  // namespace NOX
