// The race world's whole frame with its real passes over nodes that record each draw
// and the device's states at that moment: the pass order of a PVS track (the ranges the
// track is drawn by), the opaque pass alpha-tested at 128 greater-or-equal, the shadows'
// depth offset and its reset before the cars, the water mirror of a Rain or Wet track,
// the specular sphere left out on a Cloud track, the glows of a single viewport, and the
// transparent car parts drawn only while the race's recorder plays a replay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/World/CPVSWorld.h"
#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CObject3d;
using Calls = std::vector<std::string>;

namespace {

// What a node saw of the device when it was drawn.
struct Draw {
    std::string name;
    bool alphaTest;
    uintptr_t alphaRef;
    uintptr_t alphaFunc;
    float depthOffset;
};

std::vector<Draw>* g_draws = nullptr;  // the running test's record

void Note(const std::string& name, const NOX::CRenderDevice* device) {
    if (!g_draws) return;
    Draw d{name, false, 0, 0, 0.0f};
    if (device) {
        d.alphaTest = device->GetRenderState(NOX::eRSPT_ALPHATESTENABLE) != 0;
        d.alphaRef = device->GetRenderState(NOX::eRSPT_ALPHAREF);
        d.alphaFunc = device->GetRenderState(NOX::eRSPT_ALPHAFUNC);
        d.depthOffset = NOX::RenderStateWordToFloat(device->GetRenderState(NOX::eRSM_DEPTHOFFSET));
    }
    g_draws->push_back(d);
}

template <class Base>
class Recorded : public Base {
public:
    explicit Recorded(const char* name) : m_sName(name) {}
    void Render(const NOX::CRenderDeviceStateContext& context, const NOX::CCamera*, u32) const override {
        Note(m_sName, context.GetRenderDevice());
    }

private:
    std::string m_sName;
};

// A PVS track that notes the ranges it is asked to draw.
class RangeTrack : public NOX::CPVSWorld {
public:
    int RenderRange(const NOX::CRenderDeviceStateContext& states, const float& t, const float& dt,
                    const NOX::CCamera* camera, unsigned int first, unsigned int last, unsigned int flags) override {
        Note("range " + std::to_string(first) + "-" + std::to_string(last), nullptr);
        return NOX::CPVSWorld::RenderRange(states, t, dt, camera, first, last, flags);
    }
};

// The world with its lists open to the test; the after-effect dispatch noted.
class RecordWorld : public WorldUnderTest {
public:
    void RenderSection_AfterEffects_OLDGEN(NOX::CRenderDevice*, u32 bits, float) override {
        Note("afx " + std::to_string(bits), nullptr);
    }
    void SetSpecials(NOX::CModel3d* sky, NOX::CObject3d* sphere) {
        m_poSkyModel = sky;
        m_poStaticSpecularSphere = sphere;
    }
    void SetRanges() {
        m_iOpaqueFirst = m_iOpaqueLast = 0;
        m_iSpecularFirst = m_iSpecularLast = 1;
        m_iVertexAlphaFirst = m_iVertexAlphaLast = 2;
    }
    void AddShadow(CObject3d* object, u8 flags) {
        m_oShadowObjects.Add(object);
        m_aShadowFlags.push_back(flags);
    }
    NOX::CObjects3dManager& Glows() { return m_oGlowObjects; }
    NOX::CObjects3dManager& Particles() { return m_oParticleSystems; }
    void ClearLists() {
        m_oShadowObjects.RemoveAll();
        m_aShadowFlags.clear();
        m_oFastRenderDynModels = NOX::sFastRenderDynModels();
        m_poSkyModel = nullptr;
        m_poStaticSpecularSphere = nullptr;
    }
};

// A running race with a vehicle manager, for its recorder's status. The manager's rewind
// talent makes the race sound singleton and would read its sound script from the disc:
// the singleton is given an effect of its own first, and goes again with the race.
class ReplayRace : public CRace {
public:
    ReplayRace() {
        if (CQW_SoundManager* sounds = CQW_SoundManager::GetManager()) sounds->SetTigerEffect(NOX_NEW DUX_TigerEffectSound());
        m_poVehicleManager = NOX_NEW CQW_VehicleManager();
    }
    ~ReplayRace() override {
        NOX::NoxDelete(m_poVehicleManager, NOX::gmem, __FILE__, __LINE__, __func__);
        m_poVehicleManager = nullptr;
        CQW_SoundManager::ReleaseManager();
    }
};

const GVector3 kAhead(0.0f, 0.0f, 10.0f);

class GameWorldFrameRecord : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        g_draws = &draws;
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW RecordWorld;
        ASSERT_EQ(world->Initialize(), 1);
        track = NOX_NEW RangeTrack;
        track->Initialize();
        for (const char* name : {"opaque", "specular", "vertex alpha"}) Node(*track->GetObjects3dManager(), name, 0);
        Node(*track->GetAlphaObjects3dManager(), "transparent", NOX::eObject3dAlpha);
        track->SyncBitArrayAndWorldBSpheres();
        world->UseTrack(track, true);
        // The static lists hold one object each, so their ranges are drawn.
        Node(world->GetOpaqueStaticObjects(), "unused", 0);
        Node(world->GetSpecularStaticObjects(), "unused", 0);
        Node(world->GetVertexAlphaStaticObjects(), "unused", 0);
        world->SetRanges();
        sky = Keep(NOX_NEW Recorded<NOX::CModel3d>("sky"), 0);
        sphere = Keep(NOX_NEW Recorded<NOX::CModel3d>("sphere"), 0);
        world->SetSpecials(sky, sphere);
        world->AddShadow(Keep(NOX_NEW Recorded<CObject3d>("shadow"), NOX::eObject3dAlpha), 2);
        NOX::sFastRenderDynModels& lists = world->GetFastRenderDynModels();
        lists.m_aModels.push_back(Keep(NOX_NEW Recorded<CObject3d>("car"), 0));
        lists.m_aModelFlags.push_back(NOX::sFastRenderDynModels::kInView);
        lists.m_aModelDrawnNear.push_back(0);
        alpha.Add(Keep(NOX_NEW Recorded<CObject3d>("car glass"), NOX::eObject3dAlpha));
        lists.m_aAlphaOwner.push_back(0);
        lists.m_poAlphaManager = &alpha;
        world->Particles().Add(Keep(NOX_NEW Recorded<CObject3d>("particles"), 0));
        world->Glows().Add(Keep(NOX_NEW Recorded<CObject3d>("glow"), 0));
        for (NOX::CCamera*& camera : cameras) {
            camera = NOX::CCamera::Create();
            camera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
            camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        }
        world->MakeFarCamera(*cameras[0]);
    }
    void TearDown() override {
        if (m_device && m_device->IsInScene()) m_device->EndScene();
        world->ClearLists();
        alpha.RemoveAll();
        NOX::Release(world);
        NOX::Release(track);
        for (CObject3d*& object : owned) NOX::Release(object);
        for (NOX::CCamera*& camera : cameras) NOX::Release(camera);
        g_draws = nullptr;
        RenderTest::RenderDeviceTest::TearDown();
    }
    // A node of radius 1 ahead of the cameras, kept by the test.
    template <class T>
    T* Keep(T* node, u32 flags) {
        node->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 1.0f));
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
    // One frame; the names drawn in order.
    Calls Frame() {
        draws.clear();
        const float t = 0.0f, dt = 1.0f / 60.0f;
        EXPECT_EQ(world->Render(m_device.get(), t, dt), 1);
        EXPECT_FALSE(m_device->IsInScene());
        Calls names;
        for (const Draw& d : draws) names.push_back(d.name);
        return names;
    }
    const Draw* Find(const std::string& name) const {
        for (const Draw& d : draws)
            if (d.name == name) return &d;
        return nullptr;
    }

    std::vector<Draw> draws;
    RecordWorld* world = nullptr;
    RangeTrack* track = nullptr;
    NOX::CObjects3dManager alpha;
    std::vector<CObject3d*> owned;
    NOX::CModel3d* sky = nullptr;
    NOX::CModel3d* sphere = nullptr;
    NOX::CCamera* cameras[2] = {};
};

const Calls kBeforeMirror = {"range 0-0", "opaque", "range 1-1", "specular"};

Calls Join(std::initializer_list<Calls> parts) {
    Calls all;
    for (const Calls& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

}  // namespace

// One viewport of a PVS track by climate: the ranges, the sphere (not on a Cloud track)
// and the sky, the vertex-alpha range, the track's transparent objects, the shadows, the
// water mirror on a Rain or Wet track, the cars, the particles, the glows and the
// fading nitro.
TEST_F(GameWorldFrameRecord, PassOrderOfAPvsTrackByClimate) {
    world->AddCamera(cameras[0]);
    const Calls sky = {"sky", "range 2-2", "vertex alpha", "transparent", "shadow"};
    const Calls after = {"car", "particles", "glow", "afx 4"};
    struct Case {
        NOX::WORLD_CLIMATE_STATUS climate;
        Calls expected;
    } cases[] = {
        {NOX::WORLD_CLIMATE_SUN, Join({kBeforeMirror, {"sphere"}, sky, after})},
        {NOX::WORLD_CLIMATE_CLOUD, Join({kBeforeMirror, sky, after})},
        {NOX::WORLD_CLIMATE_RAIN, Join({kBeforeMirror, {"sphere"}, sky, {"afx 1"}, after})},
        {NOX::WORLD_CLIMATE_WET, Join({kBeforeMirror, {"sphere"}, sky, {"afx 1"}, after})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.climate));
        world->Settings().m_eClimate = c.climate;
        EXPECT_EQ(Frame(), c.expected);
    }
}

// The opaque track is alpha-tested at 128, greater-or-equal; the other static passes
// are not. The shadows are drawn with the depth offset -0.005, the cars with 0 again.
TEST_F(GameWorldFrameRecord, AlphaTestAndDepthOffsetsOfThePasses) {
    world->AddCamera(cameras[0]);
    Frame();
    const Draw* opaque = Find("opaque");
    ASSERT_NE(opaque, nullptr);
    EXPECT_TRUE(opaque->alphaTest);
    EXPECT_EQ(opaque->alphaRef, 128u);
    EXPECT_EQ(opaque->alphaFunc, uintptr_t(NOX::eCMP_GREATEREQUAL));
    for (const char* name : {"specular", "vertex alpha", "transparent", "car"}) {
        ASSERT_NE(Find(name), nullptr) << name;
        EXPECT_FALSE(Find(name)->alphaTest) << name;
    }
    ASSERT_NE(Find("shadow"), nullptr);
    EXPECT_EQ(Find("shadow")->depthOffset, -0.005f);
    EXPECT_EQ(Find("car")->depthOffset, 0.0f);
}

// The cars' transparent parts follow the cars only while the race's recorder plays a
// replay; recording, idle or without a race they are left out.
TEST_F(GameWorldFrameRecord, CarGlassOnlyWhileAReplayPlays) {
    world->AddCamera(cameras[0]);
    ASSERT_EQ(CRace::GetInstance(), nullptr);
    const auto glassAfterCar = [this] {
        const Calls names = Frame();
        for (size_t i = 0; i + 1 < names.size(); ++i)
            if (names[i] == "car") return names[i + 1] == "car glass";
        return false;
    };
    EXPECT_FALSE(glassAfterCar());
    {
        ReplayRace race;
        ASSERT_EQ(CRace::GetInstance(), &race);
        ASSERT_NE(race.GetReplay(), nullptr);
        for (EQW_ReplayStatus status : {RS_IDLE, RS_RECORD, RS_PLAY}) {
            SCOPED_TRACE(int(status));
            race.GetReplay()->ReplaySetStatus(status);
            EXPECT_EQ(glassAfterCar(), status == RS_PLAY);
        }
        race.GetReplay()->ReplaySetStatus(RS_IDLE);
    }
    EXPECT_EQ(CRace::GetInstance(), nullptr);
}

// Two viewports: no glows and no water mirror in either; each viewport's passes are
// drawn in the half of the screen its camera was given.
TEST_F(GameWorldFrameRecord, SplitScreenDrawsNoGlowsAndNoMirror) {
    cameras[0]->SetViewport(NOX::SViewport{0, 0, 640, 240});
    cameras[1]->SetViewport(NOX::SViewport{0, 240, 640, 240});
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    world->Settings().m_eClimate = NOX::WORLD_CLIMATE_RAIN;
    const Calls one = Join({kBeforeMirror, {"sphere", "sky", "range 2-2", "vertex alpha", "transparent", "shadow"},
                            {"car", "particles", "afx 4"}});
    RenderTest::GXCalls calls;
    EXPECT_EQ(Frame(), Join({one, one}));
    const std::string upper = "SetViewport(0, 0, 640, 240, 0, 1)", lower = "SetViewport(0, 240, 640, 240, 0, 1)";
    Calls viewports;
    for (const std::string& v : calls.Named("SetViewport"))
        if (viewports.empty() || viewports.back() != v) viewports.push_back(v);
    EXPECT_EQ(viewports, (Calls{upper, lower}));
}
