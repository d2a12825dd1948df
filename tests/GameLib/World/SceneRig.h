// What the race world's scene set-up and pass tests share: a race world whose track and
// far camera a test gives it as the track import and the world's first update would,
// models of quads with unlit materials of one colour, and materials of the kinds the
// set-up sorts by.
#pragma once
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/GameLib/World/WorldRig.h"

namespace SceneRig {

using NOX::GColor;
using NOX::GVector3;

// A race world made and initialised as the race makes it, with the hooks a test needs
// in place of the imports and of the first update.
class WorldUnderTest : public NOX::CGameWorld {
public:
    static WorldUnderTest* Make() {
        GameWorldTest::RegisterWorldClasses();
        WorldUnderTest* world = NOX_NEW WorldUnderTest;
        EXPECT_EQ(world->Initialize(), 1);
        return world;
    }

    NOX::SceneEnvParams& Settings() { return m_poStaticWorld->GetSceneEnvParams(); }
    NOX::CObjects3dManager& StaticObjects() { return *m_poStaticWorld->GetObjects3dManager(); }

    // The track's objects as the track import hands them over; a PVS track is also kept
    // for drawing by ranges (the caller keeps it alive longer than the world).
    void UseTrack(NOX::CWorld* track, bool pvs) {
        m_poStaticWorld->TransferResources(track->GetObjects3dManager(), track->GetAlphaObjects3dManager(),
                                           track->GetMeshManager(), track->GetMaterialManager(),
                                           track->GetTextureManager(), nullptr, nullptr, nullptr);
        m_poTrackArchiveWorld = pvs ? track : nullptr;
        m_bStaticWorldIsPVS = pvs;
    }

    // The far camera as the world's first update makes it: the current camera with its
    // far plane pushed out to 10 000.
    void MakeFarCamera(const NOX::CCamera& current) {
        NOX::Release(m_poFarCamera);
        m_poFarCamera = NOX::CCamera::Create();
        current.Copy(*m_poFarCamera, nullptr);
        m_poFarCamera->SetProjPerspective(m_poFarCamera->GetFOVDeg(), m_poFarCamera->GetFrustumAspectRatio(),
                                          m_poFarCamera->GetNear(), 10000.0f);
    }
};

// A material of the class made through the material manager (one reference).
template <class T>
T* New() {
    NOX::CMaterialManager::RegisterClasses();
    T* material = NOX::CMaterialManager::Create<T>();
    EXPECT_NE(material, nullptr);
    return material;
}

// An unlit material drawing one opaque colour.
inline NOX::CWIIGenericMaterial* Unlit(const GColor& colour) {
    NOX::CWIIGenericMaterial* material = New<NOX::CWIIGenericMaterial>();
    material->SetDiffuse(colour, 0);
    material->SetAmbient(GColor(0, 0, 0, 0), 0);
    return material;
}

// A mesh with the material and no geometry (a reference each way is the caller's).
inline NOX::CMesh* BareMesh(NOX::CMaterial* material) {
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    mesh->AddMaterial(material);
    return mesh;
}

// Two triangles over x0..x1, y0..y1 at depth z, drawn with the material (the vertices
// carry white colours: a draw needs a second attribute beside the positions).
inline NOX::CMesh* QuadMesh(float x0, float y0, float x1, float y1, float z, NOX::CMaterial* material) {
    NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST,
                                          {GVector3(x0, y0, z), GVector3(x1, y0, z), GVector3(x1, y1, z),
                                           GVector3(x0, y1, z)},
                                          {0, 1, 2, 0, 2, 3}, true, {255, 255, 255, 255});
    mesh->AddMaterial(material);
    mesh->RecomputeBoundingSphere();
    return mesh;
}

// A model named name holding the meshes (which it takes a reference on; the caller's are
// given back), its bounding volumes computed from them.
inline NOX::CModel3d* ModelOf(const char* name, std::initializer_list<NOX::CMesh*> meshes) {
    NOX::CModel3d* model = NOX_NEW NOX::CModel3d;
    model->SetName(NOX::GString(name));
    for (NOX::CMesh* mesh : meshes) {
        model->AddMesh(mesh);
        NOX::CMesh* held = mesh;
        NOX::Release(held);
    }
    model->RecomputeBoundingVolumes(3);
    return model;
}

// A model of one quad of one unlit colour (the material's reference goes with the mesh).
inline NOX::CModel3d* QuadModel(const char* name, float x0, float y0, float x1, float y1, float z,
                                const GColor& colour) {
    NOX::CWIIGenericMaterial* material = Unlit(colour);
    NOX::CModel3d* model = ModelOf(name, {QuadMesh(x0, y0, x1, y1, z, material)});
    NOX::Release(material);
    return model;
}

// Appends the object to the list and gives back the caller's reference.
inline void AddTo(NOX::CObjects3dManager& list, NOX::CObject3d* object) {
    list.Add(object);
    NOX::Release(object);
}

// A camera at the origin looking down +z (60 degrees, near 1, far 100) whose world
// frustum the device holds, as it does while the camera draws (one reference).
inline NOX::CCamera* CameraDownZ(NOX::CRenderDevice& device) {
    NOX::CCamera* camera = NOX::CCamera::Create();
    camera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    camera->SetProjPerspective(60.0f, 1.0f, 1.0f, 100.0f);
    NOX::CFrustum frustum;
    camera->BuildWorldFrustum(frustum);
    device.SetFrustumWorld(frustum);
    return camera;
}

}  // namespace SceneRig
