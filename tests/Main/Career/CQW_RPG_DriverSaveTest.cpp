// A driver's save record "000": its layout (big-endian), a round trip into a cleared
// driver, and what loading puts right (an unowned fitted item, an unknown talent, a name
// without its end, lists longer than they can be).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_DUX_Talents.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Career/DriverRig.h"

namespace {

// EXPECT_FLOAT_EQ accepts values up to four units in the last place apart, so a test that must see
// the last bit compares the raw 32-bit patterns through this. memcpy copies the pattern without
// breaking the aliasing rules.
uint32_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Base items with XP bonuses 0.01 ... 0.04, further engines, a second body and
// suspension (the suspension a malus), two talents and two teams.
class DriverSave : public ::testing::Test {
protected:
    DriverSave() {
        // An item's index is its place among the elements of its own type: E1 is type 2 index 1,
        // B1 type 0 index 1, S1 type 1 index 1. Inserting an element earlier in a type therefore
        // shifts the indices the tests use.
        rig.LoadItems(
            "<B0 Type=\"Body\"><XP>0.01</XP></B0><S0 Type=\"Suspensions\"><XP>0.02</XP></S0>"
            "<E0 Type=\"Engine\"><XP>0.03</XP></E0><K0 Type=\"Brakes\"><XP>0.04</XP></K0>"
            "<E1 Type=\"Engine\"><XP>0.25</XP></E1><E2 Type=\"Engine\"><XP>0.5</XP></E2>"
            "<E3 Type=\"Engine\"><XP>0.75</XP></E3>"
            "<B1 Type=\"Body\"><XP>0.2</XP></B1><S1 Type=\"Suspensions\"><XP>-0.3</XP></S1>");
        // Talents and teams are saved as list indices, so the order here matters: Fox and Blue are
        // index 1, and 2 or more names nobody.
        rig.files.Put("DATA\\Talents.xml", CareerTest::Doc("T", "<Tiger/><Fox/>"));
        rig.files.Put("DATA\\Teams.xml", CareerTest::Doc("T", "<Red/><Blue/>"));
        talents.LoadFromXML("DATA\\Talents.xml");
        teams.LoadFromXML("DATA\\Teams.xml");
        rig.Connect(loaded);
    }

    // A player with something in every saved field.
    void FillPlayer(CQW_RPG_Driver& d) {
        // The 5 is the level and the 3 the skill points, which come back at offsets 68 and 116.
        // The XP field later reads 407, so 400 of it comes from this call and 7 from IncXP.
        d.Init(5, 3, talents.GetTalent(1), teams.GetTeam(1));
        d.SetName(u"Ann Driver");
        d.IncXP(7);
        for (int s = 0; s < 9; ++s) d.SetSkill(s, s + 1);
        // Index 3 is owned but not fitted and index 1 is both, so the record shows the two flags
        // apart from each other.
        d.SetItemOwned(2, 3, true);
        d.SetItemOwned(2, 1, true);
        d.FitItem(2, 1);
        d.SetTeamPalette(1);
        d.SetBestPos(4, 2);
        d.SetBestPos(5, 0);
        d.AddWonRace(5);
        // Race 5 goes in before race 4, which lets the layout test see that the list keeps the
        // order of entry and is not sorted.
        d.AddMedaledRace(5);
        d.AddMedaledRace(4);
        d.SetLastXPInGame(321);
        d.IncOpponentPsycheOutCount(6);
        // Each call adds one to the counter of that position; positions 0 and 2 end at 1, the
        // others at 0.
        d.SetLastPosition(0);
        d.SetLastPosition(2);
        d.IncTotalKM(12345);
        d.IncPlayerKO(2);
        d.IncTotalTime(600.5f);
        d.IncTotalTiger(12.25f);
        d.IncTotalWrecks(1);
        d.IncNOfRacesDone();
        d.IncTotalOvertakes(9);
        d.IncTotalCleanLaps(4);
        d.IncTotalVictories(1);
    }

    // The driver decides the record's length, 2732 bytes for the player and 264 for an opponent,
    // so the buffer is sized by asking it. The 0xEE filling keeps a byte that was not written from
    // passing for a saved zero.
    std::vector<unsigned char> Save(const CQW_RPG_Driver& d) {
        std::vector<unsigned char> record(static_cast<size_t>(d.GetBufferLen000()), 0xEE);
        d.SaveOnBuffer000(record.data());
        return record;
    }

    CareerTest::DriverRig rig;
    CQW_RPG_DUX_Talents talents;
    CQW_RPG_DUX_Teams teams;
    CQW_RPG_Driver loaded;
};

}  // namespace

TEST_F(DriverSave, Layout) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    // The last field starts at 2728 and takes 4 bytes, which gives 2732.
    EXPECT_EQ(d.GetBufferLen000(), 2732);
    const std::vector<unsigned char> r = Save(d);
    EXPECT_EQ(Host::LoadBE16(&r[0]), u'A');
    // "Ann Driver" has ten two-byte units: the last one stands at byte 18 and the terminator at
    // 20. The name field has 32 units, so the next field starts at 64.
    EXPECT_EQ(Host::LoadBE16(&r[18]), u'r');
    EXPECT_EQ(Host::LoadBE16(&r[20]), 0);
    EXPECT_EQ(Host::LoadBE32(&r[64]), 407u);
    EXPECT_EQ(Host::LoadBE32(&r[68]), 5u);
    EXPECT_EQ(Host::LoadBE32(&r[72]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[76]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[80]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[112]), 9u);
    EXPECT_EQ(Host::LoadBE32(&r[116]), 3u);
    // An item takes two bytes, owned then fitted, at 120 + type * 30 + index * 2. Type 2 index 3
    // gives 120 + 60 + 6 = 186.
    EXPECT_EQ(r[186], 1);  // type 2 index 3 owned
    EXPECT_EQ(r[187], 0);  // not fitted
    EXPECT_EQ(r[182], 1);  // type 2 index 1 owned and fitted
    EXPECT_EQ(r[183], 1);
    EXPECT_FLOAT_EQ(Host::LoadBEFloat(&r[240]), d.GetXPMult());
    // Each type counts with its fitted item only: the engine gives 0.25 of E1 in place of the base
    // 0.03, so the sum is 1.32.
    EXPECT_FLOAT_EQ(d.GetXPMult(), 1.0f + 0.01f + 0.02f + 0.25f + 0.04f);
    EXPECT_EQ(Host::LoadBE32(&r[244]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[248 + 4 * 4]), 2u);
    // Race 6 never got a position, and 99 is what stands for that in the record.
    EXPECT_EQ(Host::LoadBE32(&r[248 + 4 * 6]), 99u);
    EXPECT_EQ(Host::LoadBE32(&r[1048]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[1052]), 5u);
    EXPECT_EQ(Host::LoadBE32(&r[1852]), 2u);
    // The medalled list starts at 1856, right after its count, so 1860 is the second entry, race
    // 4.
    EXPECT_EQ(Host::LoadBE32(&r[1860]), 4u);
    EXPECT_EQ(Host::LoadBE32(&r[2656]), 321u);
    EXPECT_EQ(Host::LoadBE32(&r[2664 + 8]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[2696]), 12345u);
    EXPECT_FLOAT_EQ(Host::LoadBEFloat(&r[2704]), 600.5f);
    EXPECT_EQ(Host::LoadBE32(&r[2728]), 1u);

    // Without a team (or talent), -1.
    d.SetTeam(nullptr);
    EXPECT_EQ(Host::LoadBE32(&Save(d)[76]), 0xFFFFFFFFu);
}

TEST_F(DriverSave, AnOpponentsRecord) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    // The id selects the kind of record. The player's totals stay in the driver, but the
    // opponent's record has no room for them and ends after four counters: 248 + 4 * 4 = 264.
    d.SetId(3);
    d.SetLastPosition(1);
    d.SetLastPosition(1);
    d.IncNOfRacesDone();
    EXPECT_EQ(d.GetBufferLen000(), 264);
    const std::vector<unsigned char> r = Save(d);
    ASSERT_EQ(r.size(), 264u);
    // Two races done, one from FillPlayer and one from above, then the counts of positions 0, 1
    // and 2.
    EXPECT_EQ(Host::LoadBE32(&r[248]), 2u);
    EXPECT_EQ(Host::LoadBE32(&r[252]), 1u);
    EXPECT_EQ(Host::LoadBE32(&r[256]), 2u);
    EXPECT_EQ(Host::LoadBE32(&r[260]), 1u);

    // The load is given no length, so the reader needs an opponent's id before it; read as a
    // player's record, these 264 bytes would be overrun.
    loaded.SetId(3);
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(loaded.GetNOfRacesDone(), 2);
    EXPECT_EQ(loaded.GetNOfTimesInPosition(1), 2);
    EXPECT_EQ(loaded.GetNOfTimesInPosition(3), 0);
    EXPECT_EQ(loaded.GetXP(), d.GetXP());
    // The writer has 9 overtakes; they are not in the short record, so the reader keeps its 0.
    EXPECT_EQ(loaded.GetNOfOvertakes(), 0);
}

TEST_F(DriverSave, RoundTripIntoAClearedDriver) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    const std::vector<unsigned char> r = Save(d);
    loaded.ClearDriver();
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(std::u16string(loaded.GetName()), u"Ann Driver");
    EXPECT_EQ(loaded.GetXP(), d.GetXP());
    EXPECT_EQ(loaded.GetLevel(), d.GetLevel());
    EXPECT_EQ(loaded.GetTalent(), talents.GetTalent(1));
    EXPECT_EQ(loaded.GetTeam(), teams.GetTeam(1));
    for (int s = 0; s < 9; ++s) EXPECT_EQ(loaded.GetSkill(s), s + 1);
    EXPECT_EQ(loaded.GetSkillPoints(), d.GetSkillPoints());
    for (int t = 0; t < 4; ++t) {
        for (int i = 0; i < CQW_RPG_Driver::kNItemsPerType; ++i) {
            EXPECT_EQ(loaded.IsItemOwned(t, i), d.IsItemOwned(t, i)) << t << " " << i;
            EXPECT_EQ(loaded.IsItemFitted(t, i), d.IsItemFitted(t, i)) << t << " " << i;
        }
    }
    EXPECT_FLOAT_EQ(loaded.GetXPMult(), d.GetXPMult());
    EXPECT_EQ(loaded.GetTeamPalette(), 1);
    for (int race = 0; race < 200; ++race) {
        EXPECT_EQ(loaded.GetBestPos(race), d.GetBestPos(race)) << race;
        // The record holds one list of positions, and loading fills both the best and the previous
        // best from it.
        EXPECT_EQ(loaded.GetPrevBestPos(race), d.GetBestPos(race)) << race;
    }
    EXPECT_EQ(loaded.GetNOfWonRaces(), 1);
    EXPECT_TRUE(loaded.HasWonRace(5));
    EXPECT_EQ(loaded.GetNOfMedaledRaces(), 2);
    EXPECT_EQ(loaded.GetMaxInGameXPWon(), 321);
    EXPECT_EQ(loaded.GetPsycheOutCount(), 6);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(loaded.GetNOfTimesInPosition(p), d.GetNOfTimesInPosition(p));
    // The total goes in as 12345 and is saved so, while the getter answers whole thousands: 12345
    // / 1000 = 12.
    EXPECT_EQ(loaded.GetTotalKM(), 12);
    EXPECT_EQ(loaded.GetKOCount(), 2);
    EXPECT_FLOAT_EQ(loaded.GetTotalTime(), 600.5f);
    EXPECT_FLOAT_EQ(loaded.GetTigerTime(), 12.25f);
    EXPECT_EQ(loaded.GetNOfWrecks(), 1);
    EXPECT_EQ(loaded.GetNOfRacesDone(), 1);
    EXPECT_EQ(loaded.GetNOfOvertakes(), 9);
    EXPECT_EQ(loaded.GetNOfCleanLaps(), 4);
    EXPECT_EQ(loaded.GetNOfVictories(), 1);
    // Written again, the record is the same.
    EXPECT_EQ(Save(loaded), r);
}

TEST_F(DriverSave, AFittedEngineNotOwnedLoadsAsTheBaseEngine) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    std::vector<unsigned char> r = Save(d);
    // Engine index 2 fitted (and the fitted index 1 taken off), not owned; the multiplier
    // as a driver fitting it would have it.
    r[120 + 2 * 30 + 1 * 2 + 1] = 0;
    r[120 + 2 * 30 + 2 * 2 + 1] = 1;
    // The load corrects the stored multiplier instead of summing the items anew: 1.57 - 0.5 + 0.03
    // = 1.10. With the old 1.32 left in the record the same correction would end at 0.85.
    Host::StoreBEFloat(&r[240], 1.0f + 0.01f + 0.02f + 0.5f + 0.04f);
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(loaded.GetFittedItem(2), 0);
    EXPECT_FALSE(loaded.IsItemFitted(2, 2));
    EXPECT_FLOAT_EQ(loaded.GetXPMult(), 1.0f + 0.01f + 0.02f + 0.03f + 0.04f);
    // With every item owned by the general parameters it stays fitted.
    rig.pars.bAllItems = true;
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(loaded.GetFittedItem(2), 2);
}

// The multiplier is a float sum, so the order of the corrections shows in its last bit:
// each type's unowned item comes off and its base item goes on before the next type's.
TEST_F(DriverSave, UnownedItemsOfTwoTypesAreMendedOneTypeAfterTheOther) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    d.SetItemOwned(0, 1, true);
    d.SetItemOwned(1, 1, true);
    d.FitItem(0, 1);
    d.FitItem(1, 1);
    std::vector<unsigned char> r = Save(d);
    // These are the owned bytes, 122 and 152; the fitted bytes after them stay 1, which makes the
    // contradiction the load has to settle.
    r[120 + 0 * 30 + 1 * 2] = 0;  // body 1 and suspensions 1 fitted, no longer owned
    r[120 + 1 * 30 + 1 * 2] = 0;
    const float stored = d.GetXPMult();
    const float body = 0.2f, suspensions = -0.3f, baseBody = 0.01f, baseSuspensions = 0.02f;
    const float perType = stored - body + baseBody - suspensions + baseSuspensions;
    const float removalsFirst = stored - body - suspensions + baseBody + baseSuspensions;
    ASSERT_NE(perType, removalsFirst);  // the fixture tells the two orders apart
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(loaded.GetFittedItem(0), 0);
    EXPECT_EQ(loaded.GetFittedItem(1), 0);
    EXPECT_EQ(Bits(loaded.GetXPMult()), Bits(perType));
}

TEST_F(DriverSave, WhatLoadingPutsRight) {
    CQW_RPG_Driver& d = rig.driver;
    FillPlayer(d);
    std::vector<unsigned char> r = Save(d);
    // None of the 32 units is zero, so a reader looking for the end would run into the XP field.
    // The load keeps 31 units and ends the name itself.
    for (int i = 0; i < 32; ++i) Host::StoreBE16(&r[2 * i], u'a' + i % 26);  // no end
    Host::StoreBE32(&r[68], 0);                                              // level 0
    Host::StoreBE32(&r[72], 7);                                              // no such talent
    Host::StoreBE32(&r[76], 0xFFFFFFFF);                                     // no team
    // The lists hold 200 races: a count of 5000 is cut to 200, and 0x80000000, negative as a
    // signed number, becomes 0.
    Host::StoreBE32(&r[1048], 5000);                                         // won count
    Host::StoreBE32(&r[1852], 0x80000000);                                   // medalled count
    loaded.LoadFromBuffer000(r.data(), &talents, &teams);
    EXPECT_EQ(std::u16string(loaded.GetName()).size(), 31u);
    EXPECT_EQ(loaded.GetLevel(), 1);
    EXPECT_EQ(loaded.GetTalent(), nullptr);
    EXPECT_EQ(loaded.GetTeam(), nullptr);
    EXPECT_EQ(loaded.GetNOfWonRaces(), 200);
    EXPECT_EQ(loaded.GetNOfMedaledRaces(), 0);
    // The counts decide what can still be added: the won list is now full and refuses race 300,
    // while the empty medalled list takes it.
    EXPECT_FALSE(loaded.AddWonRace(300));
    EXPECT_TRUE(loaded.AddMedaledRace(300));
    Host::StoreBE32(&r[68], 1000);
    // Without the two lists the talent and team indices cannot be looked up, and the load must
    // still work. Level 1000 is cut to 41, the highest, from which IncXP reports no further level.
    loaded.LoadFromBuffer000(r.data(), nullptr, nullptr);
    EXPECT_EQ(loaded.GetLevel(), 41);
    EXPECT_FALSE(loaded.IncXP(1));
}
