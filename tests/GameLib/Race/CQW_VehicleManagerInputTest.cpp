// Input handling before each step: the start countdown a recording counts and a replay
// repeats, the rewind states' replay statuses and car flags, the ghost of a time attack.
#include <vector>

#include <gtest/gtest.h>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GenericLib/IObject.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

struct StartLog : CAbsRace {
    void BeforeStartRace(bool countdown) override { calls.push_back(countdown ? "before(true)" : "before"); }
    void StartRace() override { calls.push_back("start"); }
    std::vector<std::string> calls;
};

struct Listener : IObject {
    void Execute(IObject*, int a, intptr_t) override { events.push_back(a); }
    std::vector<int> events;
};

class VehicleManagerInput : public Rig {};

TEST_F(VehicleManagerInput, PlaybackStartsTheRaceAtTheRecordedStep) {
    MakeRace(1);
    StartLog race;
    manager->SetRace(&race);
    Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Halted);
    // As a playback restores them: 180 held steps, 60 of them before the countdown.
    manager->GetReplay().m_iHeldSteps = 180;
    manager->GetReplay().m_iHeldStepsBeforeCountdown = 60;
    int before = 0, start = 0;
    for (int step = 1; step <= 200; ++step) {
        const size_t n = race.calls.size();
        manager->ProcessInput(true);
        for (size_t i = n; i < race.calls.size(); ++i) (race.calls[i] == "start" ? start : before) = step;
    }
    EXPECT_EQ(before, 61);
    EXPECT_EQ(start, 181);
    EXPECT_EQ(race.calls, std::vector<std::string>({"before", "start"}));
    manager->SetRace(nullptr);
}

TEST_F(VehicleManagerInput, RecordingCountsTheHaltedStepsForThePlayback) {
    MakeRace(1);
    StartLog race;
    manager->SetRace(&race);
    CQW_VehicleReplay& replay = manager->GetReplay();
    replay.ReplayAddItem(4, Phys(0).GetInput());
    replay.BackupAddItem(static_cast<int>(CQW_PhysicsComponent::kReplaySize), nullptr);
    replay.BackupSetCommonData(static_cast<int>(CQW_StatusData::kSize), nullptr);
    replay.StartReplayRecord(false, 0);
    ASSERT_EQ(replay.GetMode(), CQW_VehicleReplay::kModeRecording);
    // Held for 180 steps, the first 60 before the countdown (flag 16) runs.
    Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Halted);
    for (int step = 1; step <= 180; ++step) {
        if (step == 61) Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Countdown);
        manager->ProcessInput(true);
    }
    EXPECT_EQ(replay.m_iHeldSteps, 180);
    EXPECT_EQ(replay.m_iHeldStepsBeforeCountdown, 60);
    EXPECT_TRUE(race.calls.empty());  // a recorded race starts itself
    // Released: the counts go into the recording's status record and start again.
    Phys(0).ClearFlags(CVehicle::eFlag_Halted | CVehicle::eFlag_Countdown);
    manager->ProcessInput(true);
    EXPECT_EQ(replay.m_iHeldSteps, 0);
    EXPECT_EQ(replay.m_iHeldStepsBeforeCountdown, 0);
    CQW_StatusData status{};
    ASSERT_NE(replay.GetCommonData(), nullptr);
    ASSERT_TRUE(status.Read(replay.GetCommonData()));
    EXPECT_EQ(status.iHeldSteps, 180);
    EXPECT_EQ(status.iHeldStepsBeforeCountdown, 60);
    // Later steps of the race leave them as they are.
    for (int step = 0; step < 10; ++step) manager->ProcessInput(true);
    ASSERT_TRUE(status.Read(replay.GetCommonData()));
    EXPECT_EQ(status.iHeldSteps, 180);
    manager->SetRace(nullptr);
}

TEST_F(VehicleManagerInput, DrivingAgainAfterARewindKeepsTheDistanceTravelled) {
    // The rewind's restore sets the distance each car had driven at the snapshot; going
    // back to driving must not start it again from 0 (the result record counts it on).
    MakeRace(2);
    for (int state : {1, 3, 4, 5, 0}) {
        Phys(0).m_fDistance = Phys(1).m_fDistance = 12.0f;
        manager->GetTiger().SetState(static_cast<CQW_Tiger::EState>(state));
        manager->ProcessInput(false);
        EXPECT_EQ(Phys(0).m_fDistance, 12.0f) << state;
        EXPECT_EQ(Phys(1).m_fDistance, 12.0f) << state;
    }
}

TEST_F(VehicleManagerInput, EnteringEachRewindStateSetsTheReplayStatusAndTheFreeze) {
    MakeRace(2);
    Phys(0).SetFlags(CVehicle::eFlag_Human);
    Listener listener;
    Phys(0).AddListener(&listener);
    Phys(1).AddListener(&listener);
    struct Row {
        int state;
        EQW_ReplayStatus status;
        bool frozen;
        int result;
    };
    const Row rows[] = {{1, RS_UNRECORD, true, 0},      {2, RS_IDLE, true, 0},  {3, RS_STEP_BACK, false, 1},
                        {4, RS_PLAY_REWOUND, false, 1}, {5, RS_IDLE, true, 0},  {0, RS_RECORD_RESUME, false, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        listener.events.clear();
        manager->GetTiger().SetState(static_cast<CQW_Tiger::EState>(row.state));
        manager->ProcessInput(false);
        EXPECT_EQ(manager->GetRewindState(), row.state);
        EXPECT_EQ(manager->GetReplay().GetStatus(), row.status);
        EXPECT_EQ(Phys(0).CheckFlags(CVehicle::eFlag_Frozen), row.frozen);
        EXPECT_EQ(Phys(1).CheckFlags(CVehicle::eFlag_Frozen), row.frozen);
        EXPECT_EQ(manager->GetRewindResult(), row.result);  // 0 -> leaving 5 keeps -1
        // Entering the replay phase tells every racing human car.
        EXPECT_EQ(listener.events, row.state == 4 ? std::vector<int>({14}) : std::vector<int>());
    }
    // Staying in state 5 leaves the result unset.
    manager->GetTiger().SetState(CQW_Tiger::ePause);
    manager->ProcessInput(false);
    EXPECT_EQ(manager->GetRewindResult(), 0);
    manager->ProcessInput(false);
    EXPECT_EQ(manager->GetRewindResult(), -1);
    Phys(0).RemoveListener(&listener);
    Phys(1).RemoveListener(&listener);
}

class VehicleManagerGhost : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        MakeRace(1, 0.0f, 3);  // one racing car and a shown ghost
        settings.m_iNumVehicles = 1;
        settings.m_apVehicleCfg[0] = &cfgs[0];
        race.SetSettings(&settings);
        race.GetVData(0)->m_poRaceData = &laps;
        manager->SetRace(&race);
    }
    void TearDown() override {
        manager->SetRace(nullptr);
        race.SetSettings(nullptr);
        Rig::TearDown();
    }
    void EndLap(float time) {
        laps.m_fLastLapTime = time;
        Play(0).m_ucLapDone = 1;
        manager->GhostUpdate();
    }
    float Ghost() const { return manager->GetGhostLapTimes(nullptr); }
    CQW_GraphicsComponent& GhostGraphics() { return *manager->GetVehicle(1)->GetGraphicsComponent(); }
    CAbsRaceSettings settings{};
    SCompetitorRaceData laps{};
    CAbsRace race;
};

TEST_F(VehicleManagerGhost, TheBestLapRecordedBecomesTheGhost) {
    ASSERT_EQ(manager->GetGhostMode(), 1);
    EndLap(70.0f);  // the first lap only starts the recording
    EXPECT_EQ(manager->GetGhostMode(), 2);
    EXPECT_EQ(manager->GetGhostBuffer(), 0);
    EndLap(62.0f);
    EXPECT_EQ(Ghost(), 62.0f);
    EXPECT_EQ(manager->GetGhostBuffer(), 1);
    EndLap(63.5f);  // recorded over: the 62.0 s ghost runs again
    EXPECT_EQ(Ghost(), 62.0f);
    EXPECT_EQ(manager->GetGhostBuffer(), 1);
    Driver(1).SetOvertakeDir(1);
    GhostGraphics().SetAlpha(40);
    EndLap(61.0f);
    EXPECT_EQ(Ghost(), 61.0f);
    EXPECT_EQ(manager->GetGhostBuffer(), 0);
    EXPECT_EQ(Driver(1).GetOvertakeDir(), 0);  // the ghost car starts its lap afresh
    EXPECT_EQ(GhostGraphics().GetAlpha(), 255);
    EXPECT_TRUE(Phys(1).CheckFlags(CVehicle::eFlag_Ghost));
    EXPECT_TRUE(Phys(1).IsEnabled());
}

TEST_F(VehicleManagerGhost, WhenTheGhostChannelEndsTheGhostCarIsSwitchedOff) {
    Phys(1).SetCarActive(true);
    manager->GetReplay().ReplaySetStatus(RS_PLAY);  // nothing recorded: the channel has ended
    EXPECT_EQ(manager->ProcessInput(true), 1);
    EXPECT_FALSE(Phys(1).IsEnabled());
    EXPECT_FALSE(Phys(1).IsActive());
}

TEST_F(VehicleManagerInput, WithoutAGhostTheLapTimesAreZero) {
    MakeRace(1);
    float splits[2] = {5.0f, 5.0f};
    EXPECT_EQ(manager->GetGhostLapTimes(splits), 0.0f);
    EXPECT_EQ(splits[0], 0.0f);
    EXPECT_EQ(splits[1], 0.0f);
}

}  // namespace
}  // namespace VehicleManagerTest
