// The teams' questions by season and category, and a team's statistics.
#include <gtest/gtest.h>

#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "tests/Main/Career/CareerTestSupport.h"

using CareerTest::Doc;

// The teams keep file order, so A to E are team indices 0 to 4, and season 0 holds A, C and E.
TEST(CQW_RPG_DUX_Teams, SeasonsAndCategories) {
    CareerTest::Files files;
    files.Put("DATA\\Teams.xml", Doc("Teams",
                                     "<A Season=\"Rookie\" CategoryId=\"4\"/><B Season=\"Amateur\" CategoryId=\"9\"/>"
                                     "<C Season=\"Rookie\" CategoryId=\"9\"/><D Season=\"Veteran\" CategoryId=\"4\"/>"
                                     "<E Season=\"Rookie\" CategoryId=\"-2\"/>"));
    CQW_RPG_DUX_Teams teams;
    ASSERT_TRUE(teams.LoadFromXML(CQW_RPG_DUX_Teams::kFile));
    EXPECT_EQ(teams.GetNOfTeamsInSeason(0), 3);
    EXPECT_EQ(teams.GetNOfTeamsInSeason(2), 0);
    // Place 1 within season 0 is C, because B between them belongs to another season; a place
    // equal to the count, or a negative one, gives null.
    EXPECT_STREQ(teams.GetTeamInSeason(0, 1)->szTag, "C");
    EXPECT_EQ(teams.GetTeamInSeason(0, 3), nullptr);
    EXPECT_EQ(teams.GetTeamInSeason(0, -1), nullptr);
    // The five teams carry three different ids: 4, 9 and -2.
    EXPECT_EQ(teams.GetNOfTeamsCategory(), 3);
    // B and C share category 9; the earlier one in the file answers.
    EXPECT_STREQ(teams.GetTeamByCategory(9)->szTag, "B");
    EXPECT_EQ(teams.GetTeamByCategory(5), nullptr);
    EXPECT_EQ(teams.GetSelectedByPlayerInSeason(0), nullptr);
    teams.GetTeam(2)->bChosenByPlayer = true;
    EXPECT_EQ(teams.GetSelectedByPlayerInSeason(0), teams.GetTeam(2));
    EXPECT_EQ(teams.GetSelectedByPlayerInSeason(1), nullptr);

    // Two drivers a team: races count once per team member.
    for (int position : {0, 2, 5, -1, 3}) teams.GetTeam(1)->UpdateTeamStats(position);
    // Category 9 now has 5 + 1 team results, which GetNOfRaces halves to 3, while GetNOfTimesInPos
    // adds both teams' wins unhalved. Only places 0 to 2 are tallied: the 3 given to B counts as a
    // race but not as a position.
    teams.GetTeam(2)->UpdateTeamStats(0);
    EXPECT_EQ(teams.GetTeam(1)->aiTimesInPos[0], 1);
    EXPECT_EQ(teams.GetTeam(1)->aiTimesInPos[2], 1);
    EXPECT_EQ(teams.GetTeam(1)->iRaces, 5);
    EXPECT_EQ(teams.GetNOfTimesInPos(9, 0), 2);
    EXPECT_EQ(teams.GetNOfTimesInPos(9, 1), 0);
    EXPECT_EQ(teams.GetNOfTimesInPos(9, 3), 0);
    EXPECT_EQ(teams.GetNOfRaces(9), 3);
    EXPECT_EQ(teams.GetNOfRaces(4), 0);
}
