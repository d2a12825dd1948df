// The opponents: generated from the name lists at levels spread over 1 ... 41, read from
// "Opponents.xml" after them, the season line-up renewed season by season, line-up slots
// for teams, and the opponents' save record.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "Main/Career/CQW_RPG_Item.h"
#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::OpponentElements;
using CareerTest::Repeat;

namespace {

// n first names and n surnames (initials "I<k>").
std::string Names(int first, int surnames) {
    // Initials carry the number of their surname, so a test can tell from the initials which
    // surname a driver was given.
    return "<First>" + Repeat(first, "<N>First#</N>") + "</First><Surnames>" +
           Repeat(surnames, "<N Init=\"I#\">Surname#</N>") + "</Surnames>";
}

// Fills in the files but does not load, so a test can still replace one of them before it calls
// Load. The three file opponents are permanent, which the generated ones are not.
CareerRig& Generated(CareerRig& rig, int n, const std::string& names = Names(100, 100)) {
    rig.Set("GeneralRPGPars", "<RPG_MAX_OPPONENTS>" + std::to_string(n) + "</RPG_MAX_OPPONENTS>");
    rig.Set("RandomNames", names);
    rig.Set("Opponents", OpponentElements(3, true, "File"));
    return rig;
}

}  // namespace

TEST(CQW_RPG_Opponents, TenGeneratedOpponentsThenTheFileOnes) {
    CareerRig rig;
    // Eight surnames for ten opponents make ids 9 and 10 start the list again, so their names can
    // differ only in the first name.
    Generated(rig, 10, Names(8, 8)).Load();
    const CQW_RPG_Opponents& o = rig.Opponents();
    ASSERT_EQ(o.GetNOfGenerated(), 10);
    ASSERT_EQ(o.GetNOfFileOpponents(), 3);
    std::set<std::u16string> names;
    for (int id = 1; id <= 10; ++id) {
        const CQW_RPG_Driver& d = *o.GetOpponent(id);
        EXPECT_EQ(d.GetId(), id);
        // Integer division spreads the levels: id 1 gets 41 * 0 / 10 + 1 = 1, id 2 gets 4 + 1 = 5
        // and id 10 gets 36 + 1 = 37. Only id 1 is thus below level 5.
        EXPECT_EQ(d.GetLevel(), 41 * (id - 1) / 10 + 1) << id;
        EXPECT_EQ(d.GetXP(), 100 * (d.GetLevel() - 1));
        names.insert(d.GetName());
        // The surname is that of its index, with its initials.
        const std::u16string surname = u"Surname" + std::u16string(1, char16_t(u'0' + (id - 1) % 8));
        EXPECT_NE(std::u16string(d.GetName()).find(surname), std::u16string::npos);
        EXPECT_EQ(std::u16string(d.GetInitials()), u"I" + std::u16string(1, char16_t(u'0' + (id - 1) % 8)));
        // Every type has an owned item of its level or below fitted: the base one below
        // level 5, one of the two from there.
        for (int type = 0; type < 4; ++type) {
            const int fitted = d.GetFittedItem(type);
            EXPECT_TRUE(d.IsItemOwned(type, fitted)) << id;
            if (d.GetLevel() < 5) {
                EXPECT_EQ(fitted, 0) << id;
            }
        }
    }
    // A set drops duplicates, so ten entries mean that no full name was given twice.
    EXPECT_EQ(names.size(), 10u);
    EXPECT_EQ(o.GetOpponent(1)->GetLevel(), 1);
    EXPECT_EQ(o.GetOpponent(10)->GetLevel(), 37);
    EXPECT_STREQ(o.GetOpponent(11)->GetTag(), "File0");
    EXPECT_EQ(o.GetOpponent(11)->GetId(), 11);
    // Ids run from 1 to 13, generated and file opponents together; 0 and 14 lie just outside.
    EXPECT_EQ(o.GetOpponent(14), nullptr);
    EXPECT_EQ(o.GetOpponent(0), nullptr);
    EXPECT_EQ(o.FindFileOpponentByTag("File2"), 13);
    // Permanent ones are scanned over every id: the file's come after the generated.
    EXPECT_EQ(o.GetPermanentId(0), 11);
    EXPECT_EQ(o.GetNonPermanentId(9), 10);
}

TEST(CQW_RPG_Opponents, FiveHundredAtMost) {
    {
        CareerRig rig;
        Generated(rig, 500).Load();
        ASSERT_EQ(rig.Opponents().GetNOfGenerated(), 500);
        // 41 * 499 / 500 + 1 = 41, so a full list reaches the top level without passing it.
        EXPECT_EQ(rig.Opponents().GetOpponent(500)->GetLevel(), 41);
        EXPECT_EQ(rig.Opponents().GetOpponent(501)->GetId(), 501);
        // Index 500 would be the 501st opponent, and there is no place for it.
        EXPECT_FALSE(rig.Opponents().GenerateNewOpponent(500, 1, rig.career.GetDUXItems()));
    }
    CareerRig rig;
    Generated(rig, 501).Load();
    // Asking for more than 500 generates nobody at all instead of stopping at 500, and the file's
    // opponents then start at id 1.
    EXPECT_EQ(rig.Opponents().GetNOfGenerated(), 0);
    EXPECT_EQ(rig.Opponents().GetOpponent(1)->GetId(), 1);
    // The place is free here; it is level 42, above the highest of 41, that is refused.
    EXPECT_FALSE(rig.Opponents().GenerateNewOpponent(0, 42, rig.career.GetDUXItems()));
}

TEST(CQW_RPG_Opponents, GenerationWithoutNamesMakesNobody) {
    struct {
        const char* what;
        std::string names;
        int asked;
        int made;
    } cases[] = {
        {"no surname", Names(5, 0), 4, 0},
        {"no first name", Names(0, 5), 4, 0},
        // One surname and two first names: two names, then none is left.
        {"names run out", Names(2, 1), 5, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CareerRig rig;
        Generated(rig, c.asked, c.names).Load();
        EXPECT_EQ(rig.Opponents().GetNOfGenerated(), c.made);
        // The file opponents follow those made.
        EXPECT_EQ(rig.Opponents().GetPermanentId(0), c.made + 1);
    }
}

TEST(CQW_RPG_Opponents, LongNamesAreCutAndListsHold100) {
    CareerRig rig;
    // 120 first names that differ only past the 31st unit: one name, kept once.
    Generated(rig, 2, "<First>" + Repeat(120, "<N>" + std::string(40, 'F') + "#</N>") +
                          "</First><Surnames><N>Tail</N></Surnames>");
    // This replaces the three file opponents that Generated has set, and has to come before Load.
    rig.Set("Opponents", "<Long Name=\"" + std::string(45, 'n') + "\" Init=\"ABCDEFG\"/>");
    rig.Load();
    EXPECT_EQ(rig.Opponents().GetNOfFirstNames(), 100);
    // Once cut, all first names are the same 31 letters with no room left for the surname. The
    // second opponent finds its name taken and is not made.
    ASSERT_EQ(rig.Opponents().GetNOfGenerated(), 1);
    EXPECT_EQ(std::u16string(rig.Opponents().GetOpponent(1)->GetName()), std::u16string(31, u'F'));
    const CQW_RPG_Driver& read = *rig.Opponents().GetOpponent(2);
    EXPECT_EQ(std::u16string(read.GetName()), std::u16string(31, u'n'));
    EXPECT_EQ(std::u16string(read.GetInitials()), u"ABCD");
}

TEST(CQW_RPG_Opponents, ReadsTheFile) {
    CareerRig rig;
    rig.Set("Opponents",
            "<Ann Name=\"Ann\" Init=\"AN\" FavTeamClassId=\"3\" Level=\"6\" Talent=\"Fox\" Team=\"Amateur2\" "
            "Permanent=\"yes\"><Timing>0.75</Timing><Shoe>1</Shoe><AIParams><Defensive>yes</Defensive>"
            "<AvoidAfterOvertake>no</AvoidAfterOvertake><MaxVelMult>1.2</MaxVelMult><KO_Count>4</KO_Count>"
            "</AIParams></Ann><Bob Talent=\"Lion\" Team=\"\" Permanent=\"Yes\"/>");
    rig.Load();
    const CQW_RPG_Driver& ann = *rig.Opponents().GetOpponent(1);
    EXPECT_EQ(std::u16string(ann.GetName()), u"Ann");
    EXPECT_EQ(ann.GetFavTeamClass(), 3);
    EXPECT_EQ(ann.GetLevel(), 6);
    // XP follows the level at 100 for each one above the first: 5 * 100 = 500.
    EXPECT_EQ(ann.GetXP(), 500);
    EXPECT_EQ(ann.GetTalent(), rig.career.GetTalents()->GetTalent(1));
    EXPECT_EQ(ann.GetTeam(), rig.career.GetTeams()->GetTeam(6));
    EXPECT_TRUE(ann.IsPermanent());
    // The unknown "Shoe" after Timing is passed over, and the AIParams behind it are still read.
    EXPECT_FLOAT_EQ(ann.GetOppSkillValue(6), 0.75f);
    CQW_RPG_Driver::SAIParameters ai = rig.Opponents().GetOpponent(1)->GetAIParameters();
    EXPECT_TRUE(ai.bDefensive);
    EXPECT_FALSE(ai.bAvoidAfterOvertake);
    EXPECT_FLOAT_EQ(ai.fMaxVelMult, 1.2f);
    EXPECT_FLOAT_EQ(ai.fKOCount, 4.0f);
    // The file does not give this one, so it keeps its default of 2.
    EXPECT_FLOAT_EQ(ai.fRegainCtrSteerMult, 2.0f);
    // File opponents start without items.
    for (int type = 0; type < 4; ++type) EXPECT_EQ(ann.GetFittedItem(type), -1);
    const CQW_RPG_Driver& bob = *rig.Opponents().GetOpponent(2);
    // An unknown talent and an empty team both end as null rather than as a wrong entry.
    EXPECT_EQ(bob.GetTalent(), nullptr);
    EXPECT_EQ(bob.GetTeam(), nullptr);
    // The comparison minds the case: "Yes" is not "yes".
    EXPECT_FALSE(bob.IsPermanent());
    EXPECT_EQ(bob.GetLevel(), 1);
}

TEST(CQW_RPG_Opponents, SeasonLineUps) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(12, true) + OpponentElements(2, false, "X"));
    rig.Load();
    CQW_RPG_Opponents& o = rig.Opponents();
    for (int slot = 0; slot < 7; ++slot) EXPECT_EQ(o.GetLineUp(slot), slot + 1);
    // Season 0 keeps the first seven permanent opponents, and they stay at level 1 although level
    // 9 is passed.
    o.UpdateListOfOpponents(0, 9, nullptr);
    for (int slot = 0; slot < 7; ++slot) {
        EXPECT_EQ(o.GetLineUp(slot), slot + 1);
        EXPECT_EQ(o.GetLineUpDriver(slot)->GetLevel(), 1);
    }
    // Three of them gained the most XP.
    o.GetOpponent(6)->IncXP(900);
    o.GetOpponent(2)->IncXP(500);
    o.GetOpponent(4)->IncXP(700);
    o.UpdateListOfOpponents(1, 10, nullptr);
    EXPECT_EQ(o.GetLineUp(0), 6);
    EXPECT_EQ(o.GetLineUp(1), 4);
    EXPECT_EQ(o.GetLineUp(2), 2);
    for (int slot = 3; slot < 7; ++slot) {
        // The other four slots move on through the permanent ones, four new ones a season. P
        // counts from 0, so P(7) is id 8 in slot 3.
        EXPECT_EQ(o.GetLineUp(slot), slot + 5);  // P(7) ... P(10)
        const CQW_RPG_Driver& d = *o.GetLineUpDriver(slot);
        // The level is drawn from the asked one up to four above it, so only its range can be
        // checked, together with the XP that belongs to it.
        EXPECT_GE(d.GetLevel(), 10);
        EXPECT_LE(d.GetLevel(), 14);
        EXPECT_EQ(d.GetXP(), 100 * (d.GetLevel() - 1));
    }
    // Season 2 asks for P(11) ... P(14): there are twelve permanent ones, the rest is empty.
    o.UpdateListOfOpponents(2, 40, nullptr);
    EXPECT_EQ(o.GetLineUp(3), 12);
    // 40 plus a draw of up to 4 could pass the top level, so it is held at 41.
    EXPECT_LE(o.GetLineUpDriver(3)->GetLevel(), 41);
    EXPECT_EQ(o.GetLineUp(4), -1);
    EXPECT_EQ(o.GetLineUpDriver(6), nullptr);
}

TEST(CQW_RPG_Opponents, LineUpSlotForATeam) {
    CareerRig rig;
    // Line-up drivers: teams of categories 1, 2, 1 in slots 0 ... 2; favourite classes.
    rig.Set("Opponents",
            "<A Team=\"Rookie1\" Permanent=\"yes\"/><B Team=\"Rookie2\" Permanent=\"yes\"/>"
            "<C Team=\"Amateur1\" Permanent=\"yes\"/><D FavTeamClassId=\"4\" Permanent=\"yes\"/>"
            "<E FavTeamClassId=\"4\" Permanent=\"yes\"/>" +
                OpponentElements(2, true));
    rig.Load();
    CQW_RPG_Opponents& o = rig.Opponents();
    const CQW_RPG_DUX_Teams& teams = *rig.career.GetTeams();
    // The last argument tells how many entries count. With 0 the zeros in the array are ignored
    // and do not mark slot 0 as taken.
    int taken[7] = {};
    // Same category: the highest free slot.
    EXPECT_EQ(o.GetCurOpponentForTeam(teams.GetTeam(1), taken, 0), 2);
    taken[0] = 2;
    // Slot 2 is taken now, so the other driver of the same category, in slot 0, is next.
    EXPECT_EQ(o.GetCurOpponentForTeam(teams.GetTeam(1), taken, 1), 0);
    // Else the favourite class (team 3 has ClassID 4).
    EXPECT_EQ(o.GetCurOpponentForTeam(teams.GetTeam(3), taken, 1), 4);
    // Else a drawn free slot; none when all are taken.
    const int drawn = o.GetCurOpponentForTeam(teams.GetTeam(0), taken, 1);
    // The slot is random, so only the rules can be checked: it is a real slot and not the taken
    // one.
    EXPECT_GE(drawn, 0);
    EXPECT_NE(drawn, 2);
    int all[7] = {0, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(o.GetCurOpponentForTeam(teams.GetTeam(0), all, 7), -1);
}

TEST(CQW_RPG_Opponents, SaveRecordOfThePermanentOnes) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(2, true) + OpponentElements(1, false, "X") + OpponentElements(1, true, "P"));
    rig.Load();
    CQW_RPG_Opponents& o = rig.Opponents();
    // Three of the four opponents are permanent, each with a 264-byte record, and the line-up adds
    // 7 slots of 4 bytes. X0, id 3, is left out.
    ASSERT_EQ(o.GetBufferLen000(), 264 * 3 + 28);
    o.GetOpponent(4)->IncNOfRacesDone();
    // The team is set by hand so that the load has to find it again from its saved index.
    o.GetOpponent(4)->SetTeam(rig.career.GetTeams()->GetTeam(5));
    o.SetLineUp(6, 4);
    std::vector<unsigned char> buffer(static_cast<size_t>(o.GetBufferLen000()));
    o.SaveOnBuffer000(buffer.data());
    EXPECT_EQ(Host::LoadBE32(&buffer[2 * 264 + 248]), 1u);  // the third permanent one: id 4
    EXPECT_EQ(Host::LoadBE32(&buffer[3 * 264 + 24]), 4u);   // line-up slot 6

    rig.career.Reset();
    // Both values are changed after the save, so the checks below cannot pass on what was left in
    // memory.
    o.SetLineUp(6, 7);
    o.GetOpponent(4)->SetTeam(nullptr);
    EXPECT_EQ(o.GetOpponent(4)->GetNOfRacesDone(), 0);
    o.LoadFromBuffer000(buffer.data(), rig.career.GetTalents(), rig.career.GetTeams());
    EXPECT_EQ(o.GetOpponent(4)->GetNOfRacesDone(), 1);
    EXPECT_EQ(o.GetOpponent(4)->GetTeam(), rig.career.GetTeams()->GetTeam(5));
    EXPECT_EQ(o.GetLineUp(6), 4);
}
