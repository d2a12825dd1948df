// The engine object's calls into its render device, kept together so that the device
// can be plugged in here. Until the engine has a render device, frames are paced by the
// video interface alone: each present waits for the swap interval's retraces.
#include "Core/NoxNew.h"
#include "Engine/CEngine.h"
#include "Platform/VI/VI.h"

namespace NOX {

int CEngine::InitRenderDevice(SEngineParams*) {
    // No render device in this build: frames are presented by waiting for retraces.
    return 0;
}

// The start parameters are the render device's copy (with the display size it chose):
// none without a device.
int CEngine::GetEngineParameters(SEngineParams*) const { return 0; }

void CEngine::ResetDeviceFrameState() {}

void CEngine::BeginDeviceFrame(const float&, const float&, eEngineRenderFlags) {}

void CEngine::RenderDeviceLogo(const float&, const float&) {}

void CEngine::PresentFrame() {
    if (!m_pRenderDevice) {
        for (u32 i = 0; i < m_uiSwapInterval; ++i) VIWaitForRetrace();
    }
}

void CEngine::DestroyRenderDevice() { m_pRenderDevice = nullptr; }

}  // namespace NOX
