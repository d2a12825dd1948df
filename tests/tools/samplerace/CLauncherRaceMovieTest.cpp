// The sample race tool's race waits for its race main movie to start it, as the flow's race state
// will have it; a race whose movie cannot open (no player, or a disc without the movie)
// is started by the tool itself, and says so; in the sample menu's player the movie
// plays under the menu and stays when the menu closes. The sample disc's movie is the
// starting grid: the cars stand while the cameras fly along the grid and the lights come
// on, the race starts with the green lamp, and the replay, recorded from the grid, plays
// the race back the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Launcher/CLauncher.h"
#include "tools/samplerace/CLauncherRace.h"
#include "tools/samplerace/CLauncherRaceEvent.h"
#include "tools/samplerace/CSampleMenuView.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "Platform/Host/Clock.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/SettingsScope.h"

namespace {

TEST(LauncherRaceMovie, TheRaceWaitsForItsMovieOrStartsWithoutOne) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    GameLibTest::DiscScope disc("disc");
    const uint64_t retraces = Host::RetraceCount();
    Host::SetRetraceCount(0);
    {
        TestSupport::LogCapture capture;
        CLauncherRaceEvent road;
        ASSERT_TRUE(road.Load(nullptr, false, false));
        EXPECT_FALSE(road.GetRace()->IsRaceStarted());
        road.OpenRaceMovie(nullptr);
        EXPECT_TRUE(road.GetRace()->IsRaceStarted());
        EXPECT_NE(capture.Text().find("no race main movie \"" + std::string(CLauncherRaceEvent::RACE_MAIN_MOVIE) +
                                      "\"; the race starts without it"),
                  std::string::npos);
        // Once started, nothing starts it again.
        road.OpenRaceMovie(nullptr);
        road.Unload();
    }
    Host::SetRetraceCount(retraces);
}

// In the sample menu's player, on the sample disc: the race main movie starts the race
// and is drawn under the menu (the menu's screens lie on the top layer, the movie on its
// own layer 2, before them in the play list), and closing the menu leaves the race's
// movie playing.
// The menu player's settings the sample menu sets as the application will (the screen's
// geometry, the pools) and the pad-notice switch the race main view turns, put back.
class PlayerSettingsScope {
public:
    PlayerSettingsScope()
        : m_pools{CQW_ZPlayerCfg::s_uiPlacedObj,           CQW_ZPlayerCfg::s_uiNavigationObj,
                  CQW_ZPlayerCfg::s_uiExtraPlacedObj,      CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                  CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                  CQW_ZPlayerCfg::s_uiStatic,              CQW_ZPlayerCfg::s_uiDynamic},
          m_sizes{CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize, CQW_ZPlayerCfg::s_vInverseLogicalSize,
                  CQW_ZPlayerCfg::s_vSizeRatio},
          m_notice(CQW_ZPlayerCfg::s_bPadNotificationEnabled) {}
    ~PlayerSettingsScope() {
        CQW_ZPlayerCfg::s_uiPlacedObj = m_pools[0];
        CQW_ZPlayerCfg::s_uiNavigationObj = m_pools[1];
        CQW_ZPlayerCfg::s_uiExtraPlacedObj = m_pools[2];
        CQW_ZPlayerCfg::s_uiExtraNavigationObj = m_pools[3];
        CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = m_pools[4];
        CQW_ZPlayerCfg::s_uiSemistatic = m_pools[5];
        CQW_ZPlayerCfg::s_uiStatic = m_pools[6];
        CQW_ZPlayerCfg::s_uiDynamic = m_pools[7];
        CQW_ZPlayerCfg::s_vScreenSize = m_sizes[0];
        CQW_ZPlayerCfg::s_vLogicalSize = m_sizes[1];
        CQW_ZPlayerCfg::s_vInverseLogicalSize = m_sizes[2];
        CQW_ZPlayerCfg::s_vSizeRatio = m_sizes[3];
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_notice;
    }

private:
    decltype(CQW_ZPlayerCfg::s_uiPlacedObj) m_pools[8];
    NOX::GVector2 m_sizes[4];
    decltype(CQW_ZPlayerCfg::s_bPadNotificationEnabled) m_notice;
};

TEST(LauncherRaceMovie, TheRaceMainMoviePlaysUnderTheMenuAndOutlivesIt) {
    PlayerSettingsScope playerSettings;
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    settings->discDir = "disc";
    EngineTest::Scope scope;
    CLauncher launcher;
    ASSERT_EQ(launcher.Initialize(), 1);
    {
        CLauncherRace race;
        CSampleMenuView menu;
        ASSERT_TRUE(race.Load(launcher.GetEngine(), -1, false));
        ASSERT_FALSE(race.GetRace().GetRace()->IsRaceStarted());
        ASSERT_TRUE(menu.Load(launcher.GetEngine()));
        race.OpenRaceMovie(menu.GetPlayer());
        // The grid's view has the race; it starts it later.
        EXPECT_FALSE(race.GetRace().GetRace()->IsRaceStarted());
        CQW_ZFlashFile* first = menu.GetPlayer()->GetFirstFile();
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->GetName(), CLauncherRaceEvent::RACE_MAIN_MOVIE);
        EXPECT_NE(dynamic_cast<CQW_ZVGOStartingGrid*>(first->GetView()), nullptr);
        EXPECT_EQ(first->GetLayer(), CQW_ZFlashFile::eLAYER_2);
        ASSERT_NE(first->GetNext(), nullptr);
        EXPECT_STREQ(first->GetNext()->GetName(), CSampleMenuView::MENU_MOVIE);
        EXPECT_EQ(first->GetNext()->GetLayer(), CQW_ZFlashFile::eLAYER_3);
        EXPECT_TRUE(menu.IsMenuShown());
        menu.UnloadMenu();
        EXPECT_FALSE(menu.IsMenuShown());
        ASSERT_NE(menu.GetPlayer()->GetFirstFile(), nullptr);
        EXPECT_STREQ(menu.GetPlayer()->GetFirstFile()->GetName(), CLauncherRaceEvent::RACE_MAIN_MOVIE);
        EXPECT_EQ(menu.GetPlayer()->GetFirstFile()->GetNext(), nullptr);
        // As the tool ends: the player with the race's movie, then the race.
        menu.Unload();
        race.Unload();
    }
    launcher.Destroy();
}

// The tool's frames as CLauncherBehaviour runs them without the sample menu: two
// steps of the race, then the player's frame of 1/30 s, two retraces apart. Car 0's
// place after every step of the race, from its load to its end.
struct GridRun {
    std::vector<NOX::GVector3> places;
    int startStep = -1;  // the steps run before the green lamp started the race
    bool greenBefore = false;
    bool greenAtStart = false;
    std::vector<uint64_t> raceHashes, replayHashes;
    std::string log;
};

GridRun RaceFromTheGrid() {
    GridRun out;
    PlayerSettingsScope playerSettings;
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    settings->discDir = "disc";
    EngineTest::Scope scope;
    const uint64_t retraces = Host::RetraceCount();
    Host::SetRetraceCount(0);
    CLauncher launcher;
    if (launcher.Initialize() != 1) {
        ADD_FAILURE() << "no launcher";
        return out;
    }
    {
        TestSupport::LogCapture capture;
        CLauncherRace race;
        CSampleMenuView menu;
        if (race.Load(launcher.GetEngine(), -1, false) && menu.Load(launcher.GetEngine(), false)) {
            race.OpenRaceMovie(menu.GetPlayer());
            CQW_ZFlashFile* movie = menu.GetPlayer()->GetFirstFile();
            const CQW_ZVGOStartingGrid* grid = movie ? dynamic_cast<CQW_ZVGOStartingGrid*>(movie->GetView()) : nullptr;
            EXPECT_NE(grid, nullptr);
            CLauncherRaceEvent& road = race.GetRace();
            const CQW_PhysicsComponent& car0 = *road.GetRace()->GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent();
            const auto green = [&grid] {
                const CQW_ZPlacedObj* lamp =
                    grid ? grid->GetLight(CQW_ZVGOStartingGrid::kLights - 1).GetCallbackObj() : nullptr;
                return lamp && lamp->IsVisible();
            };
            out.places.push_back(car0.m_vPosition);
            for (int frame = 0; frame < 60 * 300 && !road.IsDone(); ++frame) {
                for (int n = 0; n < 2; ++n) {
                    road.Step();
                    if (road.GetPhase() == CLauncherRaceEvent::ePhase_Race) out.places.push_back(car0.m_vPosition);
                }
                Host::SetRetraceCount(Host::RetraceCount() + 2);
                const bool before = road.GetRace()->IsRaceStarted();
                if (!before) out.greenBefore = out.greenBefore || green();
                menu.Update(1.0f / 30.0f);
                if (!before && road.GetRace()->IsRaceStarted()) {
                    out.startStep = static_cast<int>(out.places.size()) - 1;
                    out.greenAtStart = green();
                }
            }
            EXPECT_TRUE(road.IsDone());
            out.raceHashes = road.GetRaceHashes();
            out.replayHashes = road.GetReplayHashes();
        } else {
            ADD_FAILURE() << "no race or no player";
        }
        out.log = capture.Text();
        menu.Unload();
        race.Unload();
    }
    launcher.Destroy();
    Host::SetRetraceCount(retraces);
    return out;
}

// The cars stand while the cameras fly and the lights come on; the race starts in the
// player's frame that shows the green lamp, not before, and car 0 drives off from the
// race's next step on. The replay, whose recording the grid started afresh as the lights
// came on, plays the race back the same; a second run is the same run.
TEST(LauncherRaceMovie, TheGridStartsTheRaceWithItsGreenLampAndTheReplayPlaysItBackFromTheGrid) {
    const GridRun run = RaceFromTheGrid();
    ASSERT_GT(run.startStep, 0);
    ASSERT_GT(run.places.size(), static_cast<size_t>(run.startStep) + 240);
    EXPECT_FALSE(run.greenBefore);
    EXPECT_TRUE(run.greenAtStart);
    EXPECT_NE(run.log.find("the race starts after " + std::to_string(run.startStep) + " steps"), std::string::npos);
    // Along the ground: on the grid the car only settles on its springs.
    const auto moved = [](const NOX::GVector3& a, const NOX::GVector3& b) {
        return std::hypot(static_cast<double>(a.x - b.x), static_cast<double>(a.z - b.z));
    };
    const NOX::GVector3 slot = run.places[0];
    double most = 0.0;
    for (int step = 1; step <= run.startStep; ++step) most = std::max(most, moved(run.places[step], slot));
    const double first = moved(run.places[run.startStep + 1], run.places[run.startStep]);
    EXPECT_EQ(most, 0.0) << "the cars wait on the grid";
    EXPECT_GT(first, 0.0) << "the race's first step";
    // Four seconds into the race car 0 is well on its way.
    EXPECT_GT((run.places[run.startStep + 240] - slot).Length(), 10.0f);
    EXPECT_FALSE(run.raceHashes.empty());
    EXPECT_EQ(run.raceHashes, run.replayHashes);
    EXPECT_NE(run.log.find("the race main movie \"" + std::string(CLauncherRaceEvent::RACE_MAIN_MOVIE) +
                           "\" opened; it starts the race"),
              std::string::npos);
    EXPECT_NE(run.log.find("the race and replay hashes are equal"), std::string::npos);

    const GridRun again = RaceFromTheGrid();
    EXPECT_EQ(again.startStep, run.startStep);
    ASSERT_EQ(again.places.size(), run.places.size());
    for (size_t i = 0; i < run.places.size(); ++i) {
        const NOX::GVector3 d = again.places[i] - run.places[i];
        ASSERT_TRUE(d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) << "step " << i;
    }
    EXPECT_EQ(again.raceHashes, run.raceHashes);
}

}  // namespace
