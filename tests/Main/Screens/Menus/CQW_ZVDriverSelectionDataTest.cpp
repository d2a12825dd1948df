// The display record of a driver slot built from its header: the texts of an empty and
// a used slot, the header's "no value" marks, and crafted values cut to the fields.
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWString.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Main/Screens/Menus/NamedTexts.h"
#include "tests/Main/Support/MenuMovies.h"

namespace {

using MenuTest::NamedTexts;
using MenuTest::Narrow;

// Builds display records from a raw slot header and checks the texts and numbers that come out.
// SetUp fills the header with a plain used slot, a test then overwrites the fields it is about,
// and Built turns the result into a fresh record. The text source answers with the row's own name,
// as in "TALENTS/2", so an expectation shows which table and row were chosen. Changes to the
// header must come before the call to Built, as a record already made is not built again.
class DriverSlotRecord : public ::testing::Test {
protected:
    void SetUp() override {
        // The array starts uninitialised, so the whole slot is put in its empty state before
        // single fields are set.
        SlotHeader::MakeEmptySlot(header);
        header[SlotHeader::kUsed] = 1;
        SlotHeader::SetTime(header, SavesTest::SaveTime());
        SlotHeader::SetName(header, u"Max");
        SlotHeader::SetInt(header, SlotHeader::kSeason, 1);
        SlotHeader::SetInt(header, SlotHeader::kXP, 1234);
        SlotHeader::SetInt(header, SlotHeader::kTalentRow, 2);
    }
    CQW_ZVDriverSelectionData Built() {
        CQW_ZVDriverSelectionData record;
        record.Set(header, texts);
        return record;
    }

    unsigned char header[SlotHeader::kSlotSize];
    NamedTexts texts;
};

TEST_F(DriverSlotRecord, UsedSlotShowsItsHeader) {
    const CQW_ZVDriverSelectionData record = Built();
    EXPECT_EQ(Narrow(record.wszLabel), "Max");
    EXPECT_EQ(Narrow(record.wszName), "Max");
    EXPECT_EQ(Narrow(record.wszDate), "14/03/2009");
    EXPECT_EQ(Narrow(record.wszTime), "07:05:09");
    EXPECT_EQ(Narrow(record.wszSeason), "TOUR_SEL_SAVE/1");
    EXPECT_EQ(record.iSeasonRow, 1);
    EXPECT_EQ(Narrow(record.wszXP), "1234");
    EXPECT_EQ(record.iXP, 1234);
    EXPECT_EQ(Narrow(record.wszTalent), "TALENTS/2");
    EXPECT_EQ(record.iTalentRow, 2);
    EXPECT_TRUE(record.IsUsed(u"Empty"));
}

TEST_F(DriverSlotRecord, EmptyOrMissingHeaderShowsTheEmptyTexts) {
    header[SlotHeader::kUsed] = 0;
    // The header still holds the name, time and numbers from SetUp, so the cleared used flag alone
    // must bring up the empty texts, just as a null header does.
    for (const unsigned char* h : {static_cast<const unsigned char*>(header), static_cast<const unsigned char*>(nullptr)}) {
        CQW_ZVDriverSelectionData record;
        record.Set(h, texts);
        EXPECT_EQ(Narrow(record.wszName), "EMPTY_SLOT/0");
        EXPECT_EQ(Narrow(record.wszLabel), "EMPTY_SLOT/0");
        // The panel's fields keep what fits of the row names.
        EXPECT_EQ(Narrow(record.wszDate), "EMPTY_STRI");
        // The time field keeps 9 units of the row name, the date above 10 and the experience below
        // 7.
        EXPECT_EQ(Narrow(record.wszTime), "EMPTY_STR");
        EXPECT_EQ(Narrow(record.wszSeason), "EMPTY_STRING/2");
        EXPECT_EQ(Narrow(record.wszXP), "EMPTY_S");
        EXPECT_EQ(Narrow(record.wszTalent), "EMPTY_STRING/7");
        EXPECT_EQ(record.oSaveTime.iMonth, 0);
        // The record's name is the empty text itself, and it matches although the case differs.
        EXPECT_FALSE(record.IsUsed(u"empty_slot/0"));
    }
}

struct ValueCase {
    int32_t season, xp, talent;
    const char* seasonText;
    int32_t seasonRow;
    const char* xpText;
    const char* talentText;
};

TEST_F(DriverSlotRecord, HeaderValues) {
    // A season of -1 gives row 0, as season 0 does, so only the text tells them apart. Seasons
    // above 3 end at row 3, while an experience or talent of 0 is a real value and is shown.
    const ValueCase cases[] = {
        {-1, -1, -1, "EMPTY_STRING/2", 0, "EMPTY_S", "EMPTY_STRING/7"},
        {7, 0, 0, "TOUR_SEL_SAVE/3", 3, "0", "TALENTS/0"},
        {4, 9999999, 5, "TOUR_SEL_SAVE/3", 3, "9999999", "TALENTS/5"},
        // Crafted: the experience is cut to the field's 7 digits and terminated.
        {0, INT32_MIN, 1, "TOUR_SEL_SAVE/0", 0, "-214748", "TALENTS/1"},
        {3, INT32_MAX, 1, "TOUR_SEL_SAVE/3", 3, "2147483", "TALENTS/1"},
    };
    for (const ValueCase& c : cases) {
        SlotHeader::SetInt(header, SlotHeader::kSeason, c.season);
        SlotHeader::SetInt(header, SlotHeader::kXP, c.xp);
        SlotHeader::SetInt(header, SlotHeader::kTalentRow, c.talent);
        const CQW_ZVDriverSelectionData record = Built();
        EXPECT_EQ(Narrow(record.wszSeason), c.seasonText) << c.season;
        EXPECT_EQ(record.iSeasonRow, c.seasonRow) << c.season;
        EXPECT_EQ(Narrow(record.wszXP), c.xpText) << c.xp;
        EXPECT_EQ(Narrow(record.wszTalent), c.talentText) << c.talent;
    }
}

TEST_F(DriverSlotRecord, CraftedDateAndTimeStayInTheirFields) {
    // The record's fields follow each other: a print past the date or time field would
    // overwrite the next one.
    NOX::SCalendarTime time;
    time.uiDay = 255;
    time.iMonth = INT32_MAX;
    time.uiYear = 65535;
    time.uiHour = 255;
    time.uiMinute = 255;
    time.uiSecond = 255;
    SlotHeader::SetTime(header, time);
    const CQW_ZVDriverSelectionData record = Built();
    // The full print would start "255/2147483647/"; 10 units of it remain. In the time,
    // "255:255:255" keeps 9.
    EXPECT_EQ(Narrow(record.wszDate), "255/214748");
    EXPECT_EQ(Narrow(record.wszTime), "255:255:2");
    // The season text must survive the two oversized prints before it.
    EXPECT_EQ(Narrow(record.wszSeason), "TOUR_SEL_SAVE/1");
}

TEST_F(DriverSlotRecord, NameIsCutTo31Units) {
    const std::u16string forty(40, u'n');
    SlotHeader::SetName(header, forty.c_str());
    const CQW_ZVDriverSelectionData record = Built();
    EXPECT_EQ(std::u16string(record.wszName), forty.substr(0, 31));
    EXPECT_EQ(std::u16string(record.wszLabel), forty.substr(0, 31));
}

TEST_F(DriverSlotRecord, NameOfTheEmptySlotTextCountsAsEmpty) {
    SlotHeader::SetName(header, u"EMPTY slot");
    const CQW_ZVDriverSelectionData record = Built();
    // The used flag is still set here, so the name decides. The comparison ignores case but needs
    // the whole text: one more letter, as in "Empty Slots", makes the slot used.
    EXPECT_FALSE(record.IsUsed(u"Empty Slot"));
    EXPECT_TRUE(record.IsUsed(u"Empty Slots"));
}

}  // namespace
