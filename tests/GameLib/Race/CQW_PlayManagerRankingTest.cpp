// The play manager's ranking: cars ordered by the distance they still have to drive,
// finishers fixed in their order, pending overtakes, the race's best lap, the tutorial's
// order and the restart.
#include <gtest/gtest.h>

#include "tests/GameLib/Race/PlayRig.h"

namespace PlayTest {
namespace {

// Ranks count from 0 for the leader. The tests that step the ranking with CheckRacePosition call
// SetInitialRacePosition first, because a step is judged against the order that stood before it.
class Ranking : public PlayRig {
protected:
    // On the last lap the distance to drive is the distance to the line.
    void LastLap(int car) { Play(car).m_sLap = Play(car).m_sMaxLap = 2; }
    // Three cars on the last lap, 300, 100 and 200 m before the line, ranked.
    void ThreeOnTheLastLap() {
        // Make comes first because it sets up the cars that LastLap and Place then change. Ranking
        // comes last, so that it sees the final laps and distances: 100 m puts car 1 first, 200 m
        // car 2 second and 300 m car 0 third.
        Make(3);
        const float toLine[3] = {300.0f, 100.0f, 200.0f};
        for (int i = 0; i < 3; ++i) {
            LastLap(i);
            Place(i, toLine[i]);
        }
        manager.SetInitialRacePosition();
    }
};

TEST_F(Ranking, CarsAreRankedByTheDistanceTheyStillHaveToDrive) {
    ThreeOnTheLastLap();
    // Indexed by car, not by rank: car 0 with 300 m to go is at rank 2, car 1 with 100 m at rank
    // 0, car 2 with 200 m at rank 1. The rank table, the play component and the race results must
    // all agree on it.
    const int expected[3] = {2, 0, 1};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Rank(i), expected[i]);
        EXPECT_EQ(Play(i).GetRacePosition(), expected[i]);
        EXPECT_EQ(results[i].cPosition, expected[i]);
        EXPECT_EQ(Play(i).m_ucOvertakes, 0);  // nothing pending from the grid
    }
    // Car 2 stands second, so the car ahead of it is the leader, car 1.
    EXPECT_EQ(manager.GetPrevVehicle(2, false), 1);
}

TEST_F(Ranking, EveryCarHasItsRankBeforeTheFirstStep) {
    Make(2);
    // An impossible position is planted first, so the 0 and 1 below can only have been written by
    // SetInitialRacePosition.
    for (int i = 0; i < 2; ++i) results[i].cPosition = -1;
    manager.SetInitialRacePosition();
    EXPECT_EQ(results[0].cPosition, 0);
    EXPECT_EQ(results[1].cPosition, 1);
}

TEST_F(Ranking, AMoveUpReportsTheRanksAndLeavesAnOvertakePendingUntilASwapBack) {
    ThreeOnTheLastLap();
    // Cleared so that the count below covers this step alone and not what was logged while the
    // grid was set up.
    log.entries.clear();

    // The order was 1, 2, 0. With 150 m to go against car 2's 200 m, car 0 climbs from rank 2 to
    // rank 1.
    Move(0, 150.0f);  // car 0 passes car 2
    manager.CheckRacePosition(kStep);
    EXPECT_EQ(Rank(0), 1);
    EXPECT_EQ(Rank(2), 2);
    EXPECT_EQ(log.Count(0, CQW_PlayManager::kMsgPositions), 1);
    // The pending overtakes are a bit mask with one bit for each car passed: passing car 2 sets 1
    // << 2, which is 0x04. The car that was passed gets no bit.
    EXPECT_EQ(Play(0).m_ucOvertakes, 0x04);
    EXPECT_EQ(Play(2).m_ucOvertakes, 0);

    // At 250 m car 0 is behind car 2's 200 m again. The swap back withdraws car 0's bit for car 2
    // and counts as a move up for car 2, which now holds 1 << 0 for car 0.
    Move(0, 250.0f);  // and falls back behind it
    manager.CheckRacePosition(kStep);
    EXPECT_EQ(Rank(0), 2);
    EXPECT_EQ(Play(0).m_ucOvertakes, 0);
    EXPECT_EQ(Play(2).m_ucOvertakes, 0x01);

    // No move up: no report.
    log.entries.clear();
    manager.CheckRacePosition(kStep);
    EXPECT_EQ(log.Count(0, CQW_PlayManager::kMsgPositions), 0);
}

TEST_F(Ranking, AnUnrankedCarLeavesNoOvertake) {
    Make(2);
    for (int i = 0; i < 2; ++i) LastLap(i);
    Place(0, 100.0f);
    Place(1, 200.0f);
    manager.SetInitialRacePosition();
    // The flag is added to the existing ones so that the car's other flags survive. It is set
    // after the initial ranking, so car 1 starts out as an ordinary second.
    Car(1).SetFlags(Car(1).GetFlags() | CQW_PlayComponent::kVehNotRanked);
    Move(1, 50.0f);
    manager.CheckRacePosition(kStep);
    // The unranked car still takes the first place in the table, with 50 m to go against 100 m;
    // only the pending overtake is withheld.
    EXPECT_EQ(Rank(1), 0);
    EXPECT_EQ(Play(1).m_ucOvertakes, 0);
    EXPECT_EQ(Play(0).m_ucOvertakes, 0);
}

TEST_F(Ranking, ACarPastTheFinishIsFinishedAndKeepsItsRank) {
    Make(3);
    for (int i = 0; i < 3; ++i) LastLap(i);
    manager.SetInitialRacePosition();
    // Car 1 crosses the line for the last time.
    Play(1).m_sLap = Play(1).m_sMaxLap = 3;
    Place(1, 990.0f);
    manager.CheckRacePosition(kStep);
    EXPECT_EQ(Rank(1), 0);
    EXPECT_TRUE(Car(1).CheckFlags(CQW_PlayComponent::kVehFinished));
    // A finisher's real distance is replaced by a fixed one, -10000 times the number of cars less
    // its rank. With three cars the winner gets -30000 and the second -20000, so sorting by
    // ascending distance keeps finishers in order and ahead of cars still driving.
    EXPECT_EQ(manager.GetVehicleRanks()[0].fDistance, -10000.0f * 3);
    // Car 2 finishes later, further past the line than car 1 ever was: second.
    Play(2).m_sLap = Play(2).m_sMaxLap = 4;
    // On lap 4 this car has driven beyond car 1's lap 3, so by raw distance it would sort first.
    // The fixed value already given to car 1 is what keeps that car at rank 0.
    Place(2, 500.0f);
    manager.CheckRacePosition(kStep);
    EXPECT_EQ(Rank(1), 0);
    EXPECT_EQ(Rank(2), 1);
    EXPECT_EQ(manager.GetVehicleRanks()[1].fDistance, -10000.0f * 2);
    EXPECT_EQ(Rank(0), 2);
}

TEST_F(Ranking, InAGhostRaceTheRankingFinishesNobody) {
    Make(1, true);
    Play(0).m_sLap = Play(0).m_sMaxLap = 3;
    Place(0, 990.0f);
    manager.SetInitialRacePosition();
    manager.CheckRacePosition(kStep);
    // The distance shows that the car is past the finish, yet the finished flag stays clear,
    // unlike in the race above.
    EXPECT_LT(manager.GetVehicleRanks()[0].fDistance, 0.0f);
    EXPECT_FALSE(Car(0).CheckFlags(CQW_PlayComponent::kVehFinished));
}

TEST_F(Ranking, ALapBelowTheRacesBestIsMarked) {
    Make(2);
    manager.SetInitialRacePosition();
    manager.SetBestLapTime(70.0f);
    struct Row {
        int car;
        float lastLap;
        bool best;
    };
    // The best time belongs to the race, not to a car. From 70, car 0's 65 becomes the new best;
    // car 1's 66 is its own first lap here but misses 65; its 64 then beats it.
    const Row rows[] = {{0, 65.0f, true}, {1, 66.0f, false}, {1, 64.0f, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.lastLap);
        // The count of best laps builds up over the rows, so each row compares with its own
        // starting value. The flags are simply cleared, so that a mark cannot come from an earlier
        // row.
        const uint8_t bestLaps = results[row.car].ucBestLaps;
        results[row.car].ucFlags = 0;
        Play(row.car).m_sLap = Play(row.car).m_sMaxLap = 1;
        // The lap time has to be in place before the step, since the comparison happens when the
        // ranking sees the car cross the line. Going from 5 m to 995 m before the line is that
        // crossing.
        laps[row.car].m_fLastLapTime = row.lastLap;
        Place(row.car, 5.0f);
        Move(row.car, 995.0f);
        manager.CheckRacePosition(kStep);
        Place(row.car, 995.0f);
        EXPECT_EQ((results[row.car].ucFlags & sRPGSystem_RaceResults::kFlagBestLap) != 0, row.best);
        EXPECT_EQ(results[row.car].ucBestLaps, bestLaps + (row.best ? 1 : 0));
    }
    EXPECT_EQ(manager.GetBestLapTime(), 64.0f);
}

TEST_F(Ranking, TheTutorialKeepsTheHumanInTheMiddle) {
    struct Row {
        int human;  // car 0 leads, car 4 is last
        int16_t laps[5];
    };
    // Five cars put the middle at rank 2. When car 0 is the human, cars 3 and 4 gain a lap and the
    // order becomes 3, 4, 0, 1, 2. When it is car 4, cars 0 and 1 drop a lap, giving 2, 3, 4, 0,
    // 1.
    const Row rows[] = {
        {0, {1, 1, 1, 2, 2}},  // leading: the last two go a lap ahead
        {4, {0, 0, 1, 1, 1}},  // last: the first two go a lap behind
        {2, {1, 1, 1, 1, 1}},  // in the middle already
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.human);
        Make(5);
        Human(row.human);
        manager.SetTutorialStartOrder(row.human);
        EXPECT_TRUE(manager.IsTutorialOrder());
        EXPECT_EQ(manager.GetHumanVehicle(), row.human);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Play(i).m_sLap, row.laps[i]) << i;
        EXPECT_EQ(Rank(row.human), 2);
        // Make runs again for the next row, so the log is first taken off the cars of this one.
        for (int i = 0; i < 5; ++i) Car(i).RemoveListener(&log);
    }
}

TEST_F(Ranking, TheHumanCarIsKnownOnlyAloneAmongSeveral) {
    struct Row {
        int cars;
        bool ghost;
        int humans;
        int expected;
    };
    // Only the first row has exactly one human in a field of several cars. Two humans, none, or a
    // lone car with or without a ghost all give -1.
    const Row rows[] = {{3, false, 1, 2}, {3, false, 2, -1}, {1, false, 1, -1}, {1, true, 1, -1}, {3, false, 0, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cars << " " << row.ghost << " " << row.humans);
        Make(row.cars, row.ghost);
        // Humans are given out from the last car downwards, so the single human among three is car
        // 2, an answer that a plain default of 0 could not match.
        for (int h = 0; h < row.humans; ++h) Human(row.cars - 1 - h);
        manager.SetInitialRacePosition();
        EXPECT_EQ(manager.GetHumanVehicle(), row.expected);
        for (int i = 0; i < m_iCount; ++i) Car(i).RemoveListener(&log);
    }
}

TEST_F(Ranking, EqualDistancesAreOrderedByCar) {
    // Entries a and b are level at 50 m, so the lower car number decides, 1 before 3. With this
    // tie-break two different cars never compare equal, and the sorted order does not depend on
    // how the sort treats ties.
    const SQW_RankEntry a{1, 0, 50.0f};
    const SQW_RankEntry b{3, 0, 50.0f};
    const SQW_RankEntry c{0, 0, 10.0f};
    EXPECT_EQ(CQW_PlayManager::RacePosCompare(&a, &b), -1);
    EXPECT_EQ(CQW_PlayManager::RacePosCompare(&b, &a), 1);
    EXPECT_EQ(CQW_PlayManager::RacePosCompare(&a, &a), 0);
    EXPECT_EQ(CQW_PlayManager::RacePosCompare(&c, &a), -1);
    EXPECT_EQ(CQW_PlayManager::RacePosCompare(&a, &c), 1);
    // Cars level on the grid stand in their order.
    Make(4);
    for (int i = 0; i < 4; ++i) Place(i, 500.0f);
    manager.SetInitialRacePosition();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Rank(i), i);
}

TEST_F(Ranking, InitHandsEveryCarTheBonusRecord) {
    Make(3, true);
    // The loop runs to index 3, one beyond the three racing cars, to take in the ghost. The
    // pointers are compared, not the values: the cars share the manager's one record, so a change
    // to it reaches them all.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Play(i).m_pBonusData, manager.GetStuntsData()) << i;
}

TEST_F(Ranking, ResetPutsEveryCarBackForARestart) {
    Make(2);
    manager.SetInitialRacePosition();
    // Each field gets a value other than its restart value, so that a field Reset forgets shows up
    // below.
    for (int i = 0; i < 2; ++i) {
        CQW_PlayComponent& p = Play(i);
        p.m_sLap = p.m_sMaxLap = 2;
        p.m_cRacePosition = 1;
        p.m_fDistanceFromEnd = 345.0f;
        p.m_ucLapDone = 3;
        p.m_iRumbleEffect = 4;
        p.m_fCollisionImpulse = 500.0f;
        p.SetCollisionState(CQW_PlayComponent::kCollisionScenery, 500.0f, 0, 0, 1);
        p.SetSceneCollision(NOX::GVector3(0, 0, 0), NOX::GVector3(0, 0, 0), static_cast<EQW_TerrainType>(0), NOX::GVector3(0, 0, 0),
                            500.0f);
    }
    manager.ResetCollisionInfo();
    EXPECT_EQ(Play(0).GetNbCollisions(), 0);
    EXPECT_EQ(Play(1).GetNbCollisions(), 0);
    // The collision counts were just cleared by ResetCollisionInfo. A new collision on car 0 makes
    // sure that Reset clears them by itself.
    Play(0).SetSceneCollision(NOX::GVector3(0, 0, 0), NOX::GVector3(0, 0, 0), static_cast<EQW_TerrainType>(0),
                              NOX::GVector3(0, 0, 0), 500.0f);
    manager.Reset();
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const CQW_PlayComponent& p = Play(i);
        // The restart value of both lap counters is -1, not 0, while the other fields checked here
        // go back to zero.
        EXPECT_EQ(p.m_sLap, -1);
        EXPECT_EQ(p.m_sMaxLap, -1);
        EXPECT_EQ(p.GetRacePosition(), 0);
        EXPECT_EQ(p.m_fDistanceFromEnd, 0.0f);
        EXPECT_EQ(p.m_ucLapDone, 0);
        EXPECT_EQ(p.m_iRumbleEffect, 0);
        EXPECT_EQ(p.m_fCollisionImpulse, 0.0f);
        EXPECT_EQ(p.m_ucCollisionKinds, 0);
        EXPECT_EQ(p.GetNbCollisions(), 0);
    }
    EXPECT_EQ(manager.GetEffectLevel(), -1);
}

}  // namespace
}  // namespace PlayTest
