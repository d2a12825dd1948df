// The conditional awards of "Awards.xml": each kind of condition, met and not, the team
// restriction, the names of this file, and what the reader keeps.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::Repeat;

namespace {

// Rookie: Suv R0, R1 and Hidden R2; challenges: Nitro R3, Braking R4; Amateur Suv R5;
// the multiplayer race M (id 6).
const char kRaces[] =
    "<R0 DynastyMode=\"Season\"/><R1 DynastyMode=\"Season\"/>"
    "<R2 DynastyMode=\"Season\"><Championship>Hidden</Championship></R2>"
    "<R3 DynastyMode=\"Challenge\"><ChallengeType>Nitro</ChallengeType></R3>"
    "<R4 DynastyMode=\"Challenge\"><ChallengeType>Braking</ChallengeType></R4>"
    "<R5 DynastyMode=\"Season\"><Season>Amateur</Season></R5>"
    "<M DynastyMode=\"Practice\"><Multiplayer>yes</Multiplayer></M>";

struct SKindCase {
    const char* what;
    std::string award;  // the award element's children
    int kind;
    std::function<void(CQW_RPG_Driver&)> meet;  // what brings the player from not met to met
};

void Win(CQW_RPG_Driver& d, std::initializer_list<int> races) {
    for (int id : races) d.AddWonRace(id);
}

const SKindCase kKinds[] = {
    {"Events", "<C Type=\"Events\" DescNameKey=\"AWARDS\" DescNameRow=\"4\"><R>R0</R><R>M</R></C>", 0,
     [](CQW_RPG_Driver& d) { Win(d, {0, 6}); }},
    {"XP", "<C Type=\"XP\">500</C>", 1, [](CQW_RPG_Driver& d) { d.IncXP(500); }},
    {"Level", "<C Type=\"Level\">3</C>", 2, [](CQW_RPG_Driver& d) { d.IncXP(200); }},
    {"InGameXP", "<C Type=\"InGameXP\">50</C>", 3, [](CQW_RPG_Driver& d) { d.SetLastXPInGame(50); }},
    {"Breakdowns", "<C Type=\"Breakdowns\">3</C>", 4, [](CQW_RPG_Driver& d) { d.IncOpponentPsycheOutCount(3); }},
    {"Victories", "<C Type=\"Victories\">2</C>", 5, [](CQW_RPG_Driver& d) { d.IncTotalVictories(2); }},
    {"Race", "<C Type=\"Race\">R1</C>", 6, [](CQW_RPG_Driver& d) { Win(d, {1}); }},
    {"Championship (\"Hot Hatch\" is Suv)", "<C Type=\"Championship\" Season=\"Rookie\">Hot Hatch</C>", 7,
     [](CQW_RPG_Driver& d) { Win(d, {0, 1}); }},
    {"ChampionshipComplete", "<C Type=\"ChampionshipComplete\" Season=\"Rookie\">Hot Hatch</C>", 8,
     [](CQW_RPG_Driver& d) {
         d.AddMedaledRace(0);
         d.AddMedaledRace(1);
     }},
    {"Season: the Hidden race is not asked for", "<C Type=\"Season\">Rookie</C>", 9,
     [](CQW_RPG_Driver& d) { Win(d, {0, 1}); }},
    {"Challenge", "<C Type=\"Challenge\">Braking</C>", 10, [](CQW_RPG_Driver& d) { Win(d, {4}); }},
    {"All Seasons: Hidden included", "<C Type=\"All Seasons\"/>", 11, [](CQW_RPG_Driver& d) { Win(d, {0, 1, 2, 5}); }},
    {"All Challenges", "<C Type=\"All Challenges\"/>", 12, [](CQW_RPG_Driver& d) { Win(d, {3, 4}); }},
};

}  // namespace

TEST(CQW_RPG_SpecialEvents, EachKindOfCondition) {
    for (const SKindCase& c : kKinds) {
        SCOPED_TRACE(c.what);
        CareerRig rig;
        rig.Set("Races", kRaces);
        rig.Set("Awards", "<A>" + c.award + "<R Type=\"XP\">10</R></A>");
        rig.Load();
        rig.career.Reset();
        const CQW_RPG_SpecialEvents& awards = *rig.career.GetSpecialEvents();
        ASSERT_EQ(awards.GetNOfItems(), 1);
        const CQW_RPG_SpecialEventItem& award = *awards.GetItem(0);
        EXPECT_EQ(award.iKind, c.kind);
        EXPECT_TRUE(award.bPending);
        EXPECT_EQ(award.oReward.iType, CQW_RPG_Award::eXP);
        EXPECT_FALSE(award.IsConditionAchieved(&rig.Player(), &rig.Dynasty()));
        c.meet(rig.Player());
        EXPECT_TRUE(award.IsConditionAchieved(&rig.Player(), &rig.Dynasty()));
    }
}

// The season won whole, its Hidden race as well: still the award (its win counted among
// the others', the wins outnumbered the races asked for and the award never came).
TEST(CQW_RPG_SpecialEvents, ASeasonWonWithItsHiddenRaceEarnsTheSeasonAward) {
    CareerRig rig;
    rig.Set("Races", kRaces);
    rig.Set("Awards", "<A><C Type=\"Season\">Rookie</C><R Type=\"XP\">10</R></A>");
    rig.Load();
    rig.career.Reset();
    const CQW_RPG_SpecialEventItem& award = *rig.career.GetSpecialEvents()->GetItem(0);
    Win(rig.Player(), {0, 2});
    EXPECT_FALSE(award.IsConditionAchieved(&rig.Player(), &rig.Dynasty())) << "R1 is not won";
    Win(rig.Player(), {1});
    EXPECT_TRUE(award.IsConditionAchieved(&rig.Player(), &rig.Dynasty()));
}

TEST(CQW_RPG_SpecialEvents, TheReaderKeeps) {
    CareerRig rig;
    rig.Set("Races", kRaces);
    rig.Set("Awards",
            "<Ten><C Type=\"Level\">10</C><R Type=\"Car\">C3</R></Ten>"
            "<Team><C Type=\"Level\">1</C><R Type=\"Track\" Team=\"Rookie2\">T1</R></Team>"
            "<Empty><C Type=\"Events\"/><R Type=\"Trophy\">Cup</R></Empty>"
            "<Unknown><C Type=\"Luck\">1</C><R Type=\"Item\">Brakes5</R></Unknown>"
            "<Nowhere><C Type=\"Events\"><R>R0</R><R>Atlantis</R></C><R Type=\"Gold\">1</R></Nowhere>"
            "<Many><C Type=\"Events\">" +
                Repeat(210, "<R>R0</R>") +
                "</C></Many>"
                "<Names><C Type=\"ChampionshipComplete\" Season=\"Veteran\">Pick Up</C>"
                "<R Type=\"SpecificSkillPoint\" Skill=\"Cunning\">2</R></Names>");
    rig.Load();
    const CQW_RPG_SpecialEvents& awards = *rig.career.GetSpecialEvents();
    ASSERT_EQ(awards.GetNOfItems(), 7);
    CQW_RPG_Driver& player = rig.Player();
    const CQW_RPG_DynastyMode& d = rig.Dynasty();

    // Level 10: met at 10 and 11, not at 9.
    const CQW_RPG_SpecialEventItem& ten = *awards.GetItem(0);
    for (int level : {9, 10, 11}) {
        player.SetLevel(level);
        EXPECT_EQ(ten.IsConditionAchieved(&player, &d), level >= 10) << level;
    }
    EXPECT_EQ(ten.oReward.iCarId, 3);
    // A team restriction fails without the team, whatever the condition.
    const CQW_RPG_SpecialEventItem& team = *awards.GetItem(1);
    EXPECT_EQ(team.oReward.iTeam, 2);
    EXPECT_EQ(team.oReward.iTrackId, 1);
    EXPECT_FALSE(team.IsConditionAchieved(&player, &d));
    player.SetTeam(rig.career.GetTeams()->GetTeam(1));
    EXPECT_FALSE(team.IsConditionAchieved(&player, &d));
    player.SetTeam(rig.career.GetTeams()->GetTeam(2));
    EXPECT_TRUE(team.IsConditionAchieved(&player, &d));
    // No listed race: met at once.
    const CQW_RPG_SpecialEventItem& empty = *awards.GetItem(2);
    EXPECT_EQ(empty.iNOfEvents, 0);
    EXPECT_TRUE(empty.IsConditionAchieved(&player, &d));
    EXPECT_EQ(empty.oReward.iType, CQW_RPG_Award::eTrophy);
    EXPECT_EQ(empty.oReward.iTrophyId, -1);
    // A type of no kind is never met.
    const CQW_RPG_SpecialEventItem& unknown = *awards.GetItem(3);
    EXPECT_EQ(unknown.iKind, CQW_RPG_SpecialEventItem::eNone);
    EXPECT_FALSE(unknown.IsConditionAchieved(&player, &d));
    // A race of no tag is -1: never won.
    const CQW_RPG_SpecialEventItem& nowhere = *awards.GetItem(4);
    ASSERT_EQ(nowhere.iNOfEvents, 2);
    EXPECT_EQ(nowhere.aiEvents[1], -1);
    player.AddWonRace(0);
    EXPECT_FALSE(nowhere.IsConditionAchieved(&player, &d));
    EXPECT_EQ(nowhere.oReward.iType, CQW_RPG_Award::eNone);
    // 200 races at most.
    EXPECT_EQ(awards.GetItem(5)->iNOfEvents, 200);
    EXPECT_EQ(awards.GetItem(5)->aiEvents[199], 0);
    // This file's names: "Pick Up" is none of its championships (0).
    const CQW_RPG_SpecialEventItem& names = *awards.GetItem(6);
    EXPECT_EQ(names.iSeason, 3);
    EXPECT_EQ(names.iChampionship, 0);
    EXPECT_EQ(names.oReward.iSkillIndex, 8);
    EXPECT_EQ(names.oReward.iSkillPoints, 2);

    CQW_RPG_Award car;
    car.iType = CQW_RPG_Award::eCar;
    car.iCarId = 3;
    EXPECT_TRUE(awards.AlreadyPresentAward(car));
    car.iCarId = 4;
    EXPECT_FALSE(awards.AlreadyPresentAward(car));
    CQW_RPG_Award item;
    item.iType = CQW_RPG_Award::eItem;
    item.iItemType = 3;
    item.iItemIndex = 1;
    EXPECT_TRUE(awards.AlreadyPresentAward(item));
    item.iItemIndex = 0;
    EXPECT_FALSE(awards.AlreadyPresentAward(item));
    // Trophies are never the same.
    CQW_RPG_Award trophy;
    trophy.iType = CQW_RPG_Award::eTrophy;
    trophy.iTrophyId = -1;
    EXPECT_FALSE(awards.AlreadyPresentAward(trophy));
}
