// The launcher's race waits for its race main movie to start it, as the flow's race state
// will have it; a race whose movie cannot open (no player, or a disc without the movie)
// is started by the launcher itself, and says so; in the sample menu's player the movie
// plays under the menu and stays when the menu closes.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CRace.h"
#include "Launcher/CLauncher.h"
#include "Launcher/CLauncherRace.h"
#include "Launcher/CLauncherRaceEvent.h"
#include "Launcher/CSampleMenuView.h"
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
        EXPECT_NE(capture.Text().find("no race main movie \"Menu\\GO_StopStart.vxf\"; the race starts without it"),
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
        EXPECT_TRUE(race.GetRace().GetRace()->IsRaceStarted());
        CQW_ZFlashFile* first = menu.GetPlayer()->GetFirstFile();
        ASSERT_NE(first, nullptr);
        EXPECT_STREQ(first->GetName(), CLauncherRaceEvent::RACE_MAIN_MOVIE);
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
        // As the launcher ends: the player with the race's movie, then the race.
        menu.Unload();
        race.Unload();
    }
    launcher.Destroy();
}

}  // namespace
