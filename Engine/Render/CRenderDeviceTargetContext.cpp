/*
 * Ties one level of the device's target stack to an object's lifetime: the constructor pushes,
 * m_bPushed remembers whether that worked, and the destructor drops only that level. The setters
 * simply forward to the device.
 */
#include "Engine/Render/CRenderDeviceTargetContext.h"

#include "Engine/Render/CRenderDevice.h"

namespace NOX {

CRenderDeviceTargetContext::CRenderDeviceTargetContext(CRenderDevice* device) : m_pDevice(device), m_bPushed(false) {
    // A push that returns anything but 1 leaves m_bPushed false, so the destructor cannot drop an
    // outer scope's level.
    if (m_pDevice && m_pDevice->IsInScene()) m_bPushed = m_pDevice->PushRenderTargets(*this) == 1;
}

CRenderDeviceTargetContext::~CRenderDeviceTargetContext() {
    if (m_pDevice && m_bPushed) m_pDevice->DropRenderTargetLevel();
    m_pDevice = nullptr;
}

int CRenderDeviceTargetContext::SetRenderTarget(ITexture* const* targets, unsigned int count, IDepthStencil* depth,
                                                unsigned int flags) const {
    return m_pDevice ? m_pDevice->SetRenderTarget(targets, count, depth, flags) : -1;
}

int CRenderDeviceTargetContext::ResetRenderTargets(unsigned int flags) const {
    return m_pDevice ? m_pDevice->ResetRenderTargets(flags) : -1;
}

}  // namespace NOX
