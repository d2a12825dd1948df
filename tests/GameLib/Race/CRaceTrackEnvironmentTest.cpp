// The track's sound environment on the sample disc's oval: the race follows the
// "Environment" cell of the guidance spline under the car the first camera follows and
// hands a change to the race sound manager once; a split-screen race keeps its own.
#include <gtest/gtest.h>

#include <cstring>

#include "CameraLib/CCameraMng.h"
#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Platform/Host/Clock.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/SettingsScope.h"

namespace RaceTest {
namespace {

class TrackEnvironment : public ::testing::Test {
protected:
    TrackEnvironment() : disc(RR_SAMPLE_DISC), cameras(false), retraces(Host::RetraceCount()) {
        settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(0);
        GameWorldTest::RegisterWorldClasses();
        raceSettings.m_iNumLaps = 3;
        raceSettings.m_fTimeLimit = -1.0f;
        raceSettings.m_fFinishTimeout = -1.0f;
        raceSettings.m_iStartMode = CAbsRaceSettings::kStartStanding;
        raceSettings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
        raceSettings.m_iDifficulty = 1;
        std::strcpy(raceSettings.m_szTrackFile, "Data\\Tracks\\Oval\\Oval.dat");
    }
    ~TrackEnvironment() override {
        if (chase) {
            if (race) race->RemoveCameraMng(chase);
            chase->Deattach();
            CCameraMng::ReleaseCameraMng(chase);
        }
        if (race) race->Release();
        CQW_SoundManager::ReleaseManager();
        Host::SetRetraceCount(retraces);
    }
    // Two cars of the sample disc's test car; bit i of humans makes car i a player's.
    void Start(unsigned int humans) {
        raceSettings.m_iNumVehicles = 2;
        for (int i = 0; i < 2; ++i) {
            std::strcpy(cfgs[i].m_szModelFile, "Data\\Cars\\TestCar\\TestCar.bin");
            std::strcpy(cfgs[i].m_szCarName, "TestCar");
            std::strcpy(cfgs[i].m_szCarFolder, "TestCar");
            records[i].m_fBestLapTime = records[i].m_fKeptBestLapTime = SCompetitorRaceData::kNoTime;
            cfgs[i].m_poRaceData = &records[i];
            cfgs[i].m_uiFlags = (humans >> i) & 1u ? CVehicleCfg::kFlagHuman : 0;
            cfgs[i].m_iGraphicsIndex = -1;
            raceSettings.m_apVehicleCfg[i] = &cfgs[i];
        }
        race = static_cast<CRace*>(::CreateRace());
        ASSERT_TRUE(race->Create(&raceSettings, nullptr, nullptr));
        ASSERT_TRUE(race->Load());
        // The first camera follows car 0.
        chase = CCameraMng::GetCameraMng(false, 0, nullptr, nullptr);
        ASSERT_NE(chase, nullptr);
        chase->SetViewport(640.0f, 480.0f, 0.0f, 0.0f);
        chase->SetTarget(race->GetBaseVehicleMng()->GetVehicle(0)->GetCameraComponent(), false);
        ASSERT_TRUE(race->AddCameraMng(chase));
        chase->Init();
        race->Init();
        race->BeforeStartRace(true);
        race->StartRace();
        Frames(10);
        ASSERT_NE(CQW_SoundManager::s_poSoundManager, nullptr);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) race->Frame(CAbsRace::s_fFrameTime);
    }
    // Marks every node of the oval's guidance spline enclosed (bit 1) or open, keeping
    // the other bits the AI manager put there.
    void Enclose(bool on) {
        CQW_AIManager* ai = race->GetBaseVehicleMng()->GetAIManager();
        ASSERT_NE(ai, nullptr);
        CQW_HermiteCurveGraph* graph = ai->GetGraph();
        ASSERT_NE(graph, nullptr);
        const int cell = graph->GetDictionary().GetIndexOfName("Environment");
        ASSERT_GE(cell, 0);
        for (int n = 0; n < graph->GetNumberOfNodes(); ++n) {
            CQW_CurveNodeData* data = graph->GetNode(n)->GetData().GetCell(cell);
            ASSERT_NE(data, nullptr);
            data->SetInt32(on ? (data->GetSafeInt32() | 1) : (data->GetSafeInt32() & ~1));
        }
    }
    static int Tunnel() { return CQW_SoundManager::s_poSoundManager->GetTunnelState(); }

    TestSupport::SettingsScope settings;
    GameLibTest::DiscScope disc;
    CarTest::GlobalsScope globals;
    CameraScope cameras;
    uint64_t retraces;
    CAbsRaceSettings raceSettings{};
    CVehicleCfg cfgs[2]{};
    SCompetitorRaceData records[2]{};
    CRace* race = nullptr;
    CCameraMng* chase = nullptr;
};

TEST_F(TrackEnvironment, AChangeReachesTheSoundManagerOnce) {
    Start(0x1);
    EXPECT_EQ(race->GetSoundEnvironment(), 0);
    EXPECT_EQ(Tunnel(), 0);
    Enclose(true);
    Frames(1);
    EXPECT_EQ(race->GetSoundEnvironment(), 1);
    EXPECT_EQ(Tunnel(), 1);
    // Nothing is handed again while the environment stays: a value put in the manager's
    // place stands.
    CQW_SoundManager::s_poSoundManager->SetTunnelState(7);
    Frames(30);
    EXPECT_EQ(Tunnel(), 7);
    Enclose(false);
    Frames(1);
    EXPECT_EQ(race->GetSoundEnvironment(), 0);
    EXPECT_EQ(Tunnel(), 0);
}

TEST_F(TrackEnvironment, TwoPlayersDoNotFollowIt) {
    Start(0x3);
    Enclose(true);
    Frames(30);
    EXPECT_EQ(race->GetSoundEnvironment(), 0);
    EXPECT_EQ(Tunnel(), 0);
}

}  // namespace
}  // namespace RaceTest
