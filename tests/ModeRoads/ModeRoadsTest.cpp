// The game's mode roads (data/flow/*.txt) run headless as make run runs them: the lockstep
// clock, every human car on the autopilot, the sample disc. Each road is one run of the
// program, shared by every check of it through the run cache (ProgramRun): its code, the
// flow's states in their order, no file missing, and what the road is there to show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ModeRoads/ModeRoad.h"

namespace {

// data/flow/pause.txt: a quick race of one lap, paused some 4 s in, restarted from the
// pause screen, paused again and left back to the quick-race menu.
class PauseRoad : public ::testing::Test {
protected:
    // The first race's grid (the lights go out at about retrace 2366), the first pause
    // screen, the restarted race's grid (RESTART confirmed at about 2830), the leave
    // question and the quick-race menu again.
    static constexpr int kFirstGrid = 2200;
    static constexpr int kPaused = 2650;
    static constexpr int kSecondGrid = 3000;
    static constexpr int kLeaveQuestion = 3880;
    static constexpr int kMenuAgain = 4190;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run =
            ModeRoad::Make("pause.txt", kMenuAgain / 2 + 10, {kFirstGrid, kPaused, kSecondGrid, kLeaveQuestion, kMenuAgain});
        return run;
    }
};

TEST_F(PauseRoad, EntersThePauseRestartsAndLeavesInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZMainPage", "ZQuickRaceMenu", "CreateQuickRace", "Race", "Game",
                                         // The first pause: RESTART confirmed.
                                         "PauseInRace", "ASetPause", "AChoosePauseType", "ZSeasonPause",
                                         "ConfirmARestart", "RestartRace", "Game",
                                         // The second: LEAVE confirmed, out of the race unfinished.
                                         "PauseInRace", "ASetPause", "AChoosePauseType", "ZSeasonPause",
                                         "ConfirmAExit", "InterruptingRace", "LoadingEndRaceInt",
                                         "DestroyQuickRace", "ZQuickRaceMenu"}),
              "");
    // Neither pause resumed the race nor showed another screen.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ARemovePause"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ZDefaultPauseDialog"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "RestartRace"), 1);
}

TEST_F(PauseRoad, TheRestartedRaceStandsOnItsGridAgain) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<ModeRoad::Car> first = ModeRoad::CarsAt(run.result.log, kFirstGrid);
    const std::vector<ModeRoad::Car> paused = ModeRoad::CarsAt(run.result.log, kPaused);
    const std::vector<ModeRoad::Car> again = ModeRoad::CarsAt(run.result.log, kSecondGrid);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(paused.size(), first.size());
    ASSERT_EQ(again.size(), first.size());
    double movedByThePause = 0.0;
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again[i].car, first[i].car);
        movedByThePause = std::max(movedByThePause, ModeRoad::Distance(first[i], paused[i]));
        // Every car back where the grid put it first.
        EXPECT_LT(ModeRoad::Distance(first[i], again[i]), 0.05) << "car " << first[i].car;
    }
    // The field had left the grid when the race was paused (the check above means something).
    EXPECT_GT(movedByThePause, 5.0);
}

}  // namespace
