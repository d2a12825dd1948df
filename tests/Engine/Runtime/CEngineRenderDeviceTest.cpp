// The engine with its render device: creation with the launcher's parameters, the frame
// loop's hand-overs (frame number and times, a fresh state stack every frame, a waiting
// presentation), and the device's end with the engine.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Platform/VI/VI.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

struct FrameSeen {
    u32 frame;
    u32 stackIndex;
    void* backBuffer;
};

// A world that draws a scene the way the game's worlds do, and leaves one state scope
// open on purpose: the next frame must still start at the base level.
class SceneWorld : public NOX::CWorld {
public:
    explicit SceneWorld(std::vector<FrameSeen>* seen) : m_pSeen(seen) {}
    int Render(NOX::CRenderDevice* device, const float&, const float&) override {
        m_pSeen->push_back(FrameSeen{device->GetFrameNumber(), device->GetRenderStateStackIndex(),
                                     device->GetBackDisplayBuffer()->GetNativeSurfacePointer()});
        device->BeginScene("world");
        m_leaked.push_back(new NOX::CRenderDeviceStateContext(device));
        device->SetRenderState(NOX::eRSM_CULLMODE, NOX::RenderStateValue(NOX::eCULL_BACK));
        device->EndScene();
        return 1;
    }
    ~SceneWorld() override {
        for (NOX::CRenderDeviceStateContext* scope : m_leaked) delete scope;
    }

private:
    std::vector<FrameSeen>* m_pSeen;
    std::vector<NOX::CRenderDeviceStateContext*> m_leaked;
};

NOX::SEngineParams LauncherParams() {
    NOX::SEngineParams params;
    params.uiRegion = 2;
    params.szTitle = "Ridge Runners";
    params.uiColorBits = 32;
    params.uiDepthBits = 24;
    params.uiSwapInterval = 2;
    return params;
}

TEST(EngineRenderDevice, TheEngineMakesItsDeviceAndKnowsTheDisplaySize) {
    EngineTest::Scope scope;
    NOX::CEngine engine;
    NOX::SEngineParams params = LauncherParams();
    ASSERT_EQ(engine.Initialize(&params), 1);
    engine.SetCoordSystemType(NOX::COORD_SYSTEM_RIGHT_HANDED);
    ASSERT_EQ(engine.InitRenderDevice(&params), 1);
    NOX::CRenderDevice* device = engine.GetRenderDevice();
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(NOX::g_pFirstHardwareRenderDevice, device);
    EXPECT_EQ(params.uiWidth, 640u);
    EXPECT_EQ(params.uiHeight, 480u);
    EXPECT_EQ(device->GetCoordSystemType(), static_cast<u32>(NOX::COORD_SYSTEM_RIGHT_HANDED));
    engine.SetCoordSystemType(NOX::COORD_SYSTEM_LEFT_HANDED);
    EXPECT_EQ(device->GetCoordSystemType(), static_cast<u32>(NOX::COORD_SYSTEM_LEFT_HANDED));
    NOX::SEngineParams copy;
    ASSERT_EQ(engine.GetEngineParameters(&copy), 1);
    EXPECT_EQ(copy.uiWidth, 640u);
    EXPECT_EQ(copy.uiHeight, 480u);
    EXPECT_STREQ(copy.szTitle, "Ridge Runners");
    engine.Terminate();
    EXPECT_EQ(engine.GetRenderDevice(), nullptr);
    EXPECT_EQ(NOX::g_pFirstHardwareRenderDevice, nullptr);
    EXPECT_EQ(engine.GetEngineParameters(&copy), 0);
}

TEST(EngineRenderDevice, EveryFrameStartsFreshAndIsPresentedOnTheSwapInterval) {
    EngineTest::Scope scope;
    std::vector<FrameSeen> seen;
    {
        NOX::CEngine engine;
        NOX::SEngineParams params = LauncherParams();
        ASSERT_EQ(engine.Initialize(&params), 1);
        ASSERT_EQ(engine.InitRenderDevice(&params), 1);
        SceneWorld* world = new (NOX::gmem, "", 0, "") SceneWorld(&seen);
        engine.GetWorldManager()->Add(world);
        NOX::Release(world);
        Host::MutableSettings().frames = 5;
        const u32 before = VIGetRetraceCount();
        engine.Run();
        // One retrace for the first frame (the set-up's retraces were counted), then two
        // for each of the others.
        EXPECT_EQ(VIGetRetraceCount() - before, 1u + 2u * 4u);
        EXPECT_FALSE(engine.GetRenderDevice()->IsBusy());
        engine.Terminate();
    }
    ASSERT_EQ(seen.size(), 5u);
    for (u32 i = 0; i < 5; ++i) {
        EXPECT_EQ(seen[i].frame, i);
        EXPECT_EQ(seen[i].stackIndex, 0u) << "frame " << i;
        if (i > 0) {
            EXPECT_NE(seen[i].backBuffer, seen[i - 1].backBuffer) << "the buffers alternate";
        }
    }
}

}  // namespace
