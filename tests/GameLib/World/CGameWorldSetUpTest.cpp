// The race world's scene set-up: the three static lists sorted by the track's object
// order with their index ranges (vertex alpha up to the first specular object, opaque
// after it), the specular objects' blending, the two sun lights found in the track or
// made from the settings with an orthonormal basis whatever the sun's direction, and the
// ambient colours of the static and dynamic objects.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CPointLight.h"
#include "tests/GameLib/World/SceneRig.h"
#include "tests/Support/LogCapture.h"

using namespace SceneRig;
using NOX::CDirectionalLight;
using NOX::CMaterial;
using NOX::CObject3d;

namespace {

// The kinds of static object a fixture lists, in the track's order.
enum Kind {
    kPlain,        // a lit material: vertex alpha before the first specular object, opaque after
    kSpecular,     // a generic material with its alpha as specular
    kDualPass,     // a dual-pass material with its alpha as specular
    kFlagged,      // kPlain, flagged 1 (a special model, or a shadow)
    kNoMesh,       // a model without meshes
    kNoMaterial,   // a model whose mesh has no material
};

struct Range {
    int first, last;
};

class GameWorldSetUp : public ::testing::Test {
protected:
    void SetUp() override {
        world = WorldUnderTest::Make();
        world->Settings().m_sSceneName = "Oval";
        world->Settings().m_sSkyFilename = "Sky";
        world->Settings().m_sSkyEnvFilename = "SkyEnv";
        world->Settings().m_sDynSpecFilename = "DynSpec";
    }
    void TearDown() override { NOX::Release(world); }

    // The sky and specular models, without meshes (they join no list whatever their place).
    void AddSpecialModels() {
        for (const char* name : {"Sky", "SkyEnv", "DynSpec"}) AddTo(world->StaticObjects(), ModelOf(name, {}));
    }

    CObject3d* Add(Kind kind) {
        CMaterial* material = nullptr;
        if (kind == kSpecular) {
            NOX::CWIIGenericMaterial* generic = New<NOX::CWIIGenericMaterial>();
            generic->SetAlphaAsSpecular(true);
            material = generic;
        } else if (kind == kDualPass) {
            NOX::CWIIDualPassMaterial* dual = New<NOX::CWIIDualPassMaterial>();
            dual->SetAlphaAsSpecular(true);
            material = dual;
        } else if (kind != kNoMesh && kind != kNoMaterial) {
            material = New<NOX::CWIIGenericLightingMaterial>();
        }
        NOX::CModel3d* model = kind == kNoMesh ? ModelOf("m", {}) : ModelOf("m", {BareMesh(material), BareMesh(material)});
        if (kind == kFlagged) model->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
        NOX::Release(material);
        AddTo(world->StaticObjects(), model);
        return model;
    }

    WorldUnderTest* world = nullptr;
};

// An instanced model that answers with meshes of its own, as the ambient colours look
// for (the engine's instanced models draw an inner model and have none).
class InstancedWithMeshes : public NOX::CInstancedModel3d {
public:
    ~InstancedWithMeshes() override {
        for (NOX::CMesh*& mesh : m_Meshes) NOX::Release(mesh);
    }
    const MeshArray* GetMeshArray() const override { return &m_Meshes; }
    void AddMesh(NOX::CMesh* mesh) {
        NOX::AddRef(mesh);
        m_Meshes.push_back(mesh);
    }

private:
    MeshArray m_Meshes;
};

bool Holds(const NOX::CObjects3dManager& list, const std::vector<CObject3d*>& objects) {
    if (list.GetSize() != objects.size()) return false;
    for (unsigned int i = 0; i < objects.size(); ++i)
        if (list.GetAt(i) != objects[i]) return false;
    return true;
}

}  // namespace

// Each fixture lists its objects in the track's order; the ranges are indices in the
// static world's list (the special models, listed last, join no list).
TEST_F(GameWorldSetUp, TheStaticListsFollowTheTracksOrder) {
    const struct {
        const char* what;
        std::vector<Kind> objects;
        std::vector<int> vertexAlpha, specular, opaque;  // positions in objects
        Range vertexAlphaRange, specularRange, opaqueRange;
    } cases[] = {
        {"vertex alpha, specular, opaque", {kPlain, kPlain, kSpecular, kPlain, kFlagged}, {0, 1}, {2}, {3},
         {0, 1}, {2, 2}, {3, 3}},
        {"objects without mesh or material", {kNoMesh, kNoMaterial, kPlain, kDualPass, kNoMesh, kPlain}, {2}, {3},
         {5}, {2, 2}, {3, 3}, {5, 5}},
        // Without a specular object the vertex-alpha range covers all its objects.
        {"no specular object", {kPlain, kPlain, kPlain}, {0, 1, 2}, {}, {}, {0, 2}, {0, 0}, {0, 0}},
        {"a specular object first", {kSpecular, kPlain, kSpecular, kPlain}, {}, {0, 2}, {1, 3}, {0, 0}, {0, 2},
         {1, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        std::vector<CObject3d*> objects;
        for (Kind k : c.objects) objects.push_back(Add(k));
        AddSpecialModels();
        ASSERT_EQ(world->SetUpWorld(), 1);
        std::vector<CObject3d*> vertexAlpha, specular, opaque;
        for (int i : c.vertexAlpha) vertexAlpha.push_back(objects[i]);
        for (int i : c.specular) specular.push_back(objects[i]);
        for (int i : c.opaque) opaque.push_back(objects[i]);
        EXPECT_TRUE(Holds(world->GetVertexAlphaStaticObjects(), vertexAlpha));
        EXPECT_TRUE(Holds(world->GetSpecularStaticObjects(), specular));
        EXPECT_TRUE(Holds(world->GetOpaqueStaticObjects(), opaque));
        EXPECT_EQ(world->GetVertexAlphaFirst(), c.vertexAlphaRange.first);
        EXPECT_EQ(world->GetVertexAlphaLast(), c.vertexAlphaRange.last);
        EXPECT_EQ(world->GetSpecularFirst(), c.specularRange.first);
        EXPECT_EQ(world->GetSpecularLast(), c.specularRange.last);
        EXPECT_EQ(world->GetOpaqueFirst(), c.opaqueRange.first);
        EXPECT_EQ(world->GetOpaqueLast(), c.opaqueRange.last);
    }
}

// A generic specular object's own materials stop blending their specular mask away; a
// dual-pass one and the children's materials keep their blending.
TEST_F(GameWorldSetUp, SpecularObjectsOwnMaterialsBlendOneZero) {
    CObject3d* specular = Add(kSpecular);
    CObject3d* dual = Add(kDualPass);
    const NOX::eBlendFactor dualBlend = (*dual->GetMeshArray())[0]->GetMaterial()->GetSrcBlend(0);
    NOX::CWIIGenericMaterial* childMaterial = New<NOX::CWIIGenericMaterial>();
    NOX::CModel3d* child = ModelOf("child", {BareMesh(childMaterial)});
    specular->AddChild(child);
    NOX::Release(child);
    AddSpecialModels();
    ASSERT_EQ(world->SetUpWorld(), 1);
    for (unsigned int m = 0; m < 2; ++m) {
        const CMaterial* material = (*specular->GetMeshArray())[m]->GetMaterial();
        EXPECT_EQ(material->GetSrcBlend(0), NOX::eBLEND_ONE);
        EXPECT_EQ(material->GetDstBlend(0), NOX::eBLEND_ZERO);
        EXPECT_EQ(material->GetSrcBlendFactor(0), 0xFFFFFFFFu);
    }
    EXPECT_EQ(childMaterial->GetSrcBlend(0), NOX::eBLEND_SRCALPHA);
    const CMaterial* dualMaterial = (*dual->GetMeshArray())[0]->GetMaterial();
    EXPECT_EQ(dualMaterial->GetSrcBlend(0), dualBlend);
    NOX::Release(childMaterial);
}

// "SunLight@<scene>" wins over "SunLight"; a light of another kind under the dynamic
// sun's name is not taken, so the dynamic sun is made from the settings and logged.
TEST_F(GameWorldSetUp, SunLightsFromTheTrackOrFromTheSettings) {
    NOX::RegisterLightClasses();
    CDirectionalLight* plain = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    plain->SetName(NOX::GString("SunLight"));
    CDirectionalLight* qualified = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    qualified->SetName(NOX::GString("SunLight@Oval"));
    qualified->SetDiffuseColor(GColor(1, 2, 3, 4));
    CObject3d* point = NOX::CPointLight::Create();
    point->SetName(NOX::GString("SunLightD@Oval"));
    AddTo(world->StaticObjects(), plain);
    AddTo(world->StaticObjects(), qualified);
    AddTo(world->StaticObjects(), point);
    AddSpecialModels();
    NOX::SceneEnvParams& s = world->Settings();
    s.m_oDynamicSunColor = GColor(200, 150, 100, 7);
    s.m_vDynamicSunDirection = GVector3(0.0f, 3.0f, 4.0f);

    std::string log;
    {
        TestSupport::LogCapture capture;
        ASSERT_EQ(world->SetUpWorld(), 1);
        log = capture.Text();
    }
    EXPECT_EQ(world->GetStaticSunLight(), qualified);
    EXPECT_EQ(qualified->GetRefCount(), 2);  // the track's list and the world
    EXPECT_EQ(qualified->GetDiffuseColor().r, 1);  // as the track made it
    EXPECT_NE(log.find("LIGHT SunLightD not found in StaticWorld, initializing from XGE"), std::string::npos) << log;
    EXPECT_EQ(log.find("LIGHT SunLight not found"), std::string::npos) << log;

    const CDirectionalLight* made = world->GetDynamicSunLight();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsEnabled());
    const GColor white0(255, 255, 255, 0);
    EXPECT_EQ(made->GetAmbientColor().AsWord(), white0.AsWord());
    EXPECT_EQ(made->GetThirdColor().AsWord(), white0.AsWord());
    EXPECT_EQ(made->GetDiffuseColor().AsWord(), s.m_oDynamicSunColor.AsWord());
    const NOX::GMatrix& m = made->GetLocalMatrix();
    EXPECT_NEAR(m(2, 0), 0.0f, 1e-6);
    EXPECT_NEAR(m(2, 1), 0.6f, 1e-6);
    EXPECT_NEAR(m(2, 2), 0.8f, 1e-6);
    EXPECT_EQ(m.GetTranslation(), GVector3(0.0f, 0.0f, 0.0f));
}

// Whatever the sun's direction, the light made from it has an orthonormal, right-handed
// basis whose Z axis is the direction normalised: straight up or down (parallel to the
// first helper axis) and a zero direction (the default then) included.
TEST_F(GameWorldSetUp, SunBasisIsOrthonormalForEveryDirection) {
    const struct {
        GVector3 direction, z;
    } cases[] = {
        {GVector3(3.0f, 0.0f, 4.0f), GVector3(0.6f, 0.0f, 0.8f)},
        {GVector3(0.0f, 1.0f, 0.0f), GVector3(0.0f, 1.0f, 0.0f)},
        {GVector3(0.0f, -2.0f, 0.0f), GVector3(0.0f, -1.0f, 0.0f)},
        {GVector3(0.0f, 0.0f, 0.0f), GVector3(0.1f, 0.99f, 0.1f) * (1.0f / GVector3(0.1f, 0.99f, 0.1f).Length())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.direction.x << " " << c.direction.y << " " << c.direction.z);
        TearDown();
        SetUp();
        AddSpecialModels();
        world->Settings().m_vStaticSunDirection = c.direction;
        TestSupport::LogCapture capture;
        ASSERT_EQ(world->SetUpWorld(), 1);
        capture.Text();
        const NOX::GMatrix& m = world->GetStaticSunLight()->GetLocalMatrix();
        const GVector3 x = m.GetXAxis(), y = m.GetYAxis(), z = m.GetZAxis();
        for (const GVector3* axis : {&x, &y, &z}) {
            ASSERT_TRUE(std::isfinite(axis->x) && std::isfinite(axis->y) && std::isfinite(axis->z));
            EXPECT_NEAR(axis->Length(), 1.0f, 1e-5);
        }
        EXPECT_NEAR(x.Dot(y), 0.0f, 1e-5);
        EXPECT_NEAR(y.Dot(z), 0.0f, 1e-5);
        EXPECT_NEAR(z.Dot(x), 0.0f, 1e-5);
        EXPECT_NEAR(x.Cross(y).Dot(z), 1.0f, 1e-5);
        EXPECT_NEAR(z.x, c.z.x, 1e-6);
        EXPECT_NEAR(z.y, c.z.y, 1e-6);
        EXPECT_NEAR(z.z, c.z.z, 1e-6);
    }
}

// The static ambient colour reaches only the instanced models of the race world's own
// list, the dynamic one every object of the cars' world; each material keeps its
// ambient alpha, 0 becoming 255.
TEST_F(GameWorldSetUp, AmbientColoursReachTheirObjectsAndKeepTheAlpha) {
    AddSpecialModels();
    world->Settings().m_oStaticAmbientColor = GColor(10, 20, 30, 40);
    world->Settings().m_oDynamicAmbientColor = GColor(50, 60, 70, 80);
    auto make = [](auto* model, unsigned char alpha) {
        NOX::CWIIGenericLightingMaterial* material = New<NOX::CWIIGenericLightingMaterial>();
        material->SetAmbient(GColor(1, 1, 1, alpha), 0);
        model->AddMesh(BareMesh(material));
        NOX::CMesh* mesh = (*model->GetMeshArray())[0];
        NOX::Release(mesh);  // the model's reference stays
        CMaterial* held = material;
        NOX::Release(held);  // the mesh's reference stays
        return material;
    };
    InstancedWithMeshes* instanced = NOX_NEW InstancedWithMeshes;
    NOX::CModel3d* plain = NOX_NEW NOX::CModel3d;
    NOX::CModel3d* car = NOX_NEW NOX::CModel3d;
    NOX::CModel3d* ghost = NOX_NEW NOX::CModel3d;
    NOX::CModel3d* track = NOX_NEW NOX::CModel3d;
    CMaterial* instancedMaterial = make(instanced, 0);
    CMaterial* plainMaterial = make(plain, 0);
    CMaterial* carMaterial = make(car, 0);
    CMaterial* ghostMaterial = make(ghost, 77);
    CMaterial* trackMaterial = make(track, 0);
    AddTo(*world->GetObjects3dManager(), instanced);
    AddTo(*world->GetObjects3dManager(), plain);
    AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), car);
    AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), ghost);
    AddTo(world->StaticObjects(), track);
    ASSERT_EQ(world->SetUpWorld(), 1);
    const struct {
        const CMaterial* material;
        u32 ambient;
    } expected[] = {
        {instancedMaterial, GColor(10, 20, 30, 255).AsWord()}, {plainMaterial, GColor(1, 1, 1, 0).AsWord()},
        {carMaterial, GColor(50, 60, 70, 255).AsWord()},       {ghostMaterial, GColor(50, 60, 70, 77).AsWord()},
        {trackMaterial, GColor(1, 1, 1, 0).AsWord()},
    };
    for (const auto& e : expected) EXPECT_EQ(e.material->GetAmbient(0).AsWord(), e.ambient);
}

// The cars' world's lists become the fast-render lists.
TEST_F(GameWorldSetUp, TheCarsBecomeTheFastRenderLists) {
    AddSpecialModels();
    NOX::CModel3d* car = NOX_NEW NOX::CModel3d;
    AddTo(*world->GetDynamicWorld()->GetObjects3dManager(), car);
    ASSERT_EQ(world->SetUpWorld(), 1);
    const NOX::sFastRenderDynModels& lists = world->GetFastRenderDynModels();
    ASSERT_EQ(lists.m_aModels.size(), 1u);
    EXPECT_EQ(lists.m_aModels[0], car);
    EXPECT_EQ(lists.m_poOpaqueManager, world->GetDynamicWorld()->GetObjects3dManager());
    EXPECT_EQ(lists.m_poAlphaManager, world->GetDynamicWorld()->GetAlphaObjects3dManager());
}
