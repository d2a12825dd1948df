// Laps, best laps, record laps, positions and the end of a race, scripted: the cars'
// line reports between steps of the race.
#include <gtest/gtest.h>

#include "GameLib/Race/CQW_PlayManager.h"
#include "tests/GameLib/Race/RaceRig.h"

namespace RaceTest {
namespace {

class RaceLaps : public RaceRig {
protected:
    // A time attack of the player's car alone: no lap limit, the clock from the line.
    void StartTimeAttack() {
        // All of this has to be in the settings before Start creates the race from them. Zero laps
        // means there is no limit, so crossings alone never finish the car.
        settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
        settings.m_bTimeAttack = true;
        settings.m_iNumLaps = 0;
        Cars(1, 1);
        Start();
    }
};

TEST_F(RaceLaps, ThreeLapsThenTheFinishAndTheResultsOnTheNextStep) {
    Cars(1, 0);
    Start();
    Steps(10);
    // Reports that car 0 has crossed the line with one lap completed; the second argument is the
    // lap count, not an increment.
    Line(0, 1);
    Steps(10);
    Line(0, 2);
    Steps(10);
    // Taken before the last crossing, with 30 steps on the clock.
    const float crossing = records[0].m_fRaceTime;
    Line(0, 3);
    // The crossing that completes the last lap fires the finish in place of a lap event, not in
    // addition to it.
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Lap, CAbsRace::eEvent_Lap, CAbsRace::eEvent_Finished}));
    for (const EventLog::Event& e : events.events) EXPECT_EQ(e.argument, Arg(0));
    EXPECT_EQ(records[0].m_iLapsDone, 3);
    EXPECT_FLOAT_EQ(records[0].m_fRaceTime, crossing + kStep);  // the crossing's step counts
    // The race clock ends at 31 steps, but the last lap holds just the 10 since the crossing
    // before, as the lap clock restarts at each one.
    EXPECT_FLOAT_EQ(records[0].m_fLastLapTime, 10.0f * kStep);
    EXPECT_TRUE(records[0].m_bFinished);
    EXPECT_TRUE(records[0].m_bStopped);
    EXPECT_TRUE(race->IsRaceOver());
    // The race counts as over already, but its results are left for the next step.
    EXPECT_EQ(results.calls, 0);

    events.events.clear();
    Steps(1);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_RaceEnd, CAbsRace::eEvent_Results}));
    EXPECT_EQ(results.calls, 1);
    EXPECT_FLOAT_EQ(records[0].m_fRaceTime, crossing + kStep);  // the clock stopped
    // Further steps must not announce the end or write the results a second time.
    Steps(3);
    EXPECT_EQ(events.events.size(), 2u);
    EXPECT_EQ(results.calls, 1);
}

TEST_F(RaceLaps, ATimeAttacksFirstCrossingOnlyArmsTheCounting) {
    StartTimeAttack();
    Steps(5);
    EXPECT_EQ(records[0].m_fRaceTime, 0.0f);  // the clock waits for the line
    EXPECT_EQ(records[0].m_fLapTime, 0.0f);
    // Lap count 0 is the first time over the line. It starts the clock and arms the counting, but
    // completes no lap.
    Line(0, 0);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(records[0].m_iLapsDone, 0);
    EXPECT_TRUE(Data(0)->m_bLapArmed);
    Steps(5);
    Line(0, 1);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Lap}));
    // Five steps and not ten: those driven up to the line are no part of the lap.
    EXPECT_FLOAT_EQ(records[0].m_fLastLapTime, 5.0f * kStep);
    EXPECT_FALSE(race->IsRaceOver());  // no lap limit
}

TEST_F(RaceLaps, ARepeatedReportAndAnEqualLapChangeNothing) {
    Start();
    // Lap and split times are written into the record by hand, which spares the test from stepping
    // through thirty seconds.
    records[0].m_fLapTime = 30.0f;
    records[0].m_afSplitLapTime[0] = 10.0f;
    records[0].m_afSplitLapTime[1] = 20.0f;
    Line(0, 1);
    EXPECT_EQ(records[0].m_fBestLapTime, 30.0f);
    // The best lap goes into two sets of fields, the current ones and the kept ones that outlast a
    // restart. With nothing to beat, the first lap fills both, splits included.
    EXPECT_EQ(records[0].m_fKeptBestLapTime, 30.0f);
    EXPECT_EQ(records[0].m_afBestLapSplit[1], 20.0f);
    EXPECT_EQ(records[0].m_afKeptBestLapSplit[0], 10.0f);
    Steps(3);
    Line(0, 1);  // again
    EXPECT_EQ(records[0].m_iLapsDone, 1);
    // Had the repeat been taken for a lap, the lap clock would be back at zero instead of showing
    // three steps.
    EXPECT_FLOAT_EQ(records[0].m_fLapTime, 3.0f * kStep);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Lap}));

    // The same lap time but other splits. As the time alone could not show a replacement, the
    // splits 10 and 20 have to be the ones still there.
    records[0].m_fLapTime = 30.0f;
    records[0].m_afSplitLapTime[0] = 11.0f;
    records[0].m_afSplitLapTime[1] = 21.0f;
    Line(0, 2);
    EXPECT_EQ(records[0].m_fLastLapTime, 30.0f);
    EXPECT_EQ(records[0].m_afBestLapSplit[0], 10.0f);  // the first lap stays the best
    EXPECT_EQ(records[0].m_afKeptBestLapSplit[1], 20.0f);
}

TEST_F(RaceLaps, ARecordLapNeedsAHumanBeatingTheRecordAndEveryOtherBest) {
    struct Case {
        const char* name;
        bool human;
        // The record comes from the settings, otherBest is car 1's best lap in this race, and lap
        // is what car 0 is about to finish. In the tie row 50 beats the record of 60 but only
        // equals the other car's 50, so nothing is fired.
        float lap, record, otherBest;
        bool fires;
    };
    const Case cases[] = {
        {"beats all", true, 50.0f, 60.0f, 55.0f, true},
        {"no other best yet", true, 50.0f, 60.0f, SCompetitorRaceData::kNoTime, true},
        {"a computer car", false, 50.0f, 60.0f, 55.0f, false},
        {"equal to the record", true, 60.0f, 60.0f, 70.0f, false},
        {"a tie with another car", true, 50.0f, 60.0f, 50.0f, false},
        {"another car faster", true, 50.0f, 60.0f, 40.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        settings.m_fRecordLapTime = c.record;
        Cars(2, c.human ? 1 : 0);
        Start();
        // Written after the start, because the start of a race resets the best laps.
        records[1].m_fBestLapTime = c.otherBest;
        records[0].m_fLapTime = c.lap;
        Line(0, 1);
        // The record is announced before the lap that set it.
        const std::vector<int> expected = c.fires ? std::vector<int>({CAbsRace::eEvent_RecordLap, CAbsRace::eEvent_Lap})
                                                  : std::vector<int>({CAbsRace::eEvent_Lap});
        EXPECT_EQ(events.Kinds(), expected);
        EXPECT_EQ(events.events[0].argument, Arg(0));
        race.reset();
    }
}

TEST_F(RaceLaps, WithTwoHumansTheLastHumanEndsTheRace) {
    // With one lap to drive, the first counted crossing finishes a car.
    settings.m_iNumLaps = 1;
    Cars(3, 0x3);
    Start();
    Line(0, 1);
    EXPECT_FALSE(race->IsRaceOver());
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Finished}));
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));  // the finisher drives on under the autopilot
    EXPECT_EQ(Driver(0).GetCurrentState(), CQW_AIComponent::eState_FollowSpline);
    // Its reports from then on count for nothing.
    Line(0, 2);
    // Neither the second crossing nor this split may change the record or fire anything, since the
    // car has finished.
    Phys(0).Fire(CAbsRace::eMsg_Split, 0);
    EXPECT_EQ(records[0].m_iLapsDone, 1);
    EXPECT_EQ(events.events.size(), 1u);

    Line(1, 1);
    // The computer car has not completed a lap, so the end depends on the two players alone.
    EXPECT_TRUE(race->IsRaceOver());  // car 2 still racing
    EXPECT_EQ(records[2].m_iLapsDone, 0);
    Steps(1);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Finished, CAbsRace::eEvent_Finished,
                                                CAbsRace::eEvent_RaceEnd, CAbsRace::eEvent_Results}));
}

TEST_F(RaceLaps, WithoutHumansTheRaceEndsWhenEveryCarHasFinished) {
    settings.m_iNumLaps = 1;
    Cars(2, 0);
    Start();
    Line(0, 1);
    // With no player in the race one finisher is not enough; the last car's crossing ends it.
    EXPECT_FALSE(race->IsRaceOver());
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));
    Line(1, 1);
    EXPECT_TRUE(race->IsRaceOver());
}

TEST_F(RaceLaps, WhenTheTimeRunsOutEveryUnfinishedCarIsFinished) {
    settings.m_fTimeLimit = 10.0f;
    Cars(3, 0x1);
    Start();
    // Marked as finished by hand, so the time limit must pass this car over: two finish events
    // follow and not three.
    records[2].m_bFinished = records[2].m_bStopped = true;
    int frames = 0;
    // Ten seconds are 600 steps. The bound of 700 leaves some room and keeps the loop from running
    // forever if the race does not end.
    while (!race->IsRaceOver() && frames < 700) {
        race->Frame(kStep);
        ++frames;
    }
    EXPECT_GE(race->GetRaceTime(), 10.0f);
    EXPECT_LT(race->GetRaceTime(), 10.0f + 2.0f * kStep);
    ASSERT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Finished, CAbsRace::eEvent_Finished}));
    EXPECT_EQ(events.events[0].argument, Arg(0));
    EXPECT_EQ(events.events[1].argument, Arg(1));
    for (int i : {0, 1}) {
        EXPECT_TRUE(records[i].m_bFinished) << i;
        EXPECT_TRUE(records[i].m_bStopped) << i;
        // The cars' clocks take one step more than the race clock shows when the limit is reached,
        // as they also do when a car finishes by crossing the line.
        EXPECT_FLOAT_EQ(records[i].m_fLapTime, race->GetRaceTime() + kStep) << i;  // one more step
    }
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));
    EXPECT_EQ(Driver(0).GetCurrentState(), CQW_AIComponent::eState_FollowSpline);
    race->Frame(kStep);
    // The two finish events from before, then the race end and the results from this frame.
    EXPECT_EQ(events.events.size(), 4u);
    EXPECT_EQ(events.events[3].kind, CAbsRace::eEvent_Results);
}

// With several players the time limit is checked before their finish timeout: the frame
// whose clock runs out finishes every car by the limit, and the timeout then counts that
// frame for every finished car (the timeout counted first saw the one car that had
// finished, and the limit's end came after it).
TEST_F(RaceLaps, TheTimeLimitComesBeforeTheSeveralPlayersFinishTimeout) {
    settings.m_fTimeLimit = 10.0f;
    // Far above what one finished car can gather in ten seconds, so the timeout cannot end the
    // race before the limit does.
    settings.m_fFinishTimeout = 100.0f;
    Cars(3, 0x3);
    Start();
    records[2].m_bFinished = records[2].m_bStopped = true;
    float before = 0.0f;
    int frames = 0;
    while (!race->IsRaceOver() && frames < 700) {
        // Read before every frame, so that after the loop it holds the value from just before the
        // deciding frame.
        before = race->GetFinishTimer();
        race->Frame(kStep);
        ++frames;
    }
    ASSERT_TRUE(race->IsRaceOver());
    EXPECT_GE(race->GetRaceTime(), 10.0f);
    // The last frame: three finished cars, one frame each.
    EXPECT_NEAR(race->GetFinishTimer() - before, 3.0f * kStep, 1e-5f);
    ASSERT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Finished, CAbsRace::eEvent_Finished}));
}

TEST_F(RaceLaps, ATimeLimitOfZeroCountsUp) {
    // Zero means no limit and not a limit that has already passed, so the race must neither count
    // down nor end at once.
    settings.m_fTimeLimit = 0.0f;
    Start();
    EXPECT_FALSE(race->IsNegRaceTimeCount());
    for (int i = 0; i < 30; ++i) race->Frame(kStep);
    EXPECT_FLOAT_EQ(records[0].m_fRaceTime, 30.0f * kStep);
    EXPECT_FALSE(race->IsRaceOver());
    EXPECT_TRUE(events.events.empty());
}

TEST_F(RaceLaps, AForcedEndStopsEveryCarAndClassifiesTheComputerCars) {
    Cars(3, 0x1);
    Start();
    race->ForceEndRace();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(records[i].m_bStopped) << i;
    // The player's car is stopped but not counted as finished, unlike the computer cars.
    EXPECT_FALSE(records[0].m_bFinished);
    EXPECT_TRUE(records[1].m_bFinished);
    EXPECT_TRUE(records[2].m_bFinished);
    EXPECT_TRUE(race->IsRaceOver());
    // A forced end reports no finish for any car, and the end itself is announced by the next
    // step.
    EXPECT_TRUE(events.events.empty());
    Steps(1);
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_RaceEnd, CAbsRace::eEvent_Results}));
    EXPECT_EQ(results.calls, 1);

    // On a race already over it does nothing.
    records[0].m_bStopped = false;
    race->ForceEndRace();
    // Cleared just before as a probe: a second forced end that did any work would have set it
    // again.
    EXPECT_FALSE(records[0].m_bStopped);
}

TEST_F(RaceLaps, AForcedEndOfATimeAttackWritesTheResultsAtOnce) {
    StartTimeAttack();
    race->SetPause(true);
    // Drops the pause event, so the resume that the forced end brings is the only one left to see.
    events.events.clear();
    race->ForceEndRace();
    EXPECT_EQ(results.calls, 1);
    // With the results written inside the call, nothing is left for a later step to do. That is
    // why the steps below stay silent.
    EXPECT_FALSE(race->IsResultsPending());
    EXPECT_FALSE(race->IsInPause());
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_Resume}));
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));
    Steps(2);
    EXPECT_EQ(events.events.size(), 1u);  // no race end or results events follow
    EXPECT_EQ(results.calls, 1);
}

TEST_F(RaceLaps, ARestartResetsTheBestLapsAndKeepsTheKeptOnes) {
    records[0].m_fKeptBestLapTime = 5.0f;  // from nowhere: the first start clears it
    Create();
    race->Init();
    EXPECT_EQ(records[0].m_fKeptBestLapTime, SCompetitorRaceData::kNoTime);
    race->StartRace();
    // Entered after the start, which zeroes the lap clock. The crossing then makes it the best lap
    // in both sets.
    records[0].m_fLapTime = 20.0f;
    records[0].m_afSplitLapTime[0] = 8.0f;
    Line(0, 1);
    ASSERT_EQ(records[0].m_fBestLapTime, 20.0f);

    // The second Init on the same race is the restart. It clears the current best lap, its splits
    // and the lap count, but spares the kept ones, which only the first Init clears.
    race->Init();
    EXPECT_EQ(race->vm->inits, 2);
    EXPECT_EQ(records[0].m_fBestLapTime, SCompetitorRaceData::kNoTime);
    EXPECT_EQ(records[0].m_afBestLapSplit[0], SCompetitorRaceData::kNoTime);
    EXPECT_EQ(records[0].m_iLapsDone, 0);
    EXPECT_EQ(records[0].m_fKeptBestLapTime, 20.0f);
    EXPECT_EQ(records[0].m_afKeptBestLapSplit[0], 8.0f);
    EXPECT_FALSE(race->IsRaceStarted());
    // The restarted race owes its results anew.
    EXPECT_TRUE(race->IsResultsPending());
}

TEST_F(RaceLaps, PositionsComeFromThePlayManager) {
    Cars(3, 0);
    Start();
    CQW_PlayManager* play = race->vm->GetPlayManager();
    // Comes before the places are written by hand, so that it cannot overwrite them.
    play->SetInitialRacePosition();
    SQW_RankEntry* ranks = play->GetVehicleRanks();
    // The table runs from place to car, the records from car to place. The order 2, 0, 1 is not
    // its own inverse, so copying it without turning it round would give wrong positions.
    ranks[0].iVehicle = 2;
    ranks[1].iVehicle = 0;
    ranks[2].iVehicle = 1;
    // Sent by car 0 alone, yet it brings the positions of all three cars up to date.
    Phys(0).Fire(CAbsRace::eMsg_Positions, 0);
    EXPECT_EQ(records[2].m_iPosition, 0);
    EXPECT_EQ(records[0].m_iPosition, 1);
    EXPECT_EQ(records[1].m_iPosition, 2);
}

}  // namespace
}  // namespace RaceTest
