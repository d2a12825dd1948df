// The passes that draw what moves, after the static scene: the car shadows laid over the
// ground, the cars with their level of detail, the cars' transparent parts sorted
// nearest first (a replay only), and the particle systems. They read the fast-render
// lists built at set-up and the flag bytes the car graphics rewrite every frame.
//
// The car pass leaves a drawn-near byte per model for the transparent pass of the same
// viewport: a car's glass follows its car, so a car drawn far (or not at all) takes its
// transparent parts with it.
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/NoVisibilityRendererFunctorNoGlows.h"
#include "GameLib/World/RendererFunctor.h"

namespace NOX {

namespace {

template <typename Key>
void SetState(CRenderDevice& device, Key key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

void SetSourceAlphaBlend(CRenderDevice& device) {
    SetState(device, eRSB_BLENDENABLE, 1);
    SetState(device, eRSB_SRCBLEND, eBLEND_SRCALPHA);
    SetState(device, eRSB_DESTBLEND, eBLEND_INVSRCALPHA);
}

bool IsHidden(const CObject3d& object) { return (object.GetFlags() & eObject3dHidden) != 0; }

constexpr u8 kSkipBits = sFastRenderDynModels::kSkip | sFastRenderDynModels::kSkipGuide;
constexpr u8 kInViewBits = sFastRenderDynModels::kInView | sFastRenderDynModels::kInViewGuide;

}  // namespace

u32 CGameWorld::LevelOfDetail(const CObject3d& model, const GVector3& eye) {
    if (model.GetClassId() != CLODModel3d::kClassId) return 0;
    const CLODModel3d& lod = static_cast<const CLODModel3d&>(model);
    if (lod.GetActiveLOD() >= 0) return static_cast<u32>(lod.GetActiveLOD());
    const GVector3 d = model.GetWorldMatrix().GetTranslation() - eye;
    const float squared = d.x * d.x + d.y * d.y + d.z * d.z;
    const CLODModel3d::LevelLimitArray& limits = lod.GetLevelLimits();
    for (u32 j = 0; j < limits.size(); ++j) {
        if (limits[j] > squared) return j;
    }
    return lod.GetNumLevels();
}

bool CGameWorld::IsBeyondLevels(const CObject3d& model, const GVector3& eye) {
    return model.GetClassId() == CLODModel3d::kClassId &&
           LevelOfDetail(model, eye) >= static_cast<const CLODModel3d&>(model).GetNumLevels();
}

void CGameWorld::RenderSection_DynOverlayModel(CRenderDevice* device) {
    if (!device) return;
    SetState(*device, eRSM_CULLMODE, eCULL_NONE);
    SetState(*device, eRSB_BLENDENABLE, 0);
    SetState(*device, eRSPT_ALPHATESTENABLE, 1);
    SetState(*device, eRSPT_ALPHAREF, 1);
    SetState(*device, eRSPT_ALPHAFUNC, eCMP_GREATEREQUAL);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(kShadowDepthOffset));
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    // Only the alpha-flagged nodes of a shadow are its quads; the byte list decides.
    RenderObject3dManager(m_oStateContext, &m_oShadowObjects, GetPrivateCamera(), true, m_aShadowFlags);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(0.0f));
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CGameWorld::RenderSection_DynOpaqueModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye) {
    if (!device) return;
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetSourceAlphaBlend(*device);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_ALPHAREF, 128);
    SetState(*device, eRSPT_ALPHAFUNC, eCMP_GREATEREQUAL);
    const CFrustum& frustum = device->GetFrustumWorld();
    sFastRenderDynModels& lists = m_oFastRenderDynModels;
    // The byte lists are kept the models' length at set-up; a shorter list (a model
    // appended since) reads as the set-up value.
    lists.m_aModelDrawnNear.resize(lists.m_aModels.size(), 0);
    for (unsigned int i = 0; i < lists.m_aModels.size(); ++i) {
        const CObject3d* model = lists.m_aModels[i];
        const u8 flags = i < lists.m_aModelFlags.size() ? lists.m_aModelFlags[i] : u8(sFastRenderDynModels::kCull);
        u32 level = 0;
        bool visible = model && (flags & kSkipBits) == 0 && !IsHidden(*model);
        if (visible && model->GetClassId() == CLODModel3d::kClassId) {
            level = LevelOfDetail(*model, eye);
            visible = level < static_cast<const CLODModel3d*>(model)->GetNumLevels();
        }
        const bool inFrustum = visible && model->IsVisibleNormalized(frustum);
        if (visible && (flags & kInViewBits) == 0) visible = inFrustum;
        if (!visible) {
            lists.m_aModelDrawnNear[i] = 0;
            continue;
        }
        lists.m_aModelDrawnNear[i] = level <= 1 ? 1 : 0;
        if (!inFrustum) continue;
        if (level > 1) {
            // A far car draws its own level's meshes in one call.
            model->Render(m_oStateContext, camera, 0);
        } else {
            // A near car node by node: its transparent parts and glow groups have passes
            // of their own.
            ForEachInHierDepthFirst(model, NoVisibilityRendererFunctorNoGlows(m_oStateContext, camera, 0, true, false));
        }
    }
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
}

void CGameWorld::RenderSection_DynAlphaModel(CRenderDevice* device, const CCamera* camera, const GVector3& eye) {
    (void)eye;  // the distances are the camera's own
    if (!device) return;
    SetState(*device, eRSM_CULLMODE, eCULL_NONE);
    SetSourceAlphaBlend(*device);
    SetState(*device, eRSPT_ALPHATESTENABLE, 0);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    sFastRenderDynModels& lists = m_oFastRenderDynModels;
    lists.m_aSortedAlpha.clear();
    lists.m_aSortedAlphaKeys.clear();
    const CObjects3dManager* alpha = lists.m_poAlphaManager;
    if (!alpha || !camera) return;
    const GVector3 c = camera->GetWorldMatrix().GetTranslation();
    const CFrustum& frustum = device->GetFrustumWorld();
    for (unsigned int k = 0; k < alpha->GetSize(); ++k) {
        CObject3d* object = alpha->GetAt(k);
        if (!object) continue;
        // An object added to the list after the set-up has no owner entry: it decides for
        // itself.
        const s32 owner = k < lists.m_aAlphaOwner.size() ? lists.m_aAlphaOwner[k] : -1;
        bool visible;
        if (owner < 0 || static_cast<u32>(owner) >= lists.m_aModelDrawnNear.size()) {
            visible = !IsHidden(*object) && !IsBeyondLevels(*object, c) && object->IsVisibleNormalized(frustum);
        } else {
            visible = lists.m_aModelDrawnNear[owner] == 1;
        }
        if (!visible) continue;
        CBoundingSphere sphere = object->GetLocalBoundingSphere();
        sphere.TransformCenter(object->GetWorldMatrix());
        const GVector3 d = sphere.GetCenter() - c;
        const float key = d.x * d.x + d.y * d.y + d.z * d.z;
        // Nearest first; an equal key goes after the ones already there.
        unsigned int at = 0;
        while (at < lists.m_aSortedAlphaKeys.size() && lists.m_aSortedAlphaKeys[at] <= key) ++at;
        lists.m_aSortedAlpha.push_back(object);
        lists.m_aSortedAlphaKeys.push_back(key);
        for (unsigned int j = lists.m_aSortedAlpha.size() - 1; j > at; --j) {
            lists.m_aSortedAlpha[j] = lists.m_aSortedAlpha[j - 1];
            lists.m_aSortedAlphaKeys[j] = lists.m_aSortedAlphaKeys[j - 1];
        }
        lists.m_aSortedAlpha[at] = object;
        lists.m_aSortedAlphaKeys[at] = key;
    }
    for (unsigned int i = 0; i < lists.m_aSortedAlpha.size(); ++i) {
        lists.m_aSortedAlpha[i]->Render(m_oStateContext, camera, 0);
    }
}

void CGameWorld::RenderSection_Particles(CRenderDevice* device, const IDepthStencil* depth) {
    (void)depth;  // the particles test against the depth the passes before wrote
    if (!device) return;
    SetState(*device, eRSM_CULLMODE, eCULL_NONE);
    SetSourceAlphaBlend(*device);
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    const CCamera* camera = GetPrivateCamera();
    for (unsigned int i = 0; i < m_oParticleSystems.GetSize(); ++i) {
        const CObject3d* system = m_oParticleSystems.GetAt(i);
        if (!system || IsHidden(*system)) continue;
        ForEachInHierDepthFirst(system, NoVisibilityRendererFunctor(m_oStateContext, camera, 0, false, false));
    }
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
}

}  // namespace NOX
