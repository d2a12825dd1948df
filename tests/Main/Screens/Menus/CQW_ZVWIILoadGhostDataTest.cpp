// The display record of a ghost slot built from its 200-byte header without a career:
// the empty record's texts, the season from "TOUR_SEL", the best lap in hundredths, and
// crafted values cut to their fields.
#include <gtest/gtest.h>

#include <string>

#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Screens/Menus/CQW_ZVWIILoadGhostData.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Saves/SlotRig.h"
#include "tests/Main/Screens/Menus/NamedTexts.h"
#include "tests/Main/Support/MenuMovies.h"

namespace {

using MenuTest::NamedTexts;
using MenuTest::Narrow;

class GhostSlotRecord : public ::testing::Test {
protected:
    void SetUp() override {
        SlotHeader::MakeEmptyGhost(header);
        header[SlotHeader::kUsed] = 1;
        SlotHeader::SetTime(header, SavesTest::SaveTime());
        SlotHeader::SetName(header, u"Rosa");
        SlotHeader::SetInt(header, SlotHeader::kSeason, 7);
        SlotHeader::SetInt(header, SlotHeader::kXP, 1234);
        SlotHeader::SetInt(header, SlotHeader::kTalentRow, -1);
        SlotHeader::SetInt(header, SlotHeader::kTrack, 1);
        SlotHeader::SetInt(header, SlotHeader::kCar, 0);
        header[SlotHeader::kWet] = 1;
        header[SlotHeader::kLapMinutes] = 1;
        header[SlotHeader::kLapSeconds] = 15;
        Host::StoreBE16(header + SlotHeader::kLapMilliseconds, 505);
    }
    CQW_ZVWIILoadGhostData Built() {
        CQW_ZVWIILoadGhostData record;
        record.Set(header, texts, nullptr);
        return record;
    }

    unsigned char header[SlotHeader::kGhostSize];
    NamedTexts texts;
};

TEST_F(GhostSlotRecord, UsedSlotShowsItsHeader) {
    const CQW_ZVWIILoadGhostData r = Built();
    EXPECT_EQ(Narrow(r.oSave.wszName), "Rosa");
    EXPECT_EQ(Narrow(r.oSave.wszDate), "14/03/2009");
    EXPECT_EQ(Narrow(r.oSave.wszTime), "07:05:09");
    // A season past the last shows the last, from the seasons' own texts.
    EXPECT_EQ(Narrow(r.oSave.wszSeason), "TOUR_SEL/3");
    EXPECT_EQ(Narrow(r.oSave.wszXP), "1234");
    EXPECT_EQ(Narrow(r.oSave.wszTalent), "EMPTY_STRING/7");
    EXPECT_EQ(Narrow(r.wszWeather), "WET_CONDITION/1");
    EXPECT_EQ(Narrow(r.wszBestTime), "01:15:50");
    // Without a career no track or car is known.
    EXPECT_EQ(r.iTrackId, 1);
    EXPECT_EQ(Narrow(r.wszTrackName), "EMPTY_STRING/5");
    EXPECT_EQ(Narrow(r.wszLabel), "EMPTY_STRING/5");
    EXPECT_EQ(Narrow(r.wszCarBrand), "EMPTY_STRING/5");
    EXPECT_TRUE(r.HoldsGhost(u"EMPTY_SLOT/0"));
}

TEST_F(GhostSlotRecord, EmptySlot) {
    for (bool withHeader : {false, true}) {
        SCOPED_TRACE(withHeader);
        header[SlotHeader::kUsed] = 0;
        CQW_ZVWIILoadGhostData r;
        r.Set(withHeader ? header : nullptr, texts, nullptr);
        EXPECT_EQ(Narrow(r.wszLabel), "EMPTY_SLOT/0");
        EXPECT_EQ(Narrow(r.oSave.wszName), "EMPTY_STRING/5");
        // Cut to the date's 10 and the best lap's 11 units.
        EXPECT_EQ(Narrow(r.oSave.wszDate), "EMPTY_STRI");
        EXPECT_EQ(Narrow(r.wszBestTime), "EMPTY_STRIN");
        EXPECT_EQ(Narrow(r.wszWeather), "EMPTY_STRING/5");
        EXPECT_EQ(r.iTrackId, -1);
        EXPECT_EQ(r.iCarId, -1);
        EXPECT_FALSE(r.HoldsGhost(u"empty_slot/0"));
    }
}

// A crafted header cannot write past the fields: every text is cut and terminated.
TEST_F(GhostSlotRecord, CraftedValuesAreCut) {
    SlotHeader::SetInt(header, SlotHeader::kMonth, 2147483647);
    SlotHeader::SetInt(header, SlotHeader::kXP, -2147483647 - 1);
    header[SlotHeader::kLapMinutes] = 255;
    header[SlotHeader::kLapSeconds] = 255;
    Host::StoreBE16(header + SlotHeader::kLapMilliseconds, 65535);
    const CQW_ZVWIILoadGhostData r = Built();
    EXPECT_EQ(Narrow(r.oSave.wszDate), "14/2147483");
    EXPECT_EQ(Narrow(r.oSave.wszXP), "-214748");
    EXPECT_EQ(Narrow(r.wszBestTime), "255:255:655");
}

}  // namespace
