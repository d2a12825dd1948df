#include "Engine/Render/CRenderDeviceStateContext.h"

#include "Engine/Render/CRenderDevice.h"

namespace NOX {

CRenderDeviceStateContext::CRenderDeviceStateContext(CRenderDevice*) : m_uiLevel(0), m_uiEpoch(0) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    // Only the thread that holds the device owns its state stack: the in-scene flag may be
    // another thread's (the loading screen draws while the main thread builds the race's
    // worlds), and a push from here would change the levels under its drawing.
    if (device && device->IsInScene() && device->IsClaimedByCaller() && device->PushRenderStates(*this) == 1) {
        m_uiLevel = device->GetRenderStateStackIndex();
        m_uiEpoch = device->GetRenderStateEpoch();
    }
}

CRenderDeviceStateContext::~CRenderDeviceStateContext() {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    if (m_uiLevel != 0 && device && device->GetRenderStateStackIndex() == m_uiLevel &&
        device->GetRenderStateEpoch() == m_uiEpoch) {
        device->PopRenderStates(*this);
    }
    m_uiLevel = 0;
}

int CRenderDeviceStateContext::SetRenderState(eRenderStatePixelTest key, void* value, unsigned int flags) const {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    return device ? device->SetRenderState(key, value, flags) : -1;
}

int CRenderDeviceStateContext::SetRenderState(eRenderStateBlend key, void* value, unsigned int flags) const {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    return device ? device->SetRenderState(key, value, flags) : -1;
}

int CRenderDeviceStateContext::SetRenderState(eRenderStateMisc key, void* value, unsigned int flags) const {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    return device ? device->SetRenderState(key, value, flags) : -1;
}

CRenderDevice* CRenderDeviceStateContext::GetRenderDevice() const { return g_pFirstHardwareRenderDevice; }

}  // namespace NOX
