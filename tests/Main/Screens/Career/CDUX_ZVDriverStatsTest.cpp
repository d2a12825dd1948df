// The driver statistics from the sample disc: the records' shares, averages, distance
// and times, the season history over two seasons with a medal per race, the team page
// of a season without teams, the rows following an open page's list, a page without
// rows that does not move, row numbers outside the nine rows, and A on a page reaching
// the flow as "PCBTN_confirm" alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSubMenu.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVDriverStats.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVDriverStats Stats;

// Tests change the career between Start and Open. Start must come first, as career and driver are
// null until it has run. Helpers named after labels and values read the view's row data, while
// Shown reads the texts of the row buttons, so comparing the two checks that the screen displays
// what the view holds.
class DriverStats : public CareerScreenRig {
protected:
    // Fetches both pointers anew on each call, so a test that loops over cases with TearDown and
    // Start does not keep pointers from the round before.
    void Start() {
        StartRig();
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
    }
    void Open() {
        ASSERT_NE(view = OpenScreen<CDUX_ZVDriverStats>("Menu\\Driver_stats.vxf"), nullptr);
        Step(2);
    }
    // One step with the button held and one with it released, so that two calls in a row count as
    // two presses and not as one long hold.
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done) {
        // The condition is tested before each step, so one that already holds costs no step. After
        // at most 40 steps it is asked once more, which lets a change made by the last step still
        // count.
        for (int i = 0; i < 40 && !done(); ++i) Step();
        return done();
    }
    // Down to page p's button, right: its list open and ready.
    bool OpenPage(int page) {
        // Counts the presses from page 0's button, so the focus must still be there, as it is on a
        // freshly opened screen: page 3 takes three presses, page 0 none.
        for (int p = 0; p < page; ++p) Press("DOWN");
        Step();
        Press("RIGHT");
        CDUX_ZOSubMenu* list = view->GetPageList(page);
        // The two extra steps run only once the list is open and ready; the comma then makes the
        // result true. On a timeout the && stops before them and the result is false.
        return StepUntil([list] { return list->IsOpen() && list->IsReady(); }) && (Step(2), true);
    }
    std::string Label(int page, int row) { return Narrow(view->GetRowLabel(page, row)); }
    std::string Value(int page, int row) { return Narrow(view->GetRowValue(page, row)); }
    // The value of the page's first row of that label.
    std::string ValueOf(int page, const std::string& label) {
        // Labels such as "Season" or "Team" can occur several times on a page, and only the first
        // is found. A missing label returns a text naming it, so the failed comparison tells which
        // row was absent.
        for (int r = 0; r < view->GetNOfRows(page); ++r)
            if (Label(page, r) == label) return Value(page, r);
        return "(no row " + label + ")";
    }
    // What row button r of the page shows: label and value.
    std::string Shown(int page, int r) {
        // Text 0 of the button is the label and text 1 the value. The bar between them keeps the
        // two apart, so a button showing nothing reads "|".
        CDUX_MSTextBtn* row = view->GetRowButton(page, r);
        return Narrow(row->GetText(0)->GetText(&player->GetTextMng())) + "|" +
               Narrow(row->GetText(1)->GetText(&player->GetTextMng()));
    }
    // Compares whole lines, so an event is found only by its full text, "event " included.
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    bool EmptyRow(int page, int r) { return Label(page, r).empty() && Value(page, r).empty(); }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    Stats* view = nullptr;
};

// The whole-number average of 7 over 2 must be 3.5, which fails if the division is done in
// integers. A count of 0 gives 0 in each of the three functions.
TEST(DriverStatsFigures, SharesAndAveragesNeverDivideByZero) {
    EXPECT_FLOAT_EQ(Stats::Percentage(3, 10), 30.0f);
    EXPECT_FLOAT_EQ(Stats::Percentage(3, 0), 0.0f);
    EXPECT_FLOAT_EQ(Stats::Average(7, 2), 3.5f);
    EXPECT_FLOAT_EQ(Stats::Average(7, 0), 0.0f);
    EXPECT_FLOAT_EQ(Stats::Average(7.5f, 3), 2.5f);
    EXPECT_FLOAT_EQ(Stats::Average(7.5f, 0), 0.0f);
}

struct RecordCase {
    int races, first, second, third;
    const char *victories, *seconds, *thirds, *overtakesAverage, *tigerAverage;
};

TEST_F(DriverStats, RecordsShowSharesAndAveragesOverTheRacesRun) {
    // With 10 races, 3 wins are 30.0%, 25 overtakes average 2.5, and 75 s of tiger time average
    // 7.5 s, written as minutes, seconds and hundredths: 00:07:50. The second case has no races,
    // so each divisor is 0.
    const RecordCase cases[] = {
        {10, 3, 2, 1, "30.0%", "20.0%", "10.0%", "2.5", "00:07:50"},
        {0, 0, 0, 0, "0.0%", "0.0%", "0.0%", "0.0", "00:00:00"},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.races);
        Start();
        // The races run are counted apart from the positions. Ten races with only six placings
        // check that the shares divide by the races: 3 of 10 is 30%, where 3 of 6 would be 50%.
        for (int i = 0; i < c.races; ++i) driver->IncNOfRacesDone();
        for (int i = 0; i < c.first; ++i) driver->SetLastPosition(0);
        for (int i = 0; i < c.second; ++i) driver->SetLastPosition(1);
        for (int i = 0; i < c.third; ++i) driver->SetLastPosition(2);
        driver->IncTotalOvertakes(c.races ? 25 : 0);
        driver->IncTotalTiger(c.races ? 75.0f : 0.0f);
        Open();
        EXPECT_TRUE(view->PageHasRows(1));
        EXPECT_EQ(ValueOf(1, "Victories"), c.victories);
        EXPECT_EQ(ValueOf(1, "Second places"), c.seconds);
        EXPECT_EQ(ValueOf(1, "Third places"), c.thirds);
        EXPECT_EQ(ValueOf(1, "Races run"), std::to_string(c.races));
        EXPECT_EQ(ValueOf(1, "Overtakes a race"), c.overtakesAverage);
        // No clean lap is added in either case, so the average is 0.0 for ten races as well as for
        // none.
        EXPECT_EQ(ValueOf(1, "Clean laps a race"), "0.0");
        EXPECT_EQ(ValueOf(1, "Average tiger time"), c.tigerAverage);
        // The page starts and ends with an empty row; no row of it is a heading.
        EXPECT_TRUE(EmptyRow(1, 0));
        EXPECT_TRUE(EmptyRow(1, view->GetNOfRows(1) - 1));
        // The count includes the empty first and last rows, which leaves 14 between them.
        EXPECT_EQ(view->GetNOfRows(1), 16);
        for (int r = 0; r < view->GetNOfRows(1); ++r) EXPECT_EQ(view->GetRowKind(1, r), Stats::eKIND_PLAIN) << r;
        // The counters only add up, so each case needs a fresh career. gtest calls TearDown once
        // more after the test body.
        TearDown();
    }
}

TEST_F(DriverStats, DistanceInTheChosenUnitAndTheTimes) {
    for (bool kmh : {true, false}) {
        SCOPED_TRACE(kmh);
        Start();
        model->GetSettings()->GetGameOptionsCfg()->iSpeedUnitInKmh = kmh ? 1 : 0;
        driver->IncTotalKM(16093);
        driver->IncTotalTiger(75.5f);
        driver->IncTotalTime(3725.5f);
        Open();
        // The total is in metres and is cut, not rounded, to one decimal: 16093 m is 16.093 km,
        // shown as 16.0, and 9.9998 miles, shown as 9.9 and not 10.0.
        EXPECT_EQ(ValueOf(1, kmh ? "Distance (km)" : "Distance (miles)"), kmh ? "16.0" : "9.9");
        // 75.5 s is 1 minute, 15 seconds and 50 hundredths.
        EXPECT_EQ(ValueOf(1, "Tiger time"), "01:15:50");
        // 3725.5 s is 3600 + 120 + 5.5, and this format drops the half second.
        EXPECT_EQ(ValueOf(1, "Time raced"), "01h02m05s");
        TearDown();
    }
}

TEST_F(DriverStats, SeasonHistoryListsEverySeasonUpToTheCurrentOne) {
    Start();
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    dynasty->SetCurSeasonType(1);
    dynasty->SetCurChampionshipType(1);
    Open();
    // Listing the earlier season must leave the career's current season and championship as they
    // were set before opening.
    EXPECT_EQ(dynasty->GetCurSeasonType(), 1);
    EXPECT_EQ(dynasty->GetCurChampionshipType(), 1);
    ASSERT_TRUE(view->PageHasRows(0));
    std::vector<int> headings;
    for (int r = 0; r < view->GetNOfRows(0); ++r)
        if (view->GetRowKind(0, r) == Stats::eKIND_HEADING) headings.push_back(r);
    // An assertion and not an expectation, because the lines below index both headings.
    ASSERT_EQ(headings.size(), 2u);
    EXPECT_EQ(Label(0, headings[0]) + "|" + Value(0, headings[0]), "Season|Rookie");
    EXPECT_EQ(Label(0, headings[1]) + "|" + Value(0, headings[1]), "Season|Amateur");
    // An empty row between the seasons; after the current one only the page's end.
    EXPECT_TRUE(EmptyRow(0, headings[1] - 1));
    const int last = view->GetNOfRows(0) - 1;
    EXPECT_TRUE(EmptyRow(0, last));
    // The row before the page's end must hold something: a separator after the current season
    // would put two empty rows there.
    EXPECT_FALSE(EmptyRow(0, last - 1));
    // The player chose no team: the team row shows the empty mark.
    EXPECT_EQ(Label(0, headings[0] + 1) + "|" + Value(0, headings[0] + 1), "Team|---");
    // The race records page has the same seasons.
    int recordHeadings = 0;
    // Each comparison adds 1 for a heading and 0 for any other row.
    for (int r = 0; r < view->GetNOfRows(4); ++r) recordHeadings += view->GetRowKind(4, r) == Stats::eKIND_HEADING;
    EXPECT_EQ(recordHeadings, 2);
}

TEST_F(DriverStats, RacesShowTheirMedalsAndNeverRunTheFourth) {
    Start();
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    dynasty->SetCurSeasonType(0);
    // The Rookie season's races in their order: won, second, third, never run.
    std::vector<int> ids;
    for (int c = 0; c < dynasty->GetCurNOfChampionships(); ++c) {
        // The event count and the race lookup work on the current championship, so each one is
        // made current in turn; the first is put back before the screen opens.
        dynasty->SetCurChampionshipType(dynasty->GetCurChampionshipIdAtIndex(c));
        for (int e = 0; e < dynasty->GetCurNOfEvents(); ++e) ids.push_back(dynasty->GetRaceByEventId(e)->GetId());
    }
    dynasty->SetCurChampionshipType(0);
    // Three races receive a best position and the fourth must remain without one.
    ASSERT_GE(ids.size(), 4u);
    // Best position k, counted from 0, is expected as medal k; a race without a position is
    // expected as medal 3.
    for (int k = 0; k < 3; ++k) driver->SetBestPos(ids[k], k);
    Open();
    std::vector<int> medals;
    // A negative medal marks a row that has none, so only the race rows remain, in page order.
    for (int r = 0; r < view->GetNOfRows(0); ++r)
        if (view->GetRowMedal(0, r) >= 0) medals.push_back(view->GetRowMedal(0, r));
    ASSERT_GE(medals.size(), 4u);
    EXPECT_EQ(std::vector<int>(medals.begin(), medals.begin() + 4), (std::vector<int>{0, 1, 2, 3}));
    // Shown: the medal icons of the open page's rows hold those pictures.
    ASSERT_TRUE(OpenPage(0));
    std::vector<int> shown;
    for (int r = 0; r < Stats::kRowsShown; ++r) {
        CQW_ZPlacedObj* icon = view->GetMedalIcon(0, r).GetCallbackObj();
        ASSERT_NE(icon, nullptr) << r;
        // The list has not moved since it opened, so button r stands for row r and its icon must
        // be visible exactly when that row has a medal.
        EXPECT_EQ(icon->IsVisible(), view->GetRowMedal(0, r) >= 0) << r;
        if (icon->IsVisible()) shown.push_back(static_cast<int>(view->GetMedalIcon(0, r).GetItemNr()));
    }
    // Only three are required, since the nine rows shown need not reach down to the fourth race.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(std::vector<int>(shown.begin(), shown.begin() + 3), (std::vector<int>{0, 1, 2}));
}

// A save read back marks every race's best lap and race time as set, at the empty
// 3599.99 s for the races never run: their rows showed "59:59:99" beside an empty name.
TEST_F(DriverStats, RacesNeverRunShowNoBestTimesAfterALoad) {
    Start();
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    // Without races the loop below would set nothing and the test would check nothing.
    ASSERT_GT(dynasty->GetNOfCareerRaces(), 0);
    for (int i = 0; i < dynasty->GetNOfCareerRaces(); ++i)
        dynasty->GetCareerRace(i)->RestoreBestTimes(CQW_RPG_Race::SBestLap(), CQW_RPG_Race::SBestRaceTime());
    Open();
    int times = 0;
    for (int page = 0; page < Stats::kPages; ++page)
        for (int r = 0; r < view->GetNOfRows(page); ++r) {
            EXPECT_EQ(Value(page, r).find("59:59"), std::string::npos) << page << " " << r;
            // Counts the dashes that stand for an unset time. The check after the loop needs at
            // least one, so the test cannot pass merely because no time rows were listed.
            times += Value(page, r) == "--:--:--";
        }
    EXPECT_GT(times, 0);
}

// Each team given another season drops out of season 0, so index 0 yields the next one until the
// lookup returns null and the loop ends.
TEST_F(DriverStats, SeasonWithoutTeamsSaysSoAndItsPageDoesNotMove) {
    Start();
    // The Rookie teams move to the Veteran season.
    while (CQW_RPG_Team* team = career->GetTeams()->GetTeamInSeason(0, 0)) team->iSeason = 3;
    Open();
    EXPECT_FALSE(view->PageHasRows(3));
    // The message stands in row 3, the middle of seven, with three empty rows above and below it.
    ASSERT_EQ(view->GetNOfRows(3), 7);
    for (int r : {0, 1, 2, 4, 5, 6}) EXPECT_TRUE(EmptyRow(3, r)) << r;
    EXPECT_EQ(Label(3, 3) + "|" + Value(3, 3), "No team this season|");
    ASSERT_TRUE(OpenPage(3));
    Press("DOWN");
    // Ten steps give a wrongly started move time to change the current row before it is read.
    Step(10);
    EXPECT_EQ(view->GetPageList(3)->GetCurrent(), 0);
    EXPECT_EQ(Shown(3, 3), "No team this season|");
    // Rows past the page's last show nothing.
    EXPECT_EQ(Shown(3, 7), "|");
    EXPECT_EQ(Shown(3, 8), "|");
}

TEST_F(DriverStats, TeamsOfTheSeasonWithTheirCategoriesShares) {
    Start();
    CQW_RPG_DUX_Teams* teams = career->GetTeams();
    CQW_RPG_Team* first = teams->GetTeamInSeason(0, 0);
    ASSERT_NE(first, nullptr);
    // Two results at position 0 and two at position 3: taken alone, 2 wins in 4 races are 50.0%.
    for (int i = 0; i < 4; ++i) first->UpdateTeamStats(i < 2 ? 0 : 3);
    Open();
    EXPECT_TRUE(view->PageHasRows(3));
    EXPECT_EQ(Label(3, 1) + "|" + Value(3, 1), "Team|Rookie Blue");
    EXPECT_EQ(view->GetRowKind(3, 1), Stats::eKIND_HEADING);
    // The expected share comes from the totals kept under the team's category, the same source the
    // row is meant to show, and not from this team's four results.
    const float share = Stats::Percentage(teams->GetNOfTimesInPos(first->GetCategoryId(), 0),
                                          teams->GetNOfRaces(first->GetCategoryId()));
    char expected[16];
    std::snprintf(expected, sizeof expected, "%.1f%%", share);
    EXPECT_EQ(Value(3, 2), expected);
    EXPECT_EQ(view->GetRowKind(3, 4), Stats::eKIND_CLOSING);
}

TEST_F(DriverStats, OpenPageRowsFollowItsListNineAtATime) {
    Start();
    Open();
    ASSERT_TRUE(OpenPage(1));
    EXPECT_EQ(view->GetCurPage(), 1);
    for (int r = 0; r < Stats::kRowsShown; ++r)
        EXPECT_EQ(Shown(1, r), Label(1, r) + "|" + Value(1, r)) << r;
    EXPECT_EQ(TextOf(Find(movie, "TXT_desc")), "Your records as a driver");
    for (int step = 1; step <= 2; ++step) {
        Press("DOWN");
        CDUX_ZOSubMenu* list = view->GetPageList(1);
        // The list must finish its move before the next press and before its rows are compared.
        ASSERT_TRUE(StepUntil([list] { return list->IsReady(); }));
        Step(2);
        ASSERT_EQ(list->GetCurrent(), step);
        // The window moves one row for each press: after two presses button 0 shows row 2 and
        // button 8 shows row 10.
        for (int r = 0; r < Stats::kRowsShown; ++r)
            EXPECT_EQ(Shown(1, r), Label(1, r + step) + "|" + Value(1, r + step)) << step << " " << r;
    }
}

// A page's list whose rows carry numbers outside the nine rows, beside row 3.
std::string RowNumbersMovie() {
    std::string m = "header rate=30 characters=10\n" + Rect(1, 40, 10, "90,90,90,255") + "DefineSprite id=2\n" +
                    Place(1, 1, "IMG_cap") + Place(2, 1, "IMG_icona") + "ShowFrame\nEndSprite\nDefineSprite id=3\n";
    // Valid rows run from 0 to 8. Here 9 and 12 lie above that range, -1 lies below it, and the
    // last name has no number at all; only row 3 may bind.
    const char* rows[] = {"BTN_sub_menu3", "BTN_sub_menu9", "BTN_sub_menu12", "BTN_sub_menu-1", "BTN_sub_menu"};
    int depth = 1;
    // Each row gets a depth of its own, which also sets its offset, 12 units further for each one.
    for (const char* r : rows) m += Place(depth, 2, r, 0, 12 * depth), ++depth;
    return m + "ShowFrame\nEndSprite\n" + Place(1, 3, "MOV_stat1", 100, 20) + "DoAction Stop\nShowFrame\n";
}

TEST_F(DriverStats, RowNumbersOutsideTheNineRowsBindNothing) {
    Serve("Menu\\driver_stats.vxf", Movie(RowNumbersMovie()));
    Start();
    ASSERT_NE(view = OpenScreen<CDUX_ZVDriverStats>("Menu\\driver_stats.vxf"), nullptr);
    CQW_ZPlacedObj* panel = Find(movie, "MOV_stat1");
    ASSERT_NE(panel, nullptr);
    // The list keeps its panel closed: shown here, its rows are placed.
    panel->SetEnabled(true);
    panel->SetVisible(true);
    Step(2);
    // Without placed rows the loop below would run zero times and pass unnoticed.
    ASSERT_NE(panel->GetFirstChild(), nullptr);
    for (CQW_ZPlacedObj* row = panel->GetFirstChild(); row; row = row->GetNext()) {
        const std::string name = row->GetName();
        for (CQW_ZPlacedObj* obj = row->GetFirstChild(); obj; obj = obj->GetNext()) {
            // Offers each child of the row to the view directly; the result tells whether the view
            // took it. Only the children of row 3 may be taken.
            const bool taken = view->RegisterObj(obj, obj->GetName());
            EXPECT_EQ(taken, name == "BTN_sub_menu3") << name << " " << obj->GetName();
        }
    }
    // The movie numbers its panels from 1 and the view its pages from 0, so MOV_stat1 is page 0.
    EXPECT_NE(view->GetRowMarker(0, 0, 3).GetCallbackObj(), nullptr);
    EXPECT_NE(view->GetMedalIcon(0, 3).GetCallbackObj(), nullptr);
}

TEST_F(DriverStats, BLeavesAlsoFromAnOpenPage) {
    for (bool pageOpen : {false, true}) {
        SCOPED_TRACE(pageOpen);
        Start();
        // With this transition in place, B can be seen to leave the screen, as "enter after" in
        // the log, besides raising its event.
        flow.AddTransition("screen", "PCBTN_back", "after");
        Open();
        if (pageOpen) {
            ASSERT_TRUE(OpenPage(1));
        }
        // Drops what opening the screen and the page logged, so that the lines found below come
        // from B.
        log.clear();
        Press("B");
        Step(10);
        EXPECT_TRUE(Logged("event PCBTN_back"));
        EXPECT_TRUE(Logged("enter after"));
        TearDown();
    }
}

TEST_F(DriverStats, AOnAPageReachesTheFlowAsConfirmAlone) {
    Start();
    Open();
    Press("DOWN");
    Step();
    // The last check means something only if A is pressed while this button has the focus, hence
    // the assertion first.
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus()->GetName(), std::string("BTN_stats2"));
    EXPECT_TRUE(PressAConfirms());
    EXPECT_FALSE(Logged("event BTN_stats2"));
}

}  // namespace
