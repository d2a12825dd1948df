// The driver selection from the sample disc over a save with drivers in slots 1 and 4:
// the slots' looks and labels, the panel and description following the focus, the
// presses and what they record, the extra buttons by device and space, and the release
// of the save access.
#include <gtest/gtest.h>

#include <algorithm>

#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"
#include "tests/Main/Screens/Menus/DriverSlotsRig.h"

using namespace MenuTest;

namespace {

class DriverSelection : public DriverSlotsRig {
protected:
    void Open(bool withSave = true, const char16_t* profile = u"Max") {
        OpenMovie("Menu\\driver_selection.vxf", withSave, profile);
        view = dynamic_cast<CQW_ZVDriverSelection*>(slotsView);
        ASSERT_NE(view, nullptr);
    }
    CQW_ZVDriverSelection* view = nullptr;
};

TEST_F(DriverSelection, UsedSlotsSelectableAndTheRestEmpty) {
    Open();
    const bool used[] = {true, false, false, true, false};
    const char* labels[] = {"Max", "Empty slot", "Empty slot", "Bo", "Empty slot"};
    for (int i = 0; i < CQW_ZVDriverSelection::kSlots; ++i) {
        EXPECT_EQ(view->GetSlotButton(i)->GetStatus(),
                  used[i] ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1)
            << i;
        EXPECT_EQ(Label(i), labels[i]) << i;
    }
    EXPECT_EQ(Focus(), Find(movie, "BTN_pro1"));
    // The focused slot's panel, and the header texts.
    EXPECT_EQ(Text("TXT_info1"), "14/03/2009");
    EXPECT_EQ(Text("TXT_info2"), "07:05:09");
    EXPECT_EQ(Text("TXT_desc"), "Load this driver");
    EXPECT_EQ(Text("TXT_pl_name"), "Max");
    EXPECT_TRUE(Find(movie, "MOV_pl_info")->IsVisible());
}

// The movie's slot n is at x 40 to 300, y 70 + 50 (n - 1) and 40 high on its stage, which
// the player draws scaled to the screen's lines: the slot's middle row is at about
// 113 + 46.4 (n - 1). At x 296 the look's own colour shows (its text ends at 290).
TEST_F(DriverSelection, LooksOfUsedEmptyAndFocusedSlots) {
    withDevice = true;
    Open();
    Step(3);
    const std::vector<u8> picture = DrawnFrame();
    const std::vector<u8> focused = ShownColour(200, 160, 40), normal = ShownColour(40, 80, 160),
                          empty = ShownColour(70, 70, 70);
    const std::vector<u8>* want[] = {&focused, &empty, &empty, &normal, &empty};
    for (int n = 1; n <= CQW_ZVDriverSelection::kSlots; ++n)
        EXPECT_EQ(PixelAt(picture, 296, 113 + 464 * (n - 1) / 10), *want[n - 1]) << n;
}

TEST_F(DriverSelection, FocusOnNewShowsItsDescriptionAndAnEmptyPanel) {
    Open();
    FocusOn("BTN_new");
    EXPECT_EQ(view->GetDescriptionOnShow(), CQW_ZVDriverSelection::kNew);
    EXPECT_EQ(Text("TXT_desc"), "Start a new driver");
    for (const char* panel : {"TXT_info1", "TXT_info2", "TXT_info3", "TXT_info4", "TXT_info5"})
        EXPECT_EQ(Text(panel), "") << panel;
    FocusOn("BTN_pro4");
    EXPECT_EQ(Text("TXT_desc"), "Load this driver");
    EXPECT_EQ(Text("TXT_info1"), "14/03/2009");
}

TEST_F(DriverSelection, ExtraButtonsFollowTheDevice) {
    struct Case {
        bool connected, room, withSave, profile;
        bool save, remove;  // selectable after the first idle frame
    };
    const Case cases[] = {
        {true, true, true, true, true, true},
        {false, true, true, true, false, false},
        // No save loaded: the space test decides "BTN_save"; nothing to delete.
        {true, false, false, true, false, false},
        {true, true, false, true, true, false},
        // With a save loaded there is room whatever the device says.
        {true, false, true, true, true, true},
        {true, true, true, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.connected << c.room << c.withSave << c.profile);
        manager.device.connected = c.connected;
        manager.device.room = c.room;
        Open(c.withSave, c.profile ? u"Max" : u"");
        Step();
        EXPECT_EQ(view->GetSaveButton()->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0, c.save);
        EXPECT_EQ(view->GetDeleteButton()->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0, c.remove);
        EXPECT_EQ(view->GetNewButton()->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        EXPECT_EQ(Find(movie, "MOV_pl_info")->IsVisible(), c.profile);
        TearDown();
    }
}

// A press of another button shows the confirm button pressed at once and through the
// next frame, as every press lasts.
TEST_F(DriverSelection, AButtonPressShowsTheConfirmPressedThroughTheNextFrame) {
    Open();
    CQW_ZNavigationObj* confirm = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "PCBTN_confirm"));
    ASSERT_NE(confirm, nullptr);
    EXPECT_EQ(Request("BTN_save"), -1);
    EXPECT_EQ(confirm->GetState(), eBUTTON_PRESSED);
    Step();
    EXPECT_EQ(confirm->GetState(), eBUTTON_PRESSED);
    Step();
    EXPECT_NE(confirm->GetState(), eBUTTON_PRESSED);
}

TEST_F(DriverSelection, NoSaveShowsFiveEmptySlots) {
    Open(false);
    for (int i = 0; i < CQW_ZVDriverSelection::kSlots; ++i) {
        EXPECT_EQ(view->GetSlotButton(i)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_1);
        EXPECT_EQ(Label(i), "Empty slot");
    }
}

TEST_F(DriverSelection, RebuildShowsTheSaveAsItNowIs) {
    Open();
    CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
    Career()->GetPlayerDriver()->SetName(u"Cy");
    slots.SetListKind(1);
    slots.SetCurrentIndex(1);
    ASSERT_NE(slots.SaveCurrentGame(SaveTime()), 0);
    EXPECT_EQ(Request("SAVE_FOCUSED"), -1);
    EXPECT_EQ(Label(1), "Cy");
    EXPECT_EQ(view->GetSlotButton(1)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
    // The slot last written takes the focus.
    EXPECT_EQ(Focus(), Find(movie, "BTN_pro2"));
}

TEST_F(DriverSelection, DriverNamedAsTheEmptySlotCountsAsEmpty) {
    Open();
    CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
    Career()->GetPlayerDriver()->SetName(u"eMPTY sLOT");
    slots.SetListKind(1);
    slots.SetCurrentIndex(0);
    ASSERT_NE(slots.SaveCurrentGame(SaveTime()), 0);
    Request("EXIT");
    EXPECT_EQ(view->GetSlotButton(0)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    EXPECT_EQ(view->GetSlotButton(3)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_0);
}

TEST_F(DriverSelection, LeavingReleasesTheSaveAccess) {
    Open();
    ASSERT_EQ(support->GetManager(), &manager);
    ASSERT_EQ(support->GetCurrentDevice(), &manager.device);
    CQW_ZTransitionMng::SQW_ZTransition t{};
    t.Set("SAVE_FOCUSED", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    view->ExecuteTransition(&t);
    EXPECT_EQ(support->GetManager(), &manager);
    t.Set("NEW_PROFILE", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    view->ExecuteTransition(&t);
    EXPECT_EQ(support->GetManager(), nullptr);
    EXPECT_EQ(support->GetCurrentDevice(), nullptr);
}

// A slot's press as a pressed button raises it: the screen records the slot and queues
// its request, then leaves the press itself to the flow's state machine, which keeps it
// when the screen's state has a transition of that name and refuses it otherwise.
TEST_F(DriverSelection, SlotPressIsJudgedByTheMachine) {
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "the flow knows the press" : "the flow does not know it");
        if (!known) unknownEvents = {"BTN_pro3"};
        Open();
        movie->GetTransitionMng()->AddTransition("BTN_pro3", CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        EXPECT_EQ(slots.GetListKind(), 1);
        EXPECT_EQ(slots.GetCurrentIndex(), 2);
        // The requests kept (accepted) in the movie's slots, the press first.
        std::vector<std::string> kept;
        CQW_ZTransitionMng* transitions = movie->GetTransitionMng();
        for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i)
            if (transitions->GetSlot(i).bActive) kept.push_back(transitions->GetSlot(i).szName);
        const std::vector<std::string> want =
            known ? std::vector<std::string>{"BTN_pro3", "LOAD_PROFILE_RQ"} : std::vector<std::string>{"LOAD_PROFILE_RQ"};
        EXPECT_EQ(kept, want);
        TearDown();
    }
}

}  // namespace
