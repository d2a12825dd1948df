// The generic world's lights: which nodes it lists as lights and when, how it hands them
// to the render device around the drawing (slots in list order, the last ambient light's
// colour, the view they are placed in), and the light nodes themselves: records in
// archive images, copies, the spot curve they program.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CAmbientLight.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CPointLight.h"
#include "Engine/Scene/CSpotLight.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/WorldClasses.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/WorldTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

// A node in view of the test camera that notes the device's lights while it is drawn.
class LightProbe : public CObject3d {
public:
    struct Seen {
        std::vector<const CObject3d*> slots;
        u32 mask;
        GColor ambient;
    };

    LightProbe() {
        SetLocalBoundingSphere(CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 1.0f));
        SetTranslation(GVector3(0.0f, 0.0f, 20.0f));
    }
    void Render(const CRenderDeviceStateContext&, const CCamera*, u32) const override {
        const CRenderDevice* device = g_pFirstHardwareRenderDevice;
        Seen s;
        for (u32 i = 0; i < device->GetLightsNum(); ++i) s.slots.push_back(device->GetLight(i));
        s.mask = device->GetLightMask();
        s.ambient = device->GetGlobalAmbient();
        m_Seen.push_back(s);
    }
    const std::vector<Seen>& GetSeen() const { return m_Seen; }

private:
    mutable std::vector<Seen> m_Seen;
};

template <class L>
L* NewLight() {
    return static_cast<L*>(L::Create());
}

CAmbientLight* NewAmbient(const GColor& colour) {
    CAmbientLight* light = NewLight<CAmbientLight>();
    light->SetAmbientColor(colour);
    return light;
}

std::vector<const void*> Elements(const CObjects3dManager& list) {
    std::vector<const void*> out;
    for (unsigned int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i));
    return out;
}

class GenericWorldLights : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        RegisterSceneNodeClasses();
        RegisterWorldClasses();
        RegisterLightClasses();
        m_world = static_cast<CGenericWorld*>(CGenericWorld::Create());
        ASSERT_EQ(m_world->Initialize(), 1);
        CCamera* camera = CCamera::Create();
        GMatrix look;
        look.LookAt(GVector3(0.0f, 0.0f, -10.0f), GVector3(0.0f, 0.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
        camera->SetLocalMatrix(look);
        m_world->SetCurrentCamera(camera);
        Release(camera);
    }
    void TearDown() override {
        Release(m_world);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // Lists the node among the opaque nodes (the list's reference replaces ours).
    template <class T>
    T* List(T* node, CWorld* world = nullptr) {
        (world ? world : m_world)->GetObjects3dManager()->Add(node);
        Release(node);
        return static_cast<T*>((world ? world : m_world)->GetObjects3dManager()->GetAt(
            (world ? world : m_world)->GetObjects3dManager()->GetSize() - 1));
    }
    LightProbe* Probe() { return List(NOX_NEW LightProbe); }
    // The world collects the lights among its opaque nodes.
    void Collect(CGenericWorld& world) {
        EXPECT_EQ(world.TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    }

    CGenericWorld* m_world = nullptr;
};

}  // namespace

TEST_F(GenericWorldLights, TheLightsAreLoadedInListOrderAroundTheDrawing) {
    CRenderDevice& device = MakeDevice();
    const GColor first(10, 20, 30, 255), second(40, 50, 60, 255);
    CDirectionalLight* sun = List(NewLight<CDirectionalLight>());
    List(NewAmbient(first));
    CDirectionalLight* moon = List(NewLight<CDirectionalLight>());
    CPointLight* lamp = List(NewLight<CPointLight>());
    List(NewAmbient(second));
    CSpotLight* spot = List(NewLight<CSpotLight>());
    LightProbe* probe = Probe();
    Collect(*m_world);
    ASSERT_EQ(m_world->GetLightManager()->GetSize(), 6u);

    RenderTest::GXCalls calls;
    EXPECT_EQ(m_world->Render(&device, 0.0f, 0.0f), 1);
    ASSERT_EQ(probe->GetSeen().size(), 1u);
    const LightProbe::Seen& seen = probe->GetSeen()[0];
    EXPECT_EQ(seen.slots, (std::vector<const CObject3d*>{sun, moon, lamp, spot}));
    EXPECT_EQ(seen.mask, 0x0Fu);
    EXPECT_EQ(seen.ambient, second);  // the last ambient light's colour
    EXPECT_EQ(calls.Named("LoadLightObj"), (std::vector<std::string>{"LoadLightObj({}, 1)", "LoadLightObj({}, 2)",
                                                                     "LoadLightObj({}, 4)", "LoadLightObj({}, 8)"}));
    // Afterwards the device holds no light; the lists hold theirs.
    EXPECT_EQ(device.GetLightsNum(), 0u);
    EXPECT_EQ(device.GetLightMask(), 0u);
    EXPECT_EQ(device.GetGlobalAmbient(), second);
    EXPECT_EQ(sun->GetRefCount(), 2);
    EXPECT_EQ(spot->GetRefCount(), 2);
}

// The device lights its first eight slots: a ninth light is held but not lit.
TEST_F(GenericWorldLights, ANinthLightIsListedButNotLit) {
    CRenderDevice& device = MakeDevice();
    std::vector<const CObject3d*> lights;
    for (int i = 0; i < 9; ++i) lights.push_back(List(i == 8 ? static_cast<CObject3d*>(NewLight<CPointLight>())
                                                             : static_cast<CObject3d*>(NewLight<CDirectionalLight>())));
    LightProbe* probe = Probe();
    Collect(*m_world);
    RenderTest::GXCalls calls;
    m_world->Render(&device, 0.0f, 0.0f);
    ASSERT_EQ(probe->GetSeen().size(), 1u);
    EXPECT_EQ(probe->GetSeen()[0].slots, lights);
    EXPECT_EQ(probe->GetSeen()[0].mask, 0xFFu);
    EXPECT_EQ(calls.Named("LoadLightObj").size(), 8u);
    EXPECT_EQ(device.GetLightsNum(), 0u);
}

// No light (or only lights switched off): no slot, no hardware light, and the global
// ambient colour stays as it was.
TEST_F(GenericWorldLights, WithoutLightsSwitchedOnNothingIsLoaded) {
    CRenderDevice& device = MakeDevice();
    const GColor before(1, 2, 3, 4);
    device.SetGlobalAmbient(before);
    LightProbe* probe = Probe();
    Collect(*m_world);
    RenderTest::GXCalls calls;
    m_world->Render(&device, 0.0f, 0.0f);
    List(NewLight<CDirectionalLight>())->Enable(false);
    List(NewAmbient(GColor(200, 200, 200, 255)))->Enable(false);
    CPointLight* on = List(NewLight<CPointLight>());
    Collect(*m_world);
    m_world->Render(&device, 0.0f, 0.0f);
    ASSERT_EQ(probe->GetSeen().size(), 2u);
    EXPECT_TRUE(probe->GetSeen()[0].slots.empty());
    EXPECT_EQ(probe->GetSeen()[0].ambient, before);
    EXPECT_EQ(probe->GetSeen()[1].slots, (std::vector<const CObject3d*>{on}));  // the switched-off ones left out
    EXPECT_EQ(probe->GetSeen()[1].ambient, before);
    EXPECT_EQ(calls.Named("LoadLightObj").size(), 1u);
}

// The lights are placed in the view of the camera that draws the world, whatever view
// the device held before.
TEST_F(GenericWorldLights, TheLightsArePlacedInTheViewOfTheWorldsCamera) {
    CRenderDevice& device = MakeDevice();
    GMatrix elsewhere(GMatrix::IdentityFlag);
    elsewhere.SetTranslation(GVector3(500.0f, 0.0f, 0.0f));
    device.SetTransform(eTRANSFORM_VIEW, elsewhere);
    CPointLight* lamp = List(NewLight<CPointLight>());
    lamp->SetLocalMatrix(CLight::PlacementMatrix(GVector3(2.0f, 3.0f, 4.0f), GVector3(0.0f, 0.0f, 1.0f)));
    Collect(*m_world);
    m_world->Render(&device, 0.0f, 0.0f);
    GVector3 expected(2.0f, 3.0f, 4.0f);
    expected.TransformPointAff(m_world->GetCurrentCamera()->GetViewMatrix());
    const GXLightObj& obj = device.GetLightObject(0);
    EXPECT_FLOAT_EQ(obj.pos[0], expected.x);
    EXPECT_FLOAT_EQ(obj.pos[1], expected.y);
    EXPECT_FLOAT_EQ(obj.pos[2], expected.z);
}

TEST_F(GenericWorldLights, OnlyLightsListedAmongTheOpaqueNodesAreCollectedAndNeverTwice) {
    WorldTest::Log log;
    CDirectionalLight* sun = List(NewLight<CDirectionalLight>());
    List(NOX_NEW CNullObject);
    List(NOX_NEW WorldTest::ProbeNode(log, "impostor", CDirectionalLight::kClassId));  // a light's id, no light
    CNullObject* holder = List(NOX_NEW CNullObject);
    CPointLight* below = NewLight<CPointLight>();
    holder->AddChild(below);
    Release(below);
    CSpotLight* glass = NewLight<CSpotLight>();
    m_world->GetAlphaObjects3dManager()->Add(glass);
    Release(glass);
    CAmbientLight* sky = List(NewAmbient(GColor(1, 1, 1, 255)));
    Collect(*m_world);
    EXPECT_EQ(Elements(*m_world->GetLightManager()), (std::vector<const void*>{sun, sky}));
    EXPECT_EQ(sun->GetRefCount(), 2);

    // A second transfer brings the same lights: nothing is listed twice, new ones are appended.
    CPointLight* lamp = List(NewLight<CPointLight>());
    Collect(*m_world);
    EXPECT_EQ(Elements(*m_world->GetLightManager()), (std::vector<const void*>{sun, sky, lamp}));
    EXPECT_EQ(sun->GetRefCount(), 2);

    // Transferring from another world's lists collects its lights too.
    CGenericWorld* live = static_cast<CGenericWorld*>(CGenericWorld::Create());
    live->Initialize();
    EXPECT_EQ(live->TransferResources(m_world->GetObjects3dManager(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                      nullptr, nullptr),
              1);
    EXPECT_EQ(Elements(*live->GetLightManager()), (std::vector<const void*>{sun, sky, lamp}));
    Release(live);
}

// Copy rebuilds the destination's light list from the destination's own opaque nodes;
// Instance from the shared ones.
TEST_F(GenericWorldLights, CopyAndInstanceRebuildTheDestinationsLightList) {
    CDirectionalLight* sun = List(NewLight<CDirectionalLight>());
    Collect(*m_world);
    CGenericWorld* other = static_cast<CGenericWorld*>(CGenericWorld::Create());
    CPointLight* own = List(NewLight<CPointLight>(), other);
    other->GetLightManager()->Add(sun);  // listed by hand: not among its opaque nodes

    m_world->Copy(*other);
    EXPECT_NE(other->GetPrivateCamera(), nullptr);
    EXPECT_EQ(Elements(*other->GetLightManager()), (std::vector<const void*>{own}));
    EXPECT_EQ(sun->GetRefCount(), 2);  // given back

    other->GetObjects3dManager()->RemoveAll();
    m_world->Copy(*other);
    EXPECT_EQ(other->GetLightManager()->GetSize(), 0u);  // whatever the source holds

    m_world->Instance(*other);
    EXPECT_EQ(Elements(*other->GetLightManager()), (std::vector<const void*>{sun}));
    EXPECT_EQ(sun->GetRefCount(), 4);  // both worlds' opaque and light lists
    Release(other);
    EXPECT_EQ(sun->GetRefCount(), 2);
}

TEST(LightNodes, RecordsHaveTheHostLayoutTheNoteGives) {
    EXPECT_EQ(sizeof(CObject3d), 224u);
    EXPECT_EQ(sizeof(CAmbientLight), 240u);
    EXPECT_EQ(sizeof(CDirectionalLight), 256u);
    EXPECT_EQ(sizeof(CPointLight), 264u);
    EXPECT_EQ(sizeof(CSpotLight), 280u);
}

// The scene-node registry makes each kind by its id, with the defaults.
TEST(LightNodes, TheRegistryMakesEachKind) {
    RegisterLightClasses();
    const u32 ids[] = {CAmbientLight::kClassId, CDirectionalLight::kClassId, CPointLight::kClassId,
                       CSpotLight::kClassId};
    for (u32 id : ids) {
        SCOPED_TRACE(id);
        CLight* light = CObjects3dManager::Create<CLight>(id);
        ASSERT_NE(light, nullptr);
        EXPECT_EQ(light->GetClassId(), id);
        EXPECT_EQ(CLight::FromNode(light), light);
        EXPECT_TRUE(light->IsEnabled());
        EXPECT_EQ(light->GetWorldMatrix().GetTranslation(), GVector3(-3.0f, 3.0f, 1.0f));
        Release(light);
    }
}

// A spot light with the cut-off cosine 0.8 programs a cone of 36.87 degrees; the
// selector picks the curve across it: flat below 0.5, cosine below 1.5, squared cosine.
TEST_F(GenericWorldLights, TheSpotCutOffAndFallOffReachTheHardwareLight) {
    CRenderDevice& device = MakeDevice();
    struct Row {
        float selector;
        const char* curve;
    };
    const Row rows[] = {{0.4f, "flat"}, {1.0f, "cosine"}, {1.5f, "squared cosine"}};
    device.SetLightsNum(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.curve);
        CSpotLight* spot = NewLight<CSpotLight>();
        spot->SetFalloff(row.selector);
        ASSERT_EQ(spot->GetCosCutoff(), 0.8f);
        device.SetLight(0, spot);
        Release(spot);
        const GXLightObj& obj = device.GetLightObject(0);
        // The curve a0 + a1 c + a2 c^2 of the cosine c of the angle off the axis.
        auto curve = [&](double c) { return obj.a[0] + obj.a[1] * c + obj.a[2] * c * c; };
        EXPECT_NEAR(curve(0.8), 0.0, 1e-2);  // the cone ends where the cosine is 0.8
        if (std::string(row.curve) == "flat") {
            EXPECT_NEAR(curve(1.0), 200.0, 0.1);  // full strength at once inside the cone
            EXPECT_NEAR(std::acos(-obj.a[0] / 1000.0) * 180.0 / 3.14159265358979, 36.87, 0.01);
        } else if (std::string(row.curve) == "cosine") {
            EXPECT_NEAR(curve(1.0), 1.0, 1e-4);
            EXPECT_NEAR(curve(0.9), 0.5, 1e-4);
        } else {
            EXPECT_NEAR(curve(1.0), 1.0, 1e-4);
            EXPECT_NEAR(curve(0.9), 0.45, 1e-4);
        }
    }
    device.ClearLights();
}

// Copies give the destination the node state and, when it is of the same kind, every
// field of the light; a destination of another kind keeps its own fields.
TEST(LightNodes, CopiesCarryTheFieldsOnlyIntoTheSameKind) {
    for (bool instance : {false, true}) {
        SCOPED_TRACE(instance);
        CPointLight* source = NewLight<CPointLight>();
        source->SetAttenuation(0.5f, 0.25f, 0.125f);
        source->SetDiffuseColor(GColor(9, 8, 7, 6));
        source->Enable(false);
        source->SetLocalMatrix(CLight::PlacementMatrix(GVector3(5, 6, 7), GVector3(0, -1, 0)));
        source->SetName(GString("lamp"));
        CPointLight* target = NewLight<CPointLight>();
        CSpotLight* other = NewLight<CSpotLight>();
        other->SetAttenuation(3.0f, 2.0f, 1.0f);
        if (instance) {
            source->Instance(*target);
            source->Instance(*other);
        } else {
            source->Copy(*target, nullptr);
            source->Copy(*other, nullptr);
        }
        EXPECT_EQ(target->GetConstantAttenuation(), 0.5f);
        EXPECT_EQ(target->GetLinearAttenuation(), 0.25f);
        EXPECT_EQ(target->GetQuadraticAttenuation(), 0.125f);
        EXPECT_EQ(target->GetDiffuseColor(), GColor(9, 8, 7, 6));
        EXPECT_FALSE(target->IsEnabled());
        EXPECT_TRUE(target->GetId().IsEqual("lamp"));
        EXPECT_EQ(target->GetWorldMatrix().GetTranslation(), GVector3(5, 6, 7));
        // The spot light takes the node part and keeps its own fields.
        EXPECT_EQ(other->GetWorldMatrix().GetTranslation(), GVector3(5, 6, 7));
        EXPECT_EQ(other->GetConstantAttenuation(), 3.0f);
        EXPECT_TRUE(other->IsEnabled());
        Release(source);
        Release(target);
        Release(other);
    }
}

// A generic world holding one light of each kind, written by the archive writer and
// loaded in place: the light list and every light's fields and placement come back.
TEST(LightNodes, LightsComeBackFromAWorldArchive) {
    TestSupport::MemoryFileSystem fs;
    RegisterMeshClasses();
    RegisterSceneNodeClasses();
    RegisterWorldClasses();
    RegisterLightClasses();
    CWIIArchive::Registerer archives;
    CGenericWorld* world = static_cast<CGenericWorld*>(CGenericWorld::Create());
    world->Initialize();
    CAmbientLight* sky = NewAmbient(GColor(11, 12, 13, 14));
    CDirectionalLight* sun = NewLight<CDirectionalLight>();
    sun->SetDiffuseColor(GColor(200, 100, 50, 255));
    sun->Enable(false);
    CPointLight* lamp = NewLight<CPointLight>();
    lamp->SetAttenuation(1.0f, 0.5f, 0.25f);
    lamp->SetLocalMatrix(CLight::PlacementMatrix(GVector3(1, 2, 3), GVector3(0, 0, 1)));
    CSpotLight* spot = NewLight<CSpotLight>();
    spot->SetFalloff(0.3f);
    spot->SetCosCutoff(0.9f);
    CObject3d* lights[] = {sky, sun, lamp, spot};
    for (CObject3d* light : lights) {
        world->GetObjects3dManager()->Add(light);
        Release(light);
    }
    world->TransferResources(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    {
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<CWorld*>(world));
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:lights.bin"), ARCHIVE_OK);
    }
    Release(world);

    CWIIArchiveMemory memory;
    {
        CWIIArchive archive("host:lights.bin");
        ASSERT_EQ(archive.StartLoad("host:lights.bin", memory), ARCHIVE_OK);
        CWorld* loaded = nullptr;
        archive.GetDeserializedData(loaded);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
        CGenericWorld* generic = dynamic_cast<CGenericWorld*>(loaded);
        ASSERT_NE(generic, nullptr);
        const CObjects3dManager& list = *generic->GetLightManager();
        ASSERT_EQ(list.GetSize(), 4u);
        const CAmbientLight* sky2 = dynamic_cast<const CAmbientLight*>(list.GetAt(0));
        const CDirectionalLight* sun2 = dynamic_cast<const CDirectionalLight*>(list.GetAt(1));
        const CPointLight* lamp2 = dynamic_cast<const CPointLight*>(list.GetAt(2));
        const CSpotLight* spot2 = dynamic_cast<const CSpotLight*>(list.GetAt(3));
        ASSERT_TRUE(sky2 && sun2 && lamp2 && spot2);
        EXPECT_EQ(sky2->GetAmbientColor(), GColor(11, 12, 13, 14));
        EXPECT_EQ(sun2->GetDiffuseColor(), GColor(200, 100, 50, 255));
        EXPECT_FALSE(sun2->IsEnabled());
        EXPECT_EQ(lamp2->GetLinearAttenuation(), 0.5f);
        EXPECT_EQ(lamp2->GetQuadraticAttenuation(), 0.25f);
        EXPECT_EQ(lamp2->GetWorldMatrix().GetTranslation(), GVector3(1, 2, 3));
        EXPECT_EQ(spot2->GetFalloff(), 0.3f);
        EXPECT_EQ(spot2->GetCosCutoff(), 0.9f);
        EXPECT_NEAR(spot2->GetWorldMatrix()(2, 0), 0.5774, 1e-4);
        EXPECT_EQ(list.GetAt(0), generic->GetObjects3dManager()->GetAt(0));  // the same nodes
    }
    memory.ReleaseMemory();
}
