// The car-selection world: made by its class id, its two anti-aliased passes over the
// kept background with the sprites once, the car's light, the render-state stack left
// as found, and the car taken out again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/AfterFXBase.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Scene/CLight.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/CWorldManager.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Platform/Host/RunLimit.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using NOX::CObject3d;
using Calls = std::vector<std::string>;

namespace {

// What a node saw when it was drawn: its name and the lights of the device.
struct Draw {
    std::string name;
    unsigned int lights;
    const CObject3d* light0;
};
// Null turns recording off. SetUp points it at the fixture's own vector and TearDown clears it
// again before that vector goes, so no node can write to a dead log.
std::vector<Draw>* g_draws = nullptr;

// Replaces a node's Render with a line in the log, so the tests need no meshes. The order of the
// entries is the order in which the world drew its lists.
template <class Base>
class Recorded : public Base {
public:
    explicit Recorded(const char* name) : m_sName(name) {}
    void Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera*, u32) const override {
        if (!g_draws) return;
        const NOX::CRenderDevice* device = context.GetRenderDevice();
        // The light is kept as a bare pointer with no reference taken: it serves only for
        // comparing identity later, not for reading through.
        g_draws->push_back({m_sName, device ? device->GetLightsNum() : 0u, device ? device->GetLight(0) : nullptr});
    }

private:
    std::string m_sName;
};

// Logs under a fixed name and leaves light0 null, so a sprite's entry tells its place in the order
// and the light count, not which light was set.
class RecordedSprite : public NOX::NOX_Sprite {
public:
    RecordedSprite() { Init(); }
    void Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera*, u32) const override {
        if (g_draws) g_draws->push_back({"sprite", context.GetRenderDevice()->GetLightsNum(), nullptr});
    }
};

// Runs before a world is made, once for each test. The function-local static makes the archive
// registerer only on the first call, while the other registrations are repeated.
void RegisterClasses() {
    NOX::RegisterPlatformClasses();
    NOX::RegisterLightClasses();
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterMeshClasses();
    NOX::RegisterWorldClasses();
    NOX::CMaterialManager::RegisterClasses();
    static NOX::CWIIArchive::Registerer archiveClass;
    NOX::CGameWorld::Register();
    NOX::CCarSelGameWorld::Register();
    NOX::TRegistry<NOX::AfterFXBase>::GetInstance();
}

// The world with its lists open to the test.
class TestWorld : public NOX::CCarSelGameWorld {
public:
    static TestWorld* Make() {
        TestWorld* world = NOX_NEW TestWorld;
        EXPECT_EQ(world->Initialize(), 1);
        return world;
    }
    // The object list and the flag list run in parallel, so each object added needs exactly one
    // flag pushed with it. The caller keeps its own reference; nothing is released here.
    void AddShadow(CObject3d* object) {
        m_oShadowObjects.Add(object);
        m_aShadowFlags.push_back(2);
    }
    // The reference from Create is not released here: it stays with the list until
    // ClearDynamicWorld empties it.
    void AddCarArchive() { m_aCarArchives.push_back(NOX::CArchiveMemory::Create()); }
    // The new sun is referenced before the old one is released, so passing the sun already set
    // cannot drop its last reference on the way.
    void SetSun(NOX::CDirectionalLight* sun) {
        NOX::AddRef(sun);
        NOX::Release(m_poDynamicSunLight);
        m_poDynamicSunLight = sun;
    }
};

// With the camera at the origin looking down +z and planes at 1 and 100, a sphere of radius 1 here
// covers depths 9 to 11. It is wholly in view, so culling leaves no node out of the log.
const NOX::GVector3 kAhead(0.0f, 0.0f, 10.0f);

class CarSelWorldTest : public RenderTest::RenderDeviceTest {
protected:
    // Puts one named node in each list. The camera is made but not given to the world: a test that
    // wants something drawn calls AddOwnCamera itself, and the test without a camera relies on
    // this.
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        g_draws = &draws;
        RegisterClasses();
        world = TestWorld::Make();
        // No expected order contains this name. Were the world to draw the static world's plain
        // object list besides its own two opaque lists, "unused" would turn up and fail the
        // comparison.
        Node(*world->GetStaticWorld()->GetObjects3dManager(), "unused", 0);
        Node(world->GetOpaqueStaticObjects(), "static opaque", 0);
        Node(world->GetVertexAlphaStaticObjects(), "static vertex alpha", 0);
        Node(*world->GetStaticWorld()->GetAlphaObjects3dManager(), "static alpha", NOX::eObject3dAlpha);
        world->AddShadow(Keep(NOX_NEW Recorded<CObject3d>("overlay"), NOX::eObject3dAlpha));
        Node(*world->GetDynamicWorld()->GetObjects3dManager(), "car", 0);
        Node(*world->GetDynamicWorld()->GetAlphaObjects3dManager(), "car glass", NOX::eObject3dAlpha);
        RecordedSprite* sprite = NOX_NEW RecordedSprite;
        world->GetSprites().Add(sprite);
        NOX::Release(sprite);
        camera = NOX::CCamera::Create();
        camera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
    }
    void TearDown() override {
        // A test that stops early can leave the scene open, so it is closed before the world and
        // its nodes are released.
        if (m_device && m_device->IsInScene()) m_device->EndScene();
        NOX::Release(world);
        for (CObject3d*& object : owned) NOX::Release(object);
        NOX::Release(camera);
        g_draws = nullptr;
        RenderTest::RenderDeviceTest::TearDown();
    }
    // Keeps the creating reference in owned until TearDown. A node therefore outlives its removal
    // from the world, and a test may still read its reference count afterwards.
    template <class T>
    T* Keep(T* node, u32 flags) {
        node->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0.0f, 0.0f, 0.0f), 1.0f));
        NOX::GMatrix at(NOX::GMatrix::IdentityFlag);
        at.SetTranslation(kAhead);
        node->SetLocalMatrix(at);
        node->SetFlags(flags, 0xFFFFFFFFu);
        owned.push_back(node);
        return node;
    }
    void Node(NOX::CObjects3dManager& list, const char* name, u32 flags) {
        list.Add(Keep(NOX_NEW Recorded<CObject3d>(name), flags));
    }
    // Draws one frame and returns the names in drawing order. The log is cleared first, so it
    // holds this frame alone. The stack depth is taken after BeginScene, so the comparison covers
    // only what the world's Render pushes and pops.
    Calls Frame(int expected = 1) {
        draws.clear();
        const float t = 0.0f, dt = 1.0f / 60.0f;
        m_device->BeginScene(nullptr);
        const unsigned int depth = m_device->GetRenderStateStackIndex();
        EXPECT_EQ(world->Render(m_device.get(), t, dt), expected);
        EXPECT_EQ(m_device->GetRenderStateStackIndex(), depth) << "the state stack is left as found";
        m_device->EndScene();
        Calls names;
        for (const Draw& d : draws) names.push_back(d.name);
        return names;
    }

    std::vector<Draw> draws;
    std::vector<CObject3d*> owned;
    TestWorld* world = nullptr;
    NOX::CCamera* camera = nullptr;
};

TEST_F(CarSelWorldTest, TheWorldManagerMakesItByItsClassId) {
    NOX::CWorld* made = NOX::CWorldManager::Create(NOX::CCarSelGameWorld::kClassId);
    ASSERT_NE(made, nullptr);
    // The id is written out as a number, so a changed kClassId fails here even though Create and
    // the class would still agree with each other.
    EXPECT_EQ(made->GetClassId(), 0x167BABEFu);
    EXPECT_NE(dynamic_cast<NOX::CCarSelGameWorld*>(made), nullptr);
    NOX::Release(made);
}

TEST_F(CarSelWorldTest, TwoPassesOverTheKeptBackgroundSpritesOnce) {
    world->AddOwnCamera(camera);
    RenderTest::GXCalls gx;
    // Six names drawn twice, then one sprite, make 13 entries. The sprite comes after both passes,
    // so it is not blended with itself.
    const Calls pass = {"static opaque", "static vertex alpha", "static alpha", "overlay", "car", "car glass"};
    Calls expected = pass;
    expected.insert(expected.end(), pass.begin(), pass.end());
    expected.push_back("sprite");
    EXPECT_EQ(Frame(), expected);

    const unsigned int w = m_device->GetViewport().width, h = m_device->GetViewport().height;
    const std::string size = std::to_string(w) + ", " + std::to_string(h);
    // The background is copied once, before the first pass, without clearing; the
    // second copy is the anti-alias effect's own grab of the first pass.
    const Calls copies = gx.Named("CopyTex");
    ASSERT_EQ(copies.size(), 2u);
    // The last four characters hold the final argument of CopyTex, the clear flag: 0 leaves the
    // frame buffer as it was, so the passes still draw over the background.
    EXPECT_EQ(copies[0].substr(copies[0].size() - 4), ", 0)") << copies[0];
    EXPECT_EQ(gx.Named("SetTexCopySrc").front(), "SetTexCopySrc(0, 0, " + size + ")");
    EXPECT_EQ(gx.Named("SetTexCopyDst").front(), "SetTexCopyDst(" + size + ", 6, 0)");
    const Calls clears = gx.Named("SetCopyClear");
    ASSERT_FALSE(clears.empty());
    // 16777215 is 0xFFFFFF, the largest 24-bit depth.
    EXPECT_NE(clears.front().find("16777215"), std::string::npos) << clears.front();
    EXPECT_NE(world->GetBackCopy(), nullptr);
    const NOX::ITexture2d* copy = world->GetBackCopy();
    Frame();
    EXPECT_EQ(world->GetBackCopy(), copy) << "the copy texture is made once";
    // The flag must be down again once a frame is over, or the next frame would start as if in its
    // second pass.
    EXPECT_FALSE(world->IsSecondPass());
}

TEST_F(CarSelWorldTest, TheCarIsLitBySunAloneOrNotAtAll) {
    world->AddOwnCamera(camera);
    NOX::CDirectionalLight* sun = NOX::CObjects3dManager::Create<NOX::CDirectionalLight>(NOX::CDirectionalLight::kClassId);
    ASSERT_NE(sun, nullptr);
    world->SetSun(sun);
    // Off comes first, then on, so the second round also shows that the light can be brought back.
    // Each round checks up to four entries: the car and its glass in both passes.
    for (bool lit : {false, true}) {
        if (lit) {
            world->TurnOnLight();
        } else {
            world->TurnOffLight();
        }
        Frame();
        for (const Draw& d : draws) {
            if (d.name != "car" && d.name != "car glass") continue;
            EXPECT_EQ(d.lights, lit ? 1u : 0u) << d.name;
            if (lit) {
                EXPECT_EQ(d.light0, sun) << d.name;
            }
        }
    }
    NOX::Release(sun);
}

TEST_F(CarSelWorldTest, WithoutACameraNothingIsDrawn) {
    // Frame also expects Render to return 1, so a missing camera counts as a frame with nothing in
    // it, not as a failure.
    EXPECT_TRUE(Frame().empty());
    // A camera the world knows but no current one: the passes start and give back what
    // they pushed.
    m_device->BeginScene(nullptr);
    const unsigned int depth = m_device->GetRenderStateStackIndex();
    world->SetCurrentCamera(nullptr);
    // Called directly, so the passes are entered whatever Render decides about the camera. The log
    // was cleared by Frame above and must still be empty at the end.
    EXPECT_EQ(world->RenderCarSel(m_device.get(), 0.0f, 0.0f), 1);
    EXPECT_EQ(m_device->GetRenderStateStackIndex(), depth);
    m_device->EndScene();
    EXPECT_TRUE(draws.empty());
}

TEST_F(CarSelWorldTest, ClearDynamicWorldTakesTheCarOut) {
    NOX::CWorld* cars = world->GetDynamicWorld();
    CObject3d* car = cars->GetObjects3dManager()->GetAt(0);
    const unsigned int before = car->GetRefCount();
    world->AddCarArchive();
    world->ClearDynamicWorld();
    EXPECT_EQ(cars->GetObjects3dManager()->GetSize(), 0u);
    EXPECT_EQ(cars->GetAlphaObjects3dManager()->GetSize(), 0u);
    // Exactly one reference goes, the one held by the dynamic world's list. The fixture's own
    // keeps the car alive for this read.
    EXPECT_EQ(car->GetRefCount(), before - 1);
    EXPECT_EQ(world->GetShadowObjects().GetSize(), 0u);
    EXPECT_EQ(world->GetShadowFlags().size(), 0u);
    EXPECT_TRUE(world->GetCarArchives().empty());
    // An empty world is left as it is.
    world->ClearDynamicWorld();
    EXPECT_EQ(cars->GetObjects3dManager()->GetSize(), 0u);
    world->AddOwnCamera(camera);
    // Only the car, its glass and the overlay are gone: three static names twice and the sprite
    // once, 7 entries.
    EXPECT_EQ(Frame(), Calls({"static opaque", "static vertex alpha", "static alpha", "static opaque",
                              "static vertex alpha", "static alpha", "sprite"}));
}

// The engine's frame loop running: the memories of the car taken out in one frame are
// handed to the engine, which frees them when the next frame starts, not before (the
// device may still draw from them in the frame that took the car out).
TEST(CarSelWorldMemories, TheCarsMemoriesGoWhenTheNextFrameStarts) {
    EngineTest::Scope scope;
    std::unique_ptr<NOX::CEngine> engine(new NOX::CEngine);
    RegisterClasses();
    TestWorld* world = TestWorld::Make();
    world->AddCarArchive();
    world->AddCarArchive();
    // Carries the test's state through the callback's void pointer, since a lambda that converts
    // to a plain function pointer cannot capture. It has to outlive engine->Run().
    struct Run {
        TestWorld* world;
        NOX::CArchiveManager* pending;
        int frame;
        std::vector<unsigned long> seen;  // the pending memories at each step below
    } run{world, engine->GetArchiveManager(), 0, {}};
    NOX::FrameMoveCallback frameMove = [](float, float, void* user) {
        Run& r = *static_cast<Run*>(user);
        // Frame 1 reads the count before and after the car is taken out, 0 then 2. Frame 2 reads
        // it once more, 0, and asks the loop to end. A count of 0 straight after ClearDynamicWorld
        // would mean the memories were freed too early or never handed over.
        if (++r.frame == 1) {
            r.seen.push_back(r.pending->GetPendingCount());
            r.world->ClearDynamicWorld();
            r.seen.push_back(r.pending->GetPendingCount());
        } else {
            r.seen.push_back(r.pending->GetPendingCount());
            Host::RequestLeave();
        }
    };
    NOX::g_FrameMoveFunc = reinterpret_cast<void*>(frameMove);
    NOX::g_FrameMoveFuncUserContext = &run;
    engine->Run();
    EXPECT_EQ(run.frame, 2);
    EXPECT_EQ(run.seen, (std::vector<unsigned long>{0u, 2u, 0u}));
    EXPECT_TRUE(world->GetCarArchives().empty());
    NOX::Release(world);
    engine.reset();
}

}  // namespace
