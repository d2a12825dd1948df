// The menu hub and the quick-race menu over the sample disc's screens, the hub placed
// under the dialog movies by "go" from a home state and its "PROCEED" leading to a
// logged state "race": where the hub's entry test sends the player after a race, the
// start page's buttons and screen saver, the quick-race menu's way in and out, and the
// end of a start-up nobody answers. Then the guards of a multiplayer race's end over the
// sample disc's tournaments.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "FSMLib/CFSMGroup.h"
#include "FSMLib/FSMID.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;
typedef CDUX_GameModel M;

const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};

// The names the hub's states are known by (the machine keeps only their ids).
const char* const kNames[] = {
    "ZMenuBefRace",   "GrpZMenuBefRace",  "TestRaceEnd",      "ZEndStartLoading",     "ZLanguageMenu",
    "ZInitBackground", "InitSlots",       "CheckSettings",    "LoadSettings",         "UninitSlots",
    "EndStartup",     "SplashBackground", "ZStartView",       "ProfileMng",           "StartProfile",
    "ZMainBackground", "ZMainPage",       "ZCareerMode",      "ZQuickRaceMode",       "ZMultiPlayerMode",
    "ZOptions",       "GrpZInstantAction", "SetInstantActionMode", "Background",      "ZQuickRaceMenu",
    "ZMultiPlayerMenu", "NoPreviousSavedGame", "race",           "home",             "movies"};

std::string NameOf(const CFSMState* state) {
    if (!state) return "(none)";
    for (const char* name : kNames)
        if (state->GetId() == FSMID(name)) return name;
    return "?";
}

class MenuHub : public FlowRig {
protected:
    void SetUp() override {
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        m_hadDisabled = g_bAutosaveDisabled;
        g_bAutosaveDisabled = false;
        // The screens reach the controller's model and saving support, its career the
        // sample disc's.
        CDUX_GameModel* own = controller->GetGameModel();
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        own->GetRPGSystem()->InitRPG_Step1();
        own->GetRPGSystem()->InitRPG_Step2(&player->GetTextMng());
        own->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        app.model = own;
        app.saving = &controller->GetSavingSupport();
    }
    void TearDown() override {
        CQW_ZView::s_szViewTransition = nullptr;
        CDUX_ZVDialog::s_szPendingTransition = nullptr;
        app.saving = nullptr;
        app.model = model;
        g_bAutosaveDisabled = m_hadDisabled;
        FlowRig::TearDown();
    }
    M& Model() { return *controller->GetGameModel(); }

    // home --go--> the hub under the dialog movies; the hub's "PROCEED" to "race".
    void Build() {
        CFSMState* home = Add<CPlain>("home");
        auto* movies = Add<CQW_GDController::COpenQuibMFiles>("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        CFSMGroup* hub = controller->GrpZMenuBefRace();
        ASSERT_NE(hub, nullptr);
        hub->SetName("ZMenuBefRace");
        ASSERT_TRUE(movies->AddState(hub));
        Go(home, "go", hub);
        Go(hub, "PROCEED", Add<CPlain>("race"));
        Start();
    }
    // The hub entered with the race-return flag and the menu mode.
    void EnterHub(bool raceEnded, int mode) {
        Build();
        Model().SetMenuMode(static_cast<M::EMenuMode>(mode));
        Model().SetRaceEnded(raceEnded);
        entered.clear();
        PostState("go");
        Play(1);
    }
    // Frames of play, every state entered recorded by name.
    void Play(int frames) {
        for (int i = 0; i < frames; ++i) {
            ReadControllers();
            CFSMState* before = Current();
            while (controller->Tick()) {
                CFSMState* now = Current();
                if (now != before && now && now->GetParent() == before) {
                    entered.push_back(NameOf(now));
                    seen[entered.back()] = now;
                }
                before = now;
            }
            player->Frame(kDt);
            controller->Frame(kDt);
        }
    }
    // The first state entered after from (empty when none).
    std::string After(const std::string& from) const {
        for (size_t i = 0; i + 1 < entered.size(); ++i)
            if (entered[i] == from) return entered[i + 1];
        return "";
    }
    bool Passed(const std::string& state) const {
        for (const std::string& s : entered)
            if (s == state) return true;
        return false;
    }
    std::string Leaf() { return NameOf(Current()); }

    std::vector<std::string> entered;
    std::map<std::string, CFSMState*> seen;

private:
    bool m_hadDisabled = false;
};

// ---- after a race: (race ended, menu mode) → where the entry test goes --------------

struct Return {
    bool ended;
    int mode;
    const char* first;  // the state the hub's entry test goes to
    const char* leaf;   // where the flow settles (null: not followed here)
    bool cleared;       // the race-ended flag cleared on the way
};

class MenuHubReturn : public MenuHub, public ::testing::WithParamInterface<Return> {};

TEST_P(MenuHubReturn, TheEntryTestSendsThePlayerBackToTheModeOfTheRace) {
    const Return& c = GetParam();
    EnterHub(c.ended, c.mode);
    EXPECT_EQ(After("TestRaceEnd"), c.first);
    if (c.leaf) {
        EXPECT_EQ(Leaf(), c.leaf);
    }
    EXPECT_EQ(Model().IsRaceEnded(), c.ended && !c.cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MenuHubReturn,
    ::testing::Values(
        // A quick race: back into the quick-race group, whose own test clears the flags.
        Return{true, M::eMM_QuickRace, "ZQuickRaceMode", "ZQuickRaceMenu", true},
        // The attract race: the start page, the flags cleared by the hub's own test.
        Return{true, M::eMM_Attract, "SplashBackground", "ZStartView", true},
        // A two-player quick race: the multiplayer test comes first.
        Return{true, M::eMM_Multiplayer | M::eMM_QuickRace, "ZMultiPlayerMode", "ZMultiPlayerMenu", true},
        // The career's modes: the career group, whose own entry test routes further (its
        // tests follow it); a tutorial race has no test of its own there, so its flags stay.
        Return{true, M::eMM_Tutorial, "ZCareerMode", nullptr, false},
        Return{true, M::eMM_Career, "ZCareerMode", nullptr, true},
        Return{true, M::eMM_TimeAttack, "ZCareerMode", nullptr, true},
        Return{true, M::eMM_VersusOpponents, "ZCareerMode", nullptr, true},
        Return{true, M::eMM_Challenges, "ZCareerMode", nullptr, true},
        // No race ended: the start goes on (its loading screen ended first) through the
        // save's first load to the start page.
        Return{false, M::eMM_QuickRace, "ZEndStartLoading", "ZStartView", false},
        Return{false, M::eMM_None, "ZEndStartLoading", "ZStartView", false}));

// ---- the start page ------------------------------------------------------------------

TEST_F(MenuHub, AStartQuestionNobodyAnswersEndsTheStartAsASkippedLoadDoes) {
    EnterHub(false, M::eMM_None);
    ASSERT_EQ(Leaf(), "ZStartView");
    CFSMState* check = seen["CheckSettings"];
    ASSERT_NE(check, nullptr);
    // The first load's exits: without the one for "NO_INTERACTION" the flow would stay on
    // the dialogs' empty background for ever.
    for (const char* exit : {"SKIP_MC", "NO_INTERACTION"}) EXPECT_EQ(NameOf(check->DoEvent(exit)), "EndStartup") << exit;
}

// The start page reached after the attract race, in the start-up phase given, with or
// without a profile; then a view's event.
class HubStartPage : public MenuHub {
protected:
    void Open(int phase, bool profile) {
        EnterHub(true, M::eMM_Attract);
        ASSERT_EQ(Leaf(), "ZStartView");
        Model().SetStartupState(phase);
        Model().GetRPGSystem()->GetPlayerDriver()->SetName(profile ? u"Ana" : u"");
        entered.clear();
    }
    std::string Press(const char* event) {
        PostView(event);
        Play(1);
        return entered.empty() ? "" : entered.front();
    }
};

TEST_F(HubStartPage, StartGoesBackToTheStartWhileItIsNotOver) {
    Open(1, true);
    EXPECT_EQ(Press("BTN_start"), "TestRaceEnd");
    // The attract test cleared the flags: the start goes on from its loading's end.
    EXPECT_EQ(After("TestRaceEnd"), "ZEndStartLoading");
}

TEST_F(HubStartPage, StartMakesAProfileWhenThereIsNone) {
    Open(2, false);
    EXPECT_EQ(Press("BTN_start"), "StartProfile");
}

TEST_F(HubStartPage, StartOpensTheMainPage) {
    Open(2, true);
    Press("BTN_start");
    EXPECT_TRUE(Passed("ZMainPage"));
    EXPECT_EQ(Leaf(), "ZMainPage");
}

TEST_F(HubStartPage, TheScreenSaverStartsAnAttractRace) {
    Open(2, true);
    Model().SetMenuMode(M::eMM_None);
    EXPECT_EQ(Press("ZSCREENSAVER"), "race");
    EXPECT_EQ(Model().GetMenuMode(), M::eMM_Attract);
}

// ---- the quick-race menu -------------------------------------------------------------

class HubQuickRaceMenu : public HubStartPage {
protected:
    void SetUp() override {
        HubStartPage::SetUp();
        Open(2, true);
        Press("BTN_start");
        Model().SetMenuMode(M::eMM_None);
        entered.clear();
        Press("BTN_quickrace");
    }
};

TEST_F(HubQuickRaceMenu, ItIsEnteredThroughTheModeSetting) {
    EXPECT_EQ(entered, (std::vector<std::string>{"ZQuickRaceMode", "GrpZInstantAction", "TestRaceEnd",
                                                 "SetInstantActionMode", "Background", "ZQuickRaceMenu"}));
    EXPECT_EQ(Model().GetMenuMode(), M::eMM_QuickRace);
}

TEST_F(HubQuickRaceMenu, ConfirmLeavesTheHubForTheRace) {
    entered.clear();
    EXPECT_EQ(Press("PCBTN_confirm"), "race");
}

TEST_F(HubQuickRaceMenu, BackReturnsToTheMainPage) {
    entered.clear();
    Press("PCBTN_back");
    EXPECT_EQ(Leaf(), "ZMainPage");
}

// ---- the guards of a multiplayer race's end -------------------------------------------

class TournamentGuards : public MenuHub {
protected:
    CQW_RPG_DynastyMode& Dynasty() { return *Model().GetRPGSystem()->GetDynastyMode(); }
    // The multiplayer race of that tag, and the selection made its tournament's at index.
    CQW_RPG_Race* Select(const char* tag, int index) {
        CQW_RPG_DynastyMode& d = Dynasty();
        d.SetMultiplayerMode(true);
        for (int i = 0; i < d.GetNOfMultiplayerRaces(); ++i) {
            CQW_RPG_Race* race = d.GetMultiplayerRace(i);
            if (std::string(race->GetTag()) != tag) continue;
            CQW_RPG_DynastyMode::SSelection& sel = d.GetSelection();
            sel.iMode = race->GetDynastyMode();
            sel.iTournamentType = race->GetTournamentType();
            sel.iTournamentRaceIndex = index;
            sel.iEventId = index;
            return race;
        }
        return nullptr;
    }
    CFSMState* State() {
        if (!m_state) m_state = Add<CPlain>("guarded");
        return m_state;
    }

private:
    CFSMState* m_state = nullptr;
};

TEST_F(TournamentGuards, ATournamentGoesOnToItsNextRaceUntilItsLast) {
    const struct {
        const char* tag;  // the tournament's first race
        int index;
        bool over;
        int indexAfter;
    } cases[] = {
        {"ShortCup_1", 0, false, 1}, {"ShortCup_1", 1, false, 2}, {"ShortCup_1", 2, true, 2},
        {"MediumCup_1", 3, false, 4}, {"MediumCup_1", 4, true, 4},
    };
    CQW_RPG_DynastyMode::SMultiplayerCars& cars = Dynasty().GetMultiplayerCars();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + " at " + std::to_string(c.index));
        ASSERT_NE(Select(c.tag, c.index), nullptr);
        cars.iCarId = 40 + c.index;
        cars.aoPlayers[0].iPaintwork = 2;
        cars.aoPlayers[1].iColor = 3;
        EXPECT_EQ(G::IsMPTournamentOver(State()), c.over);
        const CQW_RPG_DynastyMode::SSelection& sel = Dynasty().GetSelection();
        EXPECT_EQ(sel.iTournamentRaceIndex, c.indexAfter);
        EXPECT_EQ(sel.iEventId, c.indexAfter);
        if (c.over) continue;
        // The next race takes the tournament's car and the players' looks.
        CQW_RPG_Race* next = Dynasty().GetSelectedRace();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->GetCarModelId(), 40 + c.index);
        EXPECT_EQ(next->GetHumanCarChoice(0).iPaintwork, 2);
        EXPECT_EQ(next->GetHumanCarChoice(1).iColor, 3);
    }
}

TEST_F(TournamentGuards, ATournamentWhoseNextRaceIsMissingIsOver) {
    // The second race moved out of the tournament's numbering: nothing to race next.
    ASSERT_NE(Select("ShortCup_1", 0), nullptr);
    CQW_RPG_Race* second = Dynasty().GetRaceByEventId(1);
    ASSERT_NE(second, nullptr);
    second->SetEventId(9);
    EXPECT_TRUE(G::IsMPTournamentOver(State()));
    EXPECT_EQ(Dynasty().GetSelection().iTournamentRaceIndex, 0);
    EXPECT_EQ(Dynasty().GetSelection().iEventId, 0);
    second->SetEventId(1);
}

// The players quit the tournament on its end screen (confirmed): the next evaluation ends
// it though races are left, once; outside a tournament the leave marks nothing.
TEST_F(TournamentGuards, ATournamentLeftIsOverAtItsNextEvaluation) {
    for (const int mode : {M::eMM_Multiplayer | 7, M::eMM_Multiplayer | 0x100}) {
        SCOPED_TRACE(mode);
        Model().SetMenuMode(static_cast<M::EMenuMode>(mode));
        ASSERT_NE(Select("ShortCup_1", 0), nullptr);
        EXPECT_FALSE(G::LeaveMPTournament(State()));
        const bool tournament = mode == (M::eMM_Multiplayer | 7);
        EXPECT_EQ(G::IsMPTournamentOver(State()), tournament);
        EXPECT_EQ(Dynasty().GetSelection().iTournamentRaceIndex, tournament ? 0 : 1);
        // Left once: a tournament started again goes on as before.
        ASSERT_NE(Select("ShortCup_1", 0), nullptr);
        EXPECT_FALSE(G::IsMPTournamentOver(State()));
    }
    Model().SetMenuMode(M::eMM_None);
}

TEST_F(TournamentGuards, OnlyAMultiplayerRaceEndsProperlyForTheTwoPlayers) {
    // No race runs: no car broke down.
    ASSERT_NE(Select("ShortCup_1", 0), nullptr);
    EXPECT_TRUE(G::DoesPlayerEndedProperlyMP(State()));
    ASSERT_NE(Select("TwoPlayerOval", 0), nullptr);
    EXPECT_TRUE(G::DoesPlayerEndedProperlyMP(State()));
    // A career race is never a multiplayer one, whatever its cars did.
    Dynasty().SetMultiplayerMode(false);
    CQW_RPG_DynastyMode::SSelection& sel = Dynasty().GetSelection();
    sel.iMode = CQW_RPG_Race::eSeason;
    sel.iEventId = 0;
    ASSERT_NE(Dynasty().GetSelectedRace(), nullptr);
    EXPECT_FALSE(G::DoesPlayerEndedProperlyMP(State()));
}

}  // namespace
