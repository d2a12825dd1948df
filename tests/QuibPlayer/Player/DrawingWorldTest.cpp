// The player's drawing world as the engine renders it: one scene, the camera bound, the
// flat blended states, the identity world transform, the external item first, then each
// visible movie between its view's PreDraw and PostDraw, and the device's states given
// back afterwards.
#include <gtest/gtest.h>

#include <string>

#include "Core/GMatrix.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/QuibPlayer/Support/QuibTestSupport.h"
#include "QuibPlayer/Player/IDrawable2D.h"

using namespace QuibTest;

namespace {

const u32 kStateKeys[] = {NOX::eRSM_CULLMODE,     NOX::eRSPT_ZENABLE,   NOX::eRSPT_ZWRITEENABLE,
                          NOX::eRSB_BLENDENABLE,  NOX::eRSB_SRCBLEND,   NOX::eRSB_DESTBLEND,
                          NOX::eRSPT_ALPHATESTENABLE, NOX::eRSM_LIGHTING};

std::string States(const NOX::CRenderDevice& device) {
    std::string out;
    for (u32 key : kStateKeys) out += std::to_string(device.GetRenderState(key)) + " ";
    return out;
}

// The menu background: what the device holds when it is drawn.
class Background : public IDrawable2D {
public:
    Background(Log* log, const char* name) : m_log(log), m_name(name) {}
    void Draw() override {
        NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice;
        m_log->push_back(m_name + ".Draw");
        states = States(*device);
        inScene = device->IsInScene();
        world = device->GetTransform(NOX::eTRANSFORM_WORLD);
    }
    std::string states;
    bool inScene = false;
    NOX::GMatrix world;

private:
    Log* m_log;
    std::string m_name;
};

class DrawingWorld : public PlayerTest {
protected:
    DrawingWorld() { withDevice = true; }
    // The world drawn as the engine's render step draws it.
    void Render() {
        device->ResetRenderStates();
        device->SetRenderState(NOX::eRSM_CULLMODE, NOX::RenderStateValue(NOX::eCULL_BACK));
        device->SetRenderState(NOX::eRSPT_ZENABLE, NOX::RenderStateValue(1));
        before = States(*device);
        const float t = 1.0f, dt = 0.1f;
        EXPECT_EQ(player->GetDrawingWorld()->Render(device, t, dt), 1);
        EXPECT_EQ(States(*device), before);
        EXPECT_FALSE(device->IsInScene());
        device->Present(NOX::ePRESENT_NOWAIT);
    }
    std::string before;
};

TEST_F(DrawingWorld, ExternalItemThenVisibleMoviesInPlayOrder) {
    disc.Put("Menu\\m.vxf", Movie(LabelledFrames(3)));
    plan.layers = {2, 1, 0, 3, 1};
    for (int i = 0; i < 5; ++i) player->Load("Menu\\m.vxf");
    player->GetFile(5)->SetVisible(false);
    Background background(&log, "background"), later(&log, "later");
    CQW_Z2dManager* world = player->GetDrawingWorld();
    world->SetExternalDrawableItem(&background);
    world->SetExternalDrawableItem(&later);
    world->SetExternalDrawableItem(nullptr);
    EXPECT_EQ(world->GetExternalDrawableItem(), &background);

    RenderTest::GXCalls calls;
    log.clear();
    plan.preDraw = false;  // held back drawing still gets PostDraw
    Render();
    EXPECT_EQ(log, (Log{"background.Draw", "m.vxf#3 PreDraw", "m.vxf#3 PostDraw", "m.vxf#2 PreDraw",
                        "m.vxf#2 PostDraw", "m.vxf#1 PreDraw", "m.vxf#1 PostDraw", "m.vxf#4 PreDraw",
                        "m.vxf#4 PostDraw"}));
    // Drawn inside the scene, flat and blended, with no world transform.
    EXPECT_TRUE(background.inScene);
    EXPECT_EQ(background.states, "0 0 0 1 4 5 0 0 ");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(background.world.m[i], (i % 5 == 0) ? 1.0f : 0.0f) << i;
    // The camera was bound: the viewport and the orthographic projection of the logical
    // screen reached the graphics processor, x from 0 (-1) to 640 (+1) and y from 0 (+1)
    // down to 480 (-1).
    ASSERT_FALSE(calls.Named("SetProjection").empty());
    ASSERT_FALSE(calls.Named("SetViewport").empty());
    EXPECT_EQ(calls.Named("SetProjection").back(), "SetProjection([0.003125 -1 -0.004166667 1 -1 -1], 1)");
    EXPECT_EQ(calls.Named("SetViewport").back(), "SetViewport(0, 0, 640, 480, 0, 1)");
}

TEST_F(DrawingWorld, AnEmptyPlayListDrawsOnlyTheExternalItem) {
    Background background(&log, "background");
    player->GetDrawingWorld()->SetExternalDrawableItem(&background);
    Render();
    EXPECT_EQ(log, (Log{"background.Draw"}));
    EXPECT_EQ(background.states, "0 0 0 1 4 5 0 0 ");
    // Without an item, nothing is drawn and the states still come back.
    player.reset(new CQW_ZPlayer(engine.get()));
    log.clear();
    Render();
    EXPECT_TRUE(log.empty());
}

}  // namespace
