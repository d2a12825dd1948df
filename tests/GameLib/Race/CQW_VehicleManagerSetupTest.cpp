// The vehicle manager's set-up and snapshot: a second start makes nothing twice, a
// missing track map stops the race, the status record's parts, the unused variants'
// objects and the leader's gap; each start's career values and laps, the career mode's
// play rules, and a ghost race's saved ghost.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"
#include "tests/GameLib/Rigs/GhostRecorder.h"

namespace VehicleManagerTest {
namespace {

class VehicleManagerSetup : public Rig {
protected:
    // The flat map on the disc as the obstacle manager names the track.
    void TrackOnDisc(bool present) {
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::FlatPlain(writer, 700.0f, 8));
        const std::vector<uint8_t> bytes = writer.Build();
        disc = std::make_unique<TestSupport::MemoryFileSystem>();
        if (present) disc->Put("host:oval.adj", std::string(bytes.begin(), bytes.end()));
        manager->obstacles->SetTrackName("host:oval.adj");
    }
    void TearDown() override {
        manager.reset();
        disc.reset();
        Rig::TearDown();
    }
    std::unique_ptr<TestSupport::MemoryFileSystem> disc;
};

TEST_F(VehicleManagerSetup, ASecondStartMakesNothingTwice) {
    MakeRace(2);
    Phys(0).SetFlags(CVehicle::eFlag_Human);
    TrackOnDisc(true);
    ASSERT_TRUE(manager->InitVehicles(false));
    CQW_CollisionManager* collision = manager->GetCollisionManager();
    ASSERT_NE(collision, nullptr);
    CQW_VehicleReplay& replay = manager->GetReplay();
    EXPECT_EQ(replay.GetNbChannels(), 1);  // the one human car's input
    EXPECT_EQ(replay.GetNbItems(), 2);
    EXPECT_EQ(replay.GetItemSize(), 2528);
    EXPECT_EQ(replay.GetCommonSize(), 248);
    EXPECT_EQ(sizeof(CQW_StatusData), 248u);
    manager->Update(g_fFrameTime);
    ASSERT_TRUE(manager->InitVehicles(false));
    EXPECT_EQ(manager->GetCollisionManager(), collision);
    EXPECT_EQ(collision->GetNumADJObstacles(), 1);
    EXPECT_EQ(replay.GetNbChannels(), 1);
    EXPECT_EQ(replay.GetNbItems(), 2);
    EXPECT_EQ(replay.GetCommonSize(), 248);
    EXPECT_EQ(manager->GetTime(), 0.0f);
    for (int i = 0; i < CQW_BaseVehicleManager::kNumHalfRate; ++i) EXPECT_TRUE(manager->IsHalfRateOn(i));
    EXPECT_EQ(manager->GetRewindResult(), -1);
}

TEST_F(VehicleManagerSetup, WithoutItsTrackMapTheRaceIsNotStepped) {
    MakeRace(1, 10.0f);
    TrackOnDisc(false);
    EXPECT_FALSE(manager->InitVehicles(false));
    const GVector3 before = Phys(0).m_vPosition;
    manager->log.calls.clear();
    manager->Update(g_fFrameTime);
    EXPECT_EQ(manager->GetTime(), 0.0f);
    EXPECT_EQ(Phys(0).m_vPosition.z, before.z);
    EXPECT_TRUE(manager->log.calls.empty());
}

TEST_F(VehicleManagerSetup, StatusRecordHoldsTheSeedTheClocksTheCountersAndTheLapRecords) {
    MakeRace(2);
    CAbsRaceSettings settings{};
    settings.m_iNumVehicles = 2;
    CVehicleCfg c0 = cfgs[0], c1 = cfgs[1];
    settings.m_apVehicleCfg[0] = &c0;
    settings.m_apVehicleCfg[1] = &c1;
    SCompetitorRaceData laps[2] = {};
    c0.m_poRaceData = &laps[0];
    c1.m_poRaceData = &laps[1];
    CAbsRace race;
    race.SetSettings(&settings);
    race.GetVData(0)->m_poRaceData = &laps[0];
    race.GetVData(1)->m_poRaceData = &laps[1];
    manager->SetRace(&race);
    manager->ai->GetSeed() = 4711;
    laps[1] = {};
    laps[1].m_iLapsDone = 2;
    laps[1].m_fLapTime = 12.5f;
    race.SetRaceTime(33.0f);
    manager->Update(g_fFrameTime);
    manager->GetReplay().m_iHeldSteps = 7;
    manager->GetReplay().m_iHeldStepsBeforeCountdown = 3;
    CQW_StatusData s{};
    manager->GetStatusData(&s);
    EXPECT_EQ(s.iAIState, 4711);
    EXPECT_EQ(s.aCars[1].iCount, 2);
    EXPECT_EQ(s.aCars[1].afTimes[0], 12.5f);
    EXPECT_EQ(s.fRaceClock, 33.0f);
    EXPECT_EQ(s.fManagerClock, g_fFrameTime);
    EXPECT_EQ(s.iHeldSteps, 7);
    EXPECT_EQ(s.iHeldStepsBeforeCountdown, 3);

    // The counters and the AI part always come back; the clocks and laps only in full.
    CQW_StatusData changed = s;
    changed.iAIState = 99;
    changed.fManagerClock = 5.0f;
    changed.fRaceClock = 6.0f;
    changed.aCars[1].iCount = 9;
    changed.iHeldSteps = 1;
    manager->SetStatusData(&changed, true);
    EXPECT_EQ(manager->ai->GetSeed(), 99);
    EXPECT_EQ(manager->GetReplay().m_iHeldSteps, 1);
    EXPECT_EQ(manager->GetTime(), g_fFrameTime);
    EXPECT_EQ(race.GetRaceTime(), 33.0f);
    EXPECT_EQ(laps[1].m_iLapsDone, 2);
    manager->SetStatusData(&changed, false);
    EXPECT_EQ(manager->GetTime(), 5.0f);
    EXPECT_EQ(race.GetRaceTime(), 6.0f);
    EXPECT_EQ(laps[1].m_iLapsDone, 9);
    manager->SetRace(nullptr);
    race.SetSettings(nullptr);
}

TEST_F(VehicleManagerSetup, TheLeaderHasNoCarAhead) {
    MakeRace(2);
    int ahead = 0, laps = 0;
    EXPECT_EQ(manager->GetPreviousPlayerTimeDistance(0, ahead, laps), 0.0f);
    EXPECT_EQ(ahead, -1);
    EXPECT_EQ(laps, -1);
    manager->GetPreviousPlayerTimeDistance(1, ahead, laps);
    EXPECT_EQ(ahead, 0);
}

// The gap to the car ahead at the last timing point is how much later the car reached it:
// on the second lap, where the times into the lap differ from the race's, and at the line,
// where the car's lap has just begun and the other's runs longer; in a race against the
// clock the times kept are the times left. The times into the lap gave what the car had
// gained on the lap, and at the line a gap below 0 (the car ahead shown as behind).
TEST_F(VehicleManagerSetup, TheGapToTheCarAheadIsTakenFromTheRaceTimesAtTheTimingPoint) {
    struct Row {
        const char* what;
        float timeLimit;       // 0: none
        int passed;            // check points passed on the lap by both cars (0: the line)
        float raceAhead, race;  // race times at the point: the car ahead's, the car's
        float lapAhead, lap;    // times into the lap at the point
        float gap;
    };
    const Row rows[] = {
        {"the line, the second lap begun", 0.0f, 0, 40.0f, 40.8f, 0.8f, 0.0f, 0.8f},
        {"the first split of the second lap", 0.0f, 1, 50.0f, 50.5f, 10.0f, 9.7f, 0.5f},
        {"the second split of the second lap", 0.0f, 2, 60.0f, 61.2f, 20.0f, 20.4f, 1.2f},
        {"the first split against the clock", 300.0f, 1, 250.0f, 249.5f, 10.0f, 9.7f, 0.5f},
        {"the line against the clock", 300.0f, 0, 260.0f, 259.2f, 0.8f, 0.0f, 0.8f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeRace(2);
        CAbsRaceSettings settings{};
        settings.m_iNumVehicles = 2;
        settings.m_fTimeLimit = row.timeLimit > 0.0f ? row.timeLimit : -1.0f;
        CAbsRace race;
        race.SetSettings(&settings);
        manager->SetRace(&race);
        SCompetitorRaceData records[2] = {};
        const float raceTimes[2] = {row.raceAhead, row.race};
        const float lapTimes[2] = {row.lapAhead, row.lap};
        for (int k = 0; k < 2; ++k) {
            SCompetitorRaceData& r = records[k];
            r.m_iLapsDone = 1;
            if (row.passed == 0) {
                r.m_fLastLapRaceTime = raceTimes[k];
                r.m_fLapTime = lapTimes[k];
            } else {
                r.m_fLastLapRaceTime = row.timeLimit > 0.0f ? 270.0f : 30.0f;
                r.m_afSplitRaceTime[row.passed - 1] = raceTimes[k];
                r.m_afSplitLapTime[row.passed - 1] = lapTimes[k];
            }
            cfgs[k].m_poRaceData = &r;
            // Three check points on the lap, the first after the line check point 1.
            CQW_AIComponent& driver = Driver(k);
            driver.m_ucNumCheckPoints = 3;
            driver.m_ucCurrentCheckPoint = 1;
            driver.m_ucNextCheckPoint = static_cast<uint8_t>((1 + row.passed) % 3);
            driver.m_ucCheckPointsPassed = static_cast<uint8_t>(row.passed);
        }
        int ahead = -1, laps = -1;
        EXPECT_NEAR(manager->GetPreviousPlayerTimeDistance(1, ahead, laps), row.gap, 1e-4f);
        EXPECT_EQ(ahead, 0);
        EXPECT_EQ(laps, 0);
        for (int k = 0; k < 2; ++k) cfgs[k].m_poRaceData = nullptr;
        manager->SetRace(nullptr);
        race.SetSettings(nullptr);
    }
}

TEST_F(VehicleManagerSetup, TheObjectsOfTheVariantsNotRacedAreHidden) {
    MakeRace(1);
    NOX::RegisterPlatformClasses();
    NOX::CGameWorld::Register();
    NOX::CGameWorld* world = NOX_NEW NOX::CGameWorld;
    ASSERT_EQ(world->Initialize(), 1);
    NOX::SceneEnvParams& scene = world->GetStaticWorld()->GetSceneEnvParams();
    scene.m_uiNumTrackVariants = 3;
    scene.m_uiTrackVariant = 2;
    manager->SetWorld(world);
    manager->log.calls.clear();
    manager->HideUnusedObject();
    std::vector<std::string> names;
    for (const Call& c : manager->log.calls) names.push_back(c.what);
    const std::vector<std::string> expected = {"MO_Cone#1", "MO_Box#1", "MO_Barrier#1", "BARRIERE#1", "VARIANTE_1",
                                               "MO_Cone#3", "MO_Box#3", "MO_Barrier#3", "BARRIERE#3", "VARIANTE_3"};
    EXPECT_EQ(names, expected);
    manager->SetWorld(nullptr);
    NOX::Release(world);
}

}  // namespace
}  // namespace VehicleManagerTest

#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/FuzzSeeds.h"

namespace VehicleManagerTest {
namespace {

// The race fuzz target's seeds: a status record and car 1's state record of this rig's
// race after a few steps, restored whole and in part. The race reads the sample disc's
// files (the terrains among them) from the disc built beside the tests, whatever folder
// the test runs in.
TEST_F(VehicleManagerSetup, RaceFuzzSeeds) {
    GameLibTest::DiscScope sampleDisc(RR_SAMPLE_DISC);
    MakeRace(2, 5.0f);
    manager->ai->GetSeed() = 12345;  // the race's seed comes from the clock
    for (int n = 0; n < 4; ++n) manager->Update(g_fFrameTime);
    CQW_StatusData status{};
    manager->GetStatusData(&status);
    std::string bytes(CQW_StatusData::kSize + 2 + CQW_PhysicsComponent::kReplaySize, '\0');
    status.Write(&bytes[0]);
    bytes[CQW_StatusData::kSize + 1] = 1;
    manager->GetCarState(1, &bytes[CQW_StatusData::kSize + 2], CQW_PhysicsComponent::kReplaySize);
    // The record comes back as it went.
    manager->SetCarState(1, &bytes[CQW_StatusData::kSize + 2], CQW_PhysicsComponent::kReplaySize);
    std::string again(CQW_PhysicsComponent::kReplaySize, '\0');
    manager->GetCarState(1, &again[0], CQW_PhysicsComponent::kReplaySize);
    EXPECT_EQ(again, bytes.substr(CQW_StatusData::kSize + 2));
    TestSupport::MatchSeed("vehicle_race", "whole.bin", bytes);
    bytes[CQW_StatusData::kSize] = 1;
    TestSupport::MatchSeed("vehicle_race", "partial.bin", bytes);
}

}  // namespace
}  // namespace VehicleManagerTest

namespace VehicleManagerTest {
namespace {

TEST_F(VehicleManagerSetup, LoadingHandsTheCarsTheirConfigurationsAndTheRewindItsBudget) {
    MakeRace(2);
    CVehicleCfg* list[2] = {&cfgs[0], &cfgs[1]};
    char dir[] = "";
    manager->LoadVehicles(list, dir);
    const SQW_BonusData* bonus = manager->GetPlayManager()->GetStuntsData();
    ASSERT_NE(bonus, nullptr);
    const float steps = 0.5f * (bonus->fTigerDuration / (2.0f * g_fFrameTime)) *
                        (bonus->fTigerStartTimeCoeff + bonus->fTigerFinalTimeCoeff);
    EXPECT_EQ(manager->GetTiger().GetStepBudget(), std::max(5, static_cast<int>(steps)));
    EXPECT_EQ(manager->GetTiger().GetStuntsData(), bonus);
    EXPECT_EQ(manager->GetTiger().GetNbVehicles(), 2);
    EXPECT_EQ(manager->GetPlayManager()->GetTiger(), &manager->GetTiger());
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(Phys(k).GetVehicleCfg(), &cfgs[k]);
        EXPECT_EQ(Driver(k).GetAIParams(), &manager->GetAIManager()->GetParameters());
    }
}

}  // namespace
}  // namespace VehicleManagerTest

namespace VehicleManagerTest {
namespace {

TEST_F(VehicleManagerSetup, ARollingStartRunsTwoSecondsUnderTheAIAtTheStart) {
    MakeRace(2);
    cfgs[0].m_uiFlags |= CVehicleCfg::kFlagHuman;
    Phys(0).SetFlags(CVehicle::eFlag_Human);
    Phys(0).m_oEngine.m_bAutomatic = false;
    TrackOnDisc(true);
    CAbsRaceSettings settings{};
    settings.m_iStartMode = CAbsRaceSettings::kStartRolling;
    CAbsRace race;
    race.SetSettings(&settings);
    manager->SetRace(&race);
    manager->log.calls.clear();
    ASSERT_TRUE(manager->InitVehicles(false));
    EXPECT_NEAR(manager->log.Count("precalc"), 240, 1);
    EXPECT_EQ(manager->log.Count("play"), 0);
    EXPECT_EQ(manager->GetTime(), 0.0f);
    EXPECT_TRUE(Phys(0).CheckFlags(CVehicle::eFlag_AI));
    EXPECT_FALSE(Phys(0).CheckFlags(CVehicle::eFlag_Human));
    EXPECT_TRUE(Phys(0).m_oEngine.m_bAutomatic);
    manager->SetRace(nullptr);
    race.SetSettings(nullptr);
}

}  // namespace
}  // namespace VehicleManagerTest

namespace VehicleManagerTest {
namespace {

TEST_F(VehicleManagerSetup, EveryCheckPointOfASpeedChallengeGetsItsLine) {
    MakeRace(1);
    std::vector<float> distances;
    for (int i = 0; i < 20; ++i) distances.push_back(float((i * 7) % 20) * 10.0f);  // 20 check points, unsorted
    manager->ai->SetCheckPoints(distances.data(), 20);
    CAbsRaceSettings settings{};
    CAbsRace race;
    race.SetSettings(&settings);
    manager->SetRace(&race);
    manager->DrawSplineLines();
    EXPECT_TRUE(manager->graphics->lines.empty());  // not a speed challenge
    settings.m_bChallenge = settings.m_bCheckPointChallenge = true;
    manager->DrawSplineLines();
    ASSERT_EQ(manager->graphics->lines.size(), 20u);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(manager->graphics->lines[i], kLength - 190.0f + 10.0f * float(i));
    manager->SetRace(nullptr);
    race.SetSettings(nullptr);
}

}  // namespace
}  // namespace VehicleManagerTest

namespace VehicleManagerTest {
namespace {

TEST_F(VehicleManagerSetup, EveryStartGivesTheCarsTheirCareerValuesAndLaps) {
    MakeRace(2);
    for (int k = 0; k < 2; ++k) {
        cfgs[k].m_oGameParams.fTigerPointsMax = 2.0f + float(k);
        cfgs[k].m_oGameParams.fCarConditionStart = 70.0f;
        cfgs[k].m_oRaceResults.fBestLapTime = 50.0f;
    }
    TrackOnDisc(true);
    sRPG_GeneralPars general;
    ResetGeneralPars(general);
    CAbsRaceSettings settings{};
    settings.m_poRPGParameters = &general;
    settings.m_uiRaceKind = CAbsRaceSettings::kKindTutorial;
    CAbsRace race;
    race.SetSettings(&settings);
    manager->SetRace(&race);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        for (int k = 0; k < 2; ++k) {
            Play(k).m_sLap = Play(k).m_sMaxLap = 5;
            Play(k).m_fTigerPoints = 0.0f;
            Play(k).m_ucTigerState = 2;
        }
        ASSERT_TRUE(manager->InitVehicles(false));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Play(k).m_fTigerPoints, 2.0f + float(k));
            EXPECT_EQ(Play(k).m_fCarCondition, 70.0f);
            EXPECT_EQ(Play(k).m_ucTigerState, 0);
            EXPECT_EQ(Play(k).GetGeneralParams(), &general);
            EXPECT_EQ(Driver(k).m_pGameParams, &general);
            EXPECT_TRUE(Play(k).m_bCollisionResetsDraft);  // a tutorial
            EXPECT_FALSE(Play(k).IsTimeAttackMode());
            EXPECT_EQ(cfgs[k].m_oRaceResults.fBestLapTime, CQW_PlayComponent::kNoTime);
            // The grid stands behind the line: the first crossing starts lap 0, or the
            // car counts from it.
            EXPECT_EQ(Play(k).m_sLap, Play(k).m_sMaxLap);
            EXPECT_TRUE(Play(k).m_sLap == -1 || Play(k).m_sLap == 0) << Play(k).m_sLap;
        }
    }
    manager->SetRace(nullptr);
    race.SetSettings(nullptr);
}

// The career mode the settings carry reaches every car's play rules: Instant Action
// reports cunning overtakes, the tutorial resets the slipstream on a collision. Settings
// not made from a career keep their default mode (no career), with which only a race of
// the tutorial's kind follows the tutorial's rules.
TEST_F(VehicleManagerSetup, TheSettingsCareerModeReachesEveryCarsPlayRules) {
    constexpr int32_t kNotSet = -100;
    struct Row {
        int32_t mode;
        uint32_t kind;
        bool reportsCunning, collisionResetsDraft;
    };
    const Row rows[] = {
        {kNotSet, CAbsRaceSettings::kKindRace, false, false},
        {kNotSet, CAbsRaceSettings::kKindTutorial, false, true},
        {CQW_PlayComponent::kModeInstantAction, CAbsRaceSettings::kKindRace, true, false},
        {0, CAbsRaceSettings::kKindRace, false, false},  // a season race
        {CQW_PlayComponent::kModeTutorial, CAbsRaceSettings::kKindTutorial, false, true},
    };
    MakeRace(2);
    TrackOnDisc(true);
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.mode << " kind " << row.kind);
        CAbsRaceSettings settings{};
        if (row.mode != kNotSet) settings.m_iCareerMode = row.mode;
        settings.m_uiRaceKind = row.kind;
        CAbsRace race;
        race.SetSettings(&settings);
        manager->SetRace(&race);
        for (int k = 0; k < 2; ++k) {
            Play(k).m_bReportCunning = !row.reportsCunning;
            Play(k).m_bCollisionResetsDraft = !row.collisionResetsDraft;
        }
        ASSERT_TRUE(manager->InitVehicles(false));
        for (int k = 0; k < 2; ++k) {
            EXPECT_EQ(Play(k).m_bReportCunning, row.reportsCunning) << k;
            EXPECT_EQ(Play(k).m_bCollisionResetsDraft, row.collisionResetsDraft) << k;
        }
        manager->SetRace(nullptr);
        race.SetSettings(nullptr);
    }
}

TEST_F(VehicleManagerSetup, AGhostRaceLoadsTheSavedGhostForTheGhostCar) {
    MakeRace(1, 0.0f, 3);  // one racing car and a shown ghost
    // A saved lap, as another race's recorder wrote it: the input counts up every 5 steps.
    CQW_VehicleReplay recorder;
    unsigned char live[2][4] = {};
    GameLibTest::SetUpGhostRecorder(recorder, live[0], live[1]);
    recorder.StartReplayRecord(true, 0);
    constexpr int kSteps = 300;
    for (int step = 0; step < kSteps; ++step) {
        const int value = step / 5 + 1;
        std::memcpy(live[0], &value, 4);
        recorder.ReplayUpdate();
    }
    GameLibTest::MemoryGhost saved;
    saved.data.assign(CQW_Replay::kGhostRecordSize, 0);
    ASSERT_EQ(recorder.GetGhostData(saved.data.data(), 0), 1);
    saved.bestTime = 58.0f;
    GameLibTest::MemoryGhostStore store;
    store.loaded = &saved;
    manager->SetGhostStore(&store);
    cfgs[1].m_fGhostBestLapTime = 61.0f;
    cfgs[1].m_afGhostSplitTimes[0] = 20.0f;
    cfgs[1].m_afGhostSplitTimes[1] = 40.0f;
    TrackOnDisc(true);
    ASSERT_TRUE(manager->InitVehicles(false));

    EXPECT_TRUE(Phys(1).CheckFlags(CVehicle::eFlag_Human));
    EXPECT_TRUE(Phys(1).CheckFlags(CVehicle::eFlag_Ghost));
    EXPECT_EQ(cfgs[1].m_fGhostBestLapTime, 0.0f);
    EXPECT_EQ(cfgs[1].m_afGhostSplitTimes[0], 0.0f);
    EXPECT_EQ(cfgs[1].m_afGhostSplitTimes[1], 0.0f);
    EXPECT_FALSE(Phys(1).IsEnabled());  // until the first lap ends

    // The first lap ends: the ghost car drives the saved lap from the line.
    Play(0).m_ucLapDone = 1;
    manager->GhostUpdate();
    ASSERT_EQ(manager->GetGhostMode(), 4);
    EXPECT_EQ(manager->GetGhostLapTimes(nullptr), 58.0f);
    for (int step = 0; step < kSteps; ++step) {
        ASSERT_EQ(manager->ProcessInput(true), 1);
        int value = 0;
        std::memcpy(&value, Phys(1).GetInput(), 4);
        ASSERT_EQ(value, step / 5 + 1) << step;
    }
    manager->SetGhostStore(nullptr);
}

}  // namespace
}  // namespace VehicleManagerTest
