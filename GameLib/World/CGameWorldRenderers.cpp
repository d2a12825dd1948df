// The race world's two object renderers: hierarchy walks over one list of objects,
// culled against the render device's world frustum of the camera being drawn. They
// allocate nothing: the walk's step is a small value.
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/RendererFunctor.h"
#include "GameLib/World/sFastRenderDynModels.h"

namespace NOX {

namespace {

// A root the renderers draw: listed, without parent, not hidden.
bool IsShownRoot(const CObject3d* object) {
    return object && !object->GetParent() && (object->GetFlags() & eObject3dHidden) == 0;
}

}  // namespace

void CGameWorld::RenderObject3dManager(const CRenderDeviceStateContext& context, const CObjects3dManager* objects,
                                       const CCamera* camera, bool alpha, bool rootTestOnly) {
    const CRenderDevice* device = context.GetRenderDevice();
    if (!objects || !device) return;
    const CFrustum& frustum = device->GetFrustumWorld();
    for (unsigned int i = 0; i < objects->GetSize(); ++i) {
        const CObject3d* object = objects->GetAt(i);
        if (!IsShownRoot(object)) continue;
        if (!rootTestOnly) {
            ForEachInHierDepthFirst(object, RendererFunctor(frustum, context, camera, 0, true, alpha));
        } else if (object->IsVisibleNormalized(frustum)) {
            ForEachInHierDepthFirst(object, NoVisibilityRendererFunctor(context, camera, 0, true, alpha));
        }
    }
}

void CGameWorld::RenderObject3dManager(const CRenderDeviceStateContext& context, const CObjects3dManager* objects,
                                       const CCamera* camera, bool alpha, const CGrowableArray<u8>& visibility) {
    const CRenderDevice* device = context.GetRenderDevice();
    if (!objects || !device) return;
    const CFrustum& frustum = device->GetFrustumWorld();
    for (unsigned int i = 0; i < objects->GetSize() && i < visibility.size(); ++i) {
        const CObject3d* object = objects->GetAt(i);
        if (!IsShownRoot(object)) continue;
        const u8 v = visibility[i];
        if (v & sFastRenderDynModels::kCull) {
            ForEachInHierDepthFirst(object, RendererFunctor(frustum, context, camera, 0, true, alpha));
        } else if (v & (sFastRenderDynModels::kInView | sFastRenderDynModels::kInViewGuide)) {
            ForEachInHierDepthFirst(object, NoVisibilityRendererFunctor(context, camera, 0, true, alpha));
        }
    }
}

}  // namespace NOX
