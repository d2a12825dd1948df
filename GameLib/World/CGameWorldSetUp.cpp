// The race world's scene set-up, run once the track and the cars are imported: the sky
// and the specular objects, the two sun lights, the three lists of static track objects
// with their index ranges, the ambient colours, and the cars' fast-render lists.
//
// The static objects are sorted by the order the track's scene lists them in: the
// objects drawn with vertex alpha come first, up to the first specular object (a
// material that carries its specular mask in its alpha); every object after that one
// which is not specular is opaque.
#include "Core/CLog.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/ObjectMaterials.h"

namespace NOX {

const char* const CGameWorld::kStaticSunLightName = "SunLight";
const char* const CGameWorld::kDynamicSunLightName = "SunLightD";

namespace {

// The material of the object's first mesh, or null (no mesh array, no mesh, none).
CMaterial* FirstMaterial(const CObject3d& object) {
    const CObject3d::MeshArray* meshes = object.GetMeshArray();
    if (!meshes || meshes->empty() || !(*meshes)[0]) return nullptr;
    return (*meshes)[0]->GetMaterial();
}

// A material drawn with its alpha as the specular mask: dual-pass or generic (unlit).
bool IsSpecular(const CMaterial& material, bool& generic) {
    generic = false;
    switch (material.GetClassId()) {
        case CWIIDualPassMaterial::kClassId:
            return static_cast<const CWIIDualPassMaterial&>(material).GetAlphaAsSpecular();
        case CWIIGenericMaterial::kClassId:
            generic = true;
            return static_cast<const CWIIGenericMaterial&>(material).GetAlphaAsSpecular();
        default:
            return false;
    }
}

// The local matrix of a sun light shining along direction (not normalised), at the origin.
GMatrix SunMatrix(GVector3 z) {
    if (z.Length2() == 0.0f) z = GVector3(0.1f, 0.99f, 0.1f);
    z *= 1.0f / z.Length();
    // With the sun straight up or down the cross product with y vanishes: z is the
    // helper axis then.
    GVector3 x = GVector3::UNIT_Y.Cross(z);
    if (x.Length2() < 1e-12f) x = GVector3::UNIT_Z.Cross(z);
    x *= 1.0f / x.Length();
    const GVector3 y = z.Cross(x);
    GMatrix m(GMatrix::IdentityFlag);
    const GVector3 rows[3] = {x, y, z};
    for (unsigned int r = 0; r < 3; ++r) {
        m(r, 0) = rows[r].x;
        m(r, 1) = rows[r].y;
        m(r, 2) = rows[r].z;
    }
    return m;
}

void ConfigureSun(CDirectionalLight* light, const GColor& colour, const GVector3& direction) {
    if (!light) return;
    light->SetAmbientColor(GColor(255, 255, 255, 0));
    light->SetDiffuseColor(colour);
    light->SetThirdColor(GColor(255, 255, 255, 0));
    light->SetLocalMatrix(SunMatrix(direction));
}

}  // namespace

int CGameWorld::SetUpWorld() {
    // The meshes record their draw calls through the display-list pool.
    CWIICommandsBuffer::GetInstance();
    if (SetUpSky() == -1 || SetUpSpecular() == -1) return -1;
    SetUpLights();

    m_oSpecularStaticObjects.RemoveAll();
    m_oOpaqueStaticObjects.RemoveAll();
    m_oVertexAlphaStaticObjects.RemoveAll();
    m_iSpecularFirst = m_iOpaqueFirst = m_iVertexAlphaFirst = kNoFirstIndex;
    m_iSpecularLast = m_iOpaqueLast = m_iVertexAlphaLast = -1;
    bool vertexAlphaClosed = false;
    const CObjects3dManager* objects = m_poStaticWorld ? m_poStaticWorld->GetObjects3dManager() : nullptr;
    for (unsigned int u = 0; objects && u < objects->GetSize(); ++u) {
        const s32 i = static_cast<s32>(u);
        CObject3d* object = objects->GetAt(u);
        CMaterial* material = object ? FirstMaterial(*object) : nullptr;
        if (!material) continue;
        bool generic = false;
        if (IsSpecular(*material, generic)) {
            if (m_iSpecularFirst == kNoFirstIndex) {
                m_iVertexAlphaLast = i - 1;
                vertexAlphaClosed = true;
            }
            if (i < m_iSpecularFirst) m_iSpecularFirst = i;
            if (i > m_iSpecularLast) m_iSpecularLast = i;
            m_oSpecularStaticObjects.Add(object);
            // A generic material would blend its specular mask away.
            if (generic) SetBlendingParamOnAllMaterial(object, eBLEND_ONE, 0xFFFFFFFFu, eBLEND_ZERO, 0xFFFFFFFFu);
        } else if (!vertexAlphaClosed) {
            if (m_iVertexAlphaFirst == kNoFirstIndex) m_iVertexAlphaFirst = i;
            // Without a specular object the range ends at the last vertex-alpha object.
            m_iVertexAlphaLast = i;
            m_oVertexAlphaStaticObjects.Add(object);
        } else if ((object->GetFlags() & eObject3dHidden) == 0) {
            if (i < m_iOpaqueFirst) m_iOpaqueFirst = i;
            if (i > m_iOpaqueLast) m_iOpaqueLast = i;
            m_oOpaqueStaticObjects.Add(object);
        }
    }
    for (s32* first : {&m_iSpecularFirst, &m_iOpaqueFirst, &m_iVertexAlphaFirst}) {
        if (*first == kNoFirstIndex) *first = 0;
    }
    for (s32* last : {&m_iSpecularLast, &m_iOpaqueLast, &m_iVertexAlphaLast}) {
        if (*last == -1) *last = 0;
    }

    SetAmbientLight();
    if (m_poDynamicWorld) {
        InitFastRenderDynModels(&m_oFastRenderDynModels, m_poDynamicWorld->GetObjects3dManager(),
                                m_poDynamicWorld->GetAlphaObjects3dManager());
    }
    return 1;
}

void CGameWorld::SetUpLights() {
    SetUpSunLight(kStaticSunLightName, m_poStaticSunLight, &CGameWorld::SetStaticSunLight);
    SetUpSunLight(kDynamicSunLightName, m_poDynamicSunLight, &CGameWorld::SetDynamicSunLight);
}

CObject3d* CGameWorld::FindInStaticWorld(u32 classId, const GString& first, const GString& second) const {
    if (!m_poStaticWorld) return nullptr;
    const CObjects3dManager& objects = *m_poStaticWorld->GetObjects3dManager();
    for (const GString* name : {&first, &second}) {
        const u64 id = Hash64(name->c_str());
        CObject3d* found = objects.Find([classId, id](const CObject3d* o) {
            return o && o->GetClassId() == classId && o->GetId().GetHash() == id;
        });
        if (found) return found;
    }
    return nullptr;
}

CDirectionalLight* CGameWorld::FindSunLight(const char* base) const {
    if (!m_poStaticWorld) return nullptr;
    const GString plain(base);
    const GString qualified = plain + GString("@") + m_poStaticWorld->GetSceneEnvParams().m_sSceneName;
    // A node answering the light's id without being one is not taken.
    return dynamic_cast<CDirectionalLight*>(FindInStaticWorld(CDirectionalLight::kClassId, qualified, plain));
}

void CGameWorld::SetUpSunLight(const char* base, CDirectionalLight*& slot, void (CGameWorld::*configure)()) {
    Release(slot);
    if (CDirectionalLight* found = FindSunLight(base)) {
        // The track's light, as the track made it.
        AddRef(found);
        slot = found;
        return;
    }
    CLog::OnConsole("%s (%d): LIGHT %s not found in StaticWorld, initializing from XGE\n", __FILE__, __LINE__, base);
    slot = CObjects3dManager::Create<CDirectionalLight>(CDirectionalLight::kClassId);
    if (!slot) return;
    slot->SetName(GString(base));
    (this->*configure)();
    slot->Enable(true);
}

void CGameWorld::SetStaticSunLight() {
    if (!m_poStaticWorld) return;
    const SceneEnvParams& p = m_poStaticWorld->GetSceneEnvParams();
    ConfigureSun(m_poStaticSunLight, p.m_oStaticSunColor, p.m_vStaticSunDirection);
}

void CGameWorld::SetDynamicSunLight() {
    if (!m_poStaticWorld) return;
    const SceneEnvParams& p = m_poStaticWorld->GetSceneEnvParams();
    ConfigureSun(m_poDynamicSunLight, p.m_oDynamicSunColor, p.m_vDynamicSunDirection);
}

void CGameWorld::SetAmbientLight() {
    if (!m_poStaticWorld) return;
    const SceneEnvParams& p = m_poStaticWorld->GetSceneEnvParams();
    ::SetAmbientLight(GetObjects3dManager(), p.m_oStaticAmbientColor, CInstancedModel3d::kClassId);
    if (m_poDynamicWorld) ::SetAmbientLight(m_poDynamicWorld->GetObjects3dManager(), p.m_oDynamicAmbientColor, 0xFFFFFFFFu);
}

}  // namespace NOX
