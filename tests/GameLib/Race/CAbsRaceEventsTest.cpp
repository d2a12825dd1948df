// What the cars' messages become: the race events each one fires, the split pair, the
// messages the race ignores, a car ending the race for everybody, and the autopilot.
#include <gtest/gtest.h>

#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "tests/GameLib/Race/RaceRig.h"

namespace RaceTest {
namespace {

class RaceMessages : public RaceRig {};

TEST_F(RaceMessages, EachCarMessageFiresItsEvent) {
    Create();
    // For each message and its argument, the events expected from it. The last field tells whether
    // those events carry the sender's record or 0.
    struct Case {
        int message;
        int argument;
        std::vector<int> kinds;
        bool withRecord;
    };
    const Case cases[] = {
        {CAbsRace::eMsg_CleanLap, 2, {CAbsRace::eEvent_CleanLap}, true},
        {CAbsRace::eMsg_KnockOut, 0, {CAbsRace::eEvent_KnockOut}, true},
        {CAbsRace::eMsg_Intimidation, 0, {CAbsRace::eEvent_Intimidation}, true},
        {CAbsRace::eMsg_Slipstream, 0, {CAbsRace::eEvent_Slipstream}, true},
        {CAbsRace::eMsg_LeadLost, 0, {CAbsRace::eEvent_LeadLost}, true},
        {CAbsRace::eMsg_Overtake, 0, {CAbsRace::eEvent_Overtake}, true},
        {CAbsRace::eMsg_Overtake, 1, {CAbsRace::eEvent_CunningOvertake}, true},
        {CAbsRace::eMsg_Rewind, 0, {CAbsRace::eEvent_Rewind}, true},
        {CAbsRace::eMsg_CheckPointRule, 0, {CAbsRace::eEvent_CheckPoint}, false},
        {CAbsRace::eMsg_CheckPointSpeed, 0, {CAbsRace::eEvent_CheckPointSpeed}, false},
        {CAbsRace::eMsg_BackFromKO, 0, {}, false},
        {CAbsRace::eMsg_RewindReplay, 0, {}, false},
        {15, 0, {}, false},
        {CAbsRace::eMsg_Positions, 0, {}, false},
    };
    for (const Case& c : cases) {
        // Joins message and argument into one number for the failure output: message 15 with
        // argument 0 shows as 150. This tells the two overtake rows apart, which differ only in
        // the argument.
        SCOPED_TRACE(c.message * 10 + c.argument);
        // One race serves all the cases, so the log is emptied before each message.
        events.events.clear();
        Phys(1).Fire(c.message, c.argument);
        EXPECT_EQ(events.Kinds(), c.kinds);
        // For a message that fires nothing this loop has no turns, and the last field of such a
        // row plays no part.
        for (const EventLog::Event& e : events.events) EXPECT_EQ(e.argument, c.withRecord ? Arg(1) : 0);
    }
    EXPECT_FALSE(race->IsRaceOver());
}

TEST_F(RaceMessages, ASplitIsAPairReadableDuringTheCall) {
    Start();
    // Twelve steps of a sixtieth make 0.2 seconds, the time both split fields must show.
    Steps(12);
    Phys(1).Fire(CAbsRace::eMsg_Split, 1);
    ASSERT_EQ(events.events.size(), 1u);
    const EventLog::Event& e = events.events[0];
    EXPECT_EQ(e.kind, CAbsRace::eEvent_Split);
    EXPECT_EQ(e.splitData, Data(1));
    EXPECT_EQ(e.split, 1);
    // Lap time and race time agree because the car is still in its first lap and both clocks began
    // with the start.
    EXPECT_FLOAT_EQ(records[1].m_afSplitLapTime[1], 12.0f * kStep);
    EXPECT_FLOAT_EQ(records[1].m_afSplitRaceTime[1], 12.0f * kStep);
    // Only the slot of the reported split is written; the one before it is not filled in.
    EXPECT_EQ(records[1].m_afSplitLapTime[0], 0.0f);
}

// The drivers report every check point of a track as a split: the oval's third is split
// 2, which has no place in a record.
TEST_F(RaceMessages, ASplitOutsideTheRecordsTwoIsIgnored) {
    Start();
    // The clocks have to be past zero here. Otherwise a split written by mistake would store 0 and
    // look the same as no split at all.
    Steps(5);
    // 2 and 3 lie just past the two slots, -1 lies before them, and 255 is far outside.
    for (int split : {2, 3, -1, 255}) Phys(0).Fire(CAbsRace::eMsg_Split, split);
    EXPECT_TRUE(events.events.empty());
    for (int s = 0; s < 2; ++s) {
        EXPECT_EQ(records[0].m_afSplitLapTime[s], 0.0f);
        EXPECT_EQ(records[0].m_afSplitRaceTime[s], 0.0f);
    }
}

TEST_F(RaceMessages, MessagesFromElsewhereOrInATutorialChangeNothing) {
    Create();
    CQW_PhysicsComponent stranger;  // a car of no race
    // The stranger belongs to no race and could not deliver its message itself, so the race is
    // called directly, just as it is for the null sender that follows.
    race->Execute(&stranger, CAbsRace::eMsg_CleanLap, 0);
    race->Execute(nullptr, CAbsRace::eMsg_RaceEnded, 0);
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(race->IsRaceOver());
    race.reset();

    settings.m_uiRaceKind = CAbsRaceSettings::kKindTutorial;
    Start();
    // With argument 1 a crossing would complete the first lap in an ordinary race, so the
    // untouched lap count shows that the tutorial drops the message.
    for (int message : {CAbsRace::eMsg_CleanLap, CAbsRace::eMsg_Split, CAbsRace::eMsg_LineCrossed, CAbsRace::eMsg_RaceEnded})
        Phys(0).Fire(message, 1);
    EXPECT_TRUE(events.events.empty());
    EXPECT_FALSE(race->IsRaceOver());
    EXPECT_EQ(records[0].m_iLapsDone, 0);
    EXPECT_EQ(results.calls, 0);
}

TEST_F(RaceMessages, ACarEndsTheRaceForEverybodyAtOnce) {
    Cars(3, 0x3);  // cars 0 and 1 human
    Start();
    // The distances differ from car to car, so a result written to the wrong configuration would
    // show.
    race->GetVData(1)->m_poVehicle->GetPlayComponent()->m_fDistanceFromEnd = 300.0f;
    race->GetVData(2)->m_poVehicle->GetPlayComponent()->m_fDistanceFromEnd = 120.0f;
    Phys(0).SetFlags(CVehicle::eFlag_AIControl);  // car 0 has finished
    // Below zero, while the results are expected to hold 0: no negative distance is passed on.
    race->GetVData(0)->m_poVehicle->GetPlayComponent()->m_fDistanceFromEnd = -5.0f;
    // Puts the computer car into a state other than following the spline, so that switching it
    // over with the players' cars would be noticed.
    Driver(2).GoToOvertake(nullptr);
    // Sent by car 1, which is still racing. Nothing is stepped between here and the checks, so all
    // that follows has to happen inside this call.
    Phys(1).Fire(CAbsRace::eMsg_RaceEnded, 0);

    EXPECT_TRUE(race->IsRaceOver());
    EXPECT_FALSE(race->IsResultsPending());
    // The second event differs from a normal end, where the next step fires the results event
    // instead.
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_RaceEnd, CAbsRace::eEvent_EndedByCar}));
    EXPECT_EQ(results.calls, 1);
    EXPECT_EQ(results.last, &settings);
    EXPECT_EQ(cfgs[0].m_oRaceResults.fDistanceToDrive, 0.0f);
    EXPECT_EQ(cfgs[1].m_oRaceResults.fDistanceToDrive, 300.0f);
    EXPECT_EQ(cfgs[2].m_oRaceResults.fDistanceToDrive, 120.0f);
    // Both players' cars end up under the autopilot with the driving aids on, the one that had
    // already finished as well as the one that sent the message.
    for (int i : {0, 1}) {
        SCOPED_TRACE(i);
        CQW_PhysicsComponent& car = Phys(i);
        EXPECT_TRUE(car.m_oEngine.m_bAutomatic);
        EXPECT_TRUE(car.m_bTCS);
        for (int w = 0; w < CVehicle::kNumWheels; ++w) EXPECT_TRUE(car.GetWheel(w).m_bABS) << w;
        EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_AI));
        EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_Human));
        EXPECT_EQ(Driver(i).GetCurrentState(), CQW_AIComponent::eState_FollowSpline);
    }
    EXPECT_EQ(Driver(2).GetCurrentState(), CQW_AIComponent::eState_Overtake);  // a computer car drives on

    // Nothing more: no messages, and no results events in the next step.
    events.events.clear();
    Phys(0).Fire(CAbsRace::eMsg_CleanLap, 1);
    Steps(2);
    EXPECT_TRUE(events.events.empty());
    EXPECT_EQ(results.calls, 1);
}

TEST_F(RaceMessages, AReplayPlayingBackWritesNoResults) {
    Start();
    race->GetReplay()->ReplaySetStatus(RS_PLAY);
    Phys(0).Fire(CAbsRace::eMsg_RaceEnded, 0);
    // The events are the same as for a live race; only the writing of the results is left out.
    EXPECT_EQ(events.Kinds(), std::vector<int>({CAbsRace::eEvent_RaceEnd, CAbsRace::eEvent_EndedByCar}));
    EXPECT_EQ(results.calls, 0);
}

TEST_F(RaceMessages, HandedBackACarGetsItsConfigurationsAids) {
    Cars(2, 0x1);
    // Mode 1 must turn the automatic gearbox off, and 0, used further down, must turn it on again.
    cfgs[0].m_iGearMode = 1;
    cfgs[0].m_bTractionControl = false;
    cfgs[0].m_bAbs = true;
    Start();
    // The autopilot takes the car first, so that handing it back has to restore the flags and the
    // driver's state as well as the aids.
    race->SwitchToAutoPilot(0);
    race->HandBackToPlayer(0);
    CQW_PhysicsComponent& car = Phys(0);
    EXPECT_FALSE(car.m_oEngine.m_bAutomatic);
    EXPECT_FALSE(car.m_bTCS);
    // The setting is held once for the car and once for each wheel, and both places have to follow
    // the configuration.
    EXPECT_TRUE(car.m_bABS);
    for (int w = 0; w < CVehicle::kNumWheels; ++w) EXPECT_TRUE(car.GetWheel(w).m_bABS) << w;
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AI));
    EXPECT_EQ(Driver(0).GetCurrentState(), CQW_AIComponent::eState_HumanControlled);

    // Every aid is now the opposite of before. The race is not created again, so this shows that
    // the configuration is read at each handing back and not remembered from the start.
    cfgs[0].m_iGearMode = 0;
    cfgs[0].m_bTractionControl = true;
    cfgs[0].m_bAbs = false;
    race->HandBackToPlayer(0);
    EXPECT_TRUE(car.m_oEngine.m_bAutomatic);
    EXPECT_TRUE(car.m_bTCS);
    for (int w = 0; w < CVehicle::kNumWheels; ++w) EXPECT_FALSE(car.GetWheel(w).m_bABS) << w;
}

}  // namespace
}  // namespace RaceTest
