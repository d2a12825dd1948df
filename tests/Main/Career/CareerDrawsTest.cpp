// The career's draws from its random generator (QW_Rand on one state starting at 62450):
// suitable items, new teams for a season's grid, and the index of a draw of exactly 1.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "tests/Main/Career/CareerTestSupport.h"

using CareerTest::Doc;
using CareerTest::Repeat;

namespace {

// The state whose next draw is exactly 1: the step's result is the largest value below
// the modulus, 2^31 - 2, which rounds to 2^31 in single precision. The state before it is
// that value divided by the multiplier modulo 2^31 - 1, masked as the generator masks.
int32_t StateBeforeOne() {
    const int64_t m = 2147483647;
    // 16807^-1 modulo m by Fermat: 16807^(m - 2).
    int64_t inverse = 1, base = 16807, e = m - 2;
    while (e) {
        if (e & 1) inverse = inverse * base % m;
        base = base * base % m;
        e >>= 1;
    }
    const int64_t x = (m - 1) * inverse % m;
    return static_cast<int32_t>(x) ^ 123459876;
}

}  // namespace

TEST(CareerDraws, TheGeneratorStartsAt62450) {
    CQW_RPG_System career;
    EXPECT_EQ(career.GetRandom().GetSeed(), 62450);
    EXPECT_NEAR(career.GetRandom().Draw(), 0.8934f, 0.0001f);
    CQW_RPG_Random one;
    one.SetSeed(StateBeforeOne());
    EXPECT_EQ(one.Draw(), 1.0f);
    one.SetSeed(StateBeforeOne());
    EXPECT_EQ(one.DrawIndex(5), 4);
    EXPECT_EQ(one.DrawIndex(0), -1);
}

TEST(CareerDraws, SuitableItemForLevel) {
    CareerTest::Files files;
    // Type 1: two at level 3, five at level 2 (between them items of other types).
    files.Put("DATA\\Items.xml",
              Doc("Items",
                  "<L2a Type=\"Suspensions\" Level=\"2\"/><L3a Type=\"Suspensions\" Level=\"3\"/>"
                  "<X Type=\"Body\" Level=\"3\"/>" +
                      Repeat(4, "<L2# Type=\"Suspensions\" Level=\"2\"/>") +
                      "<L3b Type=\"Suspensions\" Level=\"3\"/><Top Type=\"Suspensions\" Level=\"9\"/>"));
    CQW_RPG_System career;
    ASSERT_TRUE(career.GetDUXItems()->LoadFromXML(CQW_RPG_DUX_Items::kFile));
    const CQW_RPG_DUX_Items& items = *career.GetDUXItems();
    CQW_RPG_Random& random = career.GetRandom();

    // The first draw is 0.8934: entry floor(3 x 0.8934) = 2 of (L3a, L3b, L2a).
    const CQW_RPG_Item* item = items.GetSuitableItemForLevel(1, 3, random);
    ASSERT_NE(item, nullptr);
    EXPECT_STREQ(item->szTag, "L2a");
    EXPECT_NE(random.GetSeed(), 62450);
    // A draw of exactly 1 takes the last entry, not one past it.
    random.SetSeed(StateBeforeOne());
    EXPECT_STREQ(items.GetSuitableItemForLevel(1, 3, random)->szTag, "L2a");
    // Nothing at or below the level: null, and nothing drawn.
    random.SetSeed(62450);
    EXPECT_EQ(items.GetSuitableItemForLevel(1, 1, random), nullptr);
    EXPECT_EQ(items.GetSuitableItemForLevel(3, 41, random), nullptr);
    EXPECT_EQ(random.GetSeed(), 62450);
    // A level far above every item starts at the highest: Top, L3a, L3b, of which the
    // first draw takes the third.
    EXPECT_STREQ(items.GetSuitableItemForLevel(1, 2000000000, random)->szTag, "L3b");
}

TEST(CareerDraws, NewTeamForSeason) {
    CareerTest::Files files;
    files.Put("DATA\\Teams.xml", Doc("Teams", Repeat(4, "<R# Season=\"Rookie\" ClassID=\"#\"/>") +
                                                  Repeat(3, "<A# Season=\"Amateur\" ClassID=\"7\"/>") +
                                                  "<B Season=\"Amateur\" ClassID=\"1\"/>"));
    CQW_RPG_System career;
    ASSERT_TRUE(career.GetTeams()->LoadFromXML(CQW_RPG_DUX_Teams::kFile));
    const CQW_RPG_DUX_Teams& teams = *career.GetTeams();
    CQW_RPG_Random& random = career.GetRandom();

    const int used[1] = {0};
    for (int i = 0; i < 200; ++i) {
        const int k = teams.GetNewTeamForSeason(0, used, 1, random);
        ASSERT_GE(k, 1);
        ASSERT_LE(k, 3);
    }
    // Three classes taken: the fourth is the only answer.
    const int three[3] = {2, 0, 3};
    EXPECT_EQ(teams.GetNewTeamForSeason(0, three, 3, random), 1);
    // One class for the season's first three: a second of them never qualifies.
    const int first[1] = {1};
    for (int i = 0; i < 20; ++i) EXPECT_EQ(teams.GetNewTeamForSeason(1, first, 1, random), 3);
    const int firstAndLast[2] = {0, 3};
    EXPECT_EQ(teams.GetNewTeamForSeason(1, firstAndLast, 2, random), -1);
    // One class for every team of the season: no second team.
    EXPECT_EQ(teams.GetNewTeamForSeason(2, used, 1, random), -1);
    // A season without teams.
    EXPECT_EQ(teams.GetNewTeamForSeason(3, nullptr, 0, random), -1);
}
