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
    void KeepSlots(uint32_t n) {
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        std::vector<SavesTest::Part> kept, ghosts;
        auto part = [](const unsigned char* header, unsigned int size, const unsigned char* block) {
            return SavesTest::Part{SavesTest::Bytes(header, header + size),
                                   SavesTest::Bytes(block, block + SlotHeader::GetDataSize(header))};
        };
        for (uint32_t i = 0; i < n; ++i)
            kept.push_back(part(slots.GetSlotHeader(i), SlotHeader::kSlotSize, slots.GetSlotBlock(i)));
        for (uint32_t k = 0; k < slots.GetNOfGhosts(); ++k)
            ghosts.push_back(part(slots.GetGhostHeader(k), SlotHeader::kGhostSize, slots.GetGhostBlock(k)));
        const SavesTest::Bytes settings(slots.GetSettingsBuffer(), slots.GetSettingsBuffer() + slots.GetSettingsSize());
        const SavesTest::Bytes image = SavesTest::Assemble(slots.GetSettingsVersion(), settings, kept, ghosts);
        ASSERT_EQ(slots.ReadFromBuffer(image.data(), static_cast<uint32_t>(image.size())), 1);
        ASSERT_EQ(slots.GetNOfSlots(), n);
    }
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
    int answer;
    int kind, index;
    std::vector<std::string> queued;
};

TEST_F(SlotScreens, Requests) {
    const RequestCase cases[] = {
        {"Menu\\view_driver.vxf", "BTN_pro2", 0, 1, 1, {"OK"}},
        {"Menu\\view_driver.vxf", "BTN_pro0", 0, 0, -1, {}},
        {"Menu\\view_driver.vxf", "BTN_pro9", 0, 0, -1, {}},
        {"Menu\\view_driver.vxf", "MC_CHANGED", -1, 0, -1, {}},
        {"Menu\\view_driver.vxf", "SAVE_FOCUSED", -1, 0, -1, {}},
        {"Menu\\delete_driver.vxf", "BTN_pro4", 0, 1, 3, {"OK"}},
        {"Menu\\delete_driver.vxf", "MC_CHANGED", 1, 0, -1, {}},
        {"Menu\\delete_driver.vxf", "EXIT", -1, 0, -1, {}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movie << " " << c.name);
        OpenMovie(c.movie, true, u"Max");
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        slots.SetListKind(0);
        slots.SetCurrentIndex(-1);
        EXPECT_EQ(Request(c.name), c.answer);
        EXPECT_EQ(slots.GetListKind(), c.kind);
        EXPECT_EQ(slots.GetCurrentIndex(), c.index);
        EXPECT_EQ(Queued(), c.queued);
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
        CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
        slots.SetListKind(0);
        slots.SetCurrentIndex(-1);
        EXPECT_EQ(Request("BTN_pro4"), 0);
        EXPECT_EQ(slots.GetListKind(), 0);
        EXPECT_EQ(slots.GetCurrentIndex(), -1);
        EXPECT_TRUE(Queued().empty());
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
