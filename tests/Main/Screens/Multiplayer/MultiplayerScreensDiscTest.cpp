// The survivor menu, the tournament selection and the scoreboard from the sample disc,
// driven by input scripts on the lockstep clock and drawn: the tests' flow takes
// "PCBTN_confirm" to "next" and "PCBTN_back" to "back". A press shows the prompt's pressed
// colour in the very frame the screen hears it, and the prompt's transition reaches the
// flow with the choice written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiPlrSurvivorMenu.h"
#include "Main/Screens/Multiplayer/CQW_ZVMultiplayerTournamentSelection.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockScoreboard.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Screens/Multiplayer/DiscScreenRig.h"

using namespace MenuTest;

namespace {

// Stage points of the movies' sources as pixels: the player's camera stands
// 14 x ratio - 45 units along y and draws the ratio's lines per unit.
void StagePixel(float x, float y, int* px, int* py) {
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    *px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
    *py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
}

class ScreensDisc : public DiscScreenRig {
protected:
    void SetUp() override {
        withDevice = true;
        Start({});
        flow.AddTransition("menu", "PCBTN_confirm", "next");
        flow.AddTransition("menu", "PCBTN_back", "back");
        dynasty = model->GetRPGSystem()->GetDynastyMode();
        dynasty->SetMultiplayerMode(true);
    }
    // Holds the pad's button and draws frames until heard() (at most five); the pixel
    // at the stage point in that frame.
    std::vector<u8> PressUntil(const char* button, float x, float y, const std::function<bool()>& heard) {
        int px = 0, py = 0;
        StagePixel(x, y, &px, &py);
        Next(std::string("remote0 hold ") + button);
        for (int frame = 0; frame < 5; ++frame) {
            if (frame == 1) Next("remote0 hold none");
            const std::vector<u8> picture = DrawnFrame();
            if (heard()) return PixelAt(picture, px, py);
        }
        ADD_FAILURE() << button << " was not heard";
        return {};
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done, int frames = 30) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }

    CQW_RPG_DynastyMode* dynasty = nullptr;
};

TEST_F(ScreensDisc, SurvivorAOnHardConfirmsWithTheQuarterFactor) {
    dynasty->GetSelection().iMode = CQW_RPG_Race::eInstantAction;
    dynasty->GetSelection().iEventId = 0;
    CQW_RPG_Race* race = dynasty->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    ASSERT_NE(Open<CQW_ZVMultiPlrSurvivorMenu>("Menu\\survivor_Menu.vxf"), nullptr);
    Step(2);
    Press("DOWN");
    Press("DOWN");
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus(), Button("BTN_hard"));
    // "PCBTN_confirm" at (560, 380), 58 x 30: green (40, 200, 90) while pressed, looked at
    // beside its label "A: OK" (centred from x 565).
    EXPECT_EQ(PressUntil("A", 562, 395, [race] { return race->GetSurvivorConditionFactor() == 0.25f; }),
              ShownColour(40, 200, 90));
    ASSERT_TRUE(StepUntil([this] { return Logged("enter next"); }));
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_EQ(race->GetSurvivorConditionFactor(), 0.25f);
}

TEST_F(ScreensDisc, TournamentAOnTheSecondConfirmsWithTypeOne) {
    dynasty->GetSelection().iMode = CQW_RPG_Race::eTournament;
    ASSERT_NE(Open<CQW_ZVMultiplayerTournamentSelection>("Menu\\tournament_selection.vxf"), nullptr);
    Step(2);
    Press("DOWN");
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus(), Button("BTN_tour2"));
    auto* view = dynamic_cast<CQW_ZVMultiplayerTournamentSelection*>(movie->GetView());
    // "PCBTN_confirm" at (560, 420), beside its label.
    EXPECT_EQ(PressUntil("A", 562, 435, [view] { return view->IsChosen(); }), ShownColour(40, 200, 90));
    ASSERT_TRUE(StepUntil([this] { return Logged("enter next"); }));
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_EQ(dynasty->GetSelection().iTournamentType, 1);
}

TEST_F(ScreensDisc, ScoreboardBLeavesBack) {
    auto* view = Open<CDUX_ZVVsClockScoreboard>("Menu\\vs_clock_scoreboard.vxf");
    ASSERT_NE(view, nullptr);
    Step(2);
    // "PCBTN_back" at (500, 440), its face 482 to 560 wide and 20 high: red (220, 40, 40) in
    // the frame B is pressed, looked at beside its label "B: BACK" (centred from x 488).
    EXPECT_EQ(PressUntil("B", 485, 450, [] { return true; }), ShownColour(220, 40, 40));
    ASSERT_TRUE(StepUntil([this] { return Logged("enter back"); }));
    EXPECT_TRUE(Logged("event PCBTN_back"));
}

}  // namespace
