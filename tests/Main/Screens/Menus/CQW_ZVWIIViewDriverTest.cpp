// The save driver and delete driver screens from the sample disc over a save with
// drivers in slots 1 and 4: which slots are selectable, what a press records and queues,
// the names that rebuild the list or go straight to the flow, the delete screen's
// "SAVE_OK" with nothing to delete, and the focus moved to the slot last written.
#include <gtest/gtest.h>

#include <algorithm>

#include "Main/Screens/Menus/CQW_ZVWIIViewDriver.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Main/Screens/Menus/DriverSlotsRig.h"

using namespace MenuTest;

namespace {

class SlotScreens : public DriverSlotsRig {
protected:
    // The save read again with only its first n driver slots.
    void KeepSlots(uint32_t n) { ReadAgain(n, support->GetSlotManager().GetNOfGhosts()); }
};

struct SelectableCase {
    const char* movie;
    bool withSave;
    bool selectable[CQW_ZVDriverSlots::kSlots];
};

TEST_F(SlotScreens, SelectableSlots) {
    const SelectableCase cases[] = {
        {"Menu\\view_driver.vxf", true, {true, true, true, true, true}},
        {"Menu\\view_driver.vxf", false, {true, true, true, true, true}},
        {"Menu\\delete_driver.vxf", true, {true, false, false, true, false}},
        {"Menu\\delete_driver.vxf", false, {false, false, false, false, false}},
    };
    for (const SelectableCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movie << " " << c.withSave);
        OpenMovie(c.movie, c.withSave, u"Max");
        for (int i = 0; i < CQW_ZVDriverSlots::kSlots; ++i)
            EXPECT_EQ(slotsView->GetSlotButton(i)->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0, c.selectable[i])
                << i;
        TearDown();
    }
}

struct RequestCase {
    const char* movie;
    const char* name;
    bool profile;  // a profile loaded
    int answer;
    int kind, index;  // the slot manager's list kind and current index after it
    std::vector<std::string> queued;
};

TEST_F(SlotScreens, Requests) {
    const char* const select = "Menu\\driver_selection.vxf";
    const char* const save = "Menu\\view_driver.vxf";
    const char* const remove = "Menu\\delete_driver.vxf";
    const RequestCase cases[] = {
        // The driver selection: the press then goes to the flow.
        {select, "BTN_pro3", true, -1, 1, 2, {"LOAD_PROFILE_RQ"}},
        {select, "btn_PRO3", false, -1, 1, 2, {"LOAD_PROFILE"}},
        {select, "BTN_new", true, 0, 0, -1, {"REPLACE_RQ"}},
        {select, "BTN_new", false, -1, 0, -1, {}},
        // Save and delete go to the flow as they are: it reads the save first.
        {select, "BTN_save", true, -1, 0, -1, {}},
        {select, "BTN_delete", true, -1, 0, -1, {}},
        {select, "MC_CHANGED", true, -1, 0, -1, {}},
        // Numbers that name no slot are dropped, nothing recorded.
        {select, "BTN_pro0", true, 0, 0, -1, {}},
        {select, "BTN_pro6", true, 0, 0, -1, {}},
        {select, "BTN_pro", true, 0, 0, -1, {}},
        {save, "BTN_pro2", true, 0, 1, 1, {"OK"}},
        {save, "BTN_pro0", true, 0, 0, -1, {}},
        {save, "BTN_pro9", true, 0, 0, -1, {}},
        {save, "MC_CHANGED", true, -1, 0, -1, {}},
        {save, "SAVE_FOCUSED", true, -1, 0, -1, {}},
        {remove, "BTN_pro4", true, 0, 1, 3, {"OK"}},
        {remove, "MC_CHANGED", true, 1, 0, -1, {}},
        {remove, "EXIT", true, -1, 0, -1, {}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movie << " " << c.name << " " << c.profile);
        OpenMovie(c.movie, true, c.profile ? u"Max" : u"");
        ExpectRequest(c.name, c.answer, c.kind, c.index, c.queued);
        TearDown();
    }
}

// A save of three driver slots: rows 4 and 5 show empty slots that no screen offers, and
// a press there records nothing.
TEST_F(SlotScreens, SlotsPastASmallerSave) {
    for (const char* movie : {"Menu\\view_driver.vxf", "Menu\\delete_driver.vxf", "Menu\\driver_selection.vxf"}) {
        SCOPED_TRACE(movie);
        OpenMovie(movie, true, u"Max");
        KeepSlots(3);
        Request("EXIT");
        for (int i = 3; i < CQW_ZVDriverSlots::kSlots; ++i) {
            EXPECT_EQ(slotsView->GetSlotButton(i)->GetStatus(), CDUX_ZOAbsMultiStatBtn::eSTATE_1) << i;
            EXPECT_EQ(Label(i), "Empty slot");
        }
        ExpectRequest("BTN_pro4", 0, 0, -1, {});
        TearDown();
    }
}

// With nothing to delete the screen asks the flow to leave at every idle frame (here the
// flow stays on the screen's state, as if it had not left yet).
TEST_F(SlotScreens, DeleteScreenWithNothingToDeleteAsksToLeave) {
    selfEvents = {"SAVE_OK"};
    OpenMovie("Menu\\delete_driver.vxf", false, u"Max");
    log.clear();
    Step(4);
    EXPECT_GE(std::count(log.begin(), log.end(), "event SAVE_OK"), 3);
    EXPECT_EQ(std::count(log.begin(), log.end(), "enter next"), 0);
}

TEST_F(SlotScreens, SaveScreenFocusesTheSlotLastWritten) {
    OpenMovie("Menu\\view_driver.vxf", true, u"Max");
    // The last save went into slot 4.
    Step();
    EXPECT_EQ(Focus(), Find(movie, "BTN_pro4"));
    EXPECT_EQ(Text("TXT_desc"), "Overwrite this driver");
    FocusOn("BTN_pro3");
    EXPECT_EQ(Text("TXT_desc"), "Save the driver here");
    EXPECT_EQ(Text("TXT_info1"), "--/--/----");
    EXPECT_EQ(Text("TXT_info4"), "---");
}

}  // namespace
