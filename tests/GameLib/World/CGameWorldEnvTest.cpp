// The race world hands its sphere-environment materials their environment texture: on
// the first call (with its own fallback when given none) and on every call that asks to
// reassign, to every such material of its meshes and to no other material.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CWIITexture2d.h"
#include "GameLib/World/CGameWorld.h"

using namespace NOX;

namespace {

CMesh* MeshWith(CMaterial* material) {
    CMesh* mesh = CMeshManager::Create();
    mesh->AddMaterial(material);
    return mesh;
}

CWIITexture2d* Texture() {
    CWIITexture2d* texture = static_cast<CWIITexture2d*>(CWIITexture2d::Create());
    EXPECT_EQ(texture->Initialize(4, 4, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0,
                                  0, eMultisampleType_None),
              1);
    return texture;
}

}  // namespace

TEST(GameWorldEnvironment, SphereMaterialsGetTheEnvironmentTexture) {
    CMaterialManager::RegisterClasses();
    CGameWorld* world = NOX_NEW CGameWorld;
    CWIISphereEnvMaterial* shared = CMaterialManager::Create<CWIISphereEnvMaterial>();
    CWIISphereEnvMaterial* own = CMaterialManager::Create<CWIISphereEnvMaterial>();
    CWIIGenericMaterial* generic = CMaterialManager::Create<CWIIGenericMaterial>();
    ASSERT_TRUE(shared && own && generic);
    // Two meshes share one material; one mesh has none.
    CMesh* meshes[4] = {MeshWith(shared), MeshWith(shared), MeshWith(own), MeshWith(generic)};
    CMesh* bare = MeshWith(nullptr);
    for (CMesh* m : meshes) world->GetMeshManager()->Add(m);
    world->GetMeshManager()->Add(bare);

    // The first call, without a texture: the world's own 128 x 128 fallback.
    world->SetEnvMaterialsTexture(nullptr, false);
    const ITexture2d* fallback = world->GetFallbackEnvTexture();
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetWidth(0), 128u);
    EXPECT_EQ(fallback->GetHeight(0), 128u);
    EXPECT_EQ(shared->GetTexture(1), fallback);
    EXPECT_EQ(own->GetTexture(1), fallback);
    EXPECT_EQ(shared->GetTexture(0), nullptr);  // the base is not touched
    EXPECT_EQ(generic->GetTexture(0), nullptr);
    EXPECT_EQ(fallback->GetRefCount(), 1 + 2);

    // Later calls act only when asked to reassign.
    CWIITexture2d* race = Texture();
    world->SetEnvMaterialsTexture(race, false);
    EXPECT_EQ(shared->GetTexture(1), fallback);
    world->SetEnvMaterialsTexture(race, true);
    EXPECT_EQ(shared->GetTexture(1), race);
    EXPECT_EQ(own->GetTexture(1), race);
    EXPECT_EQ(generic->GetTexture(0), nullptr);
    EXPECT_EQ(race->GetRefCount(), 1 + 2);
    EXPECT_EQ(fallback->GetRefCount(), 1);
    world->SetEnvMaterialsTexture(nullptr, true);
    EXPECT_EQ(own->GetTexture(1), fallback);
    EXPECT_EQ(race->GetRefCount(), 1);

    for (CMesh*& m : meshes) Release(m);
    Release(bare);
    Release(shared);
    Release(own);
    Release(generic);
    Release(world);  // its meshes, their materials, then its fallback
    Release(race);
}

// A world whose first call comes before it has meshes still makes its fallback once.
TEST(GameWorldEnvironment, FirstCallWithoutMeshes) {
    CMaterialManager::RegisterClasses();
    CGameWorld* world = NOX_NEW CGameWorld;
    world->SetEnvMaterialsTexture(nullptr, false);
    const ITexture2d* fallback = world->GetFallbackEnvTexture();
    ASSERT_NE(fallback, nullptr);
    world->SetEnvMaterialsTexture(nullptr, true);
    EXPECT_EQ(world->GetFallbackEnvTexture(), fallback);
    Release(world);
}
