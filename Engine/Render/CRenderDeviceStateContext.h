// A scope that stands for the render device's states in one piece of drawing: built
// inside a scene it pushes a copy of the current state level, destroyed it pops back to
// the level below, so whatever the scope set is undone. It always acts on
// g_pFirstHardwareRenderDevice. Every scene node's Render and every material operation
// receive one by const reference.
#pragma once
#include "Engine/Render/RenderStates.h"

namespace NOX {

class CRenderDevice;

class CRenderDeviceStateContext {
public:
    // The device argument is not used. Pushes when the device is in a scene and a level
    // is free.
    explicit CRenderDeviceStateContext(CRenderDevice* device);
    // Pops only what this scope pushed, and only while its level is still the current
    // one and no frame start has emptied the stack since.
    ~CRenderDeviceStateContext();

    // Forward to the device's SetRenderState; -1 without a device. Fog states are set on
    // the device itself.
    int SetRenderState(eRenderStatePixelTest key, void* value, unsigned int flags = 0) const;
    int SetRenderState(eRenderStateBlend key, void* value, unsigned int flags = 0) const;
    int SetRenderState(eRenderStateMisc key, void* value, unsigned int flags = 0) const;
    CRenderDevice* GetRenderDevice() const;
    // Did the constructor push a level?
    bool HasPushed() const { return m_uiLevel != 0; }

    CRenderDeviceStateContext(const CRenderDeviceStateContext&) = delete;
    CRenderDeviceStateContext& operator=(const CRenderDeviceStateContext&) = delete;

private:
    unsigned int m_uiLevel;  // the stack index this scope pushed to, 0 when it did not push
    unsigned int m_uiEpoch;  // the device's reset count when it pushed
};

}  // namespace NOX
