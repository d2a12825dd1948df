// The track's special models and the cars' environment: the sky found by its qualified
// name first, turned, raised and scaled out to the far distance (or kept at its modelled
// scale where that scale would be lost), the specular sphere with the sky's matrix, the
// dynamic specular object with its own, each with its blending and hidden from the
// ordinary passes; a missing one stops the set-up before any light or list; the mirrored
// specular camera; and the environment render target handed to the cars' materials.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Hash64.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Scene/CNullObject.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CMaterial;
using NOX::CModel3d;
using NOX::CObject3d;

namespace {

class GameWorldSky : public ::testing::Test {
protected:
    void SetUp() override {
        world = WorldUnderTest::Make();
        NOX::SceneEnvParams& s = world->Settings();
        s.m_sSkyFilename = "Sky";
        s.m_sSkyEnvFilename = "SkyEnv";
        s.m_sDynSpecFilename = "DynSpec";
    }
    void TearDown() override { NOX::Release(world); }

    // A model with one material, a bounding sphere of the radius and its local matrix.
    CModel3d* Special(const char* name, float radius, const NOX::GMatrix& local = NOX::GMatrix(NOX::GMatrix::IdentityFlag)) {
        NOX::CWIIGenericMaterial* material = Unlit(GColor(90, 90, 90, 255));
        CModel3d* model = ModelOf(name, {BareMesh(material)});
        NOX::Release(material);
        model->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), radius));
        model->SetLocalMatrix(local);
        AddTo(world->StaticObjects(), model);
        return model;
    }
    static const CMaterial* MaterialOf(const CObject3d* object) { return (*object->GetMeshArray())[0]->GetMaterial(); }

    WorldUnderTest* world = nullptr;
};

float AxisLength(const NOX::GMatrix& m, unsigned int row) { return GVector3(m(row, 0), m(row, 1), m(row, 2)).Length(); }

}  // namespace

// "Sky@Sky" is taken before "Sky", and only a CModel3d is.
TEST_F(GameWorldSky, TheQualifiedNameIsTakenFirst) {
    NOX::CNullObject* impostor = NOX_NEW NOX::CNullObject;
    impostor->SetName(NOX::GString("SkyEnv@SkyEnv"));
    AddTo(world->StaticObjects(), impostor);
    CModel3d* plainSky = Special("Sky", 50.0f);
    CModel3d* sky = Special("Sky@Sky", 50.0f);
    CModel3d* sphere = Special("SkyEnv", 50.0f);
    CModel3d* dyn = Special("DynSpec@DynSpec", 1.0f);
    ASSERT_EQ(world->SetUpWorld(), 1);
    EXPECT_EQ(world->GetSkyModel(), sky);
    EXPECT_EQ(world->GetStaticSpecularSphere(), sphere);
    EXPECT_EQ(world->GetDynSpecularObject(), dyn);
    EXPECT_EQ(plainSky->GetFlags() & NOX::eObject3dHidden, 0u);
}

// Far plane 1000 and a sky of scale 1 and radius 50: the sky reaches 9000, at the
// settings' height, turned a quarter about y by "Sky_Y_Rotation" 90. The sphere sits on
// the sky's matrix; all three special models are hidden; each blends as its pass needs.
TEST_F(GameWorldSky, SkyAndSpecularObjectsArePlacedAndBlended) {
    world->Settings().m_fSkyYOffset = -25.0f;
    world->Settings().m_fSkyYRotation = 90.0f;
    NOX::GMatrix dynPlace(NOX::GMatrix::IdentityFlag);
    dynPlace.SetTranslation(GVector3(0.0f, 0.5f, 2.0f));
    CModel3d* sky = Special("Sky", 50.0f, NOX::GMatrix(NOX::GMatrix::IdentityFlag));
    CModel3d* sphere = Special("SkyEnv", 3.0f);
    CModel3d* dyn = Special("DynSpec", 1.0f, dynPlace);
    ASSERT_EQ(world->SetUpWorld(), 1);

    const NOX::GMatrix& m = world->GetSkyMatrix();
    for (unsigned int axis = 0; axis < 3; ++axis) EXPECT_NEAR(AxisLength(m, axis), 180.0f, 1e-3);
    EXPECT_NEAR(50.0f * AxisLength(m, 0), 9000.0f, 0.05);
    EXPECT_EQ(m.GetTranslation().y, -25.0f);
    // A quarter turn about y: X onto -Z, Z onto X.
    EXPECT_NEAR(m(0, 2) / 180.0f, -1.0f, 1e-6);
    EXPECT_NEAR(m(2, 0) / 180.0f, 1.0f, 1e-6);
    EXPECT_NEAR(m(1, 1) / 180.0f, 1.0f, 1e-6);
    for (unsigned int i = 0; i < 16; ++i) {
        EXPECT_EQ(sky->GetLocalMatrix().m[i], m.m[i]);
        EXPECT_EQ(sphere->GetLocalMatrix().m[i], m.m[i]);
        EXPECT_EQ(world->GetDynSpecularMatrix().m[i], dynPlace.m[i]);
    }
    const struct {
        const CObject3d* object;
        NOX::eBlendFactor source, destination;
    } blends[] = {{sky, NOX::eBLEND_ONE, NOX::eBLEND_ZERO},
                  {sphere, NOX::eBLEND_DESTALPHA, NOX::eBLEND_ONE},
                  {dyn, NOX::eBLEND_ONE, NOX::eBLEND_ZERO}};
    for (const auto& b : blends) {
        EXPECT_EQ(b.object->GetFlags() & NOX::eObject3dHidden, static_cast<u32>(NOX::eObject3dHidden));
        EXPECT_EQ(MaterialOf(b.object)->GetSrcBlend(0), b.source);
        EXPECT_EQ(MaterialOf(b.object)->GetDstBlend(0), b.destination);
        EXPECT_EQ(MaterialOf(b.object)->GetDstBlendFactor(0), 0xFFFFFFFFu);
    }
}

// A sky whose scale the factor would lose keeps its modelled one: no bounding radius, or
// a far plane at or beyond the sky's distance (a factor of 0 or below).
TEST_F(GameWorldSky, ASkyTheFactorWouldFlattenKeepsItsScale) {
    const struct {
        float radius, farPlane;
    } cases[] = {{0.0f, 1000.0f}, {50.0f, 10000.0f}, {50.0f, 25000.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "radius " << c.radius << ", far " << c.farPlane);
        TearDown();
        SetUp();
        world->Settings().m_fFarPlane = c.farPlane;
        NOX::GMatrix modelled(NOX::GMatrix::IdentityFlag);
        for (unsigned int i = 0; i < 3; ++i) modelled(i, i) = 2.0f;
        Special("Sky", c.radius, modelled);
        Special("SkyEnv", 1.0f);
        Special("DynSpec", 1.0f);
        ASSERT_EQ(world->SetUpWorld(), 1);
        for (unsigned int axis = 0; axis < 3; ++axis) EXPECT_NEAR(AxisLength(world->GetSkyMatrix(), axis), 2.0f, 1e-6);
    }
}

// Any missing special model stops the set-up before the lights and the lists.
TEST_F(GameWorldSky, AMissingSpecialModelStopsTheSetUp) {
    const char* const models[] = {"Sky", "SkyEnv", "DynSpec"};
    for (int missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(models[missing]);
        TearDown();
        SetUp();
        NOX::CWIIGenericLightingMaterial* material = New<NOX::CWIIGenericLightingMaterial>();
        AddTo(world->StaticObjects(), ModelOf("Road", {BareMesh(material)}));
        NOX::Release(material);
        for (int i = 0; i < 3; ++i)
            if (i != missing) Special(models[i], 1.0f);
        EXPECT_EQ(world->SetUpWorld(), -1);
        EXPECT_EQ(world->GetStaticSunLight(), nullptr);
        EXPECT_EQ(world->GetDynamicSunLight(), nullptr);
        EXPECT_EQ(world->GetVertexAlphaStaticObjects().GetSize(), 0u);
        EXPECT_EQ(world->GetFastRenderDynModels().m_poOpaqueManager, nullptr);
    }
}

// Mirrored, 120 degrees at near 0.05: top 0.0866, right -0.0866; at (0, 0, -1.01).
TEST_F(GameWorldSky, TheSpecularCameraIsMirrored) {
    EXPECT_EQ(world->GetDynSpecularCamera(), nullptr);
    ASSERT_EQ(world->CreateExtraCamera(nullptr), 1);
    const NOX::CCamera* camera = world->GetDynSpecularCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetCoordSystemType(), NOX::eCoordSystemRH);
    EXPECT_EQ(camera->GetProjectionType(), NOX::CCamera::ePROJECTION_PERSPECTIVE);
    const NOX::SFrustumParams& f = camera->GetFrustumParams();
    EXPECT_NEAR(f.top, 0.0866025f, 1e-6);
    EXPECT_NEAR(f.bottom, -0.0866025f, 1e-6);
    EXPECT_NEAR(f.right, -0.0866025f, 1e-6);
    EXPECT_NEAR(f.left, 0.0866025f, 1e-6);
    EXPECT_FLOAT_EQ(f.fNear, 0.05f);
    EXPECT_FLOAT_EQ(f.fFar, 10.0f);
    EXPECT_EQ(camera->GetLocalMatrix().GetTranslation(), GVector3(0.0f, 0.0f, -1.01f));
    EXPECT_EQ(camera->GetLocalMatrix().GetZAxis(), GVector3(0.0f, 0.0f, 1.0f));
}

// The first call makes the render target and gives it to every sphere-environment
// material of the cars' world (both lists) at stage 1, and blends every generic-lighting
// one by source alpha; a second call without apply changes nothing; a texture of the
// caller's goes to stage 1 of every such material.
TEST_F(GameWorldSky, TheEnvironmentTextureReachesTheCarsMaterials) {
    NOX::CWIISphereEnvMaterial* paint = New<NOX::CWIISphereEnvMaterial>();
    NOX::CWIISphereEnvMaterial* chrome = New<NOX::CWIISphereEnvMaterial>();
    NOX::CWIIGenericLightingMaterial* lit = New<NOX::CWIIGenericLightingMaterial>();
    NOX::CWIIGenericMaterial* unlit = New<NOX::CWIIGenericMaterial>();
    NOX::CWIISphereEnvMaterial* track = New<NOX::CWIISphereEnvMaterial>();
    lit->SetSrcBlend(NOX::eBLEND_ONE, 0, 0);
    lit->SetDstBlend(NOX::eBLEND_ZERO, 0, 0);
    unlit->SetSrcBlend(NOX::eBLEND_ONE, 0, 0);
    NOX::CWorld* cars = world->GetDynamicWorld();
    AddTo(*cars->GetObjects3dManager(), ModelOf("body", {BareMesh(paint), BareMesh(lit), BareMesh(unlit)}));
    CModel3d* glass = ModelOf("glass", {BareMesh(chrome), BareMesh(paint)});
    glass->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    AddTo(*cars->GetAlphaObjects3dManager(), glass);
    AddTo(world->StaticObjects(), ModelOf("rail", {BareMesh(track)}));

    ASSERT_EQ(world->SetEnvMaterialsTexture(nullptr, false), 1);
    const NOX::ITexture2d* target = world->GetEnvTexture();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetWidth(0), 128u);
    EXPECT_EQ(target->GetHeight(0), 128u);
    EXPECT_EQ(target->GetId().GetHash(), NOX::Hash64("ExtraCameraRenderTarget"));
    EXPECT_EQ(paint->GetTexture(1), target);
    EXPECT_EQ(chrome->GetTexture(1), target);
    EXPECT_EQ(paint->GetTexture(0), nullptr);
    EXPECT_EQ(track->GetTexture(1), nullptr);  // the track's materials are not the cars'
    EXPECT_EQ(lit->GetSrcBlend(0), NOX::eBLEND_SRCALPHA);
    EXPECT_EQ(lit->GetDstBlend(0), NOX::eBLEND_INVSRCALPHA);
    EXPECT_EQ(lit->GetSrcBlendFactor(0), 0xFFFFFFFFu);
    EXPECT_EQ(unlit->GetSrcBlend(0), NOX::eBLEND_ONE);
    EXPECT_EQ(target->GetRefCount(), 1 + 2);

    // Again without apply: nothing changes, not even a material set meanwhile.
    chrome->SetTexture(nullptr, 1);
    ASSERT_EQ(world->SetEnvMaterialsTexture(nullptr, false), 1);
    EXPECT_EQ(world->GetEnvTexture(), target);
    EXPECT_EQ(chrome->GetTexture(1), nullptr);

    NOX::ITexture* own = NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId);
    ASSERT_EQ(world->SetEnvMaterialsTexture(static_cast<NOX::ITexture2d*>(own), true), 1);
    EXPECT_EQ(paint->GetTexture(1), own);
    EXPECT_EQ(chrome->GetTexture(1), own);
    EXPECT_EQ(world->GetEnvTexture(), target);
    EXPECT_EQ(target->GetRefCount(), 1);

    for (CMaterial* m : {static_cast<CMaterial*>(paint), static_cast<CMaterial*>(chrome),
                         static_cast<CMaterial*>(lit), static_cast<CMaterial*>(unlit), static_cast<CMaterial*>(track)})
        NOX::Release(m);
    NOX::Release(world);  // its cars' materials let the texture go first
    EXPECT_EQ(own->GetRefCount(), 1);
    NOX::Release(own);
}

// A first call with the caller's texture still makes the render target.
TEST_F(GameWorldSky, AFirstCallWithATextureStillMakesTheTarget) {
    NOX::ITexture* own = NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId);
    ASSERT_EQ(world->SetEnvMaterialsTexture(static_cast<NOX::ITexture2d*>(own), false), 1);
    EXPECT_NE(world->GetEnvTexture(), nullptr);
    EXPECT_NE(world->GetEnvTexture(), own);
    NOX::Release(own);
}
