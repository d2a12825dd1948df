// The attract race's top movie over the race fixture (a movie the test writes, with
// "FRM_GO" at frame 30): the race starts at that label and not before; any input, the
// demo timer past 180 s and a controller change on pad 0 or 1 ask for "ENDRACE"; every
// transition carried out sets the race-ended flag; the confirm button and the dummy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "GameLib/Race/CAbsRace.h"
#include "InputLib/SInputMessage.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Race/CDUX_ZVAttract.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kGoFrame = 30;
constexpr const char* kAttract = "Menu\\Attract.vxf";

// 448 units high: a dummy button, the confirm button, and "FRM_GO" on frame 30.
std::string AttractMovie() {
    std::string src = "header rate=30 characters=4 stage=0,0,640,448\n";
    src += MenuTest::Rect(1, 60, 26, "40,80,160,255");
    src += "DefineButton2 id=2\nRecord states=normal,pressed,focused,hit id=1 depth=1\nEndButton\n";
    src += MenuTest::Place(1, 2, "BTN_dummy", 20, 20) + MenuTest::Place(2, 2, "PCBTN_confirm", 560, 400);
    for (int f = 1; f < kGoFrame; ++f) src += "ShowFrame\n";
    src += "FrameLabel frm_go\nDoAction Stop\nShowFrame\n";
    return src;
}

class AttractView : public OverlayRig {
protected:
    void SetUp() override {
        Serve(kAttract, MenuTest::Movie(AttractMovie()));
        OverlayRig::SetUp();
        // Both pads' remotes in at the start.
        Next("remote0 probe ok core\nremote1 probe ok core");
        Step();
    }
    CDUX_ZVAttract* Open() {
        Race(kSeason, false, 2, 0x1);
        return dynamic_cast<CDUX_ZVAttract*>(OpenMain(kAttract));
    }
    int Logged(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
};

TEST_F(AttractView, TheRaceStartsAtTheLabelOnly) {
    CDUX_ZVAttract* view = Open();
    ASSERT_NE(view, nullptr);
    int frames = 0;
    while (!race.race->IsRaceStarted() && frames < 200) {
        Step();
        ++frames;
    }
    ASSERT_TRUE(race.race->IsRaceStarted());
    // The movie shows a frame every second game frame (30 frames a second, the game's
    // 60): the label, frame 30, comes 29 movie frames after the first.
    EXPECT_GE(frames, 2 * (kGoFrame - 1) - 1);
    EXPECT_LE(frames, 2 * (kGoFrame - 1) + 1);
    EXPECT_EQ(race.race->startSlots.size(), 1u);
    Step(60);
    EXPECT_EQ(race.race->startSlots.size(), 1u);
    // The dummy is hidden, the confirm button never takes the focus.
    EXPECT_FALSE(Find(Main(), "BTN_dummy")->IsVisible());
    ASSERT_NE(view->GetConfirm().GetCallbackObj(), nullptr);
    EXPECT_FALSE(dynamic_cast<CQW_ZNavigationObj*>(view->GetConfirm().GetCallbackObj())->CanHaveFocus());
}

TEST_F(AttractView, AnyInputEndsTheDemoAndGoesOn) {
    CDUX_ZVAttract* view = Open();
    ASSERT_NE(view, nullptr);
    model->SetRaceEnded(false);
    SInputMessage msg{0, CQW_ZInputMng::eCMD_BUTTON1, 0, 0};
    EXPECT_TRUE(view->CommandFilter(&msg));
    Step(3);
    EXPECT_EQ(Logged("event ENDRACE"), 1);
    EXPECT_TRUE(model->IsRaceEnded());
}

TEST_F(AttractView, TheDemoTimerEndsItEvery180Seconds) {
    CDUX_ZVAttract* view = Open();
    ASSERT_NE(view, nullptr);
    // Input does not reset the timer.
    view->Frame(100.0f);
    SInputMessage msg{0, CQW_ZInputMng::eCMD_OK, 0, 0};
    view->CommandFilter(&msg);
    EXPECT_FLOAT_EQ(view->GetDemoTimer(), 100.0f);
    view->Frame(80.0f);
    EXPECT_FLOAT_EQ(view->GetDemoTimer(), 180.0f);
    view->Frame(0.5f);
    EXPECT_FLOAT_EQ(view->GetDemoTimer(), 0.0f);
    view->Frame(179.0f);
    EXPECT_FLOAT_EQ(view->GetDemoTimer(), 179.0f);
    view->Frame(1.5f);
    EXPECT_FLOAT_EQ(view->GetDemoTimer(), 0.0f);
}

TEST_F(AttractView, ControllerChangesOfTheFirstTwoPadsEndIt) {
    const struct {
        const char* what;
        const char* script;
        bool ends;
    } cases[] = {
        {"pad 0 unplugged", "remote0 probe none", true},
        {"pad 1 unplugged", "remote1 probe none", true},
        {"pad 2 plugged in", "remote2 probe ok core", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.clear();
        CDUX_ZVAttract* view = Open();
        ASSERT_NE(view, nullptr);
        // The flow takes the end back to the race state each time: the request counts.
        Step(2);
        Next(c.script);
        Step();
        const float before = view->GetDemoTimer();
        Step(4);
        if (c.ends) {
            // Asked on the next frame and on every frame the difference lasts.
            EXPECT_GE(Logged("event ENDRACE"), 2);
            EXPECT_LT(view->GetDemoTimer(), before + 0.1f);
        } else {
            EXPECT_EQ(Logged("event ENDRACE"), 0);
        }
        Next("remote0 probe ok core\nremote1 probe ok core\nremote2 probe none");
        Step();
        CloseMain();
        race.End();
    }
}

}  // namespace
