// A car's laps: crossings of the line forward and back, which laps count, the clean lap
// and the race distance still to drive.
#include <gtest/gtest.h>

#include "tests/GameLib/Race/PlayRig.h"

namespace PlayTest {
namespace {

using LapCount = PlayRig;

TEST_F(LapCount, ACrossingForwardCountsALapAndTheJumpBackTakesItBack) {
    Make(1);
    Play(0).m_sLap = Play(0).m_sMaxLap = 1;
    Place(0, 5.0f);
    Move(0, 995.0f);
    bool lapDone = false;
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_TRUE(lapDone);
    EXPECT_EQ(Play(0).m_sLap, 2);
    EXPECT_EQ(Play(0).m_sMaxLap, 2);
    EXPECT_EQ(log.Count(0, 0), 1);
    EXPECT_EQ(log.Last(0, 0), 2);
    EXPECT_EQ(results[0].sLapsCompleted, 2);

    Move(0, 5.0f);  // back over the line
    lapDone = false;
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_FALSE(lapDone);
    EXPECT_EQ(Play(0).m_sLap, 1);
    EXPECT_EQ(Play(0).m_sMaxLap, 2);
    // Crossing forward again reaches no new lap: nothing is counted twice.
    Move(0, 995.0f);
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_FALSE(lapDone);
    EXPECT_EQ(Play(0).m_sLap, 2);
    EXPECT_EQ(log.Count(0, 0), 1);
}

TEST_F(LapCount, AStartBeforeTheLineIsLapMinusOneAndItsFirstCrossingFiresNothing) {
    Make(1);
    Place(0, 20.0f);
    Play(0).ComputeInitialLaps(-1);
    EXPECT_EQ(Play(0).m_sLap, -1);
    Move(0, 990.0f);
    bool lapDone = false;
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_FALSE(lapDone);
    EXPECT_EQ(Play(0).m_sLap, 0);
    EXPECT_TRUE(log.entries.empty());
}

TEST_F(LapCount, WhichCrossingsCount) {
    struct Row {
        const char* what;
        bool human;
        bool timeAttack;
        bool challenge;
        int16_t lapBefore;
        float lapTime;
        uint8_t lapFlags;
        bool counts;
        uint8_t lapDone;    // m_ucLapDone after
        int cleanMessages;  // message 4
        int reported;       // the laps completed message 0 tells the race
        bool checkPointsAgain;  // the driver counts its check points afresh from the line
    };
    const Row rows[] = {
        // Every counted lap counts the race's check points afresh from the line: each lap
        // has its splits.
        {"a clean lap of a human", true, false, false, 1, 60.0f, 7, true, 3, 1, 2, true},
        {"a clean lap of a computer car", false, false, false, 1, 60.0f, 7, true, 3, 0, 2, true},
        {"a lap with an incident", true, false, false, 1, 60.0f, 0x06, true, 1, 0, 2, true},
        {"a lap under 3 s", true, false, false, 1, 2.9f, 7, false, 0, 0, 0, false},
        {"just over 3 s", true, false, false, 1, 3.01f, 7, true, 3, 1, 2, true},
        // A challenge's rules count the check points passed: they run for its first lap.
        {"a challenge's lap", true, false, true, 1, 60.0f, 7, true, 3, 1, 2, false},
        // The run-up's crossing only starts the clock: no lap completed yet. Its run-up
        // has passed every check point: the timed lap counts them again.
        {"a time attack's first lap, however short", true, true, false, 0, 1.0f, 7, true, 3, 0, 0, true},
        {"a time attack's second lap under 3 s", true, true, false, 1, 2.9f, 7, false, 0, 0, 0, false},
        {"a time attack's flying lap", true, true, false, 1, 60.0f, 7, true, 3, 0, 1, true},
        {"the crossing into lap 0", true, false, false, -1, 60.0f, 7, false, 0, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Make(1);
        if (row.human) Human(0);
        Play(0).SetTimeAttackMode(row.timeAttack);
        challenge.m_bChallenge = row.challenge;
        Play(0).m_sLap = Play(0).m_sMaxLap = row.lapBefore;
        Play(0).m_ucLapFlags = row.lapFlags;
        Play(0).m_ucLapDone = 0;
        laps[0].m_fLapTime = row.lapTime;
        // Three check points, the first after the line check point 1, all passed.
        Driver(0).m_ucNumCheckPoints = 3;
        Driver(0).m_ucCurrentCheckPoint = 1;
        Driver(0).m_ucNextCheckPoint = CQW_AIComponent::kNoCheckPoint;
        Driver(0).m_ucCheckPointsPassed = 0;
        Driver(0).m_bCheckPointReached = true;
        log.entries.clear();
        Place(0, 5.0f);
        Move(0, 995.0f);
        bool lapDone = false;
        Play(0).ComputeRaceDistanceFromEnd(lapDone);
        EXPECT_EQ(lapDone, row.counts);
        EXPECT_EQ(Play(0).m_ucLapDone, row.lapDone);
        EXPECT_EQ(log.Count(0, 0), row.counts ? 1 : 0);
        if (row.counts) {
            EXPECT_EQ(log.Last(0, 0), row.reported);
        }
        EXPECT_EQ(log.Count(0, 4), row.cleanMessages);
        EXPECT_EQ(Driver(0).m_ucNextCheckPoint, row.checkPointsAgain ? 1 : CQW_AIComponent::kNoCheckPoint);
        EXPECT_EQ(Driver(0).m_bCheckPointReached, !row.checkPointsAgain);
        if (row.counts) {
            EXPECT_EQ(Play(0).m_ucLapFlags, row.lapFlags & 0x02 ? 7 : 3);
        }
        Car(0).RemoveListener(&log);
    }
}

TEST_F(LapCount, ACountedLapKeepsTheBestLapAndItsSplits) {
    Make(1);
    Play(0).m_sLap = Play(0).m_sMaxLap = 1;
    Play(0).m_afSplitTimes[0] = 20.0f;
    Play(0).m_afSplitTimes[1] = 40.0f;
    laps[0].m_fLapTime = 61.5f;
    Place(0, 5.0f);
    Move(0, 995.0f);
    bool lapDone = false;
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_EQ(results[0].fBestLapTime, 61.5f);
    EXPECT_EQ(results[0].afBestLapSplit[0], 20.0f);
    EXPECT_EQ(results[0].afBestLapSplit[1], 40.0f);
    EXPECT_EQ(results[0].ucLapsLed, 1);  // in the lead (rank 0)
    EXPECT_EQ(results[0].ucCleanLaps, 1);
}

TEST_F(LapCount, DistanceFromTheEnd) {
    struct Row {
        int16_t lap;
        float toLine;
        float expected;
    };
    // Three laps of 1000 m.
    const Row rows[] = {{-1, 20.0f, 3020.0f}, {0, 700.0f, 2700.0f}, {2, 300.0f, 300.0f}, {3, 990.0f, -10.0f}};
    Make(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lap);
        Play(0).m_sLap = Play(0).m_sMaxLap = row.lap;
        Place(0, row.toLine);
        bool lapDone = false;
        EXPECT_FLOAT_EQ(Play(0).ComputeRaceDistanceFromEnd(lapDone), row.expected);
        EXPECT_FLOAT_EQ(Play(0).m_fDistanceFromEnd, row.expected);
    }
}

TEST_F(LapCount, ACarOutOfPlayOrUnderTheStartAutopilotStartsItsLapsAgain) {
    Make(1);
    Play(0).m_sLap = Play(0).m_sMaxLap = 2;
    Place(0, 100.0f);
    Car(0).SetFlags(Car(0).GetFlags() | CQW_PlayComponent::kVehOutOfPlay);
    bool lapDone = false;
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_EQ(Play(0).m_sLap, -1);
    Car(0).ClearFlags(CQW_PlayComponent::kVehOutOfPlay);
    Car(0).SetFlags(Car(0).GetFlags() | CQW_PlayComponent::kVehAutoPilot);
    Play(0).ComputeRaceDistanceFromEnd(lapDone);
    EXPECT_EQ(Play(0).m_sLap, 0);
    EXPECT_TRUE(Play(0).m_ucLapFlags & 0x08);
}

}  // namespace
}  // namespace PlayTest
