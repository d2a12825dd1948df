// The race structure: "Races.xml" read into two lists with event ids by modality, the
// lookups of both lists, unlocking season by season, tournaments and the progression
// record.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Platform/Host/ByteOrder.h"
#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::Repeat;

namespace {

using Race = CQW_RPG_Race;

// A Season race of a season and championship.
std::string SeasonRace(const std::string& tag, const std::string& season, const std::string& championship,
                       const std::string& extra = "") {
    return "<" + tag + " DynastyMode=\"Season\"><Season>" + season + "</Season><Championship>" + championship +
           "</Championship>" + extra + "</" + tag + ">";
}

// One row of the table: the text shown when a check fails, the elements put inside "Races", and
// the checks run on what was loaded from them.
struct SRacesCase {
    const char* what;
    std::string races;
    std::function<void(CQW_RPG_DynastyMode&)> check;
};

// Each row is loaded into a career of its own, so a check may change the selection or the
// multiplayer mode without touching the next row.
const SRacesCase kRacesCases[] = {
    {"event ids count within each season and championship",
     SeasonRace("A", "Rookie", "Suv") + SeasonRace("B", "Rookie", "Pick Up") + SeasonRace("C", "Rookie", "Suv"),
     [](CQW_RPG_DynastyMode& d) {
         // The count is asserted first because the lines below dereference the races by index.
         ASSERT_EQ(d.GetNOfCareerRaces(), 3);
         EXPECT_EQ(d.GetCareerRace(0)->GetEventId(), 0);
         EXPECT_EQ(d.GetCareerRace(1)->GetEventId(), 0);
         // A and C share Rookie and Suv and get 0 and 1; B lies between them in the file but
         // counts in its own championship, so it does not use up a number.
         EXPECT_EQ(d.GetCareerRace(2)->GetEventId(), 1);
         EXPECT_EQ(d.GetRaceByModeAndEventId(Race::eSeason, 0, 0, 0, 0, 1), d.GetCareerRace(2));
         EXPECT_EQ(d.GetNOfEventsForModality(Race::eSeason, 0, 0, 0, 0), 2);
         // No modality has the number 8, and the lookup answers null for it.
         EXPECT_EQ(d.GetRaceByModeAndEventId(8, 0, 0, 0, 0, 0), nullptr);
     }},
    {"a multiplayer challenge is found by its event type in the multiplayer list only",
     "<Chase DynastyMode=\"Challenge\"><ChallengeType>Nitro</ChallengeType>"
     "<ChallengeEventType>HTH Chase</ChallengeEventType><Multiplayer>yes</Multiplayer></Chase>",
     [](CQW_RPG_DynastyMode& d) {
         // The fourth number is the challenge event type, 3 for "HTH Chase". In the player's list
         // nothing matches, because the Multiplayer tag put the race into the other list.
         EXPECT_EQ(d.GetRaceByModeAndEventId(Race::eChallenge, 0, 0, 3, 0, 0), nullptr);
         // The lookups search one list at a time; this switch turns the same call to the
         // multiplayer list.
         d.SetMultiplayerMode(true);
         const Race* chase = d.GetRaceByModeAndEventId(Race::eChallenge, 0, 0, 3, 0, 0);
         ASSERT_NE(chase, nullptr);
         EXPECT_EQ(chase->GetNOfHumanDrivers(), 2);
         EXPECT_EQ(d.GetRaceByModeAndEventId(Race::eChallenge, 0, 0, 0, 0, 0), nullptr);
         // The current selection: its challenge event type in the multiplayer list.
         d.GetSelection().iMode = Race::eChallenge;
         d.GetSelection().iChallengeEventType = 3;
         EXPECT_EQ(d.GetSelectedRace(), chase);
         EXPECT_EQ(d.GetCurNOfEvents(), 1);
     }},
    {"fixed opponents before their number keep none; after it, as many as allowed, once each",
     "<A DynastyMode=\"Practice\"><FixedOpponents><O>O0</O></FixedOpponents><NOfOpponents>2</NOfOpponents></A>"
     "<B DynastyMode=\"Practice\"><NOfOpponents>2</NOfOpponents><FixedOpponents><O>O1</O><O>O1</O><O>Nobody</O>"
     "<O>O0</O></FixedOpponents></B>",
     [](CQW_RPG_DynastyMode& d) {
         // When A's opponents are read its number is still 0, so O0 finds no place, and the later
         // 2 does not bring it back.
         EXPECT_EQ(d.GetCareerRace(0)->GetNOfFixedOpponents(), 0);
         const Race& b = *d.GetCareerRace(1);
         ASSERT_EQ(b.GetNOfFixedOpponents(), 2);
         // Opponent ids start at 1, so O1 is 2. Its second mention is dropped, the unknown
         // "Nobody" takes the second place as -1, and O0 comes too late for the limit of two.
         EXPECT_EQ(b.GetFixedOpponent(0), 2);
         EXPECT_EQ(b.GetFixedOpponent(1), -1);
     }},
    {"KOAll first: the rest still reads; speeds in km/h become m/s",
     "<A DynastyMode=\"Challenge\"><KOAll/><ChallengeType>Time Limit</ChallengeType>"
     "<CheckPointSpeeds SpeedCap=\"36\" EndRace=\"yes\" Layout=\"4\"><P><A>1</A><B>2</B><S>72</S></P>"
     "<P><A>3</A></P></CheckPointSpeeds><TimeLimit Layout=\"2\">90</TimeLimit><NoDamageEnv/><NoDamageOpp/>"
     "<SplineColorKO>1,2,3,4</SplineColorKO><SplineColorOk>nothing</SplineColorOk></A>",
     [](CQW_RPG_DynastyMode& d) {
         Race& r = *d.GetCareerRace(0);
         EXPECT_EQ(r.GetChallengeType(), 6);
         const CQW_RPG_ChallengePars& c = *r.GetChallengePars();
         EXPECT_FALSE(c.abOn[CQW_RPG_ChallengePars::eKOAll]);
         EXPECT_TRUE(c.abOn[CQW_RPG_ChallengePars::eCheckPointSpeeds]);
         // 36 km/h / 3.6 = 10 m/s.
         EXPECT_FLOAT_EQ(c.fSpeedCap, 10.0f);
         EXPECT_TRUE(c.bCheckPointsEndRace);
         EXPECT_EQ(c.aiLayout[CQW_RPG_ChallengePars::eCheckPointSpeeds], 4);
         ASSERT_EQ(c.iNOfCheckPoints, 2);
         EXPECT_FLOAT_EQ(c.aafCheckPoints[0][0], 1.0f);
         EXPECT_FLOAT_EQ(c.aafCheckPoints[0][1], 2.0f);
         // Only the third value of a check point is a speed and is converted, 72 / 3.6 = 20; the
         // first two are kept as written. Values go by their order inside P, whatever their tags
         // are called.
         EXPECT_FLOAT_EQ(c.aafCheckPoints[0][2], 20.0f);
         EXPECT_FLOAT_EQ(c.aafCheckPoints[1][0], 3.0f);
         EXPECT_TRUE(c.abOn[CQW_RPG_ChallengePars::eTimeLimit]);
         EXPECT_FLOAT_EQ(c.fTimeLimit, 90.0f);
         EXPECT_EQ(c.aiLayout[CQW_RPG_ChallengePars::eTimeLimit], 2);
         // Each of the two NoDamage tags sets one bit, and 2 + 4 = 6.
         EXPECT_EQ(c.ucNoDamageMask, 6);
         // The fourth number goes into the top byte and the first three follow it in order. A text
         // without numbers, as in the next check, gives 0xD2C8C878.
         EXPECT_EQ(c.uSplineColorKO, 0x04010203u);
         EXPECT_EQ(c.uSplineColorOk, 0xD2C8C878u);
     }},
    {"tags of cars, tracks, items and opponents; unknown ones are -1",
     "<A DynastyMode=\"Tutorial\"><CarModel>C2</CarModel><Track>T3</Track><Award Type=\"Item\">Engine5</Award>"
     "<PlayerSkills><Timing>4</Timing><Luck>9</Luck></PlayerSkills><WetCondition>yes</WetCondition>"
     "<Multiplayer>maybe</Multiplayer></A>"
     "<B DynastyMode=\"Nowhere\"><CarModel>Bus</CarModel><Track>Moon</Track><Award Type=\"Trophy\">Cup</Award></B>",
     [](CQW_RPG_DynastyMode& d) {
         Race& a = *d.GetCareerRace(0);
         EXPECT_EQ(a.GetDynastyMode(), Race::eTutorial);
         EXPECT_EQ(a.GetCarModelId(), 2);
         EXPECT_EQ(a.GetRaceCarId(), 2);
         EXPECT_EQ(a.GetTrackId(), 3);
         EXPECT_EQ(a.GetAward().iType, CQW_RPG_Award::eItem);
         EXPECT_EQ(a.GetAward().iItemType, 2);
         // The index is the item's place within its type, not the number in its tag: Engine5 is
         // the second engine, index 1.
         EXPECT_EQ(a.GetAward().iItemIndex, 1);
         EXPECT_TRUE(a.HasPlayerSkills());
         // Timing is skill 6. The unknown "Luck" beside it is passed over and does not spoil the
         // skills that were read.
         EXPECT_EQ(a.GetPlayerSkill(6), 4);
         EXPECT_TRUE(a.IsWet());
         // Only a "yes" switches the flag on, so "maybe" leaves the race in the player's list,
         // where the lookup above found it.
         EXPECT_FALSE(a.IsMultiplayer());
         Race& b = *d.GetCareerRace(1);
         // An unknown mode falls back to Season instead of dropping the race, so the race still
         // takes an id and a place in the list.
         EXPECT_EQ(b.GetDynastyMode(), Race::eSeason);
         EXPECT_EQ(b.GetCarModelId(), -1);
         EXPECT_EQ(b.GetTrackId(), -1);
         // The award keeps its type even though the trophy is unknown, so its id has to be checked
         // for -1 before it is used as an index.
         EXPECT_EQ(b.GetAward().iType, CQW_RPG_Award::eTrophy);
         EXPECT_EQ(b.GetAward().iTrophyId, -1);
     }},
    {"the XP row of a Season race's season, row 0 otherwise",
     SeasonRace("A", "Amateur", "Suv") + "<B DynastyMode=\"Practice\"><Season>Veteran</Season></B>",
     [](CQW_RPG_DynastyMode& d) {
         // Amateur is season 1 and gets row 1. B names Veteran, but a Practice race does not look
         // at its season.
         EXPECT_EQ(d.GetCareerRace(0)->GetXPRow(), d.GetXPRow(1));
         EXPECT_EQ(d.GetCareerRace(1)->GetXPRow(), d.GetXPRow(0));
     }},
    {"a race holds 20 opponents and 50 check points: the surplus is ignored",
     "<A DynastyMode=\"Practice\"><NOfOpponents>25</NOfOpponents><FixedOpponents>" +
         Repeat(25, "<O>O#</O>") + "</FixedOpponents><CheckPointSpeeds>" + Repeat(60, "<P><V>#</V></P>") +
         "</CheckPointSpeeds></A>",
     [](CQW_RPG_DynastyMode& d) {
         Race& r = *d.GetCareerRace(0);
         EXPECT_EQ(r.GetNOfTotalOpponents(), 20);
         EXPECT_EQ(r.GetNOfFixedOpponents(), 20);
         // Entry 19 is O19, whose id is 20 because ids start at 1. The first 20 of the 25 are
         // kept.
         EXPECT_EQ(r.GetFixedOpponent(19), 20);
         EXPECT_EQ(r.GetChallengePars()->iNOfCheckPoints, 50);
         // The check points carry their own number as value, so 49 at index 49 shows that the
         // first 50 were kept in order.
         EXPECT_FLOAT_EQ(r.GetChallengePars()->aafCheckPoints[49][0], 49.0f);
     }},
    {"race ids index 200-race lists: the file's first 200 races are read",
     Repeat(150, "<R# DynastyMode=\"Practice\"/>") +
         Repeat(100, "<M# DynastyMode=\"Practice\"><Multiplayer>yes</Multiplayer></M#>"),
     [](CQW_RPG_DynastyMode& d) {
         EXPECT_EQ(d.GetNOfCareerRaces(), 150);
         // 150 of the 200 places go to the player's races, which leaves 50 of the 100 multiplayer
         // ones.
         ASSERT_EQ(d.GetNOfMultiplayerRaces(), 50);
         // Ids run on through both lists, so the last race read is 199, while event ids count anew
         // in the multiplayer list and end at 49.
         EXPECT_EQ(d.GetMultiplayerRace(49)->GetId(), 199);
         EXPECT_EQ(d.GetMultiplayerRace(49)->GetEventId(), 49);
     }},
};

}  // namespace

TEST(CQW_RPG_DynastyMode, ReadsRaces) {
    for (const SRacesCase& c : kRacesCases) {
        SCOPED_TRACE(c.what);
        CareerRig rig;
        // 25 opponents are defined for every row because the row with the surplus names O0 to O24;
        // with fewer, its ids would be -1.
        rig.Set("Opponents", CareerTest::OpponentElements(25, false));
        rig.Set("Races", c.races);
        rig.Load();
        EXPECT_FALSE(rig.Dynasty().IsMultiplayerMode());
        c.check(rig.Dynasty());
        // The flag is static and outlives the rig, so a load that left it changed would alter how
        // later files are read.
        EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
    }
}

TEST(CQW_RPG_DynastyMode, MissingFilesAnswerFalse) {
    CareerTest::Files files;
    CQW_RPG_DynastyMode dynasty;
    // No list is passed in either, so the false answer has to come before any of them is needed.
    EXPECT_FALSE(dynasty.LoadFromXML(CQW_RPG_DynastyMode::kFile, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr));
    EXPECT_FALSE(dynasty.LoadXPTableFromXML(CQW_RPG_DynastyMode::kXPTableFile));
    EXPECT_EQ(dynasty.GetNOfCareerRaces(), 0);
    EXPECT_EQ(dynasty.GetSelectedRace(), nullptr);
}

// The second load step run again reads nothing again: each race, opponent and award stays
// once (read twice, each event stood twice in its championship's list, under a race id the
// player's lists never name, and every award twice).
TEST(CQW_RPG_DynastyMode, TheSecondLoadStepRunAgainReadsNothingTwice) {
    CareerRig rig;
    rig.Set("Races", SeasonRace("R0", "Rookie", "Suv") + SeasonRace("R1", "Rookie", "Suv") +
                         "<M DynastyMode=\"Practice\"><Multiplayer>yes</Multiplayer></M>");
    rig.Set("Awards", "<A><C Type=\"Events\"><R>R1</R></C><R Type=\"XP\">10</R></A>");
    rig.Load();
    // The number is taken after the first load and compared later, so the check does not depend on
    // how many opponents the rig brings along.
    const int opponents = rig.career.GetOpponents()->GetNOfOpponents();
    rig.career.InitRPG_Step2(nullptr);
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    EXPECT_EQ(d.GetNOfCareerRaces(), 2);
    EXPECT_EQ(d.GetNOfMultiplayerRaces(), 1);
    // Both events are counted once; a second reading would make it 4.
    EXPECT_EQ(d.GetNOfEventsForModality(Race::eSeason, 0, 0, 0, 0), 2);
    EXPECT_EQ(rig.career.GetOpponents()->GetNOfOpponents(), opponents);
    ASSERT_EQ(rig.career.GetSpecialEvents()->GetNOfItems(), 1);
    // The award names R1, and the loader has turned the tag into race id 1.
    EXPECT_EQ(rig.career.GetSpecialEvents()->GetItem(0)->aiEvents[0], 1);
}

namespace {

// A Rookie season of two championships of two races, and one Amateur championship
// (Suv) of one race.
class Progression : public ::testing::Test {
protected:
    void SetUp() override {
        // Race ids follow this order: R0 to R3 are 0 to 3 and A0 is 4. A0 belongs to Pick Up,
        // championship 1, so Amateur's championship 0 is empty and the tests can see how it is
        // skipped.
        rig.Set("Races", SeasonRace("R0", "Rookie", "Suv") + SeasonRace("R1", "Rookie", "Suv") +
                             SeasonRace("R2", "Rookie", "Pick Up") + SeasonRace("R3", "Rookie", "Pick Up") +
                             SeasonRace("A0", "Amateur", "Pick Up"));
        rig.Load();
    }
    // The player medals race id at the current selection, and the unlock step runs.
    bool Medal(int raceId) {
        rig.Select(raceId);
        rig.Player().AddMedaledRace(raceId);
        return rig.Dynasty().UpdateUnlockedEvents();
    }

    CareerRig rig;
};

}  // namespace

TEST_F(Progression, UnlocksEventsChampionshipsAndSeasons) {
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    EXPECT_EQ(d.GetLatestUnlockedSeason(), -1);
    // Before a career starts nothing is open, hence the -1 above. Reset opens one event, the first
    // of Rookie's first championship.
    rig.career.Reset();
    EXPECT_EQ(d.GetLatestUnlockedSeason(), 0);
    EXPECT_EQ(d.GetUnlockedEvents(0, 0), 1);
    EXPECT_EQ(d.GetUnlockedEvents(0, 1), 0);
    EXPECT_EQ(d.GetLatestUnlockedChampionshipType(0), 0);

    ASSERT_TRUE(Medal(0));
    // A medal in the last open event raises the count of its championship from 1 to 2.
    EXPECT_EQ(d.GetUnlockedEvents(0, 0), 2);
    EXPECT_FALSE(d.IsNewChampionshipUnlocked(false));

    ASSERT_TRUE(Medal(1));
    // Both Suv races have medals now, so the next championship of the season opens with its first
    // event.
    EXPECT_EQ(d.GetUnlockedEvents(0, 1), 1);
    // The argument true also clears the announcement, which is why the next call answers false.
    // Asking with false leaves it standing: after the fourth medal, false and then true both find
    // it.
    EXPECT_TRUE(d.IsNewChampionshipUnlocked(true));
    EXPECT_FALSE(d.IsNewChampionshipUnlocked(false));
    EXPECT_FALSE(d.IsNewSeasonUnlocked(false));
    EXPECT_EQ(d.GetLatestUnlockedChampionshipType(0), 1);

    ASSERT_TRUE(Medal(2));
    EXPECT_EQ(d.GetUnlockedEvents(0, 1), 2);
    // One race of Rookie is still without a medal, and a season opens only when the one before it
    // is finished.
    EXPECT_EQ(d.GetUnlockedEvents(1, 1), 0);
    ASSERT_TRUE(Medal(3));
    // Amateur opens at its first championship with events (Pick Up).
    EXPECT_EQ(d.GetUnlockedEvents(1, 0), 0);
    EXPECT_EQ(d.GetUnlockedEvents(1, 1), 1);
    EXPECT_TRUE(d.IsNewChampionshipUnlocked(false));
    EXPECT_TRUE(d.IsNewSeasonUnlocked(true));
    EXPECT_EQ(d.GetLatestUnlockedSeason(), 1);
    EXPECT_TRUE(d.IsNewChampionshipUnlocked(true));

    // A race of the finished season run again: Amateur is open already (its Suv
    // championship has no race, so its first count stays 0), nothing new is announced.
    ASSERT_TRUE(Medal(0));
    EXPECT_FALSE(d.IsNewSeasonUnlocked(false));
    EXPECT_FALSE(d.IsNewChampionshipUnlocked(false));
    EXPECT_EQ(d.GetUnlockedEvents(1, 1), 1);

    // Outside Season races, or in the multiplayer list, nothing is unlocked.
    d.GetSelection().iMode = Race::ePractice;
    EXPECT_FALSE(d.UpdateUnlockedEvents());
    // Back to Season, so that the multiplayer mode alone is what stops the next call.
    d.GetSelection().iMode = Race::eSeason;
    d.SetMultiplayerMode(true);
    EXPECT_FALSE(d.UpdateUnlockedEvents());
}

TEST_F(Progression, EverythingUnlocked) {
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    // The switch has to be set before Reset, since Reset fills the counts. Each championship then
    // gets as many open events as it has races: 2, 2, 1 and 0 for the empty one.
    d.SetEverythingUnlocked(true);
    rig.career.Reset();
    EXPECT_EQ(d.GetUnlockedEvents(0, 0), 2);
    EXPECT_EQ(d.GetUnlockedEvents(0, 1), 2);
    EXPECT_EQ(d.GetUnlockedEvents(1, 1), 1);
    EXPECT_EQ(d.GetUnlockedEvents(1, 0), 0);
    EXPECT_EQ(d.GetLatestUnlockedSeason(), 1);
}

TEST_F(Progression, ChampionshipsOfTheCurrentSeason) {
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    rig.career.Reset();
    EXPECT_EQ(d.GetCurNOfChampionships(), 2);
    EXPECT_EQ(d.GetCurChampionshipIdAtIndex(1), 1);
    // An index past the last championship with races answers -1.
    EXPECT_EQ(d.GetCurChampionshipIdAtIndex(2), -1);
    d.SetCurSeasonType(1);
    EXPECT_EQ(d.GetCurNOfChampionships(), 1);
    // Index and id differ here: the empty Suv championship is left out, so index 0 of Amateur is
    // championship 1.
    EXPECT_EQ(d.GetCurChampionshipIdAtIndex(0), 1);
}

TEST(CQW_RPG_DynastyMode, ARookieSeasonWithoutRacesUnlocksNothing) {
    CareerRig rig;
    rig.Set("Races", SeasonRace("A", "Amateur", "Suv"));
    rig.Load();
    rig.career.Reset();
    // The career opens at Rookie only. With no race there it does not move on to Amateur, so both
    // the latest season and Amateur's count show nothing open.
    EXPECT_EQ(rig.Dynasty().GetLatestUnlockedSeason(), -1);
    EXPECT_EQ(rig.Dynasty().GetUnlockedEvents(1, 0), 0);
}

TEST(CQW_RPG_DynastyMode, ATournamentRaceRunTwiceCountsItsSecondWinner) {
    CareerRig rig;
    rig.Set("Races", Repeat(3, "<Cup# DynastyMode=\"Tournament\"><TournamentType>Medium</TournamentType>"
                               "<Multiplayer>yes</Multiplayer><CarModel>C0</CarModel></Cup#>"));
    rig.Load();
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    CQW_RPG_Race* first = rig.Select(0);
    ASSERT_NE(first, nullptr);
    d.GetMultiplayerCars().iCarId = 4;
    d.GetMultiplayerCars().aoPlayers[1].iPaintwork = 3;
    // Starting the tournament copies the players' choices into its races: car 4 replaces the C0
    // from the file, and the second player's paintwork 3 arrives in the race.
    d.InitTournament();
    EXPECT_EQ(first->GetCarModelId(), 4);
    EXPECT_EQ(first->GetHumanCarChoice(1).iPaintwork, 3);

    // Position 0 is the winner, so player 0 takes the first run and player 1 the second.
    first->GetRaceResults(0)->iPosition = 0;
    first->GetRaceResults(1)->iPosition = 1;
    d.UpdateTournamentResults();
    EXPECT_EQ(d.GetTournamentWins(0), 1);
    first->GetRaceResults(0)->iPosition = 2;
    first->GetRaceResults(1)->iPosition = 0;
    d.UpdateTournamentResults();
    // A race has one winner at a time: the second result replaces the first, and player 0 falls
    // back to no wins. Simply adding wins up would leave both players at 1.
    EXPECT_EQ(d.GetTournamentWins(0), 0);
    EXPECT_EQ(d.GetTournamentWins(1), 1);
    EXPECT_TRUE(d.HasWonTournamentRace(1, 0));
    EXPECT_FALSE(d.HasWonTournamentRace(0, 0));
}

TEST(CQW_RPG_DynastyMode, ProgressionRecord) {
    CareerRig rig;
    rig.Set("Races", SeasonRace("A", "Rookie", "Suv") + "<P DynastyMode=\"Practice\"/>" + SeasonRace("B", "Rookie", "Suv"));
    rig.Load();
    rig.career.Reset();
    CQW_RPG_DynastyMode& d = rig.Dynasty();
    // The record has 112 bytes of general data and 136 for each Season race. The Practice race
    // gets no block, so B, race id 2, is the second block.
    ASSERT_EQ(d.GetBufferLen000(), 112 + 136 * 2);

    CQW_RPG_Driver lapper, racer;
    lapper.SetName(u"Lapper");
    racer.SetName(u"A racer whose name is long enough to be cut");
    CQW_RPG_Race& b = *d.GetCareerRace(2);
    // The lap time fills offset 0 of the block and the race time offset 12; the two splits fit
    // between them.
    b.CheckForBestLapTime(&lapper, 61.5f, 20.0f, 41.0f);
    b.CheckForBestRaceTime(&racer, 130.25f);
    d.SetCurEquipedCarId(3);
    d.SetCurEquipedCarColor(5);
    d.SetCurSeasonType(2);
    // Season 3 and championship 5 are the last cell of the table: 16 + 4 * (3 * 6 + 5) = 108, the
    // four bytes right before the race blocks. A wrong row length would miss it.
    d.SetUnlockedEvents(3, 5, 7);

    std::vector<unsigned char> buffer(static_cast<size_t>(d.GetBufferLen000()), 0xEE);
    d.SaveOnBuffer000(buffer.data());
    EXPECT_EQ(Host::LoadBE32(&buffer[0]), 3u);
    EXPECT_EQ(Host::LoadBE32(&buffer[8]), 2u);
    EXPECT_EQ(buffer[14], 0xEE);  // not written
    EXPECT_EQ(Host::LoadBE32(&buffer[16 + 4 * (3 * 6 + 5)]), 7u);
    EXPECT_EQ(Host::LoadBEFloat(&buffer[112 + 136 + 0]), 61.5f);
    EXPECT_EQ(Host::LoadBEFloat(&buffer[112 + 136 + 12]), 130.25f);
    EXPECT_EQ(Host::LoadBE16(&buffer[112 + 136 + 16]), u'L');
    // Each name has 60 bytes, 30 units with the terminator: the lap's from 16 and the race's from
    // 76, ending at 136.
    EXPECT_EQ(Host::LoadBE16(&buffer[112 + 136 + 76]), u'A');

    // Read back into the same races after a new career.
    rig.career.Reset();
    // e is the same object under a second name, not a copy.
    CQW_RPG_DynastyMode& e = d;
    EXPECT_FALSE(b.GetBestLap().bSet);
    EXPECT_EQ(e.GetCurSeasonType(), 0);
    e.LoadFromBuffer000(buffer.data());
    EXPECT_EQ(e.GetCurEquipedCarId(), 3);
    EXPECT_EQ(e.GetCurEquipedCarColor(), 5);
    EXPECT_EQ(e.GetCurSeasonType(), 2);
    EXPECT_EQ(e.GetUnlockedEvents(3, 5), 7);
    const CQW_RPG_Race& read = *e.GetCareerRace(2);
    EXPECT_TRUE(read.GetBestLap().bSet);
    EXPECT_FLOAT_EQ(read.GetBestLap().fSecondSplit, 41.0f);
    EXPECT_EQ(std::u16string(read.GetBestLap().wszDriver), u"Lapper");
    // 29 units are left, since the thirtieth has to hold the terminator.
    EXPECT_EQ(std::u16string(read.GetBestRaceTime().wszDriver), u"A racer whose name is long en");
    EXPECT_TRUE(read.GetBestRaceTime().bSet);
    EXPECT_FLOAT_EQ(read.GetBestRaceTime().fTime, 130.25f);
    // No lap was entered for race 0, yet it comes back marked as set: bSet tells that a time was
    // loaded, not that someone drove it.
    EXPECT_TRUE(e.GetCareerRace(0)->GetBestLap().bSet);

    // A damaged record: names without end and counts out of range stay in bounds.
    std::vector<unsigned char> bad(buffer.size(), 0x7F);
    e.LoadFromBuffer000(bad.data());
    EXPECT_EQ(e.GetCurSeasonType(), 3);
    EXPECT_EQ(e.GetUnlockedEvents(0, 0), 200);
    EXPECT_EQ(e.GetCareerRace(2)->GetBestLap().wszDriver[29], 0);
}
