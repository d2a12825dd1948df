// data/flow/time_attack.txt run headless as make run runs it (the lockstep clock, the
// player's car on the autopilot, the sample disc), one run shared by every check: the
// career's time attack from its hub through its set-up, a run with a flying lap, the
// pause's leave, the results, the offer to keep the lap's ghost and its save, and the
// scoreboard. The run's screen check is on: a screen showing "#UNDEF#", a glyph the font
// lacks or an unlabelled button fails the run.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/ModeRoads/TimeAttackRoads.h"

namespace {

using namespace TimeAttackRoads;

class TimeAttackRoad : public ::testing::Test {
protected:
    static const ModeRoad::Run& TheRun() { return FirstRun(); }
};

TEST_F(TimeAttackRoad, GoesFromTheHubThroughARunToTheGhostsSaveAndTheScoreboardInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZDriverOverview", "ZPracticeMenu", "GrpTimeAssault", "VS_Clock_Menu",
                                         // The race against the clock set up and run.
                                         "TA_Menu", "SetTimeAssaultMode", "ZVsClockAttemp", "CreateQuickRace",
                                         "Race", "Game",
                                         // Left from the pause; the results.
                                         "ZDefaultPauseDialog", "ConfirmAExit", "InterruptingRace",
                                         "LoadingEndRaceOk", "DestroyQuickRace",
                                         // Back at the hub: the autosave, the ghost offered and saved.
                                         "GrpTimeAssault", "TAAutosave", "SaveSettings", "TA_RecordDone", "TA_Record",
                                         "TA_SaveGhost", "GhostList", "SaveGhost", "SaveOnMC", "SaveSettings",
                                         "LoadEnd", "UninitSlotMng", "TA_RecordReset", "VS_Clock_Menu",
                                         // The scoreboard, and back.
                                         "TA_Scoreboard", "VS_Clock_Menu"}),
              "");
    // Neither the offer's second question nor a refused store on the way.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "TA_Record_Sure"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "LoseData"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "WarningOverwrite"), 0);
    // The save, with the ghost's slot, is on the flash.
    EXPECT_EQ(run.result.flash.count("GameSaveData"), 1u);
}

// The car handed over at the line drives on: the unattended run keeps it on the autopilot,
// which takes it round its flying lap instead of letting it roll to a stop.
TEST_F(TimeAttackRoad, TheCarDrivesOnPastTheHandOver) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<ModeRoad::Car> handOver = ModeRoad::CarsAt(run.result.log, kHandOver);
    const std::vector<ModeRoad::Car> lap = ModeRoad::CarsAt(run.result.log, kFlyingLap);
    ASSERT_FALSE(handOver.empty());
    ASSERT_EQ(lap.size(), handOver.size());
    ASSERT_EQ(lap[0].car, 0);
    // Some 11 s later, far round the oval.
    EXPECT_GT(ModeRoad::Distance(handOver[0], lap[0]), 100.0);
}

}  // namespace

namespace {

// The run-up's crossing only starts the clock: the head-up's lap reads 1 through the flying
// lap and 2 after it (the run-up's crossing told to the race as a lap made the flying lap
// count two, and the lap read 3), and the lap just driven, with its splits, is the ghost's
// time from then on.
TEST_F(TimeAttackRoad, TheFlyingLapCountsOnce) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::map<unsigned, Times> times = AllTimes(run.result.log);
    const unsigned during = FrameAt(run.result.log, kFlyingLap), after = FrameAt(run.result.log, kLapDone);
    ASSERT_TRUE(times.count(during));
    ASSERT_TRUE(times.count(after));
    EXPECT_EQ(times.at(during).laps, 0);
    EXPECT_EQ(times.at(after).laps, 1);
    EXPECT_GT(times.at(after).best, 20.0);
    EXPECT_LT(times.at(after).best, 40.0);
    EXPECT_FLOAT_EQ(times.at(after).ghost, times.at(after).best);
    // The flying lap has its own splits, kept with its BEST time and the ghost's (the
    // run-up had used up the check points, and the splits stayed 0).
    const Times& t = times.at(after);
    EXPECT_GT(t.bestSplits[0], 0.0);
    EXPECT_GT(t.bestSplits[1], t.bestSplits[0]);
    EXPECT_LT(t.bestSplits[1], t.best);
    EXPECT_FLOAT_EQ(t.ghostSplits[0], t.bestSplits[0]);
    EXPECT_FLOAT_EQ(t.ghostSplits[1], t.bestSplits[1]);
}

}  // namespace
