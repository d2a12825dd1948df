// Which cars and tracks the player may use and is offered as championships open, the
// Veteran car's own rule, the new flags of cars, tracks and teams, and the season's team
// assignment.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "Main/Career/CQW_RPG_Car.h"
#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::Repeat;

namespace {

std::string SeasonRace(const std::string& tag, const std::string& season, const std::string& championship,
                       const std::string& car, const std::string& track) {
    return "<" + tag + " DynastyMode=\"Season\"><Season>" + season + "</Season><Championship>" + championship +
           "</Championship><CarModel>" + car + "</CarModel><Track>" + track + "</Track></" + tag + ">";
}

// Rookie: Suv (C0 on T0 and T1), Pick Up (C1 on T1), Hidden (C3 on T3); Amateur Suv (C2
// on T2); a practice race (C4 on T2); Veteran Suv with car 16.
class Unlocks : public ::testing::Test {
protected:
    void SetUp() override {
        rig.Set("Cars", Repeat(17, "<C#><Category>Suv</Category></C#>"));
        rig.Set("Races", SeasonRace("R0", "Rookie", "Suv", "C0", "T0") + SeasonRace("R1", "Rookie", "Suv", "C0", "T1") +
                             SeasonRace("R2", "Rookie", "Pick Up", "C1", "T1") +
                             SeasonRace("R3", "Rookie", "Hidden", "C3", "T3") +
                             SeasonRace("R4", "Amateur", "Suv", "C2", "T2") +
                             "<P DynastyMode=\"Practice\"><CarModel>C4</CarModel><Track>T2</Track></P>" +
                             SeasonRace("V", "Veteran", "Suv", "C16", "T0"));
        rig.Load();
        rig.career.Reset();
    }
    std::set<int> UnlockedCars() {
        std::set<int> cars;
        for (int c = 0; c < 17; ++c) {
            if (rig.career.IsCarUnlocked(c)) cars.insert(c);
        }
        return cars;
    }
    std::set<int> UnlockedTracks() {
        std::set<int> tracks;
        for (int t = 0; t < 4; ++t) {
            if (rig.career.IsTrackUnlocked(t)) tracks.insert(t);
        }
        return tracks;
    }
    std::set<int> OfferedTracks() {
        std::set<int> tracks;
        for (int i = 0; i < rig.career.GetNOfVisibleTracks(); ++i) tracks.insert(rig.career.GetVisibleTrackAtIndex(i)->GetId());
        EXPECT_EQ(rig.career.GetVisibleTrackAtIndex(rig.career.GetNOfVisibleTracks()), nullptr);
        return tracks;
    }

    CareerRig rig;
};

}  // namespace

TEST_F(Unlocks, OnlyTheFirstChampionshipsCarsAndTracks) {
    EXPECT_EQ(UnlockedCars(), (std::set<int>{0}));
    EXPECT_EQ(UnlockedTracks(), (std::set<int>{0, 1}));
    rig.Dynasty().SetUnlockedEvents(0, 1, 1);
    EXPECT_EQ(UnlockedCars(), (std::set<int>{0, 1}));
    // With Amateur open, every Rookie race counts but the Hidden one, which is locked.
    rig.Dynasty().SetUnlockedEvents(1, 0, 1);
    EXPECT_EQ(UnlockedCars(), (std::set<int>{0, 1, 2}));
    EXPECT_EQ(UnlockedTracks(), (std::set<int>{0, 1, 2}));
    rig.career.SetAllCarsAvailable(true);
    EXPECT_EQ(UnlockedCars().size(), 17u);
    EXPECT_EQ(UnlockedTracks(), (std::set<int>{0, 1, 2}));
}

TEST_F(Unlocks, AHiddenRaceCountsWhileHiddenIsUnlocked) {
    EXPECT_EQ(OfferedTracks(), (std::set<int>{0, 1, 2}));
    rig.Dynasty().SetUnlockedEvents(1, 0, 1);
    EXPECT_FALSE(rig.career.IsTrackUnlocked(3));
    rig.Dynasty().SetUnlockedEvents(0, 5, 1);
    EXPECT_EQ(OfferedTracks(), (std::set<int>{0, 1, 2, 3}));
    EXPECT_TRUE(rig.career.IsTrackUnlocked(3));
    EXPECT_TRUE(rig.career.IsCarUnlocked(3));
    // Only the current season's Hidden championship counts.
    rig.Dynasty().SetCurSeasonType(1);
    EXPECT_EQ(OfferedTracks(), (std::set<int>{0, 1, 2}));
    rig.career.SetAllTracksAvailable(true);
    EXPECT_EQ(OfferedTracks(), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Unlocks, TheVeteranCar) {
    // Offered and unlocked once every Veteran season race is won.
    EXPECT_EQ(rig.career.GetNOfVisibleCars(), 16);
    EXPECT_FALSE(rig.career.IsCarUnlocked(16));
    rig.Player().AddWonRace(rig.Dynasty().FindRaceIdByTag("V"));
    EXPECT_EQ(rig.career.GetNOfVisibleCars(), 17);
    EXPECT_EQ(rig.career.GetVisibleCarAtIndex(16), rig.career.GetDUXCars()->GetCarOfType(16));
    EXPECT_TRUE(rig.career.IsCarUnlocked(16));
}

// Veteran with a Hidden race: won with every other Veteran race, the car still comes (its
// win counted, the wins outnumbered the races asked for and the car stayed locked).
TEST(CareerUnlocks, TheVeteranCarWithAHiddenVeteranRaceWonToo) {
    CareerRig rig;
    rig.Set("Cars", Repeat(17, "<C#><Category>Suv</Category></C#>"));
    rig.Set("Races", SeasonRace("V", "Veteran", "Suv", "C16", "T0") + SeasonRace("H", "Veteran", "Hidden", "C1", "T0"));
    rig.Load();
    rig.career.Reset();
    rig.Player().AddWonRace(rig.Dynasty().FindRaceIdByTag("H"));
    EXPECT_FALSE(rig.career.IsCarUnlocked(16));
    rig.Player().AddWonRace(rig.Dynasty().FindRaceIdByTag("V"));
    EXPECT_TRUE(rig.career.IsCarUnlocked(16));
    EXPECT_EQ(rig.career.GetNOfVisibleCars(), 17);
}

TEST_F(Unlocks, EverythingUnlocked) {
    rig.Dynasty().SetEverythingUnlocked(true);
    rig.career.Reset();
    // Every championship with races is open, but Professional has none: the latest
    // unlocked season is Amateur. Every Rookie car counts (the Hidden one's too, Hidden
    // being open), Amateur's first championship's; the Veteran car keeps its own rule.
    EXPECT_EQ(UnlockedCars(), (std::set<int>{0, 1, 2, 3}));
}

TEST_F(Unlocks, NewCarsAndTracks) {
    rig.Dynasty().SetUnlockedEvents(0, 1, 1);
    rig.career.UpdateNewCarsTracksFlags(1);
    const CQW_RPG_DUX_Cars& cars = *rig.career.GetDUXCars();
    const CQW_RPG_DUX_Tracks& tracks = *rig.career.GetTracks();
    // The Pick Up championship brings C1; its track T1 was already in the Suv one.
    EXPECT_TRUE(cars.GetCarOfType(1)->IsNew());
    EXPECT_TRUE(cars.GetCarOfType(1)->bJustNew);
    EXPECT_FALSE(cars.GetCarOfType(0)->IsNew());
    EXPECT_FALSE(tracks.GetTrack(1)->IsNew());
    rig.career.UpdateNewCarsTracksFlags(0);
    EXPECT_TRUE(cars.GetCarOfType(0)->bJustNew);
    EXPECT_TRUE(tracks.GetTrack(0)->bJustNew && tracks.GetTrack(1)->bJustNew);
    // Just-new is of the latest call only; new stays until a new career.
    EXPECT_FALSE(cars.GetCarOfType(1)->bJustNew);
    EXPECT_TRUE(cars.GetCarOfType(1)->IsNew());
    rig.career.Reset();
    EXPECT_FALSE(cars.GetCarOfType(1)->IsNew());
}

TEST_F(Unlocks, NewTeamsAndSeasons) {
    const CQW_RPG_DUX_Teams& teams = *rig.career.GetTeams();
    rig.career.UpdateNewTeamFlags(1);
    // Every Amateur category was a Rookie one.
    for (int t = 4; t < 8; ++t) EXPECT_FALSE(teams.GetTeam(t)->IsNew());
    rig.career.UpdateNewTeamFlags(0);
    for (int t = 0; t < 4; ++t) EXPECT_TRUE(teams.GetTeam(t)->IsNew());
    EXPECT_TRUE(rig.career.IsSeasonJustStarted(0));
    EXPECT_EQ(rig.career.GetTotalNOfOpponentsInCareer(), 7);
    rig.Dynasty().SetCurSeasonType(3);
    EXPECT_EQ(rig.career.GetTotalNOfOpponentsInCareer(), 19);
}

TEST(CareerTeams, ASeasonsFourTeams) {
    CareerRig rig;
    rig.Set("Opponents", CareerTest::OpponentElements(7, true));
    rig.Load();
    rig.career.Reset();
    rig.career.UpdateNewTeamFlags(0);
    rig.Opponents().UpdateListOfOpponents(0, 1, rig.career.GetDUXItems());
    rig.career.AssignTeamsToOpponents(0, 2);
    rig.career.UpdateNewCarsTracksFlags(0);
    const CQW_RPG_Team* own = rig.Player().GetTeam();
    ASSERT_EQ(own, rig.career.GetTeams()->GetTeam(2));
    EXPECT_TRUE(own->bChosenByPlayer);
    EXPECT_EQ(rig.Player().GetTeamPalette(), 0);
    EXPECT_EQ(rig.career.GetTeams()->GetSelectedByPlayerInSeason(0), own);
    EXPECT_FALSE(rig.career.IsSeasonJustStarted(0));
    EXPECT_TRUE(rig.career.IsSeasonJustStarted(1));
    // Four teams of two: the player with one team mate of palette 1, three computer teams
    // with palettes 0 and 1; four colours.
    std::map<const CQW_RPG_Team*, std::set<int>> palettes;
    palettes[own].insert(0);
    for (int slot = 0; slot < 7; ++slot) {
        const CQW_RPG_Driver& d = *rig.Opponents().GetLineUpDriver(slot);
        ASSERT_NE(d.GetTeam(), nullptr);
        EXPECT_TRUE(palettes[d.GetTeam()].insert(d.GetTeamPalette()).second);
    }
    ASSERT_EQ(palettes.size(), 4u);
    std::set<int> colours, classes;
    for (const auto& team : palettes) {
        EXPECT_EQ(team.second, (std::set<int>{0, 1}));
        EXPECT_TRUE(team.first->bOnGrid);
        colours.insert(team.first->iColor);
        classes.insert(team.first->iClassID);
    }
    EXPECT_EQ(colours, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(classes.size(), 4u);
}
