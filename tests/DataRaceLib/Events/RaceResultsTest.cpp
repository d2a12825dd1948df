/*
 * Runs a finished race's results through SetRPGRaceResults and checks what lands in the cars'
 * result records and in the career. A Grid holds four cars whose records, lap data and progress a
 * case may alter; the event then ranks the cars, estimates times for computer cars still racing
 * behind the human, copies the results to the career and calls its updates in order. Cases is a
 * table of setUp and check pairs, and one parameterised test runs them all. Two further tests
 * cover the repeatability of the estimate and the translation of end reasons into event codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "DataRaceLib/Events/CGDArcadeRace.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"

namespace {

// Four cars on the grid: three computer cars (slots 0 to 2), the human in slot 3. Each
// car's progress for the estimate is what the test gives.
class ResultsEvent : public CGDArcadeRace {
public:
    // Feeds the estimate from the progress array in place of a running race. A slot outside 0 to 3
    // returns false and leaves p as it was.
    bool GetCarProgress(int slot, SCarProgress& p) const override {
        if (slot < 0 || slot >= 4) return false;
        p = progress[slot];
        return true;
    }
    SCarProgress progress[4] = {};
};

// The settings point into cfgs and each configuration points into laps of the same object, so a
// copied Grid would still refer to the original's cars. Build a new one for a second run, as
// SameTimesOnASecondRun does.
struct Grid {
    Grid() {
        settings = CAbsRaceSettings();
        settings.m_iNumVehicles = 4;
        settings.m_iNumLaps = 2;
        for (int i = 0; i < 4; ++i) {
            // Both structures are zeroed before anything is stored in them, since clearing later
            // would wipe the pointers set below. Result fields no case sets therefore start at 0,
            // which is how a check can tell that an estimate was never written.
            std::memset(static_cast<void*>(&cfgs[i]), 0, sizeof cfgs[i]);
            std::memset(&laps[i], 0, sizeof laps[i]);
            // Zero would count as a lap time, so "no lap driven yet" needs its own marker here.
            laps[i].m_fBestLapTime = SCompetitorRaceData::kNoTime;
            cfgs[i].m_poRaceData = &laps[i];
            cfgs[i].m_oRaceResults.cPosition = static_cast<int8_t>(i);
            cfgs[i].m_oRaceResults.fDistanceDriven = 100.0f;
            cfgs[i].m_oRaceResults.fRaceTime = 50.0f;
            settings.m_apVehicleCfg[i] = &cfgs[i];
            // Every car averages 20 m/s on a 1000 m lap with 400 m to go, so the rest of the
            // current lap takes 400 / 20 = 20 s. With the 50 s already raced, the current lap ends
            // at 70 s.
            event.progress[i] = {i != 3, 20.0f, 1000.0f, 400.0f};
        }
        cfgs[3].m_uiFlags = CVehicleCfg::kFlagHuman;
    }
    // Indexed by grid slot, not by finishing place. It returns the record the settings point to,
    // so setUp writes the event's input and check reads what the event wrote back.
    sRPGSystem_RaceResults& R(int i) { return cfgs[i].m_oRaceResults; }

    CAbsRaceSettings settings;
    CVehicleCfg cfgs[4];
    SCompetitorRaceData laps[4];
    ResultsEvent event;
};

// The name becomes part of the test's name, so it must be unique and hold only letters, digits and
// underscores. Both functions receive the same career and grid, before and after the results are
// processed.
struct ResultsCase {
    const char* name;
    std::function<void(CareerDouble&, Grid&)> setUp;
    std::function<void(CareerDouble&, Grid&)> check;
};

// The estimate's lap times: mean speed 20 m/s over a 1000 m lap.
constexpr float kT = 1.05f * 1000.0f / 20.0f;
// With kT at 1.05 x 1000 / 20 = 52.5 s, this is 1.05 x 52.5 = 55.125 s. The pair bounds the best
// lap drawn for a car that has no lap done.
constexpr float kT2 = 1.05f * kT;

std::vector<ResultsCase> Cases() {
    return {
        // What each car still had to drive goes to the career, never below 0 (a car past
        // the line counts on into the next lap): the finish timeout of several players
        // stops cars short of the line, and only they have some left. A car whose end is
        // estimated counts as finished.
        {"TheDistanceLeftWhenStoppedGoesToTheCareer",
         [](CareerDouble& c, Grid& g) {
             // A race of several players gets no estimate, so the distances set below survive to
             // the copy. In a single-player race the cars behind the human would end up with 0.
             c.race.multiplayer = true;
             g.R(3).cPosition = 0;
             g.R(3).fDistanceToDrive = -5.0f;
             g.R(0).fDistanceToDrive = 0.0f;
             g.R(1).fDistanceToDrive = 300.0f;
             g.R(2).fDistanceToDrive = 120.0f;
         },
         [](CareerDouble& c, Grid&) {
             // Slot 3 is the only human and so becomes player 0; the computer cars in slots 0 to 2
             // keep their order as opponents 0 to 2. The -5 of the human is raised to 0.
             EXPECT_EQ(c.race.playerResults[0].fDistanceLeft, 0.0f);
             EXPECT_EQ(c.race.opponentResults[0].fDistanceLeft, 0.0f);
             EXPECT_EQ(c.race.opponentResults[1].fDistanceLeft, 300.0f);
             EXPECT_EQ(c.race.opponentResults[2].fDistanceLeft, 120.0f);
         }},
        {"AnEstimatedCarHasNoDistanceLeft",
         [](CareerDouble&, Grid& g) {
             g.R(3).cPosition = 0;
             g.R(1).fDistanceToDrive = 300.0f;
             g.R(2).fDistanceToDrive = 120.0f;
         },
         [](CareerDouble& c, Grid& g) {
             EXPECT_GT(g.R(1).fRaceTime, 50.0f);  // estimated
             EXPECT_EQ(c.race.opponentResults[1].fDistanceLeft, 0.0f);
             EXPECT_EQ(c.race.opponentResults[2].fDistanceLeft, 0.0f);
         }},
        {"CarsWithoutProgressFollowByRemainingDistance",
         [](CareerDouble&, Grid& g) {
             // Cars 2 and 0 have driven, so they come first in the order of their positions, 0 and
             // 2. Cars 3 and 1 have driven nothing and follow with 20 m and 50 m left. The places
             // are renumbered without gaps, which moves car 0 from 2 to 1.
             g.R(0).cPosition = 2;
             g.R(1).fDistanceDriven = 0.0f;
             g.R(1).fDistanceToDrive = 50.0f;
             g.R(2).cPosition = 0;
             g.R(3).fDistanceDriven = 0.0f;
             g.R(3).fDistanceToDrive = 20.0f;
         },
         [](CareerDouble&, Grid& g) {
             EXPECT_EQ(g.R(2).cPosition, 0);
             EXPECT_EQ(g.R(0).cPosition, 1);
             EXPECT_EQ(g.R(3).cPosition, 2);
             EXPECT_EQ(g.R(1).cPosition, 3);
         }},
        {"OneLapRaceGivesLapTimePlusRemaining",
         [](CareerDouble& c, Grid& g) {
             // Only the career's lap count changes; the settings still say 2 laps. The expected
             // times hold because the estimate goes by the career's count.
             c.race.laps = 1;
             g.R(3).cPosition = 0;  // the human won; the computer cars are still racing
             g.laps[3].m_bFinished = true;
             g.laps[1].m_fLapTime = 30.0f;
         },
         [](CareerDouble&, Grid& g) {
             EXPECT_FLOAT_EQ(g.R(1).fBestLapTime, 30.0f + 400.0f / 20.0f);
             EXPECT_FLOAT_EQ(g.R(1).fRaceTime, 50.0f + 20.0f);  // no lap after this one
             EXPECT_EQ(g.R(1).sLapsCompleted, 1);
         }},
        {"LapDoneKeepsTheBetterOfBestAndEstimate",
         [](CareerDouble&, Grid& g) {
             g.R(3).cPosition = 0;
             g.laps[1].m_iLapsDone = 1;
             // Car 1 would finish this lap in 30 + 20 = 50 s, slower than its 45 s, so the 45
             // stays. Car 2 has a best of 55 s and improves to 50. One lap of two is done, so the
             // current lap is the last and the race time is 50 + 20 = 70 s.
             g.laps[1].m_fBestLapTime = 45.0f;
             g.laps[1].m_fLapTime = 30.0f;
             g.laps[2].m_iLapsDone = 1;
             g.laps[2].m_fBestLapTime = 55.0f;
             g.laps[2].m_fLapTime = 30.0f;
         },
         [](CareerDouble&, Grid& g) {
             EXPECT_FLOAT_EQ(g.R(1).fBestLapTime, 45.0f);
             EXPECT_FLOAT_EQ(g.R(2).fBestLapTime, 50.0f);
             EXPECT_FLOAT_EQ(g.R(2).fRaceTime, 70.0f);
             EXPECT_EQ(g.R(2).sLapsCompleted, 2);
         }},
        {"NoLapDoneDrawsBetweenTAndT2",
         // The human ties car 0 for the lead and is ranked behind it: the order is cars 0,
         // 3, 1, 2, and only cars 1 and 2 (behind the human) are estimated, in that order.
         [](CareerDouble&, Grid& g) { g.R(3).cPosition = 0; },
         [](CareerDouble&, Grid& g) {
             // One seed serves both draws, so their order matters: car 1 takes the first number
             // and car 2 the second. Estimating another car before them would shift both expected
             // times.
             int32_t seed = CGDRXSingleEvent::kEstimateSeed;
             const float first = kT + (kT2 - kT) * QW_Rand(seed);
             const float second = kT + (kT2 - kT) * QW_Rand(seed);
             EXPECT_EQ(g.R(0).fBestLapTime, 0.0f);
             EXPECT_FLOAT_EQ(g.R(1).fBestLapTime, first);
             EXPECT_FLOAT_EQ(g.R(2).fBestLapTime, second);
             // The whole lap still to come is added at kT2, not at the time drawn for the best
             // lap: 50 + 20 + 55.125 = 125.125 s.
             EXPECT_FLOAT_EQ(g.R(1).fRaceTime, 50.0f + 20.0f + kT2);
         }},
        {"NoEstimateInAChallenge",
         [](CareerDouble& c, Grid& g) {
             c.race.mode = eMode_Challenge;
             // The human leads just as in the estimated cases, so the mode alone holds the
             // estimate back. Left in last place, the human would have no car behind and the check
             // would pass for the wrong reason.
             g.R(3).cPosition = 0;
         },
         [](CareerDouble&, Grid& g) {
             for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.R(i).fRaceTime, 50.0f);
         }},
        {"NoEstimateInAMultiplayerRace",
         [](CareerDouble& c, Grid& g) {
             c.race.multiplayer = true;
             g.R(3).cPosition = 0;
         },
         [](CareerDouble&, Grid& g) {
             for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.R(i).fRaceTime, 50.0f);
         }},
        {"NoEstimateBeforeTheComputerCarsMoved",
         [](CareerDouble&, Grid& g) {
             g.R(3).cPosition = 0;
             // The average speed divides the remaining distance, so a speed of 0 can give no time
             // and the records must stay untouched.
             for (int i = 0; i < 3; ++i) g.event.progress[i].fAverageSpeed = 0.0f;
         },
         [](CareerDouble&, Grid& g) {
             for (int i = 0; i < 3; ++i) {
                 EXPECT_FLOAT_EQ(g.R(i).fRaceTime, 50.0f);
                 EXPECT_EQ(g.R(i).fBestLapTime, 0.0f);
             }
         }},
        {"CarsAheadOfTheHumanAreNotEstimated",
         [](CareerDouble&, Grid&) {},  // the human is last: every computer car is ahead
         [](CareerDouble&, Grid& g) {
             for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(g.R(i).fRaceTime, 50.0f);
         }},
        {"ResultsCopiedAndCareerUpdatedInOrder",
         [](CareerDouble&, Grid& g) {
             // Reason 11 translates to event code 3. Car 0 gets the same reason to show that the
             // translation is for players only: its code stays 0.
             g.R(3).ucEndReason = 11;
             g.R(3).ucFlags = sRPGSystem_RaceResults::kFlagCleanRace | sRPGSystem_RaceResults::kFlagStarted;
             g.R(3).ucOvertakes = 4;
             g.R(3).fLeadTime = 12.9f;
             g.R(0).ucEndReason = 11;
         },
         [](CareerDouble& c, Grid&) {
             const SGDCareerResult& p = c.race.playerResults[0];
             EXPECT_TRUE(p.bValid);
             // Positions count from 0, so 3 is fourth and last place.
             EXPECT_EQ(p.iPosition, 3);
             EXPECT_EQ(p.iEventCode, 3);
             EXPECT_TRUE(p.bAnyEvent);
             EXPECT_TRUE(p.bCleanRace);
             EXPECT_TRUE(p.bStarted);
             EXPECT_FALSE(p.bNitroUsed);
             EXPECT_EQ(p.aiCounters[3], 4);
             // The lead time of 12.9 s is cut to whole seconds, not rounded.
             EXPECT_EQ(p.aiStats[2], 12);
             EXPECT_EQ(c.race.opponentResults[0].iEventCode, 0);
             EXPECT_FALSE(c.race.opponentResults[0].bAnyEvent);
             EXPECT_EQ(c.log, (std::vector<std::string>{"UpdateTrackRecords", "AfterRaceUpdate", "CheckForAINewUpgrade",
                                                        "UpdateUnlockedEvents"}));
         }},
        // The career's updates that depend on the race and the career: the notice only
        // when this race completed the challenges, a tournament's results, the newest
        // championship's cars and tracks outside multiplayer mode.
        {"ChallengesCompletedByThisRaceRaiseTheNotice",
         [](CareerDouble& c, Grid&) { c.challengesDoneByRace = true; },
         [](CareerDouble& c, Grid&) {
             // The notice has a fixed place, after the upgrade check and before the events are
             // unlocked, so the whole log is compared and not just its presence.
             EXPECT_EQ(c.log, (std::vector<std::string>{"UpdateTrackRecords", "AfterRaceUpdate", "CheckForAINewUpgrade",
                                                        "Notice", "UpdateUnlockedEvents"}));
         }},
        {"ChallengesCompletedBeforeRaiseNoNotice",
         [](CareerDouble& c, Grid&) { c.challengesDoneBefore = c.challengesDoneByRace = true; },
         [](CareerDouble& c, Grid&) { EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "Notice"), 0); }},
        {"ATournamentRaceUpdatesTheTournament",
         [](CareerDouble& c, Grid&) { c.race.mode = eMode_Tournament; },
         [](CareerDouble& c, Grid&) {
             EXPECT_EQ(c.log, (std::vector<std::string>{"UpdateTrackRecords", "AfterRaceUpdate", "CheckForAINewUpgrade",
                                                        "UpdateTournamentResults", "UpdateUnlockedEvents"}));
         }},
        {"ANewChampionshipFlagsItsCarsAndTracks",
         [](CareerDouble& c, Grid&) { c.newChampionship = true; },
         [](CareerDouble& c, Grid&) {
             ASSERT_FALSE(c.log.empty());
             EXPECT_EQ(c.log.back(), "UpdateNewCarsTracksFlags");
             // The usual four updates plus the flags, which come last.
             EXPECT_EQ(c.log.size(), 5u);
         }},
        {"NoNewChampionshipFlagsInMultiplayerMode",
         [](CareerDouble& c, Grid&) { c.newChampionship = c.multiplayerMode = true; },
         [](CareerDouble& c, Grid&) {
             EXPECT_EQ(std::count(c.log.begin(), c.log.end(), "UpdateNewCarsTracksFlags"), 0);
         }},
    };
}

class RaceResults : public ::testing::TestWithParam<ResultsCase> {};

// The career is passed only to the case's own functions; the event finds it by itself, so it has
// to exist before SetRPGRaceResults runs.
TEST_P(RaceResults, IntoTheCareer) {
    CareerDouble career;
    Grid grid;
    GetParam().setUp(career, grid);
    grid.event.SetRPGRaceResults(&grid.settings);
    GetParam().check(career, grid);
}

INSTANTIATE_TEST_SUITE_P(Cases, RaceResults, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<ResultsCase>& info) { return info.param.name; });

// Each run starts again from the fixed seed, so two equal grids must get identical times. The loop
// begins at car 1 because car 0 is ranked ahead of the human and gets no estimate.
TEST(RaceResultsEstimate, SameTimesOnASecondRun) {
    CareerDouble career;
    Grid a, b;
    a.R(3).cPosition = b.R(3).cPosition = 0;
    a.event.SetRPGRaceResults(&a.settings);
    std::rand();  // the standard generator moving in between changes nothing
    b.event.SetRPGRaceResults(&b.settings);
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(a.R(i).fBestLapTime, b.R(i).fBestLapTime);
        EXPECT_EQ(a.R(i).fRaceTime, b.R(i).fRaceTime);
        EXPECT_GE(a.R(i).fBestLapTime, kT);
        EXPECT_LE(a.R(i).fBestLapTime, kT2);
    }
}

TEST(RaceResultsEventCodes, TranslatedForPlayers) {
    // Read in pairs with the array below, which needs the same length: 11 gives 3 and 13 gives 18.
    // Reasons without a code, and values outside the range such as 200 and -1, give 0.
    const int from[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 200, -1};
    const int to[] = {0, 6, 7, 4, 5, 12, 14, 8, 0, 10, 13, 3, 0, 18, 0, 0, 0};
    for (std::size_t i = 0; i < sizeof from / sizeof from[0]; ++i) {
        EXPECT_EQ(CGDRXSingleEvent::TranslateEventCode(from[i]), to[i]) << from[i];
    }
}

}  // namespace
