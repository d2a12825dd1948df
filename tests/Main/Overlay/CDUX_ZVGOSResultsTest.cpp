// A player's result half of a two-player race, from the sample disc's movie: the confirm
// button only on the second player's half and only from the race's end; its press hands
// "ENDRACE" to the race main view; closing frees the dialogs' pad; the summary rows of a
// two-player challenge.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CDUX_ZVGOSResults.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kInstantAction = 3;
constexpr int kSingleTwoPlayerRace = 0x900;

class SplitResults : public OverlayRig {
protected:
    // The disc's result movie in place of the rig's.
    void SetUp() override {
        OverlayRig::SetUp();
        auto& files = TestSupport::RamDriveFiles::Files();
        for (auto it = files.begin(); it != files.end();)
            it = it->first == "Menu\\GO_SRaceResult.vxf" ? files.erase(it) : it + 1;
    }
    // A two-player race of three cars, the cars 0 and 1 the players', in that mode.
    void Open(int menuMode = kSingleTwoPlayerRace) {
        Race(kInstantAction, true, 3, 0x3);
        model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(menuMode));
        ASSERT_NE(OpenMain(), nullptr);
    }
    // Player p's car has finished: that half shows its result.
    CDUX_ZVGOSResults* Finish(int p) {
        race.Fire(CAbsRace::eEvent_Finished, race.Car(p));
        return SlotView<CDUX_ZVGOSResults>(p);
    }
    CQW_ZPlacedObj* Confirm(int slot) const { return Find(SlotMovie(slot), "PCBTN_Confirm"); }
    bool ConfirmOn(int slot) const {
        CQW_ZPlacedObj* button = Confirm(slot);
        EXPECT_NE(button, nullptr);
        return button && button->IsVisible() && button->IsEnabled();
    }
};

TEST_F(SplitResults, OnlyTheSecondPlayerConfirmsAndOnlyAtTheEnd) {
    for (int end : {int(CAbsRace::eEvent_RaceEnd), int(CAbsRace::eEvent_Results)}) {
        SCOPED_TRACE(end);
        Open();
        CDUX_ZVGOSResults* second = Finish(1);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetPlayer(), 1);
        EXPECT_EQ(second->GetResultKind(), CDUX_ZVGOSResults::kTwoPlayerResult);
        Step(1);
        ASSERT_NE(Confirm(1), nullptr);
        EXPECT_FALSE(Confirm(1)->IsVisible());
        EXPECT_FALSE(Confirm(1)->IsEnabled());
        // Not from another sender, nor at the race's other events.
        second->Execute(CQW_GameMain::GetInstance(), end, 0);
        for (int other : {int(CAbsRace::eEvent_Finished), 3, int(CAbsRace::eEvent_Pause), int(CAbsRace::eEvent_Resume)})
            race.Fire(other, race.Car(2));
        EXPECT_FALSE(ConfirmOn(1));
        race.Fire(end);
        EXPECT_TRUE(ConfirmOn(1));
        EXPECT_TRUE(second->IsConfirmShown());
        // The first player's half, opened at the end, never shows it.
        CDUX_ZVGOSResults* first = SlotView<CDUX_ZVGOSResults>(0);
        ASSERT_NE(first, nullptr);
        Step(1);
        race.Fire(end);
        EXPECT_FALSE(ConfirmOn(0));
        EXPECT_FALSE(first->IsConfirmShown());
        CloseMain();
        race.End();
        CQW_ZView::s_szViewTransition = nullptr;
    }
}

TEST_F(SplitResults, TheResultLineIsEmptyInEveryTwoPlayerMode) {
    for (int mode : {kSingleTwoPlayerRace, 0x807, 0x806}) {
        SCOPED_TRACE(mode);
        // (The race opened as a two-player race; the mode read when the result opens.)
        Open();
        model->SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(mode));
        race.Fire(CAbsRace::eEvent_RaceEnd);
        CDUX_ZVGOSResults* view = SlotView<CDUX_ZVGOSResults>(0);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetResultKind(), CDUX_ZVGOSResults::kTwoPlayerResult);
        Step(1);
        CQW_ZPlacedObj* text = Find(SlotMovie(0), "TXT_result");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetTextEntry(), &view->GetResult().GetText());
        EXPECT_EQ(MenuTest::Shown(text->GetTextEntry(), player->GetTextMng()), "");
        CloseMain();
        race.End();
        CQW_ZView::s_szViewTransition = nullptr;
    }
}

TEST_F(SplitResults, ConfirmHandsEndRaceToTheRaceMainView) {
    Open();
    CDUX_ZVGOSResults* view = Finish(1);
    ASSERT_NE(view, nullptr);
    const struct {
        const char* name;
        const char* pending;  // before
        int decision;
        const char* after;
    } cases[] = {
        {"PCBTN_Confirm", nullptr, CQW_ZTransitionMng::eDECISION_REFUSED, "ENDRACE"},
        {"pcbtn_confirm", nullptr, CQW_ZTransitionMng::eDECISION_REFUSED, "ENDRACE"},
        // A transition already pending stays; the button's own still goes no further.
        {"PCBTN_Confirm", "EXIT", CQW_ZTransitionMng::eDECISION_REFUSED, "EXIT"},
        {"BTN_other", nullptr, CQW_ZTransitionMng::eDECISION_ASK, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CQW_ZView::s_szViewTransition = c.pending;
        CQW_ZTransitionMng::SQW_ZTransition t;
        t.Set(c.name, CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
        EXPECT_EQ(view->TransitionRequest(&t), c.decision);
        EXPECT_STREQ(CQW_ZView::s_szViewTransition, c.after);
    }
    CQW_ZView::s_szViewTransition = nullptr;
}

TEST_F(SplitResults, ClosingFreesTheDialogsPad) {
    Open();
    ASSERT_NE(Finish(1), nullptr);
    CDUX_ZVDialog::s_iEnabledPad = 1;
    player->Unload(CQW_GameMain::GetInstance()->GetSlotHandle(1));
    EXPECT_EQ(CDUX_ZVDialog::s_iEnabledPad, -1);
}

TEST(SplitResultsSummary, RowsByChallengeKindPlaceAndBreakdown) {
    const struct {
        const char* what;
        int type, player, position;
        bool broken, otherBroken, multiplayer;
        int row;
    } cases[] = {
        {"clean drive, broken down", 0, 0, 0, true, false, true, 9},
        {"clean drive, first", 0, 1, 0, false, false, true, 7},
        {"clean drive, the other broke down", 0, 0, 1, false, true, true, 7},
        {"clean drive, the other broke down, one player", 0, 0, 1, false, true, false, 8},
        {"clean drive, second", 0, 0, 1, false, false, true, 8},
        {"chase, broken down", 3, 1, 0, true, false, true, 0},
        {"chase, player 0 first", 3, 0, 0, false, false, true, 14},
        {"chase, player 0 second", 3, 0, 1, false, false, true, 15},
        {"chase, player 1 first", 3, 1, 0, false, false, true, 16},
        {"chase, player 1 second", 3, 1, 1, false, false, true, 17},
        {"escape, broken down", 4, 0, 1, true, false, true, 0},
        {"escape, player 0 first", 4, 0, 0, false, false, true, 16},
        {"escape, player 0 second", 4, 0, 1, false, false, true, 17},
        {"escape, player 1 first", 4, 1, 0, false, false, true, 14},
        {"escape, player 1 second", 4, 1, 1, false, false, true, 15},
        {"top limit: none", 1, 0, 0, false, false, true, -1},
        {"speed trap: none", 2, 0, 0, false, false, true, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CDUX_ZVGOSResults::ChallengeEndRow(c.type, c.player, c.position, c.broken, c.otherBroken,
                                                     c.multiplayer),
                  c.row);
    }
}

TEST_F(SplitResults, TheSummaryReadsTheResultsAndTheBrokenCars) {
    Open();
    CDUX_ZVGOSResults* view = Finish(0);
    ASSERT_NE(view, nullptr);
    CQW_RPG_Race* selected = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
    ASSERT_NE(selected, nullptr);
    ASSERT_EQ(selected->GetChallengeEventType(), 0);  // the disc's two-player race
    CQW_PhysicsComponent* body1 = race.race->GetHumanVehicle(1)->GetPhysicsComponent();
    const struct {
        const char* what;
        int position;
        float time0, time1;
        bool car1Broken;
        const char* text;
    } cases[] = {
        {"first", 0, 80.0f, 0.0f, false, "CLEAN DRIVE COMPLETE"},
        {"second", 1, 80.0f, 90.0f, false, "CLEAN DRIVE FAILED"},
        // The other player's car broke down without a time: as good as first.
        {"second, the other broke down", 1, 80.0f, 0.0f, true, "CLEAN DRIVE COMPLETE"},
        // A time recorded means it did not break down.
        {"second, the other broke down after a time", 1, 80.0f, 90.0f, true, "CLEAN DRIVE FAILED"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        selected->GetRaceResults(0)->iPosition = c.position;
        selected->GetRaceResults(0)->fTotalTime = c.time0;
        selected->GetRaceResults(1)->fTotalTime = c.time1;
        if (c.car1Broken)
            body1->SetFlags(body1->GetFlags() | CQW_PlayComponent::kVehBrokenDown);
        else
            body1->ClearFlags(CQW_PlayComponent::kVehBrokenDown);
        EXPECT_EQ(MenuTest::Narrow(view->GetChallengeRaceEndText(0)), c.text);
        EXPECT_EQ(CDUX_ZVGOSResults::Broken(1), c.car1Broken && c.time1 == 0.0f);
    }
    EXPECT_EQ(view->GetChallengeRaceEndText(5), nullptr);
    // A player without a car of his own never counts as broken down.
    CloseMain();
    race.End();
    Race(kInstantAction, true, 3, 0x1);
    selected->GetRaceResults(1)->fTotalTime = 0.0f;
    EXPECT_EQ(race.race->GetHumanVehicle(1), nullptr);
    EXPECT_FALSE(CDUX_ZVGOSResults::Broken(1));
    selected->ClearResults();
}

}  // namespace
