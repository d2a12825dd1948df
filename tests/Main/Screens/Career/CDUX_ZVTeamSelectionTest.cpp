// The team selection from the sample disc: the season's four teams and eight disabled
// buttons, a new team shown once, the multiplier rows (event order, one decimal, exactly
// 1.0 left out, at most nine, the section sign and long labels), the paintwork following
// the focus, a team button's press reaching the flow as the confirm prompt alone,
// "ZCONFIRM" in the first and a later season (the new line-up drawn before its teams are
// handed out), and B with and without a team.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVTeamSelection.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVTeamSelection Teams;
typedef CDUX_ZOAbsMultiStatBtn Btn;

// Drives the team selection screen inside the rig's menu flow. A test calls Start for a new game
// without a team, changes whatever data it needs, then calls Open, which builds the screen from
// that data. After that it moves the focus and either sends requests straight to the view or lets
// queued transitions and pad input run through Step. The pointers below are set again by each
// Start and Open, so those from an earlier round must not be kept.
class TeamSelection : public CareerScreenRig {
protected:
    void Start() {
        // StartRig comes first because the career objects below are fetched through the model it
        // sets up.
        StartRig();
        // Gives back a place to go: leaving the screen then shows up in the log as "enter after".
        flow.AddTransition("screen", "PCBTN_back", "after");
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
        dynasty = career->GetDynastyMode();
        teams = career->GetTeams();
        // A driver without a team: the first season starts.
        driver->SetTeam(nullptr);
    }
    void Open() {
        // ASSERT_NE returns from the function it stands in, which is why Open has to return void.
        ASSERT_NE(view = OpenScreen<Teams>("Menu\\team_selection.vxf"), nullptr);
        Step(2);
    }
    std::string ButtonText(int n) {
        return Narrow(view->GetTeamButton(n)->GetText(0)->GetText(movie->GetTextDictionary()));
    }
    // Expected texts come from the movie's own dictionary, so the tests compare keys and rows and
    // not wording.
    std::string Movie(const char* key, int row) { return Narrow(CDUX_ZView::GetMovieString(movie, key, row)); }
    void Focus(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    // Hands the transition to the view directly, past the queue, so its answer and its effects can
    // be checked without a Step.
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return view->TransitionRequest(&t);
    }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    // Compares team objects by address. A null team ends the loop at once and gives false.
    bool InSeason(const CQW_RPG_Team* team, int season) const {
        for (int n = 0; team && n < teams->GetNOfTeamsInSeason(season); ++n)
            if (teams->GetTeamInSeason(season, n) == team) return true;
        return false;
    }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    CQW_RPG_DUX_Teams* teams = nullptr;
    Teams* view = nullptr;
};

// The number in the label counts from 1 and the index from 0, so "BTN_team12" gives 11. Case and a
// suffix such as "_new" do not matter; a missing number, one outside 1 to 12, another name or null
// gives -1.
TEST(TeamSelectionLabels, OnlyATeamButtonNamesATeam) {
    const struct {
        const char* label;
        int team;
    } cases[] = {{"BTN_team1", 0}, {"BTN_team12", 11}, {"btn_TEAM3_new", 2}, {"BTN_team13", -1}, {"BTN_team0", -1},
                 {"BTN_team", -1},  {"BTN_tea", -1},     {"PCBTN_back", -1},    {"BTN_team-1", -1}, {nullptr, -1}};
    for (const auto& c : cases) EXPECT_EQ(Teams::TeamIndexOfLabel(c.label), c.team) << (c.label ? c.label : "null");
}

TEST_F(TeamSelection, TheSeasonsTeamsAndDisabledButtons) {
    Start();
    CQW_RPG_Team* fresh = teams->GetTeamInSeason(0, 1);
    // Has to be set before Open, since building the screen uses the mark up.
    fresh->SetNew(true);
    Open();
    EXPECT_EQ(view->GetSeason(), 0);
    ASSERT_EQ(teams->GetNOfTeamsInSeason(0), 4);
    for (int n = 0; n < Teams::kButtons; ++n) {
        SCOPED_TRACE(n);
        if (n < 4) {
            EXPECT_EQ(ButtonText(n), Movie("TEAMS", teams->GetTeamInSeason(0, n)->GetTextRow()));
            // Three looks are told apart: eSTATE_0 for a known team, eSTATE_2 for a new one and
            // eSTATE_1 for a button without a team.
            EXPECT_EQ(view->GetTeamButton(n)->GetStatus(), n == 1 ? Btn::eSTATE_2 : Btn::eSTATE_0);
        } else {
            EXPECT_EQ(ButtonText(n), Movie("EMPTY_STRING", 2));
            EXPECT_EQ(view->GetTeamButton(n)->GetStatus(), Btn::eSTATE_1);
        }
    }
    // Shown new once: the mark is cleared as the screen is built.
    EXPECT_FALSE(fresh->IsNew());
    // The button keeps its new look although the team's mark is already gone, so the look does not
    // follow the mark while the screen is open.
    EXPECT_TRUE(Find(movie, "BTN_team2_new")->IsEnabled());
    EXPECT_FALSE(Find(movie, "BTN_team2")->IsEnabled());
    EXPECT_EQ(TextOf(Find(movie, "TXT_desc")), Movie("TEAMS_DESC", teams->GetTeamInSeason(0, 0)->GetTextRow()));
}

TEST_F(TeamSelection, MultiplierRows) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, float>> mults;  // event, multiplier; the others 1.0
        std::vector<std::string> values;
        std::vector<int> events;
    };
    // The value itself decides whether a row appears, not its printed form: 1.04 is listed
    // although it reads "x1.0". 1.25 is a tie exactly representable in binary, so "x1.3" demands
    // rounding up; rounding ties to even would print "x1.2". In the case of twelve, events 13, 14
    // and 16 come after the ninth row and are dropped.
    const Case cases[] = {
        {"four", {{2, 1.5f}, {5, 0.75f}, {7, 1.04f}, {9, 1.25f}}, {"x1.5", "x0.8", "x1.0", "x1.3"}, {2, 5, 7, 9}},
        {"none", {}, {}, {}},
        {"twelve", {{0, 2.f}, {1, 2.f}, {3, 2.f}, {4, 2.f}, {6, 2.f}, {8, 2.f}, {10, 2.f}, {11, 2.f}, {12, 2.f},
                    {13, 2.f}, {14, 2.f}, {16, 2.f}},
         {"x2.0", "x2.0", "x2.0", "x2.0", "x2.0", "x2.0", "x2.0", "x2.0", "x2.0"}, {0, 1, 3, 4, 6, 8, 10, 11, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        CQW_RPG_Team* team = teams->GetTeamInSeason(0, 0);
        // Clears the multipliers the team brings with it, which would otherwise add rows of their
        // own.
        for (float& v : team->afXPMult) v = 1.0f;
        for (const auto& m : c.mults) team->afXPMult[m.first] = m.second;
        Open();
        for (int k = 0; k < Teams::kRows; ++k) {
            const std::string info = TextOf(Find(movie, ("TXT_info" + std::to_string(k + 1)).c_str()));
            const std::string value = TextOf(Find(movie, ("TXT_val" + std::to_string(k + 1)).c_str()));
            if (k < static_cast<int>(c.values.size())) {
                EXPECT_EQ(value, c.values[k]) << k;
                EXPECT_EQ(info, Movie("GAME_EVENTS_MUL", c.events[k])) << k;
            } else {
                EXPECT_EQ(info, "") << k;
                EXPECT_EQ(value, "") << k;
            }
        }
        // Ends the round so that the next Start begins afresh. GoogleTest calls TearDown once more
        // after the test body, so it must bear being called twice.
        TearDown();
    }
}

TEST_F(TeamSelection, LabelsLoseTheSectionSignAndAreCut) {
    Start();
    CQW_RPG_Team* team = teams->GetTeamInSeason(0, 0);
    for (float& v : team->afXPMult) v = 1.0f;
    team->afXPMult[15] = 1.5f;  // "Psyche-§out"
    team->afXPMult[18] = 0.5f;  // a label of 37 characters
    Open();
    EXPECT_EQ(Narrow(view->GetInfoRow(0)), "Psyche-out");
    // Rows are packed, so event 18 lands in row 1, right after event 15. One place of kRowSize
    // goes to the terminating zero, which leaves kRowSize - 1 characters.
    EXPECT_EQ(Narrow(view->GetInfoRow(1)), Movie("GAME_EVENTS_MUL", 18).substr(0, Teams::kRowSize - 1));
    EXPECT_EQ(Narrow(view->GetValueRow(1)), "x0.5");
}

TEST_F(TeamSelection, TheFocusedTeamsPaintworkOnThePreview) {
    Start();
    PreviewApp withPreview(app);
    CQW_BackgroundCarModel& preview = withPreview.backgrounds.GetCarModelMng();
    Open();
    // -7 is a marker written by the test: if it is still there later, the screen has not touched
    // the colour.
    preview.iColour = -7;
    Focus("BTN_team3");
    EXPECT_EQ(view->GetFocusedTeamIndex(), 2);
    EXPECT_EQ(preview.iColour, teams->GetTeamInSeason(0, 2)->iPaintwork);
    // Not while a transition is carried out.
    preview.iColour = -7;
    // Queued before the focus moves, so the transition is already pending when the view sees the
    // new focus in the next Step.
    movie->GetTransitionMng()->AddTransition("PCBTN_confirm", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_team2")));
    Step();
    EXPECT_EQ(preview.iColour, -7);
}

TEST_F(TeamSelection, ATeamButtonReachesTheFlowAsTheConfirmPromptAlone) {
    Start();
    Open();
    Focus("BTN_team3");
    // Cleared after the focus move, so the checks below see only what the press itself logs.
    log.clear();
    Next("remote0 hold A");
    Step(2);
    Next("remote0 hold none");
    Step(6);
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_FALSE(Logged("event BTN_team3"));
}

TEST_F(TeamSelection, ConfirmedInALaterSeason) {
    Start();
    // The Rookie team held: Amateur is the season that starts.
    driver->SetTeam(teams->GetTeamInSeason(0, 0));
    // A team of a category Rookie had not: new once the season is confirmed.
    teams->GetTeamInSeason(1, 3)->iCategoryId = 9;
    Open();
    EXPECT_EQ(view->GetSeason(), 1);
    Focus("BTN_team2");
    // -1 lets the transition go on, and the team and season are already written when the call
    // returns.
    EXPECT_EQ(Request("ZCONFIRM"), -1);
    EXPECT_EQ(driver->GetTeam(), teams->GetTeamInSeason(1, 1));
    EXPECT_EQ(dynasty->GetCurSeasonType(), 1);
    EXPECT_TRUE(teams->GetTeamInSeason(1, 3)->IsNew());
    // The new line-up is drawn before the teams are handed out: the newcomers are in it,
    // and its seven drivers fill the grid, the player's team-mate and two drivers for
    // each of the three other teams, each team's drivers on palettes of their own.
    const CQW_RPG_Opponents* opponents = career->GetOpponents();
    std::map<const CQW_RPG_Team*, std::multiset<int>> palettes;
    for (int slot = 0; slot < CQW_RPG_Opponents::kLineUp; ++slot) {
        SCOPED_TRACE(slot);
        if (slot >= 3) {
            // Slot 3 holds permanent id 7 and slot 6 holds id 10. The first three slots are
            // checked only through their drivers below.
            EXPECT_EQ(opponents->GetLineUp(slot), opponents->GetPermanentId(7 + slot - 3));
        }
        const CQW_RPG_Driver* d = opponents->GetLineUpDriver(slot);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(InSeason(d->GetTeam(), 1));
        palettes[d->GetTeam()].insert(d->GetTeamPalette());
    }
    EXPECT_EQ(palettes.size(), 4u);
    // One team-mate plus three pairs makes the seven drivers. The multiset keeps duplicates, so a
    // third driver on a palette already taken would fail here, where a plain set would hide it.
    const std::multiset<int> mate = {1}, pair = {0, 1};
    for (const auto& team : palettes) EXPECT_EQ(team.second, team.first == driver->GetTeam() ? mate : pair);
}

TEST_F(TeamSelection, ConfirmedInTheFirstSeasonMarksNothingNew) {
    Start();
    Open();
    ASSERT_EQ(view->GetSeason(), 0);
    Focus("BTN_team4");
    // With no team held the season stays 0, and the fourth button gives the team at index 3.
    Request("ZCONFIRM");
    EXPECT_EQ(driver->GetTeam(), teams->GetTeamInSeason(0, 3));
    EXPECT_EQ(dynasty->GetCurSeasonType(), 0);
    for (int n = 0; n < teams->GetNOfTeamsInSeason(0); ++n) EXPECT_FALSE(teams->GetTeamInSeason(0, n)->IsNew()) << n;
}

TEST_F(TeamSelection, BackWithoutATeamWaitsForThePreviewWithOneRestoresItsPaintwork) {
    for (bool hasTeam : {false, true}) {
        SCOPED_TRACE(hasTeam);
        Start();
        PreviewApp withPreview(app);
        CQW_BackgroundCarModel& preview = withPreview.backgrounds.GetCarModelMng();
        // The preview counts as still loading, which is what can hold Back up.
        preview.eLoadState = PREVIEW_LOAD_CAR_WAIT;
        CQW_RPG_Team* own = teams->GetTeamInSeason(0, 3);
        if (hasTeam) driver->SetTeam(own);
        Open();
        Focus("BTN_team1");
        // Overwrites the colour the focus on the first team has just set, so that a restored
        // paintwork can be told from one left alone.
        preview.iColour = -7;
        log.clear();
        movie->GetTransitionMng()->AddTransition("PCBTN_back", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        Step(6);
        // Without a team, Back asks the preview to stop and stays on the screen until it is idle.
        // With one, it puts the team's own paintwork back and leaves within these steps, even
        // though the preview is still loading.
        EXPECT_EQ(preview.bStopRequest, !hasTeam);
        EXPECT_EQ(preview.iColour, hasTeam ? own->iPaintwork : -7);
        EXPECT_EQ(Logged("enter after"), hasTeam);
        preview.eLoadState = PREVIEW_LOAD_IDLE;
        Step(6);
        EXPECT_TRUE(Logged("enter after"));
        TearDown();
    }
}

TEST_F(TeamSelection, NoSeasonToOfferChangesNothing) {
    Start();
    // The Veteran team held: no season starts.
    driver->SetTeam(teams->GetTeamInSeason(3, 0));
    Open();
    EXPECT_EQ(view->GetSeason(), -1);
    for (int n = 0; n < Teams::kButtons; ++n) EXPECT_EQ(view->GetTeamButton(n)->GetStatus(), Btn::eSTATE_1) << n;
    EXPECT_EQ(TextOf(Find(movie, "TXT_desc")), "");
    EXPECT_EQ(TextOf(Find(movie, "TXT_val1")), "");
    // Season 2 is neither the held team's season 3 nor the view's -1, so a confirm that wrote
    // either of them would be noticed.
    dynasty->SetCurSeasonType(2);
    Request("ZCONFIRM");
    EXPECT_EQ(driver->GetTeam(), teams->GetTeamInSeason(3, 0));
    EXPECT_EQ(dynasty->GetCurSeasonType(), 2);
}

// From the disc by pad: A on the first team.
TEST_F(TeamSelection, FirstTeamByPad) {
    Start();
    Open();
    Focus("BTN_team1");
    log.clear();
    Next("remote0 hold A");
    Step(2);
    // The log covers the press, its release and the frames the transition needs after it.
    Next("remote0 hold none");
    Step(6);
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
    EXPECT_FALSE(Logged("event BTN_team1"));
}

}  // namespace
