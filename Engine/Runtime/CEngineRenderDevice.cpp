// The engine object's calls into its render device: creation, the per-frame hand-overs
// of the frame loop, presentation and destruction.
#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Platform/VI/VI.h"

namespace NOX {

int CEngine::InitRenderDevice(SEngineParams* params) {
    if (m_pRenderDevice) DestroyRenderDevice();
    CRenderDevice* device = NOX_NEW CRenderDevice;
    if (!device) return 0;
    m_pRenderDevice = device;
    if (device->Initialize(params, this) != 1) return 0;
    device->SetCoordSystemType(m_eCoordSystemType);
    return 1;
}

int CEngine::GetEngineParameters(SEngineParams* out) const {
    if (!m_pRenderDevice || !out) return 0;
    *out = m_pRenderDevice->GetEngineParams();
    return 1;
}

void CEngine::ClaimDeviceForFrame() {
    if (m_pRenderDevice) m_pRenderDevice->Claim();
}

void CEngine::ResetDeviceFrameState() {
    if (!m_pRenderDevice) return;
    m_pRenderDevice->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    m_pRenderDevice->ResetRenderStates();
}

void CEngine::BeginDeviceFrame(const float& t, const float& dt, eEngineRenderFlags flags) {
    if (!m_pRenderDevice) return;
    m_pRenderDevice->SetFrameTime(m_uiFrameNumber, t, dt);
    if (!(flags & ENGINE_RENDER_KEEP_TARGETS)) {
        // Inside a scene this records the current targets and leaves the stack empty.
        CRenderDeviceTargetContext settle(m_pRenderDevice);
    }
}

void CEngine::RenderDeviceLogo(const float& t, const float& dt) {
    if (m_pRenderDevice) m_pRenderDevice->RenderLogo(t, dt);
}

void CEngine::PresentFrame() {
    if (!m_pRenderDevice) {
        // No device: frames are still paced by the retrace.
        for (u32 i = 0; i < m_uiSwapInterval; ++i) VIWaitForRetrace();
        return;
    }
    const ePresentParam wait = ePRESENT_WAIT;
    m_pRenderDevice->Present(wait);
}

void CEngine::DestroyRenderDevice() { NOX_SAFE_DELETE(m_pRenderDevice); }

}  // namespace NOX
