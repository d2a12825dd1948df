// What a race's grid shows: the names of the players and opponents by grid position (a
// chase swaps the two players), the team palettes by mode and car, who finished where and
// with which best lap; and what a new career puts back.
#include <gtest/gtest.h>

#include <string>

#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::OpponentElements;

namespace {

// Four small races, each with a different mode or grid, are loaded once per test. Tests pick one
// by its place in the "Races" text, from 0: Two, Chase, Hidden, Solo. On the grid the opponents
// come first and the players after them, so with one opponent the first player is at index 1.
class RaceGrid : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Set("Opponents", OpponentElements(2, false));
        rig.Set("Races",
                "<Two DynastyMode=\"Instant Action\"><NOfOpponents>1</NOfOpponents><FixedOpponents><O>O1</O>"
                "</FixedOpponents><Multiplayer>yes</Multiplayer><CarModel>C5</CarModel></Two>"
                "<Chase DynastyMode=\"Challenge\"><ChallengeEventType>HTH Chase</ChallengeEventType>"
                "<Multiplayer>yes</Multiplayer></Chase>"
                "<Hidden DynastyMode=\"Season\"><Championship>Hidden</Championship><NOfOpponents>1</NOfOpponents>"
                "<FixedOpponents><O>O0</O></FixedOpponents></Hidden>"
                "<Solo DynastyMode=\"Practice\"><NOfOpponents>1</NOfOpponents><FixedOpponents><O>O0</O>"
                "</FixedOpponents></Solo>");
        rig.Load();
        // Names are given after Load. The driver's own name and the second player's differ, so a
        // grid name shows which source it came from.
        rig.Player().SetName(u"Me");
        rig.Dynasty().SetMultiplayerName(1, u"Second");
    }
    CQW_RPG_Race& Race(int id) { return *rig.Select(id); }
    CQW_RPG_Car* Car(int id) { return rig.career.GetDUXCars()->GetCarOfType(id); }

    CareerRig rig;
};

// Turns a null name into a text, so that an empty grid place can be compared like the others, and
// makes the comparison one of contents, not of pointers.
std::u16string Name(const QWchar* name) { return name ? std::u16string(name) : u"(none)"; }

}  // namespace

TEST_F(RaceGrid, Names) {
    CQW_RPG_Race& two = Race(0);
    // One opponent and two players.
    EXPECT_EQ(two.GetTotalNumberOfRunners(), 3);
    EXPECT_EQ(Name(two.GetGridDriverName(0)), u"O1");
    // With two players the first is shown as "Player 1", not by the driver's name "Me", which
    // appears only in the single-player race below.
    EXPECT_EQ(Name(two.GetGridDriverName(1)), u"Player 1");
    EXPECT_EQ(Name(two.GetGridDriverName(2)), u"Second");
    EXPECT_EQ(Name(two.GetGridDriverName(3)), u"(none)");
    // A chase: the chased car, first on the grid, is the second player's.
    CQW_RPG_Race& chase = Race(1);
    EXPECT_EQ(Name(chase.GetGridDriverName(0)), u"Second");
    EXPECT_EQ(Name(chase.GetGridDriverName(1)), u"Player 1");
    CQW_RPG_Race& solo = Race(3);
    EXPECT_EQ(Name(solo.GetGridDriverName(1)), u"Me");
    EXPECT_EQ(solo.GetPlayerStartingPos(), 1);
}

TEST_F(RaceGrid, TeamPalettes) {
    CQW_RPG_Race& two = Race(0);
    // C5 is a racing car, and both the player and the opponent sit in one, so the palettes are
    // free to differ.
    rig.Player().SetEquipedCar(Car(5));
    two.GetOpponent(0)->SetEquipedCar(Car(5));
    two.GetOpponent(0)->SetTeamPalette(1);
    // The paintwork is a separate choice: setting it to 3 must leave the second player's palette
    // at 1.
    two.GetHumanCarChoice(1).iPaintwork = 3;
    // Racing cars outside a season: the humans' choices, the opponents' own palettes.
    EXPECT_EQ(two.GetGridDriverTeamPalette(0), 1);
    EXPECT_EQ(two.GetGridDriverTeamPalette(1), 0);
    EXPECT_EQ(two.GetGridDriverTeamPalette(2), 1);  // player h's palette is h at first
    EXPECT_EQ(two.GetGridDriverPaintwork(2), 3);
    // Out of the racing car, the opponent's own palette 1 no longer counts and 0 is shown.
    two.GetOpponent(0)->SetEquipedCar(Car(0));
    EXPECT_EQ(two.GetGridDriverTeamPalette(0), 0);
    // A season: palette 0 in the Hidden championship, 1 elsewhere, unless racing.
    CQW_RPG_Race& hidden = Race(2);
    hidden.GetOpponent(0)->SetEquipedCar(Car(1));
    EXPECT_EQ(hidden.GetGridDriverTeamPalette(0), 0);
    // The player still sits in C5, so his own palette is shown even in the Hidden championship. It
    // is set to 1 because 0 would look the same as the championship's palette.
    rig.Player().SetTeamPalette(1);
    EXPECT_EQ(hidden.GetGridDriverTeamPalette(1), 1);
}

TEST_F(RaceGrid, WhoFinishedWhere) {
    CQW_RPG_Race& two = Race(0);
    two.ClearResults();
    // Players and opponents have separate result lists, so a place is looked up in both. Here the
    // order is second player, opponent, first player.
    two.GetRaceResults(0)->iPosition = 2;
    two.GetRaceResults(1)->iPosition = 0;
    two.GetRaceResults(1)->fLapBestTime = 61.0f;
    // The lap time alone is not enough: a runner with no completed lap is reported as -1, as the
    // opponent is below.
    two.GetRaceResults(1)->iLapsCompleted = 2;
    two.GetOpponentResult(0)->iPosition = 1;
    EXPECT_EQ(Name(two.GetDriverNameInPos(0)), u"Second");
    EXPECT_EQ(Name(two.GetDriverNameInPos(1)), u"O1");
    EXPECT_EQ(Name(two.GetDriverNameInPos(2)), u"Player 1");
    EXPECT_FLOAT_EQ(two.GetBestLapInPos(0), 61.0f);
    EXPECT_FLOAT_EQ(two.GetBestLapInPos(1), -1.0f);  // no lap completed
    EXPECT_FLOAT_EQ(two.GetBestLapInPos(5), 0.0f);   // nobody
    // An index beyond the players or the opponents gives null, not the last entry.
    EXPECT_EQ(two.GetRaceResults(4), nullptr);
    EXPECT_EQ(two.GetOpponentResult(20), nullptr);
}

TEST_F(RaceGrid, ANewCareerPutsBack) {
    CQW_RPG_System& career = rig.career;
    CQW_RPG_Race& hidden = Race(2);
    // The reference is kept across the reset and read again afterwards, so the reset has to
    // restore the drivers in place.
    CQW_RPG_Driver& opponent = *hidden.GetOpponent(0);
    // From here each holder of career state is changed once: driver, race, team, car, track, item,
    // accomplishments, player and dynasty mode. A holder the reset passed over would still show
    // its change.
    opponent.IncNOfRacesDone();
    opponent.AddWonRace(2);
    hidden.CheckForBestLapTime(&opponent, 50.0f, 10.0f, 20.0f);
    career.GetTeams()->GetTeam(3)->UpdateTeamStats(0);
    career.GetDUXCars()->GetCarOfType(2)->bNew = true;
    career.GetTracks()->GetTrack(1)->bJustNew = true;
    career.GetDUXItems()->GetItemAt(3)->bNew = true;
    career.GetAccomplishments()->abFlags[4] = true;
    // Enough XP to leave level 1, so that the level checked after the reset really had to go back.
    rig.Player().IncXP(1000);
    rig.Dynasty().SetCurEquipedCarId(4);

    career.Reset();
    EXPECT_EQ(opponent.GetNOfRacesDone(), 0);
    EXPECT_FALSE(opponent.HasWonRace(2));
    EXPECT_FALSE(hidden.GetBestLap().bSet);
    // An unset best lap holds a time just under an hour, which an ordinary lap beats without a
    // special case for the first one.
    EXPECT_FLOAT_EQ(hidden.GetBestLap().fTime, 3599.99f);
    EXPECT_EQ(career.GetTeams()->GetTeam(3)->aiTimesInPos[0], 0);
    EXPECT_EQ(career.GetTeams()->GetTeam(3)->iRaces, 0);
    EXPECT_FALSE(career.GetDUXCars()->GetCarOfType(2)->bNew);
    EXPECT_FALSE(career.GetTracks()->GetTrack(1)->bJustNew);
    EXPECT_FALSE(career.GetDUXItems()->GetItemAt(3)->bNew);
    EXPECT_FALSE(career.GetAccomplishments()->abFlags[4]);
    EXPECT_EQ(rig.Player().GetLevel(), 1);
    EXPECT_EQ(rig.Dynasty().GetCurEquipedCarId(), 0);
}
