// The rewind controller as the vehicle manager drives it: the phase it holds, the time
// factor of the race's step and the step budget.
#include <gtest/gtest.h>

#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "tests/GameLib/Replay/FakeReplayOwner.h"
#include "tests/IOLib/EnFileFakes.h"

namespace {

// Drives the phase as the rewind talent will.
struct DrivenTiger : CQW_Tiger {
    void Enter(EState state, float timeScale) {
        m_eState = state;
        m_fTimeScale = timeScale;
    }
};

// A rewind talent looks for its effect's script in the game files and makes the race
// sound singleton: both are set up and taken down around each test.
class RewindController : public IOLibTest::EnFileTest {
protected:
    void TearDown() override {
        CQW_SoundManager::ReleaseManager();
        IOLibTest::EnFileTest::TearDown();
    }
};

}  // namespace

TEST_F(RewindController, DrivingUntilSomethingDrivesIt) {
    CQW_Tiger tiger;
    EXPECT_EQ(tiger.Update(true), 0);
    EXPECT_EQ(tiger.Update(false), 0);
    EXPECT_EQ(tiger.GetTimeScale(), 1.0f);
    // Its effect sound, when the script could be read, is the one the race sound manager holds.
    ASSERT_NE(CQW_SoundManager::s_poSoundManager, nullptr);
    EXPECT_EQ(tiger.GetEffectSound(), CQW_SoundManager::s_poSoundManager->GetTigerEffect());
}

TEST_F(RewindController, UpdateAnswersThePhaseItHolds) {
    DrivenTiger tiger;
    for (int phase = CQW_Tiger::eDriving; phase <= CQW_Tiger::ePause; ++phase) {
        tiger.Enter(static_cast<CQW_Tiger::EState>(phase), phase == 0 ? 1.0f : 0.0f);
        EXPECT_EQ(tiger.Update(false), phase);
    }
    tiger.ResetStatus();
    EXPECT_EQ(tiger.GetState(), CQW_Tiger::eDriving);
    EXPECT_EQ(tiger.GetTimeScale(), 1.0f);
}

TEST_F(RewindController, WhatTheVehicleManagerGivesIt) {
    CQW_Tiger tiger;
    SQW_BonusData bonus;
    bonus.SetDefaults();
    GameLibTest::FakeReplayOwner manager;
    tiger.SetStuntsData(&bonus);
    tiger.SetVehicleManager(&manager);
    tiger.SetVehicles(2, nullptr);
    EXPECT_EQ(tiger.GetStuntsData(), &bonus);
    EXPECT_EQ(tiger.GetVehicleManager(), &manager);
    EXPECT_EQ(tiger.GetNbVehicles(), 2);
    for (int steps : {-3, 0, 4, 5}) {
        tiger.SetStepBudget(steps);
        EXPECT_EQ(tiger.GetStepBudget(), 5) << steps;
    }
    tiger.SetStepBudget(37);
    EXPECT_EQ(tiger.GetStepBudget(), 37);
}
