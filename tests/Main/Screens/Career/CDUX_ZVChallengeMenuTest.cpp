// The challenge menu from the sample disc over challenges the test lays out: seven
// buttons whatever the career holds, a type without events, the chain that opens an
// event once the one before is won and the state icons that follow it, the limit's
// caption and value, confirming an event (at once, the one its list opens on too) or a
// head (refused), and B pressing the focused group's button.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVChallengeMenu.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "tests/Main/Screens/Career/CareerRaces.h"
#include "tests/Main/Screens/Career/CareerScreenRig.h"

using namespace MenuTest;

namespace {

typedef CDUX_ZVChallengeMenu Menu;

// "Nitro" two events, "Braking" one, "Time Limit" one; the other types none.
const std::vector<SFixtureRace> kChallenges = {{1, 0, 0}, {1, 0, 0}, {1, 0, 3}, {1, 0, 6, "TestSuv", 3}};

class ChallengeMenu : public CareerScreenRig {
protected:
    void Start() {
        Serve("DATA\\Races.xml", CareerRacesXml(kChallenges));
        StartRig();
        flow.AddTransition("screen", "PCBTN_back", "after");
        career = model->GetRPGSystem();
        driver = career->GetPlayerDriver();
        dynasty = career->GetDynastyMode();
        dynasty->GetSelection().iMode = 1;
    }
    void Open() {
        ASSERT_NE(view = OpenScreen<Menu>("Menu\\Challenge_menu.vxf"), nullptr);
        Step(2);
    }
    CQW_RPG_Race* Race(int type, int event) { return dynasty->GetRaceByModeAndEventId(1, 0, 0, type, 0, event); }
    std::string Shown(const char* name) { return TextOf(Find(movie, name)); }
    std::string Movie(const char* key, int row) { return Narrow(CDUX_ZView::GetMovieString(movie, key, row)); }
    void Focus(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)));
        Step();
    }
    void Select(int group, int event) {
        view->NotifySMSelChange(Menu::kFirstSubMenuId + group, event, true);
        Step();
    }
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return view->TransitionRequest(&t);
    }
    bool Logged(const std::string& line) { return std::find(log.begin(), log.end(), line) != log.end(); }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step();
    }
    template <class F>
    bool StepUntil(F done) {
        for (int i = 0; i < 40 && !done(); ++i) Step();
        return done();
    }

    CQW_RPG_System* career = nullptr;
    CQW_RPG_Driver* driver = nullptr;
    CQW_RPG_DynastyMode* dynasty = nullptr;
    Menu* view = nullptr;
};

TEST_F(ChallengeMenu, SevenButtonsAndTypesWithoutEvents) {
    Start();
    Open();
    const int events[Menu::kGroups] = {2, 0, 0, 1, 0, 0, 1};
    for (int c = 0; c < Menu::kGroups; ++c) {
        SCOPED_TRACE(c);
        const std::string button = "BTN_ch" + std::to_string(c + 1);
        ASSERT_NE(Find(movie, button.c_str()), nullptr);
        EXPECT_TRUE(Find(movie, button.c_str())->IsVisible());
        EXPECT_EQ(view->GetChallenge(c).iEvents, events[c]);
        EXPECT_EQ(view->GetSubMenu(c)->GetItemCount(), events[c]);
        for (int e = 0; e < Menu::kEvents; ++e) {
            CQW_ZPlacedObj* icon = view->GetGroupIcon(c, e).GetCallbackObj();
            ASSERT_NE(icon, nullptr) << e;
            EXPECT_EQ(icon->IsVisible(), e < events[c]) << e;
        }
    }
}

TEST_F(ChallengeMenu, AnEventOpensOnceTheOneBeforeIsWon) {
    for (bool firstWon : {false, true}) {
        SCOPED_TRACE(firstWon);
        Start();
        if (firstWon) driver->AddWonRace(Race(0, 0)->GetId());
        Open();
        const Menu::SChallenge& nitro = view->GetChallenge(0);
        EXPECT_EQ(nitro.aoEvents[0].iState, firstWon ? Menu::eSTATE_WON : Menu::eSTATE_OPEN);
        EXPECT_EQ(nitro.aoEvents[1].iState, firstWon ? Menu::eSTATE_OPEN : Menu::eSTATE_LOCKED);
        EXPECT_TRUE(nitro.aoItems[0].GetState());
        EXPECT_EQ(nitro.aoItems[1].GetState(), firstWon);
        EXPECT_EQ(view->GetGroupIcon(0, 1).GetItemNr(),
                  static_cast<unsigned int>(firstWon ? Menu::eSTATE_OPEN : Menu::eSTATE_LOCKED));
        // The rows around the selection: row 0 shows the last event.
        Select(0, 0);
        EXPECT_EQ(view->GetRowIcon(0, 0).GetItemNr(), static_cast<unsigned int>(nitro.aoEvents[1].iState));
        EXPECT_EQ(view->GetRowIcon(0, 1).GetItemNr(), static_cast<unsigned int>(nitro.aoEvents[0].iState));
        TearDown();
    }
}

TEST_F(ChallengeMenu, TheLimitShownByKind) {
    Start();
    CQW_RPG_ChallengePars* timed = Race(0, 0)->GetChallengePars();
    timed->abOn[CQW_RPG_ChallengePars::eTimeLimit] = true;
    timed->fTimeLimit = 150.0f;
    Race(3, 0)->GetChallengePars()->abOn[CQW_RPG_ChallengePars::eCheckPointSpeeds] = true;
    Open();
    const struct {
        int group;
        int captionRow;
        std::string limit;
    } cases[] = {{0, 1, "02:30:00"}, {3, 0, Movie("EMPTY_STRING", 3)}, {6, 0, "3"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.group);
        Select(c.group, 0);
        EXPECT_EQ(Shown("TXT_title_5"), Movie("CHALL_MENU", c.captionRow));
        EXPECT_EQ(Shown("TXT_info5"), c.limit);
        EXPECT_EQ(Shown("TXT_info7"), "3");  // the opponents
        EXPECT_EQ(Shown("TXT_desc"), Movie("RACES_DESC", Race(c.group, 0)->GetRaceNameRow()));
    }
    // A group's head shows its description and no info.
    Focus("BTN_ch2");
    EXPECT_EQ(Shown("TXT_desc"), Movie("CHALL_DESC", 1));
    EXPECT_EQ(Shown("TXT_info1"), Movie("EMPTY_STRING", 3));
}

TEST_F(ChallengeMenu, ConfirmingAnEventLeavesAtOnceAHeadIsRefused) {
    Start();
    PreviewApp withPreview(app);
    withPreview.backgrounds.GetCarModelMng().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    Open();
    Focus("BTN_ch4");
    EXPECT_EQ(Request("PCBTN_confirm"), 0);
    dynasty->GetSelection().iChallengeType = 5;
    dynasty->GetSelection().iEventId = 7;
    Select(0, 1);
    log.clear();
    movie->GetTransitionMng()->AddTransition("PCBTN_confirm", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    Step(4);
    EXPECT_EQ(dynasty->GetSelection().iChallengeType, 0);
    EXPECT_EQ(dynasty->GetSelection().iEventId, 1);
    // The preview still loading holds nothing here.
    EXPECT_TRUE(Logged("enter after"));
}

TEST_F(ChallengeMenu, BackPressesTheGroupsButton) {
    Start();
    Open();
    Focus("BTN_ch4");
    CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_ch4"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(Request("PCBTN_back"), -1);
    EXPECT_EQ(button->GetState(), eBUTTON_PRESSED);
}

// From the disc by pad: right opens the first type's events, down selects the second
// (open: the first is won), A confirms it at once.
TEST_F(ChallengeMenu, AnEventChosenByPad) {
    Start();
    driver->AddWonRace(Race(0, 0)->GetId());
    Open();
    Focus("BTN_ch1");
    CDUX_ZOSMText* events = view->GetSubMenu(0);
    Press("RIGHT");
    ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
    Press("DOWN");
    ASSERT_TRUE(StepUntil([events] { return events->IsReady() && events->GetCurrent() == 1; }));
    Step(20);
    log.clear();
    Press("A");
    // The open list closes first.
    EXPECT_TRUE(StepUntil([this] { return Logged("enter after"); }));
    EXPECT_EQ(dynasty->GetSelection().iChallengeType, 0);
    EXPECT_EQ(dynasty->GetSelection().iEventId, 1);
    EXPECT_TRUE(Logged("event PCBTN_confirm"));
}


// A new driver: the list opens on its first event, open to her, and A starts it at once,
// before any move in the list; a group of one event (the cursor cannot move) is the same.
TEST_F(ChallengeMenu, TheEventTheListOpensOnIsChosenWithoutAMove) {
    struct Case {
        const char* button;
        int group;
    };
    for (const Case& c : {Case{"BTN_ch1", 0}, Case{"BTN_ch4", 3}}) {
        SCOPED_TRACE(c.button);
        Start();
        Open();
        Focus(c.button);
        CDUX_ZOSMText* events = view->GetSubMenu(c.group);
        Press("RIGHT");
        ASSERT_TRUE(StepUntil([events] { return events->IsOpen() && events->IsReady(); }));
        Step(20);
        log.clear();
        Press("A");
        EXPECT_TRUE(StepUntil([this] { return Logged("enter after"); }));
        EXPECT_TRUE(Logged("event PCBTN_confirm"));
        EXPECT_EQ(dynasty->GetSelection().iChallengeType, c.group);
        EXPECT_EQ(dynasty->GetSelection().iEventId, 0);
        TearDown();
    }
}

}  // namespace
