// Loading the sample disc's oval into the game's race: the files in the race's order
// (record, track world, glows, scene file, spline and samples, camera settings, grid
// curve; the collision map when the cars are first put on the track), the names handed
// to their owners, and the record and scene files that are missing, empty or name paths
// that do not fit or leave the disc.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CameraLib/CCameraItem.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SpeedInfoWriter.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/CarGraphics/CQW_DrawableLine.h"
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/CarGraphics/IQW_SelectedRaceGuide.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Race/CameraScope.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/RecordingFileSystem.h"
#include "fuzz/FuzzParts.h"
#include "IOLib/CFileWrapper.h"

namespace RaceTest {
namespace {

constexpr const char* kTrack = "Data\\Tracks\\Oval\\Oval.dat";

class RaceLoad : public ::testing::Test {
protected:
    // The game's plain files are opened through the recording file system too.
    RaceLoad() : disc(RR_SAMPLE_DISC), cameras(false), plainFiles(CFileWrapper::GetDefaultFileSystem()), files(plainFiles) {
        CFileWrapper::SetDefaultFileSystem(&files);
        GameWorldTest::RegisterWorldClasses();
        settings.m_iNumLaps = 3;
        settings.m_fTimeLimit = -1.0f;
        settings.m_fFinishTimeout = -1.0f;
        settings.m_iStartMode = CAbsRaceSettings::kStartStanding;
        settings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
        settings.m_iDifficulty = 1;
        std::strcpy(settings.m_szTrackFile, kTrack);
        Cars(2, 0);
    }
    ~RaceLoad() override {
        if (race) race->Release();
        CQW_SoundManager::ReleaseManager();
        CFileWrapper::SetDefaultFileSystem(plainFiles);
    }
    // count cars of the sample disc's test car; bit i of humans makes car i a player's.
    void Cars(int count, unsigned int humans) {
        settings.m_iNumVehicles = count;
        for (int i = 0; i < count; ++i) {
            cfgs[i] = CVehicleCfg();
            records[i] = SCompetitorRaceData();
            std::strcpy(cfgs[i].m_szModelFile, "Data\\Cars\\TestCar\\TestCar.bin");
            std::strcpy(cfgs[i].m_szCarName, i == 0 ? "TestCar" : "Other");
            std::strcpy(cfgs[i].m_szCarFolder, "TestCar");
            cfgs[i].m_poRaceData = &records[i];
            cfgs[i].m_uiFlags = (humans >> i) & 1u ? CVehicleCfg::kFlagHuman : 0;
            cfgs[i].m_iGraphicsIndex = -1;
            settings.m_apVehicleCfg[i] = &cfgs[i];
        }
    }
    CRace& Make() {
        race = static_cast<CRace*>(::CreateRace());
        EXPECT_TRUE(race->Create(&settings, nullptr, nullptr));
        return *race;
    }

    GameLibTest::DiscScope disc;
    CarTest::GlobalsScope globals;
    CameraScope cameras;
    NOX::IFileSystem* plainFiles;
    TestSupport::RecordingFileSystem files;
    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[CAbsRaceSettings::kMaxVehicles]{};
    SCompetitorRaceData records[CAbsRaceSettings::kMaxVehicles]{};
    CRace* race = nullptr;
};

TEST_F(RaceLoad, TheOvalsFilesInTheRacesOrder) {
    CRace& r = Make();
    ASSERT_TRUE(r.Load());
    EXPECT_TRUE(r.IsLoaded());
    const char* const order[] = {"Oval.dat", "Oval.xge", "Oval.bin", "Oval.glw", "Oval.scn", "Oval.spl",
                                 "Oval.buf", "Cameras.bml", "OvalGrid.spl"};
    int last = -1;
    for (const char* name : order) {
        const int at = files.FirstOpen(name);
        EXPECT_GT(at, last) << name;
        last = at;
    }
    EXPECT_EQ(files.FirstOpen("CamerasSplit.bml"), -1);
    // The collision map is the obstacle manager's, which opens it when the cars are
    // first put on the track.
    EXPECT_STREQ(r.GetBaseVehicleMng()->GetObstacleManager()->GetTrackName(), "Data\\Tracks\\Oval\\Oval.adj");
    EXPECT_STREQ(r.GetTrackFiles().szSpline, "Data\\Tracks\\Oval\\Oval.spl");
    EXPECT_STREQ(r.GetTrackFiles().szFolder, "Data\\Tracks\\Oval");
    EXPECT_EQ(files.FirstOpen("Oval.adj"), -1);
    r.Init();
    EXPECT_GT(files.FirstOpen("Oval.adj"), last);
    ASSERT_NE(r.GetGridSpline(), nullptr);
    EXPECT_GE(r.GetGridSpline()->GetNumberOfNodes(), 2);
    // The oval's sounds: its environment script and the ambient album's song 1.
    EXPECT_STREQ(r.GetTrackDescription().szEnvSoundScript, "Sfx\\Oval\\Environment.dat");
    EXPECT_EQ(r.GetTrackDescription().iAmbienceSong, 1);
    EXPECT_FALSE(r.Load());  // once
}

// A challenge that keeps the car near the guide line draws the line over the lap, sized
// by the selected career race. Once the cars are on the track the world draws the ribbon
// untested and never the check points' lines.
TEST_F(RaceLoad, AGuideLineChallengeDrawsTheRibbonOverTheLap) {
    struct Guide : IQW_SelectedRaceGuide {
        Guide() : saved(GetAppInstance()) { SetAppInstance(this); }
        ~Guide() override { SetAppInstance(saved); }
        bool GetGuideSpline(float& width, float& height) const override {
            width = 0.2f;
            height = 0.06f;
            return true;
        }
        IQW_SelectedRaceGuide* saved;
    } guide;
    for (bool challenge : {false, true}) {
        SCOPED_TRACE(challenge);
        settings.m_bChallenge = settings.m_bSplineDistanceChallenge = challenge;
        CRace& r = Make();
        ASSERT_TRUE(r.Load());
        CQW_GraphicsManager* graphics = r.GetBaseVehicleMng()->GetGraphicsManager();
        const NOX::CQW_DrawableSpline* ribbon = graphics->GetDrawSpline();
        EXPECT_EQ(ribbon != nullptr, challenge);
        if (ribbon) {
            // A lap of samples closed on its first pair.
            EXPECT_EQ(ribbon->GetNumSamples(), r.GetBaseVehicleMng()->GetAIManager()->GetNumSplineInfo() + 1);
            EXPECT_EQ(ribbon->GetColor().a, 128);
        }
        r.Init();
        ASSERT_NE(graphics->GetDrawLine(), nullptr);
        const NOX::sFastRenderDynModels& lists = r.GetWorld()->GetFastRenderDynModels();
        int marked = 0;
        for (unsigned long i = 0; i < lists.m_aModels.size(); ++i) {
            if (ribbon && lists.m_aModels[i] == ribbon) {
                EXPECT_EQ(lists.m_aModelFlags[i], 8);
                ++marked;
            }
            if (lists.m_aModels[i] == graphics->GetDrawLine()) {
                EXPECT_EQ(lists.m_aModelFlags[i], 16);
                ++marked;
            }
        }
        EXPECT_EQ(marked, challenge ? 2 : 1);
        race->Release();
        race = nullptr;
        CQW_SoundManager::ReleaseManager();
    }
}

TEST_F(RaceLoad, TwoPlayersReadTheSplitScreensCameraSettings) {
    Cars(2, 0x3);
    ASSERT_TRUE(Make().Load());
    EXPECT_GT(files.FirstOpen("CamerasSplit.bml"), files.FirstOpen("Oval.buf"));
    EXPECT_EQ(CCameraItem::m_iNumCameraIndex, 3);
}

TEST_F(RaceLoad, ARecordWithoutAGridCurveLeavesNone) {
    files.Put(kTrack, "TXT1szMap\tData\\Tracks\\Oval\\Oval.bin\nEndStruct\n");
    CRace& r = Make();
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(files.FirstOpen("OvalGrid.spl"), -1);
    EXPECT_EQ(r.GetGridSpline(), nullptr);
    EXPECT_EQ(r.GetTrackDescription().szGridSpline[0], '\0');
    EXPECT_EQ(r.GetTrackDescription().iAmbienceSong, -1);
}

// Without the scene file both names are empty: the map and the spline fail in their
// owners, and the race does not step.
TEST_F(RaceLoad, WithoutTheSceneFileTheRaceDoesNotStep) {
    files.Hide("Data\\Tracks\\Oval\\Oval.scn");
    CRace& r = Make();
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(r.GetTrackFiles().szAdjacency[0], '\0');
    EXPECT_EQ(r.GetTrackFiles().szSpline[0], '\0');
    EXPECT_EQ(r.GetBaseVehicleMng()->GetAIManager()->GetSplineInfo(), nullptr);
    r.Init();
    r.StartRace();
    CQW_PhysicsComponent& car = *r.GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent();
    const NOX::GVector3 at = car.m_vPosition;
    for (int s = 0; s < 10; ++s) r.Frame(1.0f / 60.0f);
    EXPECT_EQ(car.m_vPosition, at);
    EXPECT_EQ(r.GetBaseVehicleMng()->GetTime(), 0.0f);
}

// The record's map has no value before reading: an unreadable record, or one without a
// map, loads nothing.
TEST_F(RaceLoad, ARecordThatGivesNoMapLoadsNothing) {
    const char* const records[] = {nullptr, "TXT1szGridSpline\tData\\Tracks\\Oval\\OvalGrid.spl\nEndStruct\n",
                                   "TXT1szMap\t\nEndStruct\n", "garbage"};
    for (const char* record : records) {
        SCOPED_TRACE(record ? record : "(missing)");
        if (record) files.Put(kTrack, record);
        else files.Hide(kTrack);
        CRace& r = Make();
        EXPECT_FALSE(r.Load());
        EXPECT_FALSE(r.IsLoaded());
        EXPECT_EQ(files.FirstOpen("Oval.xge"), -1);
        race->Release();
        race = nullptr;
        files.opened.clear();
    }
}

// A map whose name leaves the disc's folder is refused by the file layer, though through
// ".." it names the disc's own oval: nothing of it is imported, nor the scene file
// beside it.
TEST_F(RaceLoad, AMapOutsideTheDiscImportsNothing) {
    const std::string disc = std::string(RR_SAMPLE_DISC);
    const std::string folder = disc.substr(disc.find_last_of("/\\") + 1);
    files.Put(kTrack, "TXT1szMap\t..\\" + folder + "\\Data\\Tracks\\Oval\\Oval.bin\nEndStruct\n");
    CRace& r = Make();
    ASSERT_TRUE(r.Load());
    EXPECT_EQ(r.GetWorld()->GetTrackArchiveWorld(), nullptr);
    EXPECT_EQ(r.GetBaseVehicleMng()->GetAIManager()->GetSplineInfo(), nullptr);
}

// "folder\value" that does not fit the race's 260 characters counts as missing, rather
// than as a name cut short.
TEST_F(RaceLoad, AJoinedPathThatDoesNotFitCountsAsMissing) {
    const std::string longName(250, 'a');
    files.Put("Data\\Tracks\\Oval\\Oval.scn", "[SceneDatabase]\nAdjFile=" + longName + "\nSplFile=Oval.spl\n");
    CRace::STrackFiles out;
    ASSERT_TRUE(CRace::ReadTrackScene("Data\\Tracks\\Oval\\Oval.bin", out));
    EXPECT_STREQ(out.szAdjacency, "");
    EXPECT_STREQ(out.szSpline, "Data\\Tracks\\Oval\\Oval.spl");
    EXPECT_STREQ(out.szScene, "Data\\Tracks\\Oval\\Oval.scn");
    // A map whose folder alone leaves no room for a name.
    const std::string deep = std::string(255, 'f') + "\\Oval.bin";
    EXPECT_FALSE(CRace::ReadTrackScene(deep.c_str(), out));
    EXPECT_STREQ(out.szAdjacency, "");
    EXPECT_FALSE(CRace::ReadTrackScene("", out));
}

// The drivers' speed profiles are named after the track's map: the base file
// "AIData\Oval.vel" in the oval's folder is looked for, then one a car; the car's file
// ("AIData\Oval_TestCar.vel") gives that car its speed at every sample, the other car
// keeps its own.
TEST_F(RaceLoad, TheCarsSpeedProfilesAreReadFromTheTracksAIDataFolder) {
    CRace& r = Make();
    ASSERT_TRUE(r.Load());
    const CQW_AIManager* ai = r.GetBaseVehicleMng()->GetAIManager();
    const int samples = ai->GetNumSplineInfo();
    ASSERT_GT(samples, 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(CQW_SpeedInfoWriter::Build(samples, {{"TestCar", std::vector<float>(samples, 17.5f), {}}}, bytes));
    files.Put("Data\\Tracks\\Oval\\AIData\\Oval_TestCar.vel", std::string(bytes.begin(), bytes.end()));
    r.Init();
    EXPECT_GE(files.FirstOpen("Data\\Tracks\\Oval\\AIData\\Oval.vel"), 0);
    EXPECT_GE(files.FirstOpen("Data\\Tracks\\Oval\\AIData\\Oval_Other.vel"), 0);
    const CQW_SplineInfo* info = ai->GetSplineInfo();
    int own = 0, other = 0;
    for (int k = 0; k < samples; ++k) {
        own += info[k].m_pfSpeeds[0] == 17.5f;
        other += info[k].m_pfSpeeds[1] == 17.5f;
    }
    EXPECT_EQ(own, samples);
    EXPECT_LT(other, samples);
}

std::string DiscFile(const char* name) {
    std::ifstream in(std::string(RR_SAMPLE_DISC) + "/Data/Tracks/Oval/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The seeds of the record-and-scene target: the oval's files as the track writer wrote
// them, the record without its grid curve, and a record without a map.
TEST(RaceLoadSeeds, TheTrackDescriptionTargetsSeeds) {
    const std::string record = DiscFile("Oval.dat"), scene = DiscFile("Oval.scn");
    ASSERT_FALSE(record.empty());
    ASSERT_FALSE(scene.empty());
    TestSupport::MatchSeed("track_description", "oval", FuzzParts::Join({record, scene}));
    TestSupport::MatchSeed("track_description", "no_grid",
                           FuzzParts::Join({"TXT1szMap\tData\\Tracks\\T\\T.bin\nEndStruct\n", scene}));
    TestSupport::MatchSeed("track_description", "no_map", FuzzParts::Join({"TXT1iAmbienceSong\t3\nEndStruct\n", ""}));
}

}  // namespace
}  // namespace RaceTest
