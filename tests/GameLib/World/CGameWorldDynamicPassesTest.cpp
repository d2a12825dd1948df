// The race world's dynamic passes over nodes that record their Render calls, seen by a
// camera at the origin looking down +z: the cars' level of detail and flag bytes, the
// drawn-near bytes the transparent pass follows, the transparent parts' order, the
// shadows' bytes and depth offset, and the glow groups left to the glow pass.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CLODModel3d.h"
#include "GameLib/World/NoVisibilityRendererFunctorNoGlows.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CObject3d;
using NOX::CObjects3dManager;
using NOX::sFastRenderDynModels;
using Calls = std::vector<std::string>;

namespace {

// Notes its name, and the device's depth offset, each time it is drawn.
template <class Base>
class Recording : public Base {
public:
    Recording(const char* name, Calls& log, std::vector<float>* offsets) : m_sName(name), m_pLog(&log), m_pOffsets(offsets) {}
    void Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera*, u32) const override {
        m_pLog->push_back(m_sName);
        if (m_pOffsets) {
            m_pOffsets->push_back(
                NOX::RenderStateWordToFloat(context.GetRenderDevice()->GetRenderState(NOX::eRSM_DEPTHOFFSET)));
        }
    }

private:
    std::string m_sName;
    Calls* m_pLog;
    std::vector<float>* m_pOffsets;
};

// A plain node whose class id a test chooses (a glow group's, for one).
class RecordingNode : public Recording<CObject3d> {
public:
    RecordingNode(const char* name, Calls& log, u32 classId, std::vector<float>* offsets)
        : Recording<CObject3d>(name, log, offsets), m_uiClassId(classId) {}
    unsigned int GetClassId() const override { return m_uiClassId; }

private:
    u32 m_uiClassId;
};
typedef Recording<NOX::CLODModel3d> RecordingLOD;

const GVector3 kSeen(0.0f, 0.0f, 10.0f), kBehind(0.0f, 0.0f, -10.0f);

class GameWorldDynamicPasses : public ::testing::Test {
protected:
    // The world with its lists open to the test.
    class World : public WorldUnderTest {
    public:
        void AddShadow(CObject3d* object, u8 flags) {
            m_oShadowObjects.Add(object);
            m_aShadowFlags.push_back(flags);
        }
        void ClearShadows() {
            m_oShadowObjects.RemoveAll();
            m_aShadowFlags.clear();
        }
    };

    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW World;
        ASSERT_EQ(world->Initialize(), 1);
        camera = CameraDownZ(device);
        world->GetFastRenderDynModels().m_poAlphaManager = &alpha;
    }
    void TearDown() override {
        sFastRenderDynModels& lists = world->GetFastRenderDynModels();
        lists = sFastRenderDynModels();
        world->ClearShadows();
        alpha.RemoveAll();
        for (CObject3d*& object : owned) NOX::Release(object);
        NOX::Release(camera);
        NOX::Release(world);
    }

    static NOX::GMatrix Place(const GVector3& at) {
        NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
        m.SetTranslation(at);
        return m;
    }
    // A node of radius 1 at the place, kept by the test or by its parent.
    template <class T>
    T* Keep(T* node, const GVector3& at, CObject3d* parent, u32 flags) {
        node->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 1.0f));
        node->SetFlags(flags, 0xFFFFFFFFu);
        node->SetLocalMatrix(Place(at));
        if (parent) {
            parent->AddChildInPosition(node);
            CObject3d* held = node;
            NOX::Release(held);
        } else {
            owned.push_back(node);
        }
        return node;
    }
    CObject3d* Node(const char* name, const GVector3& at, CObject3d* parent = nullptr, u32 flags = 0,
                    u32 classId = 0x12345678u) {
        return Keep(NOX_NEW RecordingNode(name, log, classId, &offsets), at, parent, flags);
    }
    // A car model listed for the car pass with its flag byte.
    void AddCar(CObject3d* model, u8 flags) {
        sFastRenderDynModels& lists = world->GetFastRenderDynModels();
        lists.m_aModels.push_back(model);
        lists.m_aModelFlags.push_back(flags);
        lists.m_aModelDrawnNear.push_back(0);
    }
    // A transparent part following the car at owner (-1: itself).
    void AddAlpha(CObject3d* part, s32 owner) {
        alpha.Add(part);
        world->GetFastRenderDynModels().m_aAlphaOwner.push_back(owner);
    }
    Calls Cars() {
        log.clear();
        world->RenderSection_DynOpaqueModel(&device, camera, GVector3(0.0f, 0.0f, 0.0f));
        return log;
    }
    Calls Parts() {
        log.clear();
        world->RenderSection_DynAlphaModel(&device, camera, GVector3(0.0f, 0.0f, 0.0f));
        return log;
    }
    u8 DrawnNear(unsigned int i) { return world->GetFastRenderDynModels().m_aModelDrawnNear[i]; }

    NOX::CRenderDevice device;  // not initialised: it holds the frustum and the states
    World* world = nullptr;
    NOX::CCamera* camera = nullptr;
    CObjects3dManager alpha;
    std::vector<CObject3d*> owned;
    std::vector<float> offsets;
    Calls log;
};

}  // namespace

// Switch values 100 and 400 (squared distances): level 0 below 100 and 1 below 400 are
// walked node by node; from 400 on nothing is drawn. With a third level, a far model is
// drawn by one call of its own, and no longer counts as drawn near.
TEST_F(GameWorldDynamicPasses, LevelOfDetailBySquaredDistance) {
    struct Case {
        float squared;
        std::vector<float> limits;
        u32 level;
        Calls drawn;
        u8 near;
    } cases[] = {
        {50.0f, {100.0f, 400.0f}, 0, {"car", "wheel"}, 1},
        {150.0f, {100.0f, 400.0f}, 1, {"car", "wheel"}, 1},
        {400.0f, {100.0f, 400.0f}, 2, {}, 0},
        {900.0f, {100.0f, 400.0f}, 2, {}, 0},
        {500.0f, {100.0f, 400.0f, 2500.0f}, 2, {"car"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.squared);
        RecordingLOD* car = Keep(NOX_NEW RecordingLOD("car", log, nullptr), GVector3(0.0f, 0.0f, std::sqrt(c.squared)),
                                 nullptr, 0);
        for (float limit : c.limits) car->AddLevel(0, limit);
        Node("wheel", GVector3(0.0f, 0.0f, std::sqrt(c.squared)), car);
        EXPECT_EQ(NOX::CGameWorld::LevelOfDetail(*car, GVector3(0.0f, 0.0f, 0.0f)), c.level);
        world->GetFastRenderDynModels() = sFastRenderDynModels();
        world->GetFastRenderDynModels().m_poAlphaManager = &alpha;
        AddCar(car, sFastRenderDynModels::kCull);
        EXPECT_EQ(Cars(), c.drawn);
        EXPECT_EQ(DrawnNear(0), c.near);
    }
}

// Byte 4 skips a car in view with its transparent part; byte 2 counts a car behind the
// camera as drawn near (not drawing it), so its part is drawn during a replay; byte 1
// needs the frustum.
TEST_F(GameWorldDynamicPasses, FlagBytesDecideTheCarsAndTheirParts) {
    struct Case {
        u8 flags;
        GVector3 at;
        Calls cars;
        Calls parts;
    } cases[] = {
        {sFastRenderDynModels::kSkip, kSeen, {}, {}},
        {sFastRenderDynModels::kSkipGuide, kSeen, {}, {}},
        {sFastRenderDynModels::kInView, kBehind, {}, {"glass"}},
        {sFastRenderDynModels::kInViewGuide, kSeen, {"car"}, {"glass"}},
        {sFastRenderDynModels::kCull, kBehind, {}, {}},
        {sFastRenderDynModels::kCull, kSeen, {"car"}, {"glass"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.flags));
        world->GetFastRenderDynModels() = sFastRenderDynModels();
        world->GetFastRenderDynModels().m_poAlphaManager = &alpha;
        alpha.RemoveAll();
        CObject3d* car = Node("car", c.at);
        // The glass is in view whatever the car: only its owner decides.
        CObject3d* glass = Node("glass", kSeen, nullptr, NOX::eObject3dAlpha);
        AddCar(car, c.flags);
        AddAlpha(glass, 0);
        EXPECT_EQ(Cars(), c.cars);
        EXPECT_EQ(Parts(), c.parts);
    }
}

// Nearest first; equal distances keep the list's order. A part listed after the set-up
// has no owner entry and is tested itself instead of reading past the owners.
TEST_F(GameWorldDynamicPasses, TransparentPartsComeNearestFirst) {
    AddCar(Node("car", kSeen), sFastRenderDynModels::kCull);
    AddAlpha(Node("far", GVector3(0.0f, 0.0f, 30.0f), nullptr, NOX::eObject3dAlpha), 0);
    AddAlpha(Node("left", GVector3(-2.0f, 0.0f, 10.0f), nullptr, NOX::eObject3dAlpha), 0);
    AddAlpha(Node("near", GVector3(0.0f, 0.0f, 5.0f), nullptr, NOX::eObject3dAlpha), 0);
    AddAlpha(Node("right", GVector3(2.0f, 0.0f, 10.0f), nullptr, NOX::eObject3dAlpha), -1);
    alpha.Add(Node("late seen", GVector3(0.0f, 0.0f, 20.0f), nullptr, NOX::eObject3dAlpha));
    alpha.Add(Node("late behind", kBehind, nullptr, NOX::eObject3dAlpha));
    alpha.Add(Node("late hidden", kSeen, nullptr, NOX::eObject3dAlpha | NOX::eObject3dHidden));
    Cars();
    EXPECT_EQ(Parts(), (Calls{"near", "left", "right", "late seen", "far"}));
    // The sorted list is rebuilt, not appended to, on the next call.
    EXPECT_EQ(Parts(), (Calls{"near", "left", "right", "late seen", "far"}));
}

// The car pass draws the car's opaque nodes, never its transparent parts or a glow group
// found in its hierarchy.
TEST_F(GameWorldDynamicPasses, TheCarPassLeavesGlowsAndTransparentParts) {
    CObject3d* car = Node("car", kSeen);
    Node("lamp glows", kSeen, car, 0, NOX::NoVisibilityRendererFunctorNoGlows::kGlowGroupClassId);
    Node("window", kSeen, car, NOX::eObject3dAlpha);
    Node("bumper", kSeen, car);
    AddCar(car, sFastRenderDynModels::kInView);
    EXPECT_EQ(Cars(), (Calls{"car", "bumper"}));
}

// Byte 0 never draws a shadow, 2 draws it off screen, 1 culls it; only the alpha-flagged
// quads are drawn, at the shadows' depth offset, which is 0 again afterwards.
TEST_F(GameWorldDynamicPasses, ShadowsByTheirBytes) {
    struct Shadow {
        const char* root;
        const char* quad;
        GVector3 at;
        u8 flags;
    } shadows[] = {
        {"never root", "never", kSeen, 0},
        {"off-screen root", "off screen", kBehind, 2},
        {"culled root", "culled", kBehind, 1},
        {"seen root", "seen", kSeen, 1},
    };
    for (const Shadow& s : shadows) {
        CObject3d* root = Node(s.root, s.at);
        Node(s.quad, s.at, root, NOX::eObject3dAlpha);
        world->AddShadow(root, s.flags);
    }
    world->RenderSection_DynOverlayModel(&device);
    EXPECT_EQ(log, (Calls{"off screen", "seen"}));
    EXPECT_EQ(offsets, (std::vector<float>{-0.005f, -0.005f}));
    EXPECT_EQ(NOX::RenderStateWordToFloat(device.GetRenderState(NOX::eRSM_DEPTHOFFSET)), 0.0f);
    EXPECT_EQ(device.GetRenderState(NOX::eRSPT_ZWRITEENABLE), 1u);
}
