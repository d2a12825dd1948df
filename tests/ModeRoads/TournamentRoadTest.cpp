// data/flow/tournament.txt: two players, the multiplayer menu's tournament: the "Short"
// tournament chosen and set up, its first race raced, its standings, its second race raced,
// the tournament left from the two-player end screen. One run, shared by its checks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "tests/ModeRoads/ModeRoad.h"

namespace {

class TournamentRoad : public ::testing::Test {
protected:
    // The tournament list with "Short" focused, the first race on its grid, the standings
    // after it, the second race on its grid, the standings as the tournament is left, the
    // two-player menu again.
    static constexpr int kSelection = 1700;
    static constexpr int kFirstGrid = 2100;
    static constexpr int kFirstStandings = 7300;
    static constexpr int kSecondGrid = 8300;
    static constexpr int kLastStandings = 13300;
    static constexpr int kMenuAgain = 14300;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run =
            ModeRoad::Make("tournament.txt", kMenuAgain / 2 + 10,
                           {kSelection, kFirstGrid, kFirstStandings, kSecondGrid, kLastStandings, kMenuAgain});
        return run;
    }
};

// The tournament's road through the menus, two races and out of it, in order: the first
// race's end screen goes on to the next race through the standings, the second's leaves
// the tournament (asked first) through the standings back to the two-player menu. The
// standings used to stand for ever (no press played them on), and a confirmed leave
// raced the tournament's next race all the same.
TEST_F(TournamentRoad, RacesTwoRacesAndLeavesInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZMainPage", "ZMultiPlayerMenu", "ZTournamentSelection", "ZTournamentFormation",
                                         // The first race, on to the next.
                                         "CreateQuickRace", "Race", "Game", "EndraceMPScreen", "LoadingEndRaceOk",
                                         "EndLoading", "MPTournamentEvaluation",
                                         // The second, left.
                                         "CreateQuickRace", "Race", "Game", "EndraceMPScreen", "EndConfirmExitMP",
                                         "LoadingEndRaceOk", "EndLoading", "MPTournamentEvaluation", "DestroyQuickRace",
                                         "ZMultiPlayerMenu"}),
              "");
    EXPECT_EQ(ModeRoad::Count(run.result.log, "CreateQuickRace"), 2);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "MPTournamentEvaluation"), 2);
    // Neither race was restarted or left unfinished.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "RestartRace"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "InterruptingRace"), 0);
}

// Both races were raced to their end: two laps of the oval each, a minute and more.
TEST_F(TournamentRoad, BothRacesAreRacedToTheirEnd) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    std::vector<double> longest;
    double last = 0.0;
    for (const ModeRoad::Moment& m : ModeRoad::Moments(run.result.log)) {
        if (m.replay != 1) continue;
        // A race's clock starts again from 0.
        if (longest.empty() || m.time < last - 1.0) longest.push_back(0.0);
        longest.back() = std::max(longest.back(), m.time);
        last = m.time;
    }
    ASSERT_EQ(longest.size(), 2u);
    for (double t : longest) EXPECT_GT(t, 60.0);
}

// Player one's lap record in each race, lap by lap, as the head-up's lap widgets read it
// ("RaceFrame: frame N times player0 car C laps L lap T splits S0 S1 ..."): for each race
// and each lap, the first split time the record held at the lap's last frame logged.
std::vector<std::vector<double>> FirstSplits(const std::string& log) {
    std::vector<std::vector<double>> races;
    std::istringstream lines(log);
    std::string line;
    int lastLaps = -1;
    while (std::getline(lines, line)) {
        const size_t at = line.find(" times player0 car ");
        if (line.compare(0, 17, "RaceFrame: frame ") != 0 || at == std::string::npos) continue;
        std::istringstream fields(line.substr(at + 19));
        int car = 0, laps = 0;
        double lap = 0.0, split0 = 0.0, split1 = 0.0;
        std::string w1, w2, w3;
        if (!(fields >> car >> w1 >> laps >> w2 >> lap >> w3 >> split0 >> split1) || w1 != "laps" || w3 != "splits")
            continue;
        // A race's record starts again from no lap.
        if (races.empty() || laps < lastLaps) races.emplace_back();
        lastLaps = laps;
        std::vector<double>& race = races.back();
        if (laps >= static_cast<int>(race.size())) race.resize(laps + 1, 0.0);
        race[laps] = split0;
    }
    return races;
}

// Each lap has its own splits: the second lap of each race passes the first split and the
// head-up's times hold there, as on the first lap. The race counted its check points once,
// so every later lap kept the first lap's split times (the best lap took them as its own)
// and the head-up's times and gaps no longer stood at the splits.
TEST_F(TournamentRoad, TheSecondLapHasItsOwnSplits) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<std::vector<double>> races = FirstSplits(run.result.log);
    ASSERT_EQ(races.size(), 2u);
    for (const std::vector<double>& race : races) {
        // The first lap and the second, which the race ended in or at its finish.
        ASSERT_GE(race.size(), 2u);
        EXPECT_GT(race[0], 5.0);
        EXPECT_GT(race[1], 5.0);
        EXPECT_NE(race[1], race[0]) << "the second lap kept the first lap's split";
    }
}

// What each race's start shows after its "Game" state was entered, for that many frames:
// the logged eye, target and up of views 0 and 1 and the place of every car (the frame
// numbers left out, and the cars' looks, which each race draws anew).
std::vector<std::vector<std::string>> Starts(const std::string& log, int frames) {
    std::vector<std::vector<std::string>> starts;
    std::vector<int> seen;
    std::istringstream lines(log);
    std::string line;
    const std::string prefix = "RaceFrame: frame ";
    while (std::getline(lines, line)) {
        if (line == "Flow: entered Game") {
            starts.emplace_back();
            seen.push_back(0);
            continue;
        }
        if (starts.empty() || line.compare(0, prefix.size(), prefix) != 0) continue;
        const size_t rest = line.find(' ', prefix.size());
        if (rest == std::string::npos) continue;
        if (line.compare(rest, 9, " retrace ") == 0) ++seen.back();
        if (seen.back() > frames) continue;
        if (line.compare(rest, 12, " view 0 eye ") == 0 || line.compare(rest, 12, " view 1 eye ") == 0) {
            starts.back().push_back(line.substr(rest));
        } else if (line.compare(rest, 5, " car ") == 0) {
            const size_t matrix = line.find(" matrix ", rest);
            if (matrix != std::string::npos)
                starts.back().push_back(line.substr(rest, line.find(' ', rest + 5) - rest) + line.substr(matrix));
        }
    }
    return starts;
}

// The second race starts as the first did: its cars on the same grid and both players'
// cameras on the same flight over it, frame for frame (a picture of the second start,
// taken further into that flight than the first start's, looked as if the cameras stood in
// the pack).
TEST_F(TournamentRoad, TheSecondRaceStartsAsTheFirstDid) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    // The grid's flight up to the lights (the race starts some 370 frames in; the second
    // race is the oval's other way round from there).
    const std::vector<std::vector<std::string>> starts = Starts(run.result.log, 350);
    ASSERT_EQ(starts.size(), 2u);
    // Two views and eight cars a frame.
    ASSERT_GT(starts[0].size(), 350u * 9u);
    EXPECT_EQ(starts[1], starts[0]);
    // The cameras did fly: the first view's eye moved.
    EXPECT_NE(starts[0].front(), starts[0][starts[0].size() - 10]);
}

// The standings after each race: the tournament's three events in rows, the first focused
// (its amber bar under it: a row is the button whose press goes on), the rows without an
// event empty and out of the focus's reach (a screen check would find them unlabelled).
TEST_F(TournamentRoad, TheStandingsShowTheEventsAndTakeTheFocus) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    ASSERT_EQ(run.result.pictures.size(), 6u);
    for (const size_t shot : {size_t{2}, size_t{4}}) {
        SCOPED_TRACE(shot == 2 ? "after the first race" : "after the second");
        const std::vector<u8>& p = run.result.pictures[shot];
        // The colour at x, y is r, g, b within the blending's rounding.
        const auto is = [&](int x, int y, int r, int g, int b) {
            const size_t i = (static_cast<size_t>(y) * 640 + x) * 3;
            return std::abs(p[i] - r) <= 3 && std::abs(p[i + 1] - g) <= 3 && std::abs(p[i + 2] - b) <= 3;
        };
        // The picture shows the movie's rows 560 x 30 from stage 40,90, 36 apart, at 113,
        // 146 and 179, the focus bar from 138 (the loading screen draws the movie a little
        // smaller, under a black band).
        EXPECT_TRUE(is(300, 138, 250, 200, 60)) << "no focus on the first row";
        EXPECT_TRUE(is(300, 160, 50, 70, 120)) << "no second row";
        EXPECT_TRUE(is(300, 192, 50, 70, 120)) << "no third row";
        // The rows without an event stand empty, unfocused.
        EXPECT_TRUE(is(300, 225, 50, 70, 120)) << "no fourth row";
        EXPECT_TRUE(is(300, 237, 50, 70, 120)) << "the focus on the fourth row";
    }
}

}  // namespace
