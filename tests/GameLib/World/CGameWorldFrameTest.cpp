// The race world's frame on a real render device: the order of its passes for one
// viewport by climate, the split screen's callback before each viewport without the
// water mirror, nothing drawn without viewports, and the passes of a world whose
// set-up made no sun light drawn without light.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CObject3d;
using Calls = std::vector<std::string>;

namespace {

Calls* g_log = nullptr;  // the running test's log, for the viewport callback

class LoggedNode : public CObject3d {
public:
    LoggedNode(const char* name, Calls& log) : m_sName(name), m_pLog(&log) {}
    void Render(const NOX::CRenderDeviceStateContext&, const NOX::CCamera*, u32) const override {
        m_pLog->push_back(m_sName);
    }

private:
    std::string m_sName;
    Calls* m_pLog;
};

// The dynamic passes and the after-effect dispatch noted in the log, with the light
// count the shadows are drawn with.
class FrameWorld : public WorldUnderTest {
public:
    explicit FrameWorld(Calls& log) : m_pLog(&log) {}
    void RenderSection_DynOverlayModel(NOX::CRenderDevice* device) override {
        m_pLog->push_back("shadows");
        shadowLights = device->GetLightsNum();
    }
    void RenderSection_DynOpaqueModel(NOX::CRenderDevice*, const NOX::CCamera*, const GVector3&) override {
        m_pLog->push_back("cars");
    }
    void RenderSection_DynAlphaModel(NOX::CRenderDevice*, const NOX::CCamera*, const GVector3&) override {
        m_pLog->push_back("car glass");
    }
    void RenderSection_AfterEffects_OLDGEN(NOX::CRenderDevice*, u32 bits, float) override {
        m_pLog->push_back("afx " + std::to_string(bits));
    }
    u32 shadowLights = 99;

private:
    Calls* m_pLog;
};

class GameWorldFrame : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        g_log = &log;
        GameWorldTest::RegisterWorldClasses();
        world = NOX_NEW FrameWorld(log);
        ASSERT_EQ(world->Initialize(), 1);
        for (NOX::CCamera*& camera : cameras) {
            camera = NOX::CCamera::Create();
            camera->SetLocalMatrix(NOX::GMatrix(NOX::GMatrix::IdentityFlag));
            camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 100.0f);
        }
        Add(world->GetOpaqueStaticObjects(), "opaque", 0);
        Add(world->GetSpecularStaticObjects(), "specular", 0);
        Add(world->GetVertexAlphaStaticObjects(), "vertex alpha", 0);
        Add(*world->GetStaticWorld()->GetAlphaObjects3dManager(), "transparent", NOX::eObject3dAlpha);
    }
    void TearDown() override {
        if (m_device && m_device->IsInScene()) m_device->EndScene();
        NOX::Release(world);
        for (NOX::CCamera*& camera : cameras) NOX::Release(camera);
        g_log = nullptr;
        RenderTest::RenderDeviceTest::TearDown();
    }
    void Add(NOX::CObjects3dManager& list, const char* name, u32 flags) {
        LoggedNode* node = NOX_NEW LoggedNode(name, log);
        node->SetLocalBoundingSphere(NOX::CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 1.0f));
        NOX::GMatrix at(NOX::GMatrix::IdentityFlag);
        at.SetTranslation(GVector3(0.0f, 0.0f, 10.0f));
        node->SetLocalMatrix(at);
        node->SetFlags(flags, 0xFFFFFFFFu);
        AddTo(list, node);
    }
    Calls Frame() {
        log.clear();
        const float t = 0.0f, dt = 1.0f / 60.0f;
        EXPECT_EQ(world->Render(m_device.get(), t, dt), 1);
        EXPECT_FALSE(m_device->IsInScene());
        return log;
    }

    Calls log;
    FrameWorld* world = nullptr;
    NOX::CCamera* cameras[2] = {};
};

const Calls kStatic = {"opaque", "specular", "vertex alpha", "transparent"};

Calls Join(const Calls& a, const Calls& b) {
    Calls all = a;
    all.insert(all.end(), b.begin(), b.end());
    return all;
}

}  // namespace

// One viewport: the static passes, the shadows, the water mirror only on a Rain or Wet
// track, the cars, and the fading nitro; no transparent car parts without a replay.
TEST_F(GameWorldFrame, PassOrderByClimate) {
    world->AddCamera(cameras[0]);
    struct Case {
        NOX::WORLD_CLIMATE_STATUS climate;
        Calls dynamic;
    } cases[] = {
        {NOX::WORLD_CLIMATE_SUN, {"shadows", "cars", "afx 4"}},
        {NOX::WORLD_CLIMATE_CLOUD, {"shadows", "cars", "afx 4"}},
        {NOX::WORLD_CLIMATE_RAIN, {"shadows", "afx 1", "cars", "afx 4"}},
        {NOX::WORLD_CLIMATE_WET, {"shadows", "afx 1", "cars", "afx 4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.climate));
        world->Settings().m_eClimate = c.climate;
        EXPECT_EQ(Frame(), Join(kStatic, c.dynamic));
    }
    // Nitro, heat and blur each get their own call.
    world->SetupAfx(NOX::AFX_NITRO_ON | NOX::AFX_HEAT | NOX::AFX_MOTION_BLUR, 0, 0);
    world->Settings().m_eClimate = NOX::WORLD_CLIMATE_SUN;
    EXPECT_EQ(Frame(), Join(kStatic, {"shadows", "cars", "afx 2", "afx 32", "afx 8"}));
}

// Two viewports: the callback before each, no water mirror even in the rain.
TEST_F(GameWorldFrame, SplitScreenCallsTheCallbackBeforeEachViewport) {
    world->AddCamera(cameras[0]);
    world->AddCamera(cameras[1]);
    world->SetViewportCallback([](NOX::CWorld*) { g_log->push_back("callback"); });
    world->Settings().m_eClimate = NOX::WORLD_CLIMATE_RAIN;
    const Calls one = Join(Join({"callback"}, kStatic), {"shadows", "cars", "afx 4"});
    EXPECT_EQ(Frame(), Join(one, one));
    world->SetViewportCallback(nullptr);
}

// Without viewports nothing is drawn and the frame still answers 1.
TEST_F(GameWorldFrame, NoCameraDrawsNothing) { EXPECT_EQ(Frame(), Calls{}); }

// A world whose set-up stopped before the sun lights draws the cars' passes without
// light rather than with a null light.
TEST_F(GameWorldFrame, MissingSunLightsDrawWithoutLight) {
    ASSERT_EQ(world->GetDynamicSunLight(), nullptr);
    world->AddCamera(cameras[0]);
    Frame();
    EXPECT_EQ(world->shadowLights, 0u);
}
