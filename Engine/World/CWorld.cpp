#include "Engine/World/CWorld.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CRenderDeviceTargetContext.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/World/ReversedCameraDistancePred.h"
#include "Engine/Scene/VisibilityPrecalcFunctor.h"

namespace NOX {

namespace {

// The particle system's class id: the only node kind a world updates.
constexpr u32 kParticleSystemClassId = 0xD49FD7C1u;

// The range modes of RenderRange and ComputeVisibilityRange.
constexpr u32 kRangeAlphaList = 1;  // worlds with sorted alpha ranges read it; the base does nothing
constexpr u32 kRangeFlat = 2;       // each listed node on its own

// One source into the world's manager of the same kind.
template <class Manager>
void TransferInto(Manager& own, const Manager* source) {
    if (!source) return;
    if (own.GetSize() == 0) {
        own = *source;
        return;
    }
    for (unsigned int i = 0; i < source->GetSize(); ++i) {
        auto* element = source->GetAt(i);
        if (element && !own.Contains(element)) own.Add(element);
    }
}

// A camera for the world's own use: the registered camera class, or a plain camera when
// the registry has none.
CCamera* MakePrivateCamera() {
    CCamera* camera = CObjects3dManager::Create<CCamera>(CCamera::kClassId);
    return camera ? camera : CCamera::Create();
}

}  // namespace

const char* const CWorld::kPrivateCameraName = "CWorldTempCamera";

CWorld::CWorld()
    : m_uiFlags(FLAGS_ALL),
      m_pfnPostRender(nullptr),
      m_pPostRenderUser(nullptr),
      m_pCurrentCamera(nullptr),
      m_pPrivateCamera(nullptr) {}

CWorld::~CWorld() {
    Release(m_pCurrentCamera);
    Release(m_pPrivateCamera);
    m_TextureManager.RemoveAll();
    m_MaterialManager.RemoveAll();
    m_MeshManager.RemoveAll();
    m_Objects3dManager.RemoveAll();
    m_AlphaObjects3dManager.RemoveAll();
    m_AnimatorManager.RemoveAll();
    m_pfnPostRender = nullptr;
    m_pPostRenderUser = nullptr;
    // The name, then the managers in reverse order, go with the members: the animation
    // manager gives its elements back there.
}

void CWorld::Dump() const {
    for (unsigned int i = 0; i < m_Objects3dManager.GetSize(); ++i) {
        if (const CObject3d* node = m_Objects3dManager.GetAt(i)) node->Dump();
    }
}

int CWorld::Initialize() {
    CCamera* camera = MakePrivateCamera();
    if (!camera) return 0;
    camera->SetName(GString(kPrivateCameraName));
    Release(m_pPrivateCamera);
    m_pPrivateCamera = camera;
    return 1;
}

void CWorld::SetCurrentCamera(CCamera* camera) {
    AddRefIfNotNull(camera);
    Release(m_pCurrentCamera);
    m_pCurrentCamera = camera;
}

int CWorld::RegisterPostRenderCallback(PostRenderCallback callback, void* user) {
    m_pfnPostRender = callback;
    m_pPostRenderUser = user;
    return 1;
}

// --- Resources.

int CWorld::TransferResources(const CObjects3dManager* opaque, const CObjects3dManager* alpha,
                              const CMeshManager* meshes, const CWorldMaterialList* materials,
                              const CWorldTextureList* textures, const CAnimationManager* animations,
                              const CAnimatorManager* animators, const CSkeletonManager*) {
    TransferInto(m_Objects3dManager, opaque);
    TransferInto(m_AlphaObjects3dManager, alpha);
    TransferInto(m_MeshManager, meshes);
    TransferInto(m_MaterialManager, materials);
    TransferInto(m_TextureManager, textures);
    TransferInto(m_AnimationManager, animations);
    TransferInto(m_AnimatorManager, animators);
    return 1;
}

void CWorld::Copy(CWorld& destination) const {
    if (!destination.m_pPrivateCamera) destination.Initialize();
}

void CWorld::Instance(CWorld& destination) const {
    if (!destination.m_pPrivateCamera) destination.Initialize();
    destination.SetCurrentCamera(m_pCurrentCamera);
    destination.m_Objects3dManager = m_Objects3dManager;
    destination.m_MeshManager = m_MeshManager;
    destination.m_MaterialManager = m_MaterialManager;
    destination.m_TextureManager = m_TextureManager;
    destination.m_AnimatorManager = m_AnimatorManager;
    destination.m_AnimationManager = m_AnimationManager;
    destination.m_AlphaObjects3dManager = m_AlphaObjects3dManager;
    destination.m_pfnPostRender = m_pfnPostRender;
    destination.m_pPostRenderUser = m_pPostRenderUser;
    destination.m_Name = m_Name;
}

// --- The frame.

int CWorld::Update(const float& time, const float& step) {
    for (unsigned int i = 0; i < m_Objects3dManager.GetSize(); ++i) {
        CObject3d* node = m_Objects3dManager.GetAt(i);
        if (node && node->GetClassId() == kParticleSystemClassId) node->Update(time, step);
    }
    return 1;
}

// The frame's drawing:
//  1. the current camera copies itself into the private camera, which draws;
//  2. a target scope (targets reset with 2) and a state scope are opened; outside a
//     scene they save nothing, so the states set below stay on the device afterwards;
//  3. the scene "Default Rendering" begins;
//  4. opaque states: depth test and writes on, less-or-equal, cull mode 1, alpha test
//     off, blending one / zero, colour and alpha written, alpha reference 128 with
//     greater-or-equal (used only while the alpha test is on);
//  5. the private camera goes to the device, which then holds its world frustum;
//  6. each opaque node (the count read again after each) that is not marked alpha and
//     that the frustum sees is drawn;
//  7. the alpha list is sorted far to near, and stays so;
//  8. alpha states: blending source alpha / inverse source alpha, colour and alpha
//     written, alpha test off; the depth states stay;
//  9. each alpha node that is marked alpha and seen is drawn;
// 10. the camera's update and the scene end; 11. the callback is called.
// A node whose list and mark disagree is drawn by neither pass.
int CWorld::Render(CRenderDevice* device, const float& time, const float& step) {
    if (!device || !m_pCurrentCamera || !m_pPrivateCamera) return 0;
    m_pCurrentCamera->Copy(*m_pPrivateCamera, nullptr);

    CRenderDeviceTargetContext targets(device);
    targets.ResetRenderTargets(2);
    CRenderDeviceStateContext states(device);
    device->BeginScene("Default Rendering");

    states.SetRenderState(eRSPT_ZENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZWRITEENABLE, RenderStateValue(1));
    states.SetRenderState(eRSPT_ZFUNC, RenderStateValue(eCMP_LESSEQUAL));
    states.SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_FRONT));
    states.SetRenderState(eRSPT_ALPHATESTENABLE, RenderStateValue(0));
    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_ONE));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_ZERO));
    states.SetRenderState(eRSPT_COLORWRITEMASK, RenderStateValue(15));
    states.SetRenderState(eRSPT_ALPHAREF, RenderStateValue(128));
    states.SetRenderState(eRSPT_ALPHAFUNC, RenderStateValue(eCMP_GREATEREQUAL));

    CCamera* camera = m_pPrivateCamera;
    camera->BeginCameraUpdate(device);
    const CFrustum& frustum = device->GetFrustumWorld();

    for (unsigned int i = 0; i < m_Objects3dManager.GetSize(); ++i) {
        const CObject3d* node = m_Objects3dManager.GetAt(i);
        if (node && (node->GetFlags() & eObject3dAlpha) == 0 && node->IsVisibleNormalized(frustum)) {
            node->Render(states, camera, 0);
        }
    }

    m_AlphaObjects3dManager.Sort(ReversedCameraDistance_Pred(camera->GetWorldMatrix().GetTranslation()));

    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    states.SetRenderState(eRSPT_COLORWRITEMASK, RenderStateValue(15));
    states.SetRenderState(eRSPT_ALPHATESTENABLE, RenderStateValue(0));

    for (unsigned int i = 0; i < m_AlphaObjects3dManager.GetSize(); ++i) {
        const CObject3d* node = m_AlphaObjects3dManager.GetAt(i);
        if (node && (node->GetFlags() & eObject3dAlpha) != 0 && node->IsVisibleNormalized(frustum)) {
            node->Render(states, camera, 0);
        }
    }

    camera->EndCameraUpdate();
    device->EndScene();
    if (m_pfnPostRender) m_pfnPostRender(device, time, step, m_pPostRenderUser);
    return 1;
}

// --- Ranges.

bool CWorld::IsRangeInList(unsigned int first, unsigned int last) const {
    return first <= last && last < m_Objects3dManager.GetSize();
}

int CWorld::RenderRange(const CRenderDeviceStateContext& states, const float&, const float&, const CCamera* camera,
                        unsigned int first, unsigned int last, unsigned int flags) {
    CRenderDevice* device = states.GetRenderDevice();
    if (!device || !IsRangeInList(first, last)) return 0;
    if (flags & kRangeAlphaList) return 1;
    // The frustum of the camera last handed to the device, not of the camera argument.
    const CFrustum& frustum = device->GetFrustumWorld();
    const bool flat = (flags & kRangeFlat) != 0;
    for (unsigned int i = first; i <= last; ++i) {
        const CObject3d* node = m_Objects3dManager.GetAt(i);
        if (!node || (node->GetFlags() & eObject3dAlpha) != 0) continue;
        if (!flat && node->IsChild()) continue;
        if (!node->IsVisibleNormalized(frustum)) continue;
        if (flat) {
            node->Render(states, camera, flags);
        } else {
            ForEachInHierDepthFirst(node, NoVisibilityRendererFunctor(states, camera, flags, false, false));
        }
    }
    return 1;
}

int CWorld::ComputeVisibilityRange(CCamera* camera, unsigned int first, unsigned int last, unsigned int flags,
                                   CGrowableArray<const CObject3d*>& visible) {
    if (!camera || !IsRangeInList(first, last)) return 0;
    if (flags & kRangeAlphaList) return 1;
    CFrustum frustum;
    camera->BuildWorldFrustum(frustum);
    const bool flat = (flags & kRangeFlat) != 0;
    for (unsigned int i = first; i <= last; ++i) {
        const CObject3d* node = m_Objects3dManager.GetAt(i);
        if (!node) continue;
        if (flat) {
            if (node->IsVisibleNormalized(frustum)) visible.push_back(node);
        } else if (!node->IsChild()) {
            ForEachInHierDepthFirst(node, VisibilityPrecalcFunctor(frustum, visible));
        }
    }
    return 1;
}

// --- Archives.

unsigned int CWorld::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    // The run-time slots hold whatever the image holds: cleared before anything can
    // stop the walk, so that a failed load leaves no stray pointer in them.
    if (archive.IsReading()) {
        m_pfnPostRender = nullptr;
        m_pPostRenderUser = nullptr;
        m_pCurrentCamera = nullptr;
        m_pPrivateCamera = nullptr;
    }
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_TextureManager;
        total += archive >> m_MaterialManager;
        total += archive >> m_MeshManager;
        total += archive >> m_Objects3dManager;
        total += archive >> m_AlphaObjects3dManager;
        total += archive >> m_AnimationManager;
        total += archive >> m_AnimatorManager;
        total += archive >> m_uiFlags;
        total += archive.ReserveRawMemory(0, m_pfnPostRender);
        total += archive.ReserveRawMemory(0, m_pPostRenderUser);
        total += archive.ReserveRawMemory(0, m_pCurrentCamera);
        total += archive.ReserveRawMemory(0, m_pPrivateCamera);
        total += archive >> m_Name;
        if (archive.IsReading()) m_pPrivateCamera = MakePrivateCamera();
    }
    DropPrivateCameraIfCorrupt(archive);
    return SERIALIZE_END(archive, total, start, this);
}

void CWorld::DropPrivateCameraIfCorrupt(const GArchive& archive) {
    if (archive.IsCorrupt()) Release(m_pPrivateCamera);
}

}  // namespace NOX
