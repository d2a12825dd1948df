// The vehicle manager's fixed step: which work runs every step and which every second
// step, the rewind phases that freeze the race, the intimidation rule, and a step that
// allocates nothing.
#include <gtest/gtest.h>

#include "GameLib/Race/CQW_VehicleManager.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "tests/Core/RecordingAllocator.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

class VehicleManagerUpdate : public Rig {};

TEST_F(VehicleManagerUpdate, HalfRateWorkRunsOnceInTwoStepsWithDoubledLengths) {
    MakeRace(2, 10.0f);
    const float dt = g_fFrameTime;
    const int iterations = Phys(0).GetProperties().iIterations;
    const float subStep = Phys(0).m_fSubStep;
    const GVector3 start0 = Phys(0).m_vPosition;
    manager->log.calls.clear();
    manager->Update(dt);
    // The drivers ran on the first step, at its clock, with the doubled AI step.
    for (int i = 0; i < 2; ++i) {
        EXPECT_FLOAT_EQ(Driver(i).m_fRaceTime, 0.0f);
        EXPECT_FLOAT_EQ(Driver(i).m_fFrameTime, 2.0f * g_fFrameTime);
    }
    Driver(0).m_fRaceTime = Driver(1).m_fRaceTime = -7.0f;  // marks: the second step must not touch them
    manager->Update(dt);
    EXPECT_FLOAT_EQ(Driver(0).m_fRaceTime, -7.0f);
    EXPECT_FLOAT_EQ(Driver(1).m_fRaceTime, -7.0f);

    const Log& log = manager->log;
    EXPECT_EQ(log.Values("precalc"), std::vector<float>({0.0f}));
    EXPECT_EQ(log.Values("play"), std::vector<float>({2.0f * dt}));
    EXPECT_EQ(log.Values("post"), std::vector<float>({2.0f * dt}));
    EXPECT_EQ(log.Count("precompute"), 2);
    EXPECT_EQ(log.Values("collisions"), std::vector<float>({0.0f, dt}));
    EXPECT_EQ(log.Values("mobile"), std::vector<float>({dt, dt}));
    // Every car's sub-steps on both steps at the sub-step length, then g_fFrameTime again.
    const std::vector<float> subSteps = log.Values("substep");
    ASSERT_EQ(subSteps.size(), static_cast<size_t>(2 * 2 * iterations));
    for (float s : subSteps) EXPECT_FLOAT_EQ(s, subStep);
    EXPECT_FLOAT_EQ(Phys(0).GetStepTime(), g_fFrameTime);
    // The order of one step: AI, play, sub-steps, post-update, collisions, objects.
    std::vector<std::string> order;
    for (const Call& c : log.calls)
        if (order.empty() || order.back() != c.what) order.push_back(c.what);
    const std::vector<std::string> expected = {"precalc", "play",       "substep",    "post",   "precompute",
                                               "collisions", "mobile", "mobile-step", "substep", "precompute",
                                               "collisions", "mobile", "mobile-step"};
    EXPECT_EQ(order, expected);
    EXPECT_FLOAT_EQ(manager->GetTime(), 2.0f * dt);
    EXPECT_GT(Phys(0).m_vPosition.z, start0.z);  // the car drove on
    for (int i = 0; i < CQW_BaseVehicleManager::kNumHalfRate; ++i) EXPECT_TRUE(manager->IsHalfRateOn(i));
}

TEST_F(VehicleManagerUpdate, RewindPhasesFreezeTheCarsAndTheClock) {
    MakeRace(2, 10.0f);
    for (int state : {1, 2, 3, 5}) {
        for (bool requested : {true, false}) {
            SCOPED_TRACE(state * 10 + requested);
            manager->SetRewind(state, requested);
            const GVector3 before = Phys(1).m_vPosition;
            const float clock = manager->GetTime();
            manager->log.calls.clear();
            manager->Update(g_fFrameTime);
            EXPECT_EQ(Phys(1).m_vPosition.z, before.z);
            EXPECT_EQ(manager->GetTime(), clock);
            EXPECT_EQ(manager->log.Values("play"), std::vector<float>({requested ? -1.5f : -0.5f}));
            EXPECT_EQ(manager->log.Count("substep"), 0);
            EXPECT_EQ(manager->log.Count("collisions"), 0);
            EXPECT_EQ(manager->log.Count("mobile"), 0);
        }
    }
    // The replay phase simulates like racing.
    manager->SetRewind(4, false);
    manager->Update(g_fFrameTime);
    EXPECT_FLOAT_EQ(manager->GetTime(), g_fFrameTime);
}

class VehicleManagerIntimidation : public Rig {
protected:
    void Prepare(float intimidationStart) {
        MakeRace(2, 10.0f);
        career.fIntimidationStartDisable = intimidationStart;
        manager->SetCareer(&career);
        manager->intimidations.reserve(8);
        // Car 1 is one place behind car 0, 10 m behind it on the road.
        Play(0).m_fDistanceFromEnd = 1000.0f;
        Play(1).m_fDistanceFromEnd = 1010.0f;
    }
    // Two steps from a clock above the start time.
    void Steps() {
        manager->Update(g_fFrameTime);  // the clock passes 0
        manager->Update(g_fFrameTime);
        manager->Update(g_fFrameTime);  // the half-rate work with the clock above 0
    }
    sRPG_GeneralPars career{};
};

TEST_F(VehicleManagerIntimidation, TheCarOnePlaceBehindIntimidatesOnceStarted) {
    Prepare(0.0f);
    Steps();
    ASSERT_EQ(manager->intimidations.size(), 1u);
    EXPECT_EQ(manager->intimidations[0][0], 1.0f);
    EXPECT_EQ(manager->intimidations[0][1], 0.0f);
    EXPECT_NEAR(manager->intimidations[0][2], 10.0f, 1.0f);
    EXPECT_FLOAT_EQ(manager->intimidations[0][3], 2.0f * g_fFrameTime);
}

TEST_F(VehicleManagerIntimidation, NotMoreThanHalfALapBehindInRaceDistance) {
    Prepare(0.0f);
    // A lap down: the ranking counts a whole lap more for it to drive.
    Play(1).m_sLap = Play(1).m_sMaxLap = static_cast<int16_t>(Play(0).m_sLap - 1);
    Steps();
    ASSERT_GT(Play(1).m_fDistanceFromEnd, Play(0).m_fDistanceFromEnd + 0.5f * kLength);
    EXPECT_TRUE(manager->intimidations.empty());
}

TEST_F(VehicleManagerIntimidation, NotBeforeTheStartTimeNorWhileCarZeroIsHalted) {
    Prepare(10.0f);
    Steps();
    EXPECT_TRUE(manager->intimidations.empty());
    Prepare(0.0f);
    Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Halted);
    Steps();
    EXPECT_TRUE(manager->intimidations.empty());
}

// The intimidation reaches the play components: the car ahead loses condition.
TEST_F(VehicleManagerIntimidation, ReachesTheCarAhead) {
    Prepare(0.0f);
    sQW_RPGGameParameters params[2] = {};
    sRPGSystem_RaceResults results[2] = {};
    for (int i = 0; i < 2; ++i) {
        params[i].fIntimidationPower = 30.0f;
        params[i].fIntimidationRange = 50.0f;
        params[i].fConditionDamageMult = 1.0f;
        params[i].fCarConditionStart = params[i].fDriverConditionStart = params[i].fDriverConditionMax = 100.0f;
        Play(i).SetRPGRecords(&params[i], &results[i]);
        Play(i).InitRPG(&career);
    }
    Steps();
    ASSERT_EQ(manager->intimidations.size(), 1u);
    EXPECT_NEAR(results[0].fDriverCondition, 100.0f - 30.0f * manager->intimidations[0][3], 1e-4f);
    EXPECT_EQ(Play(1).m_cTarget, 0);
    EXPECT_EQ(results[1].fDriverCondition, 100.0f);
    for (int i = 0; i < 2; ++i) Play(i).SetRPGRecords(nullptr, nullptr);
}

// The rewind hook asks the player's play component: its button with a point to spend.
TEST_F(VehicleManagerUpdate, ThePlayersRewindButtonAsksForTheRewind) {
    MakeRace(2);
    Phys(0).SetFlags(CVehicle::eFlag_Human);
    Phys(0).GetInput()[2] = 0x01;
    Play(0).m_fTigerPoints = 1.0f;
    manager->TigerUpdate();
    EXPECT_EQ(Play(0).m_ucTigerState, 1);
    Phys(0).GetInput()[2] = 0x00;
    Play(0).m_fTigerPoints = 0.5f;
    manager->TigerUpdate();
    manager->TigerUpdate();
    EXPECT_NE(Play(0).m_ucTigerState, 1);
}

TEST_F(VehicleManagerUpdate, SixHundredStepsAllocateNothing) {
    MakeRace(2, 10.0f);
    manager->log.on = false;
    manager->Update(g_fFrameTime);
    CoreTest::RecordingAllocator heap;
    for (int i = 0; i < 600; ++i) manager->Update(g_fFrameTime);
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kAlloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kMemAlign).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kCalloc).empty());
    EXPECT_TRUE(heap.Calls(CoreTest::AllocatorCall::kRealloc).empty());
}

TEST_F(VehicleManagerUpdate, AfterThePhysicsTheGraphicsFollowOnlyWhileSimulating) {
    MakeRace(1);
    for (int state : {0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(state);
        manager->SetRewind(state, false);
        manager->log.calls.clear();
        float dt = g_fFrameTime;
        EXPECT_EQ(manager->PostPhysicsUpdate(dt), manager->GetRewindResult());
        EXPECT_EQ(manager->log.Count("graphics"), state == 0 || state == 4 ? 1 : 0);
        EXPECT_EQ(dt, g_fFrameTime * manager->GetTiger().GetTimeScale());
    }
}

TEST_F(VehicleManagerUpdate, WhileRewindingThePlayersRewindGaugePaysForTheStep) {
    MakeRace(2);
    Phys(0).SetFlags(CVehicle::eFlag_Human);  // car 1 stays a computer driver
    for (int k = 0; k < 2; ++k) {
        cfgs[k].m_oGameParams.fTigerPointsMax = 3.0f;
        Play(k).m_pBonusData = &bonus;  // fTigerDuration 5 s
    }
    struct Row {
        int state;
        float dt;
        float points, shown;  // before the step
        float pointsAfter, shownAfter;
        bool charged;
    };
    // a = dt x 3 / 5: a whole gauge for a rewind over the controller's whole reach.
    const Row rows[] = {
        {1, -0.5f, 2.0f, 1.0f, 1.7f, 0.7f, true},
        {2, -0.5f, 2.0f, 0.1f, 1.7f, 0.0f, true},  // each value stops at 0
        {2, 0.5f, 2.0f, 1.0f, 2.3f, 1.3f, true},
        {0, -0.5f, 2.0f, 1.0f, 2.0f, 1.0f, false},
        {3, -0.5f, 2.0f, 1.0f, 2.0f, 1.0f, false},
        {4, -0.5f, 2.0f, 1.0f, 2.0f, 1.0f, false},
        {5, -0.5f, 2.0f, 1.0f, 2.0f, 1.0f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.state << " " << row.dt);
        manager->SetRewind(row.state, false);
        for (int k = 0; k < 2; ++k) {
            Play(k).m_fTigerPoints = row.points;
            Play(k).m_fTigerPointsShown = row.shown;
            Play(k).m_ucTigerState = 2;
            Play(k).m_fTigerTime = 1.0f;
        }
        float dt = row.dt;  // the stand-in rewind controller's time factor is 1
        manager->PostPhysicsUpdate(dt);
        EXPECT_NEAR(Play(0).m_fTigerPoints, row.pointsAfter, 1e-6f);
        EXPECT_NEAR(Play(0).m_fTigerPointsShown, row.shownAfter, 1e-6f);
        EXPECT_EQ(Play(0).m_ucTigerState, row.charged ? 0 : 2);
        EXPECT_NEAR(Play(0).m_fTigerTime, row.charged ? 1.0f - row.dt : 1.0f, 1e-6f);
        // A computer driver has no rewind to pay for.
        EXPECT_EQ(Play(1).m_fTigerPoints, row.points);
        EXPECT_EQ(Play(1).m_ucTigerState, 2);
    }
}

// The entities' components reach the game files: inside the rig's file layer.
TEST_F(VehicleManagerUpdate, SetVehiclesRefusesMoreCarsThanTheSnapshotHolds) {
    CQW_VehicleManager manager;
    EXPECT_FALSE(manager.SetVehicles(9, 0));
    EXPECT_FALSE(manager.SetVehicles(0, 0));
    EXPECT_FALSE(manager.SetVehicles(2, 1));  // a ghost runs behind one racing car only
    EXPECT_EQ(manager.GetNumVehicles(), 0);
    EXPECT_TRUE(manager.SetVehicles(8, 0));
    EXPECT_EQ(manager.GetNumTotalVehicles(), 8);
    EXPECT_TRUE(manager.SetVehicles(1, 3));
    EXPECT_EQ(manager.GetNumTotalVehicles(), 2);
    EXPECT_EQ(manager.GetGhostMode(), 1);
}

TEST_F(VehicleManagerUpdate, TheGameManagerMakesTheRealManagersAndOneSoundSingleton) {
    ASSERT_EQ(CQW_SoundManager::s_poSoundManager, nullptr);
    {
        CQW_VehicleManager game;
        game.Init();
        ASSERT_NE(game.GetAIManager(), nullptr);
        ASSERT_NE(game.GetObstacleManager(), nullptr);
        ASSERT_NE(game.GetGraphicsManager(), nullptr);
        ASSERT_NE(game.GetPlayManager(), nullptr);
        ASSERT_NE(game.GetMobObjMngr(), nullptr);
        EXPECT_FALSE(game.GetMobObjMngr()->IsEnabled());
        EXPECT_EQ(game.GetMobObjMngr()->GetNumObjects(), 0);
        EXPECT_EQ(game.GetGraphicsManager()->GetMobObjMngr(), game.GetMobObjMngr());
        EXPECT_EQ(game.GetSoundManager(), CQW_SoundManager::s_poSoundManager);
        ASSERT_TRUE(game.SetVehicles(2, 0));
        EXPECT_EQ(game.GetAIManager()->GetNumTotalVehicles(), 2);
        EXPECT_EQ(game.GetPlayManager()->GetVehicles(), game.GetVehicle(0));
        CQW_VehicleManager second;
        second.Init();
        EXPECT_EQ(second.GetSoundManager(), game.GetSoundManager());  // made once
    }
    // The singleton outlives the managers; the race's owner releases it.
    CQW_SoundManager::ReleaseManager();
}

}  // namespace
}  // namespace VehicleManagerTest
