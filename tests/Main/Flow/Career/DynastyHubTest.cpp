// The career hub over the sample disc's screens: where it goes on entry (after each kind
// of race, or from the main page), the save after a career or challenge race under the
// overview, the challenge menu and its mode, the season overview's floating warning and
// the new-season offer.
#include <gtest/gtest.h>

#include <string>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Flow/States/CZDialog.h"
#include "tests/Main/Flow/Career/CareerFlowRig.h"

using namespace CareerFlowTest;

namespace {

typedef CDUX_GameModel M;

class DynastyHub : public CareerFlowRig {
protected:
    void SetUp() override {
        CareerFlowRig::SetUp();
        // No save device work in the save after a race: autosave is off, so the save
        // group passes straight through to its "PROCEED_MC".
        controller->SetAutosaveEnabled(false);
        Model().SetMenuMode(M::eMM_None);
    }
    CQW_RPG_Driver& Player() { return *Career().GetPlayerDriver(); }
    void FromMainPage(int level, const char* reached) {
        Team(0);
        Player().SetLevel(level);
        EnterHub();
        EXPECT_TRUE(IsIn(reached));
        EXPECT_EQ(OpenMovie(), "Menu\\driver_overview.vxf");
        EXPECT_EQ(Model().GetMenuMode(), M::eMM_Career);
        EXPECT_FALSE(Passed("SettingsEnd"));
    }
    void AfterChallenge(bool last) {
        Team(0);
        Player().SetLevel(1);
        RaceEnded(M::eMM_Challenges);
        Dynasty().SetAllChallengesJustCompleted(last);
        EnterHub();
        EXPECT_EQ(Passed("ZChallFinished"), last);
        EXPECT_FALSE(Dynasty().AreAllChallengesJustCompleted());
        EXPECT_TRUE(Passed("SettingsEnd"));
        EXPECT_FALSE(Model().IsRaceEnded());
        EXPECT_TRUE(IsIn("ZDriverOverview"));
    }
    // After a practice race the hub goes straight into that practice's group, which
    // clears the race's flags itself; its back leads to the practice menu.
    void AfterPractice(M::EMenuMode mode, const char* menu, const char* movie, const char* back) {
        Team(0);
        Player().SetLevel(1);
        RaceEnded(mode);
        EnterHub();
        Play(0.5f);
        ASSERT_TRUE(IsIn(menu));
        EXPECT_EQ(OpenMovie(), movie);
        EXPECT_FALSE(Model().IsRaceEnded());
        EXPECT_FALSE(Passed("ZDriverOverview"));
        Press(back);
        EXPECT_TRUE(IsIn("ZPracticeMenu"));
        EXPECT_EQ(OpenMovie(), "Menu\\practice_menu.vxf");
    }
    CQW_RPG_DynastyMode& Dynasty() { return *Career().GetDynastyMode(); }
    // The player races for the first team of that season type (-1: no team).
    void Team(int season) {
        CQW_RPG_Team* team = nullptr;
        CQW_RPG_DUX_Teams* teams = Career().GetTeams();
        for (int i = 0; i < teams->GetNOfTeams() && season >= 0; ++i)
            if (teams->GetTeam(i)->iSeason == season) {
                team = teams->GetTeam(i);
                break;
            }
        ASSERT_EQ(team == nullptr, season < 0);
        Player().SetTeam(team);
    }
    // A race of that menu mode has just ended.
    void RaceEnded(M::EMenuMode mode) {
        Model().SetMenuMode(mode);
        Model().SetRaceEnded(true);
        Model().SetAwardsUpdated(true);
    }
    void EnterHub() {
        Enter(controller->GrpZDynastyMode(), "Career", {"PROCEED", "BACK"});
        Play(0.5f);
    }
    CQW_GDController::COpenQuib* Screen() {
        for (CFSMState* s = Current(); s; s = s->GetParent())
            if (auto* screen = dynamic_cast<CQW_GDController::COpenQuib*>(s)) return screen;
        return nullptr;
    }
};

}  // namespace

TEST_F(DynastyHub, ADriverWithoutTeamChoosesOneFirstAndBackLeavesTheCareer) {
    Team(-1);
    EnterHub();
    ASSERT_TRUE(IsIn("ZFirstTeamSelection") || IsIn("TipZFirstTeamSelection"));
    EXPECT_EQ(OpenMovie(), "Menu\\team_selection.vxf");
    if (IsIn("TipZFirstTeamSelection")) Press("BTN_CHOICE1");
    ASSERT_TRUE(IsIn("ZFirstTeamSelection"));
    Press("PCBTN_back");
    EXPECT_TRUE(Entered("exit BACK"));
}

// A flow that opened movies is not renewed under them: each case is a test of its own.
TEST_F(DynastyHub, FromTheMainPageTheOverviewSetsTheCareerModeAndHoldsItsTipAtLevelOne) {
    FromMainPage(1, "ZDriverOverview");
    // Nothing else on the way: a career race is not saved from here.
    Press("PCBTN_back");
    EXPECT_TRUE(Entered("exit BACK"));
}
TEST_F(DynastyHub, FromTheMainPageTheOverviewOffersItsTipAboveLevelOne) { FromMainPage(2, "TipZDriverOverview"); }

TEST_F(DynastyHub, AfterACareerRaceTheSaveRunsUnderTheOverviewThenItsTipComes) {
    Team(0);
    Player().SetLevel(2);
    RaceEnded(M::eMM_Career);
    EnterHub();
    EXPECT_TRUE(Passed("SettingsEnd"));
    EXPECT_FALSE(Model().IsRaceEnded());
    EXPECT_FALSE(Model().AreAwardsUpdated());
    // The overview's own announcement was lost under the save: the one posted at the
    // save's end came back through its view.
    EXPECT_TRUE(IsIn("TipZDriverOverview"));
    EXPECT_EQ(Model().GetMenuMode(), M::eMM_Career);
    Press("BTN_CHOICE1");
    EXPECT_TRUE(IsIn("ZDriverOverview"));
    EXPECT_EQ(OpenMovie(), "Menu\\driver_overview.vxf");
}

TEST_F(DynastyHub, AfterTheLastChallengeTheNoticeIsConsumedBeforeTheSave) { AfterChallenge(true); }
TEST_F(DynastyHub, AfterAnotherChallengeTheSaveComesAtOnce) { AfterChallenge(false); }

TEST_F(DynastyHub, TheChallengeButtonOpensTheChallengeMenuInItsMode) {
    Team(0);
    Player().SetLevel(1);
    EnterHub();
    ASSERT_TRUE(IsIn("ZDriverOverview"));
    Press("BTN_challenge");
    ASSERT_TRUE(IsIn("ZChallengeMenu"));
    EXPECT_EQ(OpenMovie(), "Menu\\Challenge_menu.vxf");
    EXPECT_EQ(Model().GetMenuMode(), M::eMM_Challenges);
    EXPECT_EQ(Dynasty().GetSelection().iMode, CQW_RPG_Race::eChallenge);
    EXPECT_FALSE(Passed("SettingsEnd"));
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("ZDriverOverview"));
    Press("BTN_challenge");
    Press("PCBTN_confirm");
    EXPECT_TRUE(Entered("exit PROCEED"));
}

TEST_F(DynastyHub, TheChampionshipWarningFloatsUnderTheSeasonOverviewThatRaisedIt) {
    Team(0);
    Player().SetLevel(1);
    Model().SetTipDialogAlreadyShown(4, true);
    EnterHub();
    ASSERT_TRUE(IsIn("ZDriverOverview"));
    Press("BTN_season");
    // The sample's championships hold two races: the second overview.
    ASSERT_TRUE(IsIn("ZSeasonOverview2"));
    EXPECT_EQ(OpenMovie(), "Menu\\season_overview_2.vxf");
    CFSMState* overview = Current();
    const u32 handle = Screen()->m_uiHandle;
    Press("NO_CHAMP");
    ASSERT_TRUE(IsIn("ZDlgUnavailableChampWarning"));
    EXPECT_EQ(Current()->GetParent(), overview);
    Press("BTN_CHOICE1");
    EXPECT_TRUE(IsIn("ZSeasonOverview2"));
    EXPECT_EQ(Screen()->m_uiHandle, handle);
    Press("PCBTN_confirm");
    EXPECT_TRUE(Entered("exit PROCEED"));
}

TEST_F(DynastyHub, ANewSeasonIsOfferedAndConfirmedBeforeTheTeamChoice) {
    Team(0);
    Player().SetLevel(1);
    for (int tip : {3, 4}) Model().SetTipDialogAlreadyShown(tip, true);
    // Amateur open above the player's Rookie team.
    Dynasty().SetUnlockedEvents(1, 0, 1);
    Dynasty().GetSelection().iSeason = 1;
    EnterHub();
    Press("BTN_season");
    ASSERT_TRUE(IsIn("ZDlgNewSeason"));
    auto* offer = dynamic_cast<CQW_GDController::CZDialog*>(Current());
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->m_oText.m_usRow, 1);
    Press("BTN_CHOICE2");
    ASSERT_TRUE(IsIn("ZDlgConfirmNewSeason"));
    Press("BTN_CHOICE1");
    ASSERT_TRUE(IsIn("ZDlgNewSeason"));
    // Keeping the old season: the overview's view hands the name back.
    Press("BTN_CHOICE1");
    EXPECT_TRUE(IsIn("ZSeasonOverview2"));
    Press("PCBTN_back");
    ASSERT_TRUE(IsIn("ZDriverOverview"));
    Press("BTN_season_new");
    Press("BTN_CHOICE2");
    Press("BTN_CHOICE2");
    EXPECT_TRUE(IsIn("ZTeamSelection"));
    EXPECT_EQ(OpenMovie(), "Menu\\team_selection.vxf");
    // Back with a team: the overview.
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("ZDriverOverview"));
}

TEST_F(DynastyHub, TheDialogsTextsAreOnTheDisc) {
    // The shared dictionary the application loads at its start.
    player->GetTextMng().LoadDictionary("Menu\\Text\\CommonExtra.xml");
    struct Key {
        const char* key;
        u16 rows;
    };
    for (const Key& k : {Key{"NEW_SEASON", 5}, Key{"CONFIRM_NEWSEASON", 1}, Key{"CONFIRM_TEAM", 1},
                         Key{"DIALOG_CHAMPIONSHIP_NOT_AVAILABLE", 1}, Key{"TIP_DIALOG", 6}}) {
        for (u16 row = 0; row < k.rows; ++row) {
            SCOPED_TRACE(std::string(k.key) + " " + std::to_string(row));
            CQW_ZTextEntry entry;
            entry.SetText(k.key, row);
            EXPECT_TRUE(entry.Exist(&player->GetTextMng()));
        }
    }
}

TEST_F(DynastyHub, ATimeAttackRaceReturnsIntoItsGroup) {
    AfterPractice(M::eMM_TimeAttack, "VS_Clock_Menu", "Menu\\VS_Clock_Menu.vxf", "PCBTN_BACK");
}
TEST_F(DynastyHub, AVersusRaceReturnsIntoItsGroup) {
    AfterPractice(M::eMM_VersusOpponents, "ZVsOpponentsMenu", "Menu\\vsopponents_menu.vxf", "PCBTN_back");
}

TEST_F(DynastyHub, ThePracticeMenuSetsTheModeOfThePracticeChosen) {
    Team(0);
    Player().SetLevel(1);
    EnterHub();
    ASSERT_TRUE(IsIn("ZDriverOverview"));
    Press("BTN_practice");
    ASSERT_TRUE(IsIn("ZPracticeMenu"));
    Dynasty().GetSelection().iEventId = 3;
    Press("BTN_vs_opp");
    EXPECT_EQ(Dynasty().GetSelection().iMode, CQW_RPG_Race::ePractice);
    EXPECT_EQ(Dynasty().GetSelection().iEventId, 0);
    EXPECT_TRUE(IsIn("ZVsOpponentsMenu"));
    Press("PCBTN_back");
    ASSERT_TRUE(IsIn("ZPracticeMenu"));
    Press("BTN_vs_clock");
    EXPECT_EQ(Dynasty().GetSelection().iMode, CQW_RPG_Race::eTimeAttack);
    EXPECT_TRUE(IsIn("VS_Clock_Menu"));
    Press("PCBTN_BACK");
    ASSERT_TRUE(IsIn("ZPracticeMenu"));
    Press("PCBTN_back");
    EXPECT_TRUE(IsIn("ZDriverOverview"));
}
