#include "GameLib/World/CGameWorld.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/World/CEnGrabber.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Render/ITexture2d.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/AfxNitro.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"

namespace NOX {

namespace {

// The game library's static start: the engine can make race and static worlds by class
// id from the first line of the program on.
const bool s_bRegistered = (CGameWorld::Register(), true);

// Calls f on every mesh of the listed objects.
template <class F>
void ForEachMesh(const CObjects3dManager& list, F f) {
    for (unsigned int i = 0; i < list.GetSize(); ++i) {
        const CObject3d* object = list.GetAt(i);
        const CObject3d::MeshArray* meshes = object ? object->GetMeshArray() : nullptr;
        for (unsigned long m = 0; meshes && m < meshes->size(); ++m) {
            if ((*meshes)[m]) f(*(*meshes)[m]);
        }
    }
}

// The same over both lists of world (null: none).
template <class F>
void ForEachListedMesh(CWorld* world, F f) {
    if (!world) return;
    ForEachMesh(*world->GetObjects3dManager(), f);
    ForEachMesh(*world->GetAlphaObjects3dManager(), f);
}

void ReleaseDisplayLists(CMesh& mesh) { mesh.ReleaseCommandsBuffer(); }

}  // namespace

CGameWorld::CGameWorld()
    : m_uiNumViewportInfo(0),
      m_oStateContext(nullptr),
      m_poAfxWaterMirror(nullptr),
      m_poAfxHeat(nullptr),
      m_poAfxMotionBlur(nullptr),
      m_poCurrentAfxNitro(nullptr),
      m_poAfxAAQuincunx(nullptr),
      m_bAASecondPass(false),
      m_poCurrentAfxBools(nullptr),
      m_pfnViewportCallback(nullptr),
      m_poDynamicWorld(nullptr),
      m_poStaticWorld(nullptr),
      m_poTrackArchiveWorld(nullptr),
      m_poTrackArchiveMemory(nullptr),
      m_poGlowManager(nullptr),
      m_mSkyMatrix(GMatrix::IdentityFlag),
      m_poNearCamera(nullptr),
      m_poFarCamera(nullptr),
      m_poDynSpecularCamera(nullptr),
      m_poGlowCamera(nullptr),
      m_poEnvTexture(nullptr),
      m_poSkyModel(nullptr),
      m_poStaticSpecularSphere(nullptr),
      m_poDynSpecularObject(nullptr),
      m_mDynSpecularMatrix(GMatrix::IdentityFlag),
      m_bStaticWorldIsPVS(false),
      m_bFrozen(false),
      m_poEnGrabber(nullptr),
      m_bEnGrabberActive(false),
      m_fRenderDeltaTime(0.0f),
      m_iSpecularFirst(0),
      m_iSpecularLast(0),
      m_iOpaqueFirst(0),
      m_iOpaqueLast(0),
      m_iVertexAlphaFirst(0),
      m_iVertexAlphaLast(0),
      m_poDynamicSunLight(nullptr),
      m_poStaticSunLight(nullptr) {
    std::memset(static_cast<void*>(m_aViewportInfo), 0, sizeof m_aViewportInfo);
}

CGameWorld::~CGameWorld() {
    // 1. No material of the cars keeps pointing at an environment texture.
    ForEachListedMesh(m_poDynamicWorld, [](CMesh& mesh) {
        CMaterial* material = mesh.GetMaterial();
        if (material && material->GetClassId() == CWIISphereEnvMaterial::kClassId) material->SetTexture(nullptr, 1);
    });
    // 2. The display lists recorded for the track's, the shadows' and the cars' meshes.
    ForEachListedMesh(m_poStaticWorld, ReleaseDisplayLists);
    ForEachMesh(m_oShadowObjects, ReleaseDisplayLists);
    ForEachListedMesh(m_poDynamicWorld, ReleaseDisplayLists);
    // 3. The cameras, the environment texture, the sun lights and the sub-worlds.
    Release(m_poFarCamera);
    NOX_SAFE_DELETE(m_poEnGrabber);
    Release(m_poNearCamera);
    Release(m_poEnvTexture);
    Release(m_poDynSpecularCamera);
    Release(m_poGlowCamera);
    Release(m_poDynamicSunLight);
    Release(m_poStaticSunLight);
    m_poSkyModel = nullptr;
    m_poStaticSpecularSphere = nullptr;
    m_poDynSpecularObject = nullptr;
    Release(m_poDynamicWorld);
    Release(m_poStaticWorld);
    // 4. Every list. Objects loaded in place live in the archive memories handed back
    // below, which go at once when no engine runs: no list may still hold one then.
    m_oShadowObjects.RemoveAll();
    m_aShadowFlags.clear();
    GetTextureManager()->RemoveAll();
    GetMaterialManager()->RemoveAll();
    GetMeshManager()->RemoveAll();
    GetObjects3dManager()->RemoveAll();
    GetAlphaObjects3dManager()->RemoveAll();
    GetAnimatorManager()->RemoveAll();
    GetLightManager()->RemoveAll();
    m_oGlowObjects.RemoveAll();
    NOX_SAFE_DELETE(m_poGlowManager);  // its groups went with the glow list
    m_oSpecularStaticObjects.RemoveAll();
    m_oOpaqueStaticObjects.RemoveAll();
    m_oVertexAlphaStaticObjects.RemoveAll();
    m_oParticleSystems.RemoveAll();
    // 5. The after-effects and the viewports' switches.
    ReleaseAfterEffects();
    // 6. The memories under the track and the cars.
    m_poTrackArchiveWorld = nullptr;
    NOX_FreeArchive(m_poTrackArchiveMemory);
    m_poTrackArchiveMemory = nullptr;
    NOX_FreeArchiveArray(m_aCarArchives);
}

CWorld* CGameWorld::Create() { return NOX_NEW CGameWorld; }

void CGameWorld::Register() {
    CGameStaticWorld::Register();
    if (TRegistry<CWorld>* worlds = TRegistry<CWorld>::GetInstance()) worlds->Register(kClassId, &Create);
    CQW_GlowGroup::Register();
    RegisterAfterEffects();
    (void)s_bRegistered;
}

int CGameWorld::Initialize() {
    int result = CGenericWorld::Initialize();
    if (result == 1) result = InitializeDynamicWorld();
    if (result == 1) {
        Release(m_poStaticWorld);
        CWorld* created = CWorldManager::Create(CGameStaticWorld::kClassId);
        m_poStaticWorld = dynamic_cast<CGameStaticWorld*>(created);
        if (!m_poStaticWorld) {
            Release(created);  // another class under the static world's id
            result = -1;
        } else {
            // The static world's own answer does not count.
            m_poStaticWorld->Initialize();
            result = 1;
        }
    }
    // An empty glow manager, whatever the result; the glow files fill it.
    NOX_SAFE_DELETE(m_poGlowManager);
    m_poGlowManager = NOX_NEW CQW_GlowManager();
    // The after-effects are made whatever the result.
    CreateAfterEffects();
    m_bAASecondPass = false;
    return result;
}

int CGameWorld::InitializeDynamicWorld() {
    Release(m_poDynamicWorld);
    m_poDynamicWorld = CWorldManager::Create(CGenericWorld::kClassId);
    if (!m_poDynamicWorld) return -1;
    m_poDynamicWorld->Initialize();
    return 1;
}

u8 CGameWorld::GetTrackVariant() const { return m_poStaticWorld ? m_poStaticWorld->GetSceneEnvParams().m_uiTrackVariant : 0; }

u8 CGameWorld::GetNumTrackVariants() const {
    return m_poStaticWorld ? m_poStaticWorld->GetSceneEnvParams().m_uiNumTrackVariants
                           : SceneEnvParams::kDefaultTrackVariants;
}

// --- Viewports.

void CGameWorld::AddCamera(const CCamera* camera) {
    SAfxBools* bools = NOX_NEW SAfxBools();
    if (!bools) return;
    const unsigned long before = m_aCameras.size();
    m_aCameras.push_back(camera);
    if (m_aCameras.size() == before) {
        NOX_SAFE_DELETE(bools);
        return;
    }
    m_aAfxBools.push_back(bools);
    AfxNitro* nitro = MakeNitro(camera);
    m_aAfxNitro.push_back(nitro);
    if (m_aAfxBools.size() == before || m_aAfxNitro.size() == before) {  // keep the lists side by side
        if (m_aAfxNitro.size() != before) m_aAfxNitro.resize(before);
        ReleaseNitro(nitro);
        if (m_aAfxBools.size() != before) m_aAfxBools.resize(before);
        NOX_SAFE_DELETE(bools);
        m_aCameras.resize(before);
    }
}

bool CGameWorld::RemoveCamera(const CCamera* camera) {
    for (unsigned long i = 0; i < m_aCameras.size(); ++i) {
        if (m_aCameras[i] != camera) continue;
        m_aCameras.erase(m_aCameras.begin() + i);
        if (m_poCurrentAfxBools == m_aAfxBools[i]) m_poCurrentAfxBools = nullptr;
        NOX_SAFE_DELETE(m_aAfxBools[i]);
        m_aAfxBools.erase(m_aAfxBools.begin() + i);
        if (i < m_aAfxNitro.size()) {
            if (m_poCurrentAfxNitro == m_aAfxNitro[i]) m_poCurrentAfxNitro = nullptr;
            ReleaseNitro(m_aAfxNitro[i]);
            m_aAfxNitro.erase(m_aAfxNitro.begin() + i);
        }
        return true;
    }
    return false;
}

const CCamera* CGameWorld::GetCamera(unsigned int viewport) const {
    return viewport < m_aCameras.size() ? m_aCameras[viewport] : nullptr;
}

const SAfxBools* CGameWorld::GetAfxBools(unsigned int viewport) const {
    return viewport < m_aAfxBools.size() ? m_aAfxBools[viewport] : nullptr;
}

void CGameWorld::SetupAfx(u32 on, u32 off, u32 viewport) {
    if (viewport >= m_aAfxBools.size()) return;
    SAfxBools& bools = *m_aAfxBools[viewport];
    if (on & AFX_NITRO_ON) bools.bNitro = true;
    if (on & AFX_NITRO_OFF) bools.bNitro = false;
    if (on & AFX_HEAT) bools.bHeat = true;
    if (off & AFX_HEAT) bools.bHeat = false;
    if (on & AFX_MOTION_BLUR) bools.bMotionBlur = true;
    if (off & AFX_MOTION_BLUR) bools.bMotionBlur = false;
    if (on & AFX_ANTIALIAS) bools.bAntiAlias = true;
    if (off & AFX_ANTIALIAS) bools.bAntiAlias = false;
    if (m_aAfxBools.size() > 1) {
        bools.bHeat = false;
        bools.bMotionBlur = false;
    }
    // The race world draws every viewport once: the anti-alias effect's second pass is
    // never taken.
    bools.bAntiAlias = false;
}

}  // namespace NOX
