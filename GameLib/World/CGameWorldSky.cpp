// The track's three special models, found by the names its scene settings give: the
// sky, scaled out to the far distance; the static specular sphere, which sits and scales
// with the sky; and the dynamic specular object, which the dynamic specular pass draws
// into the environment texture that the cars' sphere-environment materials reflect. All
// three are taken out of the ordinary static passes (flag value 1) and drawn on their own.
#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/ObjectMaterials.h"

namespace NOX {

const char* const CGameWorld::kEnvTextureName = "ExtraCameraRenderTarget";

namespace {

// Calls f on every mesh material of the objects of world's lists (null: none).
template <class F>
void ForEachMaterial(CWorld* world, F f) {
    if (!world) return;
    for (const CObjects3dManager* list : {world->GetObjects3dManager(), world->GetAlphaObjects3dManager()}) {
        for (unsigned int i = 0; i < list->GetSize(); ++i) {
            const CObject3d* object = list->GetAt(i);
            const CObject3d::MeshArray* meshes = object ? object->GetMeshArray() : nullptr;
            for (unsigned long m = 0; meshes && m < meshes->size(); ++m) {
                CMaterial* material = (*meshes)[m] ? (*meshes)[m]->GetMaterial() : nullptr;
                if (material) f(*material);
            }
        }
    }
}

float AxisLength(const GMatrix& m, unsigned int row) {
    return GVector3(m(row, 0), m(row, 1), m(row, 2)).Length();
}

void ScaleAxis(GMatrix& m, unsigned int row, float factor) {
    for (unsigned int c = 0; c < 3; ++c) m(row, c) *= factor;
}

}  // namespace

CModel3d* CGameWorld::FindSpecialModel(const GString& name) const {
    return dynamic_cast<CModel3d*>(FindInStaticWorld(CModel3d::kClassId, name + GString("@") + name, name));
}

int CGameWorld::SetUpSky() {
    m_poSkyModel = m_poStaticWorld ? FindSpecialModel(m_poStaticWorld->GetSceneEnvParams().m_sSkyFilename) : nullptr;
    if (!m_poSkyModel) return -1;
    m_poSkyModel->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    SetSky();
    return 1;
}

void CGameWorld::SetSky() {
    if (!m_poSkyModel || !m_poStaticWorld) return;
    const SceneEnvParams& p = m_poStaticWorld->GetSceneEnvParams();
    const GQuaternion turn(0.0f, p.m_fSkyYRotation, 0.0f, eEulerDegFlag);
    GVector3 scale, translation;
    m_poSkyModel->GetLocalMatrix().GetSRT(&scale, nullptr, &translation);
    translation.y = p.m_fSkyYOffset;
    GMatrix placed;
    placed.BuildSRT(scale, turn, translation);
    m_poSkyModel->SetLocalMatrix(placed);

    m_mSkyMatrix = placed;
    const float lengths[3] = {AxisLength(placed, 0), AxisLength(placed, 1), AxisLength(placed, 2)};
    float largest = lengths[0];
    for (float l : lengths) largest = l > largest ? l : largest;
    const float radius = m_poSkyModel->GetLocalBoundingSphere().GetRadius();
    // A sky without a radius, or a far plane at or beyond the sky's distance, would be
    // flattened or turned inside out: it keeps its modelled scale then.
    const float factor = radius > 0.0f ? (kSkyDistance - p.m_fFarPlane) * largest / radius : 0.0f;
    if (factor > 0.0f) {
        for (unsigned int axis = 0; axis < 3; ++axis) {
            if (lengths[axis] > 0.0f) ScaleAxis(m_mSkyMatrix, axis, factor / lengths[axis]);
        }
    }
    m_poSkyModel->SetLocalMatrix(m_mSkyMatrix);
    SetBlendingParamOnAllMaterial(m_poSkyModel, eBLEND_ONE, 0xFFFFFFFFu, eBLEND_ZERO, 0xFFFFFFFFu);
    m_poSkyModel->RecomputeInvWorldScaleFactor();
}

int CGameWorld::SetUpSpecular() {
    if (!m_poStaticWorld) return -1;
    const SceneEnvParams& p = m_poStaticWorld->GetSceneEnvParams();
    m_poStaticSpecularSphere = FindSpecialModel(p.m_sSkyEnvFilename);
    if (!m_poStaticSpecularSphere) return -1;
    // Added where the frame's alpha holds a specular mask.
    SetBlendingParamOnAllMaterial(m_poStaticSpecularSphere, eBLEND_DESTALPHA, 0xFFFFFFFFu, eBLEND_ONE, 0xFFFFFFFFu);
    m_poStaticSpecularSphere->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    m_poStaticSpecularSphere->SetLocalMatrix(m_mSkyMatrix);
    m_poStaticSpecularSphere->RecomputeInvWorldScaleFactor();

    m_poDynSpecularObject = FindSpecialModel(p.m_sDynSpecFilename);
    if (!m_poDynSpecularObject) return -1;
    m_mDynSpecularMatrix = m_poDynSpecularObject->GetLocalMatrix();
    SetBlendingParamOnAllMaterial(m_poDynSpecularObject, eBLEND_ONE, 0xFFFFFFFFu, eBLEND_ZERO, 0xFFFFFFFFu);
    m_poDynSpecularObject->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    return 1;
}

int CGameWorld::SetEnvMaterialsTexture(const ITexture2d* texture, bool apply) {
    if (!m_poEnvTexture) {
        ITexture* made = CTextureManager::Create(CWIITexture2d::kClassId);
        CWIITexture2d* target = made && made->GetClassId() == CWIITexture2d::kClassId ? static_cast<CWIITexture2d*>(made)
                                                                                       : nullptr;
        if (target && target->Initialize(kEnvTextureSize, kEnvTextureSize, 1, eTEXTUREFORMAT_A8R8G8B8,
                                         ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_MANAGED, 4, 0,
                                         eMultisampleType_None) == 1) {
            target->SetName(GString(kEnvTextureName));
            m_poEnvTexture = target;
        } else {
            Release(made);
        }
    } else if (!apply) {
        return 1;
    }
    const ITexture* environment = texture ? texture : m_poEnvTexture;
    ForEachMaterial(m_poDynamicWorld, [environment](CMaterial& material) {
        if (material.GetClassId() == CWIISphereEnvMaterial::kClassId) {
            material.SetTexture(environment, 1);
        } else if (material.GetClassId() == CWIIGenericLightingMaterial::kClassId) {
            material.SetSrcBlend(eBLEND_SRCALPHA, 0xFFFFFFFFu, 0);
            material.SetDstBlend(eBLEND_INVSRCALPHA, 0xFFFFFFFFu, 0);
        }
    });
    return 1;
}

int CGameWorld::CreateExtraCamera(const CCamera*) {
    Release(m_poDynSpecularCamera);
    m_poDynSpecularCamera = CCamera::Create();
    if (!m_poDynSpecularCamera) return 1;
    m_poDynSpecularCamera->SetProjectionType(CCamera::ePROJECTION_PERSPECTIVE);
    // Mirrored: the texture is read as a reflection.
    m_poDynSpecularCamera->SetCoordSystemType(eCoordSystemRH);
    m_poDynSpecularCamera->SetProjPerspective(120.0f, 1.0f, 0.05f, 10.0f);
    m_poDynSpecularCamera->GetViewportMatrix();
    GMatrix place(GMatrix::IdentityFlag);
    place.SetTranslation(GVector3(0.0f, 0.0f, -1.01f));
    m_poDynSpecularCamera->SetLocalMatrix(place);
    return 1;
}

}  // namespace NOX
