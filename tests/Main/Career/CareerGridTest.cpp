// The grid of a career race: who takes the free places (the season's line-up shuffled, or
// drawn non-permanent opponents), which cars they drive and how their cars look; the
// same generator states give the same grid.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Main/Career/CQW_RPG_Car.h"
#include "tests/Main/Career/CareerRig.h"

using CareerTest::CareerRig;
using CareerTest::OpponentElements;
using CareerTest::Repeat;

namespace {

constexpr int32_t kStart = CQW_RPG_Random::kStartSeed;

// Both generators back at their start.
void Restart(CareerRig& rig) {
    rig.career.GetRandom().SetSeed(kStart);
    rig.career.GetGridRandom().SetSeed(kStart);
}

std::vector<int> GridIds(const CQW_RPG_Race& race) {
    std::vector<int> ids;
    for (int i = 0; i < race.GetNOfTotalOpponents() - race.GetNOfFixedOpponents(); ++i) ids.push_back(race.GetGridOpponentId(i));
    return ids;
}

}  // namespace

TEST(CareerGrid, CarsByPaintworkWithOneDrawnCar) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(7, false));
    rig.Set("Races", "<G DynastyMode=\"Practice\"><NOfOpponents>7</NOfOpponents><FixedOpponents>" +
                         Repeat(7, "<O>O#</O>") + "</FixedOpponents><CarModel>C2</CarModel></G>");
    rig.Load();
    CQW_RPG_Race& race = *rig.Select(0);
    race.GetHumanCarChoice(0).iPaintwork = 1;
    const int paintworks[7] = {1, 3, 3, 0, 0, 2, 2};
    for (int i = 0; i < 7; ++i) race.GetOpponent(i)->SetCarPaintwork(paintworks[i]);
    // Candidates 2 (the race's car), 0 and 3 (its category, in table order); the team
    // of the fourth paintwork drives candidate floor(3 x 0.8934) = 2 of a fresh generator.
    Restart(rig);
    rig.career.AssignCarsToCurrentRace();
    const int cars[7] = {2, 0, 0, 3, 3, 3, 3};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(race.GetGridCarId(i), cars[i]) << i;
    EXPECT_EQ(race.GetGridCarId(7), 2);  // the player's
    EXPECT_TRUE(race.IsGridDriverHuman(7));
    EXPECT_EQ(race.GetGridDriver(7), &rig.Player());
    EXPECT_EQ(race.GetGridCarId(8), -1);
    EXPECT_EQ(race.GetGridDriver(8), nullptr);
}

TEST(CareerGrid, DrawnGridsNeverRepeatAnOpponent) {
    struct {
        const char* what;
        const char* mode;
        int nonPermanent;
        int places;
        int fixed;  // the first non-permanent opponents, fixed on the grid by the race
        int filled;  // of the drawn places
    } cases[] = {
        {"enough opponents", "Instant Action", 7, 5, 0, 5},
        {"fewer opponents than places: the rest stays empty", "Instant Action", 3, 5, 0, 3},
        // The drawn places never take a driver the race fixed (the sample disc's nitro
        // challenge fixes a non-permanent driver among the first it could draw).
        {"a challenge of eleven, two of them fixed", "Challenge", 14, 11, 2, 9},
        {"a challenge of nine, one fixed", "Challenge", 9, 9, 1, 8},
        {"a challenge of nine with as many drivers as places: one stays empty", "Challenge", 9, 10, 1, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CareerRig rig;
        rig.Set("GeneralRPGPars", "<RPG_THROTTLE_TRESHOLD_LOW>0.2</RPG_THROTTLE_TRESHOLD_LOW>"
                                  "<RPG_THROTTLE_TRESHOLD_HIGH>0.6</RPG_THROTTLE_TRESHOLD_HIGH>");
        rig.Set("Opponents", OpponentElements(2, true, "P") + OpponentElements(c.nonPermanent, false));
        rig.Set("Races", std::string("<G DynastyMode=\"") + c.mode + "\"><ChallengeType>Nitro</ChallengeType>" +
                             "<NOfOpponents>" + std::to_string(c.places) + "</NOfOpponents><FixedOpponents>" +
                             Repeat(c.fixed, "<Opponent>O#</Opponent>") +
                             "</FixedOpponents><OpponentsLevel>21</OpponentsLevel><CarModel>C0</CarModel></G>");
        rig.Load();
        CQW_RPG_Race& race = *rig.Select(0);
        ASSERT_EQ(race.GetNOfFixedOpponents(), c.fixed);
        for (int32_t seed = 1; seed <= 40; ++seed) {
            rig.career.GetRandom().SetSeed(seed * 7919);
            ASSERT_TRUE(race.FillEmptyPlacesWithOpponents());
            int filled = 0;
            for (int id : GridIds(race)) {
                if (id < 0) continue;
                ++filled;
                const CQW_RPG_Driver& d = *rig.Opponents().GetOpponent(id);
                EXPECT_FALSE(d.IsPermanent());
                EXPECT_EQ(d.GetLevel(), 21);
                EXPECT_FLOAT_EQ(d.GetAIParameters().fSplineThrottleMultTreshold, 0.2f + 0.4f * 20.0f / 41.0f);
            }
            EXPECT_EQ(filled, c.filled) << seed;
            // Every driver of the grid, fixed or drawn, once.
            std::set<const CQW_RPG_Driver*> seen;
            for (int i = 0; i < race.GetNOfTotalOpponents(); ++i) {
                const CQW_RPG_Driver* d = race.GetOpponent(i);
                if (d) {
                    EXPECT_TRUE(seen.insert(d).second) << "seed " << seed << ", place " << i;
                }
            }
        }
    }
}

TEST(CareerGrid, SeasonGridsComeFromTheLineUp) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(9, true));
    rig.Set("Races", "<S DynastyMode=\"Season\"><NOfOpponents>7</NOfOpponents></S>"
                     "<Three DynastyMode=\"Season\"><NOfOpponents>3</NOfOpponents></Three>");
    rig.Load();
    for (int id = 1; id <= 7; ++id) rig.Opponents().GetOpponent(id)->IncXP(100 * id);
    CQW_RPG_Race& all = *rig.Select(0);
    Restart(rig);
    all.FillEmptyPlacesWithOpponents();
    std::vector<int> ids = GridIds(all);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()), (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    Restart(rig);
    all.FillEmptyPlacesWithOpponents();
    EXPECT_EQ(GridIds(all), ids);
    // Three places: three drivers of the line-up.
    CQW_RPG_Race& three = *rig.Select(1);
    three.FillEmptyPlacesWithOpponents();
    for (int id : GridIds(three)) {
        EXPECT_GE(id, 1);
        EXPECT_LE(id, 7);
    }
}

TEST(CareerGrid, TheSameSeedsGiveTheSameGridsAndLooks) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(7, true, "P") + OpponentElements(9, false));
    rig.Set("Races", "<S DynastyMode=\"Season\"><NOfOpponents>7</NOfOpponents><CarModel>C0</CarModel></S>"
                     "<I DynastyMode=\"Instant Action\"><NOfOpponents>7</NOfOpponents><CarModel>C5</CarModel></I>"
                     "<P DynastyMode=\"Practice\"><NOfOpponents>7</NOfOpponents><CarModel>C1</CarModel></P>");
    rig.Load();
    rig.career.Reset();
    rig.career.AssignTeamsToOpponents(0, 2);
    using Look = std::tuple<int, int, int, int, int>;  // id, car, paintwork, colour, palette
    auto grid = [&](int raceId) {
        Restart(rig);
        rig.Select(raceId);
        EXPECT_TRUE(rig.career.PreRaceInit());
        const CQW_RPG_Race& race = *rig.Dynasty().GetSelectedRace();
        std::vector<Look> looks;
        for (int pos = 0; pos < race.GetTotalNumberOfRunners(); ++pos) {
            const CQW_RPG_Driver* d = race.GetGridDriver(pos);
            looks.emplace_back(d ? d->GetId() : -1, race.GetGridCarId(pos), race.GetGridDriverPaintwork(pos),
                               race.GetGridDriverColor(pos), race.GetGridDriverTeamPalette(pos));
        }
        return looks;
    };
    for (int raceId = 0; raceId < 3; ++raceId) {
        SCOPED_TRACE(raceId);
        const std::vector<Look> first = grid(raceId);
        EXPECT_EQ(grid(raceId), first);
        std::set<int> ids;
        for (int pos = 0; pos < 7; ++pos) {
            EXPECT_GT(std::get<0>(first[pos]), 0);
            ids.insert(std::get<0>(first[pos]));
            EXPECT_NE(rig.Dynasty().GetSelectedRace()->GetOpponent(pos)->GetEquipedCar(), nullptr);
        }
        EXPECT_EQ(ids.size(), 7u);
    }
    // The racing cars outside a season: a different paintwork and palette for each car,
    // none the player's.
    const std::vector<Look> racing = grid(1);
    std::set<std::pair<int, int>> pairs;
    for (const Look& l : racing) {
        EXPECT_TRUE(pairs.insert({std::get<2>(l), std::get<4>(l)}).second);
        EXPECT_EQ(std::get<1>(l), 5);
    }
    // Other cars: paintwork 0 and a colour of its own each (the car has eight).
    const std::vector<Look> plain = grid(2);
    std::set<int> colours;
    for (const Look& l : plain) {
        EXPECT_EQ(std::get<2>(l), 0);
        EXPECT_TRUE(colours.insert(std::get<3>(l)).second);
    }
}

TEST(CareerGrid, RacingLooksRunOutWithoutEndlessDraws) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(9, false));
    // Nine opponents and the player share eight looks of a racing car.
    rig.Set("Races", "<I DynastyMode=\"Instant Action\"><NOfOpponents>9</NOfOpponents><FixedOpponents>" +
                         Repeat(9, "<O>O#</O>") + "</FixedOpponents><CarModel>C5</CarModel></I>");
    rig.Load();
    rig.Select(0);
    ASSERT_TRUE(rig.career.PreRaceInit());
    const CQW_RPG_Race& race = *rig.Dynasty().GetSelectedRace();
    std::set<std::pair<int, int>> pairs = {{0, 0}};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(pairs.insert({race.GetGridDriverPaintwork(i), race.GetOpponent(i)->GetTeamPalette()}).second) << i;
    }
    // None was left for the last two: the first look.
    for (int i = 7; i < 9; ++i) {
        EXPECT_EQ(race.GetGridDriverPaintwork(i), 0);
        EXPECT_EQ(race.GetOpponent(i)->GetTeamPalette(), 0);
    }
}

TEST(CareerGrid, SeasonLooksComeFromTheTeams) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(7, true));
    rig.Set("Races", "<S DynastyMode=\"Season\"><NOfOpponents>7</NOfOpponents><CarModel>C0</CarModel></S>");
    rig.Load();
    rig.career.Reset();
    rig.career.AssignTeamsToOpponents(0, 1);
    rig.Select(0);
    ASSERT_TRUE(rig.career.PreRaceInit());
    const CQW_RPG_Race& race = *rig.Dynasty().GetSelectedRace();
    const CQW_RPG_Team& own = *rig.Player().GetTeam();
    EXPECT_EQ(race.GetGridDriverPaintwork(7), own.iPaintwork);
    EXPECT_EQ(race.GetGridDriverColor(7), own.iColor);
    EXPECT_EQ(race.GetGridDriverTeamPalette(7), 1);  // no racing car, not the Hidden championship
    for (int i = 0; i < 7; ++i) {
        const CQW_RPG_Team& team = *race.GetOpponent(i)->GetTeam();
        EXPECT_EQ(race.GetGridDriverPaintwork(i), team.iPaintwork);
        EXPECT_EQ(race.GetGridDriverColor(i), team.iColor);
        // The player's team mate drives the player's car, every other team the car the
        // draw chose among those of the category.
        if (&team == &own) {
            EXPECT_EQ(race.GetGridCarId(i), 0);
        }
    }
}

TEST(CareerGrid, ASeasonRaceBeforeAnyTeamIsChosen) {
    CareerRig rig;
    rig.Set("Opponents", OpponentElements(7, true));
    // A car without paintworks: the first one.
    rig.Set("Cars", "<C0><NOfPaintworks>0</NOfPaintworks></C0>");
    rig.Set("Races", "<S DynastyMode=\"Season\"><NOfOpponents>7</NOfOpponents><CarModel>C0</CarModel></S>");
    rig.Load();
    rig.career.Reset();
    rig.Select(0);
    ASSERT_TRUE(rig.career.PreRaceInit());
    const CQW_RPG_Race& race = *rig.Dynasty().GetSelectedRace();
    for (int pos = 0; pos < 8; ++pos) {
        EXPECT_EQ(race.GetGridDriverPaintwork(pos), 0) << pos;
        EXPECT_EQ(race.GetGridDriverColor(pos), 0) << pos;
        EXPECT_EQ(race.GetGridCarId(pos), 0) << pos;
    }
}
