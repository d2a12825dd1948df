// The race world's glows: the glow files imported through its glow manager, the glow
// groups found again by name, which the car graphics switch on and off, and the glow
// pass that draws them over a single viewport.
//
// The groups' quads are rebuilt for the viewport's camera in normalised device
// coordinates, so the pass draws them with an identity view and an identity
// orthographic projection, through a camera of its own that only carries the viewport.
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "Platform/GX/GX.h"

namespace NOX {

namespace {

template <typename Key>
void SetState(CRenderDevice& device, Key key, uintptr_t value) {
    device.SetRenderState(key, RenderStateValue(value));
}

// The glow camera over viewport: an orthographic box of the viewport's pixels (right 0,
// left the width, top 0, bottom the height, depth 0 to 1), unmirrored, at the origin.
void SetUpGlowCamera(CCamera& camera, const SViewport& viewport) {
    if (camera.GetCoordSystemType() != eCoordSystemLH) camera.SetCoordSystemType(eCoordSystemLH);
    camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
    camera.SetFrustumParams(SFrustumParams(0.0f, static_cast<float>(viewport.width), 0.0f,
                                           static_cast<float>(viewport.height), 0.0f, 1.0f));
    camera.SetViewport(viewport);
    camera.SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
}

}  // namespace

int CGameWorld::ImportGlows(const char* path, CObject3d* parent, GString& outName) {
    if (m_poGlowManager) m_poGlowManager->Read(path, parent, this, outName);
    return 1;  // a car or a track without glows is normal
}

GString CGameWorld::FindNextAvailableGlowName(const GString& base, GString& outSuffix) const {
    const auto used = [this](const GString& name) {
        return m_oGlowObjects.Find(HasName(Hash64(name.c_str()))) != nullptr;
    };
    if (!used(base)) return base;
    // Of as many suffixes as there are groups and one more, one is free, unless the suffix
    // leaves the name's id as it was (ids hash a name's first 126 characters only).
    for (unsigned int n = 0; n <= m_oGlowObjects.GetSize(); ++n) {
        GString suffix;
        suffix.Format("_%u", n);
        const GString candidate = base + suffix;
        if (!used(candidate)) {
            outSuffix = suffix;
            return candidate;
        }
    }
    return GString();
}

CObject3d* CGameWorld::FindGlowObject(CObject3d* root, const HasName& name) const {
    if (!root) return m_oGlowObjects.Find(name);
    return FindInHierDepthFirst(root, name);
}

}  // namespace NOX

namespace NOX {

void CGameWorld::RenderSection_Glows(CRenderDevice* device) {
    CCamera* current = GetCurrentCamera();
    if (!device || !current) return;
    if (m_poGlowManager) {
        m_poGlowManager->GetView() = device->GetTransform(eTRANSFORM_WORLD);
        GMatrix view = device->GetTransform(eTRANSFORM_VIEW);
        m_poGlowManager->UpdateAndDraw(current, view);
    }
    SetState(*device, eRSPT_ZENABLE, 1);
    SetState(*device, eRSPT_ZWRITEENABLE, 0);
    SetState(*device, eRSM_CULLMODE, eCULL_NONE);
    if (!m_poGlowCamera) m_poGlowCamera = CObjects3dManager::Create<CCamera>(CCamera::kClassId);
    if (m_poGlowCamera) {
        SetUpGlowCamera(*m_poGlowCamera, current->GetViewport());
        m_poGlowCamera->BeginCameraUpdate(device);
        device->SetViewport(current->GetViewport());
        device->SetTransform(eTRANSFORM_VIEW, GMatrix(GMatrix::IdentityFlag));
        f32 identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
        GXSetProjection(identity, GX_ORTHOGRAPHIC);
        for (unsigned int i = 0; i < m_oGlowObjects.GetSize(); ++i) {
            const CObject3d* group = m_oGlowObjects.GetAt(i);
            if (!group || (group->GetFlags() & eObject3dHidden)) continue;
            CRenderDeviceStateContext states(device);
            group->Render(states, m_poGlowCamera, 0);
        }
        m_poGlowCamera->EndCameraUpdate();
    }
    device->SetRenderState(eRSM_DEPTHSCALE, RenderStateFloat(1.0f));
    device->SetRenderState(eRSM_DEPTHOFFSET, RenderStateFloat(0.0f));
    SetState(*device, eRSPT_ZWRITEENABLE, 1);
}

}  // namespace NOX
