// The career hub from the sample disc: the completion over races the test lays out, the
// season's medal counts, the experience of the level (the top level has no next
// threshold), the "new" looks read from the career (the season's mark left for the season
// overview), the figures clear of the car preview and each beside its label in English and
// French, the description following the focus,
// a button's press showing the confirm prompt and reaching the flow, and B held back
// while the car preview still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVDriverOverview.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "tests/Main/Screens/Career/CareerRaces.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"
#include "tests/Main/Support/MovieLabels.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVDriverOverview Hub;

// The career's level thresholds, 100 i, served in place of the disc's.
std::string HundredsThresholds() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LevelTresholds>\n";
    for (int i = 0; i < CQW_RPG_System::kNLevelTresholds; ++i) xml += "  <XP>" + std::to_string(100 * i) + "</XP>\n";
    return xml + "</LevelTresholds>\n";
}

class DriverOverview : public CareerScreenRig {
protected:
    // The rig over the disc's races, or over these.
    void Start(const std::vector<SFixtureRace>& races = {}) {
        if (!races.empty()) Serve("DATA\\Races.xml", CareerRacesXml(races));
        StartRig();
        flow.AddTransition("screen", "PCBTN_back", "after");
        flow.AddTransition("screen", "BTN_gear_new", "after");
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
        dynasty = career->GetDynastyMode();
    }
    void Open() {
        ASSERT_NE(view = OpenScreen<Hub>("Menu\\driver_overview.vxf"), nullptr);
        Step(2);
    }
    std::string Shown(const char* name) { return TextOf(Find(movie, name)); }
    CQW_RPG_Race* Race(int mode, int season, int championship, int event) {
        return mode == 0 ? dynasty->GetRaceByModeAndEventId(0, season, championship, 0, 0, event)
                         : dynasty->GetRaceByModeAndEventId(1, 0, 0, championship, 0, event);
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    Hub* view = nullptr;
};

TEST(DriverOverviewCompletion, TermsWithoutRacesCountNothing) {
    const struct {
        int won, challenges, medalled, races, percent;
    } cases[] = {
        {1, 2, 2, 4, 50}, {2, 2, 4, 4, 100}, {0, 2, 0, 4, 0}, {0, 0, 2, 4, 36},
        {1, 2, 0, 0, 13}, {0, 0, 0, 0, 0},   {1, 3, 1, 3, 33},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Hub::CompletionPercent(c.won, c.challenges, c.medalled, c.races), c.percent)
            << c.won << "/" << c.challenges << " " << c.medalled << "/" << c.races;
}

TEST_F(DriverOverview, CompletionOverTheCareersRaces) {
    const std::vector<SFixtureRace> withChallenges = {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 3, 5}, {1, 0, 0}, {1, 0, 3}};
    const std::vector<SFixtureRace> seasonOnly = {{0, 0, 0}, {0, 0, 0}, {0, 1, 1}, {0, 3, 5}};
    const struct {
        const std::vector<SFixtureRace>* races;
        int medalled, won;
        const char* shown;
    } cases[] = {
        {&withChallenges, 2, 1, "50%"},
        {&withChallenges, 4, 2, "100%"},
        {&withChallenges, 0, 0, "0%"},
        {&seasonOnly, 2, 0, "36%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        Start(*c.races);
        const int seasonRaces[4][2] = {{0, 0}, {0, 0}, {1, 1}, {3, 5}};  // season, championship
        int medalled = 0;
        for (const auto& sc : seasonRaces) {
            const int event = medalled == 1 ? 1 : 0;
            CQW_RPG_Race* race = Race(0, sc[0], sc[1], event);
            ASSERT_NE(race, nullptr);
            if (medalled++ < c.medalled) driver->AddMedaledRace(race->GetId());
        }
        for (int w = 0; w < c.won; ++w) driver->AddWonRace(Race(1, 0, w == 0 ? 0 : 3, 0)->GetId());
        Open();
        EXPECT_EQ(Shown("TXT_info1"), c.shown);
        TearDown();
    }
}

TEST_F(DriverOverview, MedalsOfTheCurrentSeasonOnly) {
    Start({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0, 1, 0}});
    dynasty->SetCurSeasonType(0);
    const int positions[] = {0, 0, 1, 2};  // the fifth race is never run (99)
    for (int i = 0; i < 4; ++i) driver->SetBestPos(i, positions[i]);
    driver->SetBestPos(5, 0);  // a gold in another season
    ASSERT_EQ(driver->GetBestPos(4), CQW_RPG_Driver::kNoPosition);
    Open();
    EXPECT_EQ(Shown("TXT_info4"), "2");
    EXPECT_EQ(Shown("TXT_info5"), "1");
    EXPECT_EQ(Shown("TXT_info6"), "1");
}

// The figures stand clear of the car preview, which the game draws in the middle of the
// screen (about stage x 220 to 550, y 140 to 400): right of the buttons (which end at
// x 300) and above the description (y 340) nothing of the movie is drawn there, nor in
// the band above it where the car maker's logo stands while the car loads (about x 425 to
// 490, y 40 to 75); the figures show in their rows under the description.
TEST_F(DriverOverview, FiguresStandClearOfTheCarPreview) {
    withDevice = true;
    Start();
    Open();
    ASSERT_FALSE(Shown("TXT_info1").empty());
    const std::vector<u8> frame = DrawnFrame(), black = ShownColour(0, 0, 0);
    const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y, top = 14.0f * ratio - 45.0f;
    auto row = [&](float y) { return static_cast<int>((y - top) * ratio); };
    auto column = [](float x) { return static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x); };
    for (int y = row(140.0f); y < row(336.0f); ++y)
        for (int x = column(305.0f); x < column(550.0f); ++x)
            ASSERT_EQ(PixelAt(frame, x, y), black) << x << " " << y;
    for (int y = row(44.0f); y < row(140.0f); ++y)
        for (int x = column(420.0f); x < column(495.0f); ++x)
            ASSERT_EQ(PixelAt(frame, x, y), black) << x << " " << y;
    int figures = 0;
    for (int y = row(366.0f); y < row(426.0f); ++y)
        for (int x = column(40.0f); x < column(620.0f); ++x) figures += PixelAt(frame, x, y) != black;
    EXPECT_GT(figures, 0);
}

// Each figure has its label on its row, just left of it, in the player's language: the
// hub showed seven bare numbers ("0%", "0", "100", ...) that a player could not tell apart.
TEST_F(DriverOverview, EachFigureStandsBesideItsLabelInThePlayersLanguage) {
    const std::string saved = CEnFile::GetLanguageDirectory();
    const struct {
        const char* directory;
        std::vector<std::pair<const char*, const char*>> labels;  // figure, label
    } cases[] = {
        {"USEnglish",
         {{"TXT_info1", "Completion"},
          {"TXT_info2", "Level XP"},
          {"TXT_info3", "Next level"},
          {"TXT_total", "Total XP"},
          {"TXT_info4", "Gold"},
          {"TXT_info5", "Silver"},
          {"TXT_info6", "Bronze"}}},
        {"USFrench",
         {{"TXT_info1", "Progression"},
          {"TXT_info2", "XP du niveau"},
          {"TXT_info3", "Niv. suivant"},
          {"TXT_total", "XP total"},
          {"TXT_info4", "Or"},
          {"TXT_info5", "Argent"},
          {"TXT_info6", "Bronze"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.directory);
        CEnFile::SetLanguageDirectory(c.directory);
        Start();
        Open();
        const std::vector<ShownLabel> shown = ShownLabels(movie);
        for (const auto& pair : c.labels) {
            SCOPED_TRACE(pair.first);
            CQW_ZPlacedObj* figure = Find(movie, pair.first);
            ASSERT_NE(figure, nullptr);
            EXPECT_FALSE(Shown(pair.first).empty());
            // The nearest label to the figure's left on its row is its own.
            const ShownLabel* nearest = LabelLeftOf(shown, *figure);
            ASSERT_NE(nearest, nullptr) << "no label on the row of " << pair.first;
            EXPECT_EQ(nearest->text, pair.second);
        }
        TearDown();
        CEnFile::SetLanguageDirectory(saved.c_str());
    }
}

TEST_F(DriverOverview, ExperienceOfTheLevel) {
    const struct {
        int level, extra;
        const char *current, *span, *total;
    } cases[] = {
        {3, 50, "50", "100", "250"},
        // The top level has no next threshold: no span (row 2 of "EMPTY_STRING").
        {41, 20, "20", "---", "4020"},
        {1, 0, "0", "100", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        Serve(CQW_RPG_System::kLevelTresholdsFile, HundredsThresholds());
        Start();
        ASSERT_EQ(career->GetLevelTresholds()[3], 300);
        driver->ResetToLevel(c.level);
        driver->IncXP(c.extra);
        ASSERT_EQ(driver->GetLevel(), c.level);
        Open();
        EXPECT_EQ(Shown("TXT_info2"), c.current);
        EXPECT_EQ(Shown("TXT_info3"), c.span);
        EXPECT_EQ(Shown("TXT_total"), c.total);
        TearDown();
    }
}

TEST_F(DriverOverview, LevelZeroShowsTheWholeExperienceAndNoSpan) {
    Start();
    driver->SetLevel(0);
    driver->IncXP(70);
    driver->SetLevel(0);
    Open();
    EXPECT_EQ(Shown("TXT_info2"), std::to_string(driver->GetXP()));
    EXPECT_EQ(Shown("TXT_info3"), "0");
}

// Which of the three buttons that have a "new" look take it.
struct NewCase {
    const char* what;
    bool unlockedCar, lockedCar, item, season;
    bool skillNew, gearNew, seasonNew;
};

TEST_F(DriverOverview, NewLooksFollowTheCareer) {
    const NewCase cases[] = {
        {"nothing new", false, false, false, false, false, false, false},
        {"a new unlocked car", true, false, false, false, true, false, false},
        {"a new locked car", false, true, false, false, false, false, false},
        {"a new item", false, false, true, false, false, true, false},
        {"a new season", false, false, false, true, false, false, true},
    };
    for (const NewCase& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        for (int i = 0; i < career->GetNOfVisibleCars(); ++i) {
            CQW_RPG_Car* car = career->GetVisibleCarAtIndex(i);
            const bool unlocked = career->IsCarUnlocked(car->iId);
            car->bNew = (unlocked && c.unlockedCar) || (!unlocked && c.lockedCar);
        }
        if (c.lockedCar) {
            bool anyLocked = false;
            for (int i = 0; i < career->GetNOfVisibleCars(); ++i)
                anyLocked = anyLocked || !career->IsCarUnlocked(career->GetVisibleCarAtIndex(i)->iId);
            ASSERT_TRUE(anyLocked);
        }
        CQW_RPG_DUX_Items* items = career->GetDUXItems();
        for (int i = 0; i < items->GetNOfItems(); ++i) items->GetItemAt(i)->bNew = c.item && i == items->GetNOfItems() - 1;
        if (c.season) {
            // Rookie medalled whole: the next season opens.
            for (int ch = 0; ch < CQW_RPG_DynastyMode::kNChampionships; ++ch) {
                const int events = dynasty->GetNOfEventsForModality(0, 0, ch, 0, 0);
                dynasty->SetUnlockedEvents(0, ch, events);
                for (int e = 0; e < events; ++e) {
                    driver->SetBestPos(Race(0, 0, ch, e)->GetId(), 0);
                    driver->AddMedaledRace(Race(0, 0, ch, e)->GetId());
                }
            }
            dynasty->GetSelection().iMode = 0;
            dynasty->SetCurSeasonType(0);
            dynasty->SetCurChampionshipType(0);
            dynasty->UpdateUnlockedEvents();
            ASSERT_TRUE(dynasty->IsNewSeasonUnlocked(false));
        }
        Open();
        EXPECT_EQ(view->GetMenuButton(Hub::eSKILL)->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1, c.skillNew);
        EXPECT_EQ(view->GetMenuButton(Hub::eGEAR)->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1, c.gearNew);
        EXPECT_EQ(view->GetMenuButton(Hub::eSEASON)->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1, c.seasonNew);
        // The new look is the one on screen.
        EXPECT_EQ(Find(movie, "BTN_skill_new")->IsEnabled(), c.skillNew);
        EXPECT_EQ(Find(movie, "BTN_skill")->IsEnabled(), !c.skillNew);
        // The hub only reads the season's mark.
        EXPECT_EQ(dynasty->IsNewSeasonUnlocked(false), c.season);
        TearDown();
    }
}

TEST_F(DriverOverview, DescriptionFollowsTheFocus) {
    Start();
    Open();
    CQW_ZNavigationMng* navigation = movie->GetNavigationMng();
    const struct {
        const char* focus;  // null: no focus
        int row;
    } cases[] = {{"BTN_practice", 2}, {"BTN_stats", 5}, {nullptr, 0}, {"BTN_challenge", 1}, {"PCBTN_back", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus ? c.focus : "none");
        navigation->SetObjWithFocus(c.focus ? dynamic_cast<CQW_ZNavigationObj*>(Find(movie, c.focus)) : nullptr);
        Step();
        EXPECT_EQ(view->GetFocusedButtonRow(), c.row);
        EXPECT_EQ(Shown("TXT_desc"), Narrow(CDUX_ZView::GetMovieString(movie, "DRIVER_OV_DESC", c.row)));
    }
}

TEST_F(DriverOverview, NewGearPressShowsTheConfirmPromptAndReachesTheFlow) {
    Start();
    career->GetDUXItems()->GetItemAt(0)->bNew = true;
    Open();
    CQW_ZNavigationObj* gear = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_gear_new"));
    ASSERT_NE(gear, nullptr);
    movie->GetNavigationMng()->SetObjWithFocus(gear);
    Step();
    log.clear();
    Next("remote0 hold A");
    Step();
    bool pressed = false;
    auto* confirm = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "PCBTN_confirm"));
    for (int i = 0; i < 6 && !Logged("enter after"); ++i) {
        pressed = pressed || (confirm && confirm->GetState() == eBUTTON_PRESSED);
        Next("remote0 hold none");
        Step();
    }
    EXPECT_TRUE(pressed);
    EXPECT_TRUE(Logged("event BTN_gear_new"));
    EXPECT_TRUE(Logged("enter after"));
}

TEST_F(DriverOverview, BackWaitsForThePreviewToStopLoading) {
    Start();
    PreviewApp withPreview(app);
    CQW_BackgroundCarModel& preview = withPreview.backgrounds.GetCarModelMng();
    // A car still loading.
    preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
    Open();
    log.clear();
    Press("B");
    Step(6);
    EXPECT_TRUE(preview.bStopRequest);
    EXPECT_FALSE(Logged("enter after"));
    preview.eLoadState = PREVIEW_LOAD_IDLE;
    Step(6);
    EXPECT_TRUE(Logged("event PCBTN_back"));
    EXPECT_TRUE(Logged("enter after"));
}

// From the disc by pad: A on the first button reaches the flow under its name.
TEST_F(DriverOverview, SeasonButtonByPad) {
    Start();
    flow.AddTransition("screen", "BTN_season", "after");
    Open();
    movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_season")));
    Step();
    log.clear();
    Press("A");
    Step(6);
    EXPECT_TRUE(Logged("event BTN_season"));
    EXPECT_TRUE(Logged("enter after"));
}

}  // namespace
