#include "Engine/Render/CRenderDeviceStateContext.h"

#include "Engine/Render/CRenderDevice.h"

namespace NOX {

CRenderDeviceStateContext::CRenderDeviceStateContext(CRenderDevice*) : m_uiLevel(0), m_uiEpoch(0) {
    CRenderDevice* device = g_pFirstHardwareRenderDevice;
    if (device && device->IsInScene() && device->PushRenderStates(*this) == 1) {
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
