// A scope over the render device's one-level target stack: built inside a scene it
// saves the current colour and depth targets, destroyed it lowers the stack again.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class CRenderDevice;
class IDepthStencil;
class ITexture;

class CRenderDeviceTargetContext {
public:
    // Pushes the device's targets when the device is in a scene.
    explicit CRenderDeviceTargetContext(CRenderDevice* device);
    // Lowers the stack only when this scope pushed, then forgets the device.
    ~CRenderDeviceTargetContext();

    // The device's results; -1 without a device.
    int SetRenderTarget(ITexture* const* targets, unsigned int count, IDepthStencil* depth, unsigned int flags) const;
    int ResetRenderTargets(unsigned int flags) const;
    bool HasPushed() const { return m_bPushed; }

    CRenderDeviceTargetContext(const CRenderDeviceTargetContext&) = delete;
    CRenderDeviceTargetContext& operator=(const CRenderDeviceTargetContext&) = delete;

private:
    CRenderDevice* m_pDevice;
    bool m_bPushed;
};

}  // namespace NOX
