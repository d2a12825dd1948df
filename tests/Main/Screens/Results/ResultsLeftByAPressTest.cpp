// The results screens a race ends on are left by a press of A, as a player leaves them: the
// press plays the movie on to its end, whose "MOVIEEND" moves the flow on. A results movie
// that only stops waits for ever, and the game with it.
#include <gtest/gtest.h>

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"
#include "Main/Screens/Results/CDUX_ZVTimeAttackResults.h"
#include "tests/Main/Screens/Results/ResultsRig.h"

namespace {

class ResultsLeftByAPress : public ResultsTest::ResultsRig {
protected:
    void SetUp() override {
        states = {"results", "next"};
        ResultsRig::SetUp();
        flow.AddTransition("results", "MOVIEEND", "next");
    }
    // A held for a frame, then frames enough for the press to play the movie out.
    bool LeftByA() {
        Next("remote0 hold A");
        Step();
        Next("remote0 hold none");
        for (int frame = 0; frame < 10 && !Entered("next"); ++frame) Step();
        return Entered("next");
    }
    bool Entered(const std::string& state) const {
        for (const std::string& line : log)
            if (line == "enter " + state) return true;
        return false;
    }
};

TEST_F(ResultsLeftByAPress, TheQuickRaceResults) {
    CQW_RPG_Race* race = Select(CQW_RPG_Race::eInstantAction);
    ASSERT_NE(race, nullptr);
    Finish(*race, {{83.25f, 75.5f, true, 1}, {86.5f, 76.0f, true, 1}});
    ASSERT_NE(OpenResults<CDUX_ZVQuickRaceResults>("Menu\\quickrace_results.vxf"), nullptr);
    Step(2);
    EXPECT_FALSE(Entered("next"));
    EXPECT_TRUE(LeftByA());
    CloseResults();
}

TEST_F(ResultsLeftByAPress, TheTimeAttackResults) {
    ASSERT_NE(Select(CQW_RPG_Race::eTimeAttack), nullptr);
    ASSERT_NE(OpenResults<CDUX_ZVTimeAttackResults>("Menu\\race_result_vsclock.vxf"), nullptr);
    Step(2);
    // Standing, the screen waits for the press.
    EXPECT_FALSE(Entered("next"));
    EXPECT_TRUE(LeftByA());
    CloseResults();
}

}  // namespace
