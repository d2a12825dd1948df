// The rules of three race kinds: the time attack's hand-over of car 0 to its player,
// the tutorial's abilities and hidden opponents, and the end of a race of several
// players a fixed time after the first finish.
#include <gtest/gtest.h>

#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_RPGTutorialPar.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "tests/GameLib/Race/RaceRig.h"
#include "tests/Support/SettingsScope.h"

namespace RaceTest {
namespace {

class TimeAttack : public RaceRig {
protected:
    void SetUp() override {
        RaceRig::SetUp();
        career = sRPG_GeneralPars();
        career.fTimeAttackManualActivationDist = 100.0f;
        settings.m_poRPGParameters = &career;
        settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
        settings.m_bTimeAttack = true;
        Cars(1, 0x1);
        cfgs[0].m_iGearMode = 0;  // automatic box from the configuration
        Create();
        race->Init();
    }
    void TearDown() override {
        CQW_SoundComponent::s_bIsSplit = false;
        RaceRig::TearDown();
    }
    // The race sound manager's listener car.
    static CQW_SoundComponent* Listener() {
        CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager;
        return sounds ? sounds->GetMasterComponent() : nullptr;
    }
    // One frame of the given simulated time through the race's own signal.
    void Signal(float dt) { race->CAbsRace::SignalTime(dt); }

    sRPG_GeneralPars career;
};

TEST_F(TimeAttack, CarZeroStartsUnderTheAutopilotAndIsHandedOverAfterTheCountdown) {
    CQW_PhysicsComponent& car = Phys(0);
    EXPECT_EQ(race->GetTimeAttackState(), 0);
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_AI));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_TRUE(car.GetSoundComponent()->IsMaster());
    EXPECT_EQ(Listener(), car.GetSoundComponent());
    car.SetFlags(car.GetFlags() | CVehicle::eFlag_AutoPilot);
    Driver(0).m_fLapDistance = 500.0f;
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 1);  // the checks begin on the next frame
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 1);  // still far from the line
    Driver(0).m_fLapDistance = 99.0f;
    Signal(kStep);
    ASSERT_EQ(race->GetTimeAttackState(), 2);
    EXPECT_FLOAT_EQ(race->GetTimeAttackTimer(), 3.0f);
    // 3.0 s of race frames; paused frames count nothing.
    race->SetPause(true);
    for (int i = 0; i < 400; ++i) Signal(0.0f);
    race->SetPause(false);
    int frames = 0;
    while (race->GetTimeAttackState() == 2 && frames < 1000) {
        Signal(kStep);
        ++frames;
    }
    EXPECT_NEAR(frames, 180, 1);
    EXPECT_EQ(race->GetTimeAttackState(), 3);
    race->vm->GetTiger().SetState(CQW_Tiger::eRewinding);
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 4);
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AI | CVehicle::eFlag_AutoPilot));
    EXPECT_EQ(Driver(0).m_sState, CQW_AIComponent::eState_HumanControlled);
    EXPECT_TRUE(car.m_oEngine.m_bAutomatic);  // the configuration's aids
    EXPECT_EQ(race->vm->GetTiger().GetState(), CQW_Tiger::eDriving);
    EXPECT_EQ(Listener(), car.GetSoundComponent());
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 4);
}

TEST_F(TimeAttack, ACarAlreadyHumanOnlyGetsTheListenerTheResetAndTheFlag) {
    CQW_PhysicsComponent& car = Phys(0);
    for (int i = 0; i < 2; ++i) Signal(kStep);
    Driver(0).m_fLapDistance = 0.0f;
    Signal(kStep);
    while (race->GetTimeAttackState() == 2) Signal(1.0f);
    ASSERT_EQ(race->GetTimeAttackState(), 3);
    // The player took the car already, with the aids the player chose meanwhile.
    car.SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_AutoPilot);
    Driver(0).m_sState = CQW_AIComponent::eState_FollowSpline;
    CQW_SoundManager::GetManager()->SetMasterComponent(nullptr);
    race->vm->GetTiger().SetState(CQW_Tiger::ePause);
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 4);
    EXPECT_EQ(Driver(0).m_sState, CQW_AIComponent::eState_FollowSpline);  // not handed over again
    EXPECT_EQ(Listener(), car.GetSoundComponent());
    EXPECT_EQ(race->vm->GetTiger().GetState(), CQW_Tiger::eDriving);
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AutoPilot));
}

// An unattended run (the stand-in's autopilot switch) has nobody to take the car at the
// hand-over: the car stays with the autopilot past the line, its run-up ended, instead of
// rolling to a stop there with nobody at the wheel.
TEST_F(TimeAttack, AnUnattendedRunKeepsTheCarOnTheAutopilotPastTheHandOver) {
    TestSupport::SettingsScope settingsScope;
    settingsScope->autopilot = true;
    CQW_PhysicsComponent& car = Phys(0);
    car.SetFlags(car.GetFlags() | CVehicle::eFlag_AutoPilot);
    Signal(kStep);
    Driver(0).m_fLapDistance = 0.0f;
    Signal(kStep);
    while (race->GetTimeAttackState() == 2) Signal(1.0f);
    ASSERT_EQ(race->GetTimeAttackState(), 3);
    Signal(kStep);
    EXPECT_EQ(race->GetTimeAttackState(), 4);
    EXPECT_TRUE(car.CheckFlags(CVehicle::eFlag_AI));
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_Human));
    EXPECT_NE(Driver(0).m_sState, CQW_AIComponent::eState_HumanControlled);
    // The run-up is over: the laps count from here and the auto-drive sign goes.
    EXPECT_FALSE(car.CheckFlags(CVehicle::eFlag_AutoPilot));
    EXPECT_EQ(Listener(), car.GetSoundComponent());
}

TEST(TutorialEvents, EachEventSetsItsAbilities) {
    // Abilities 0 to 3 as saved before the tutorial: 10, 20, 30, 40.
    SQW_RPGTutorialPar saved{{10.0f, 20.0f, 30.0f, 40.0f}};
    struct Row {
        EQW_TutorialEvent event;
        bool human;
        float before;          // every ability before the event
        float after[4];
        bool cunning;
    };
    const Row rows[] = {
        {eTutorial_Start, true, 7.0f, {0, 0, 0, 0}, false},
        {eTutorial_Restart, false, 7.0f, {0, 0, 0, 0}, false},
        {eTutorial_Nitro, true, 0.0f, {0, 0, 30, 0}, false},
        {eTutorial_Cunning, true, 7.0f, {7, 0, 7, 7}, true},
        {eTutorial_Cunning, false, 7.0f, {7, 7, 7, 0}, true},
        {eTutorial_KnockOut, true, 0.0f, {0, 20, 0, 0}, false},
        {eTutorial_KnockOut, false, 0.0f, {0, 0, 0, 40}, false},
        {eTutorial_Defence, true, 0.0f, {0, 0, 0, 40}, false},
        {eTutorial_Defence, false, 0.0f, {0, 20, 0, 0}, false},
        {eTutorial_Rewind, true, 0.0f, {10, 0, 0, 0}, false},
        {eTutorial_Rewind, false, 0.0f, {0, 0, 0, 0}, false},
        {static_cast<EQW_TutorialEvent>(9), true, 7.0f, {7, 7, 7, 7}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "event " << row.event << (row.human ? " human" : " computer"));
        sQW_RPGGameParameters params{};
        for (int k = 0; k < 4; ++k) SQW_RPGTutorialPar::Ability(params, k) = row.before;
        CQW_PlayComponent play;
        play.SetRPGRecords(&params, nullptr);
        play.InitRPG(nullptr, CQW_PlayComponent::kModeTutorial);
        ASSERT_TRUE(play.m_bCollisionResetsDraft);
        bool flag = false;
        SetRPGParametersForEvent(row.event, row.human, &saved, &params, &flag, &play);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(SQW_RPGTutorialPar::Ability(params, k), row.after[k]) << k;
        EXPECT_EQ(flag, row.cunning);
        // The play component follows: the cunning report and the rewind gauge.
        EXPECT_EQ(play.m_bReportCunning, row.cunning);
        EXPECT_EQ(play.m_fTigerPoints, row.after[0]);
        // Every event: a collision keeps the slipstream the cunning overtakes need.
        EXPECT_FALSE(play.m_bCollisionResetsDraft);
    }
}

class Tutorial : public RaceRig {
protected:
    void SetUp() override {
        RaceRig::SetUp();
        settings.m_uiRaceKind = CAbsRaceSettings::kKindTutorial;
        Cars(3, 0x1);
        for (int i = 0; i < 3; ++i) {
            cfgs[i].m_oGameParams.fTigerPointsMax = 10.0f + i;
            cfgs[i].m_oGameParams.fIntimidationPower = 20.0f + i;
            cfgs[i].m_oGameParams.fVisionPoints = 30.0f + i;
            cfgs[i].m_oGameParams.fDriverConditionRegen = 40.0f + i;
        }
        Create();
        for (int i = 0; i < 3; ++i)
            race->GetVData(i)->m_poVehicle->GetPlayComponent()->SetRPGRecords(&cfgs[i].m_oGameParams, nullptr);
        race->Init();
    }
};

TEST_F(Tutorial, SavesTheAbilitiesOnceHidesTheOpponentsAndWaits) {
    const SQW_RPGTutorialPar* saved = race->GetTutorialPars();
    ASSERT_NE(saved, nullptr);
    for (int i = 0; i < 3; ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(saved[i].afValues[k], 10.0f * (k + 1) + i) << i << " " << k;
            EXPECT_EQ(SQW_RPGTutorialPar::Ability(cfgs[i].m_oGameParams, k), 0.0f);
        }
    }
    EXPECT_TRUE(Phys(1).CheckFlags(CVehicle::eFlag_Hidden));
    EXPECT_TRUE(Phys(2).CheckFlags(CVehicle::eFlag_Hidden));
    // A restart finds them off: the saved values stay the first ones.
    race->PrepareToStart();
    EXPECT_EQ(race->GetTutorialPars(), saved);
    EXPECT_EQ(saved[2].afValues[3], 42.0f);
    for (int i = 0; i < 5; ++i) race->CAbsRace::SignalTime(kStep);
    EXPECT_EQ(race->GetTutorialState(), 1);
}

class FinishTimeout : public RaceRig {
protected:
    void Make(float timeout) {
        settings.m_fFinishTimeout = timeout;
        Cars(4, 0x3);
        Start();
    }
    void Finish(int i) {
        records[i].m_bFinished = records[i].m_bStopped = true;
    }
};

TEST_F(FinishTimeout, MinusOneEndsTheRaceWithTheFirstFinish) {
    Make(-1.0f);
    race->CheckMPRaceTimeExceeded(kStep);
    EXPECT_FALSE(race->IsRaceOver());  // nobody finished: nothing to time
    Finish(1);
    const float before = records[2].m_fRaceTime;
    race->CheckMPRaceTimeExceeded(kStep);
    EXPECT_TRUE(race->IsRaceOver());
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(records[i].m_bFinished) << i;
    EXPECT_FLOAT_EQ(records[2].m_fRaceTime, before + kStep);  // one more step of time
}

TEST_F(FinishTimeout, TwoFinishersRunTheTimerTwiceAsFast) {
    Make(5.0f);
    Finish(0);
    race->CheckMPRaceTimeExceeded(0.1f);
    EXPECT_FLOAT_EQ(race->GetFinishTimer(), 0.1f);
    Finish(3);
    race->CheckMPRaceTimeExceeded(0.1f);
    EXPECT_FLOAT_EQ(race->GetFinishTimer(), 0.3f);
    int frames = 0;
    while (!race->IsRaceOver() && frames < 100) {
        race->CheckMPRaceTimeExceeded(0.1f);
        ++frames;
    }
    EXPECT_EQ(frames, 24);  // 0.3 + 24 x 0.2 = 5.1 >= 5.0 (23 give 4.9)
    EXPECT_TRUE(records[1].m_bFinished);
}

// The timeout hands every car still running to the autopilot: the results still tell the
// cars stopped short of the line (their distance left) from the one that crossed it
// (none left, whatever its play component counts on the autopilot's lap).
TEST_F(FinishTimeout, CarsStoppedShortKeepTheirDistanceLeft) {
    Make(-1.0f);
    const float left[4] = {300.0f, 40.0f, 120.0f, 50.0f};
    for (int i = 0; i < 4; ++i) Data(i)->m_poVehicle->GetPlayComponent()->m_fDistanceFromEnd = left[i];
    records[1].m_iLapsDone = settings.m_iNumLaps;
    Finish(1);
    race->CheckMPRaceTimeExceeded(kStep);
    ASSERT_TRUE(race->IsRaceOver());
    Steps(1);
    EXPECT_EQ(results.calls, 1);
    const float expected[4] = {300.0f, 0.0f, 120.0f, 50.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(cfgs[i].m_oRaceResults.fDistanceToDrive, expected[i]) << i;
}

}  // namespace
}  // namespace RaceTest
