// The game's mode roads (data/flow/*.txt) run headless as make run runs them: the lockstep
// clock, every human car on the autopilot, the sample disc. Each road is one run of the
// program, shared by every check of it through the run cache (ProgramRun): its code, the
// flow's states in their order, no file missing, and what the road is there to show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/ModeRoads/ModeRoad.h"

namespace {

// data/flow/pause.txt: a quick race of one lap, paused some 4 s in, restarted from the
// pause screen, paused again and left back to the quick-race menu.
class PauseRoad : public ::testing::Test {
protected:
    // The first race's grid (the lights go out at about retrace 2366), the first pause
    // screen, the restarted race's grid (RESTART confirmed at about 2830), the leave
    // question and the quick-race menu again.
    static constexpr int kFirstGrid = 2200;
    static constexpr int kPaused = 2650;
    static constexpr int kSecondGrid = 3000;
    static constexpr int kLeaveQuestion = 3880;
    static constexpr int kMenuAgain = 4190;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run =
            ModeRoad::Make("pause.txt", kMenuAgain / 2 + 10, {kFirstGrid, kPaused, kSecondGrid, kLeaveQuestion, kMenuAgain});
        return run;
    }
};

TEST_F(PauseRoad, EntersThePauseRestartsAndLeavesInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZMainPage", "ZQuickRaceMenu", "CreateQuickRace", "Race", "Game",
                                         // The first pause: RESTART confirmed.
                                         "PauseInRace", "ASetPause", "AChoosePauseType", "ZSeasonPause",
                                         "ConfirmARestart", "RestartRace", "Game",
                                         // The second: LEAVE confirmed, out of the race unfinished.
                                         "PauseInRace", "ASetPause", "AChoosePauseType", "ZSeasonPause",
                                         "ConfirmAExit", "InterruptingRace", "LoadingEndRaceInt",
                                         "DestroyQuickRace", "ZQuickRaceMenu"}),
              "");
    // Neither pause resumed the race nor showed another screen.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ARemovePause"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ZDefaultPauseDialog"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "RestartRace"), 1);
}

TEST_F(PauseRoad, TheRestartedRaceStandsOnItsGridAgain) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<ModeRoad::Car> first = ModeRoad::CarsAt(run.result.log, kFirstGrid);
    const std::vector<ModeRoad::Car> paused = ModeRoad::CarsAt(run.result.log, kPaused);
    const std::vector<ModeRoad::Car> again = ModeRoad::CarsAt(run.result.log, kSecondGrid);
    ASSERT_EQ(first.size(), 8u);
    ASSERT_EQ(paused.size(), first.size());
    ASSERT_EQ(again.size(), first.size());
    double movedByThePause = 0.0;
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(again[i].car, first[i].car);
        movedByThePause = std::max(movedByThePause, ModeRoad::Distance(first[i], paused[i]));
        // Every car back where the grid put it first.
        EXPECT_LT(ModeRoad::Distance(first[i], again[i]), 0.05) << "car " << first[i].car;
    }
    // The field had left the grid when the race was paused (the check above means something).
    EXPECT_GT(movedByThePause, 5.0);
}

}  // namespace

namespace {

// data/flow/replay.txt: a quick race of one lap raced to its finish, REPLAY on the end-race
// overlay, the replay played to its end, left through its pause dialog to the results and
// the quick-race menu.
class ReplayRoad : public ::testing::Test {
protected:
    // The replay's bar once it has played to its end (about retrace 8004), and the
    // quick-race menu again.
    static constexpr int kReplayEnded = 8190;
    static constexpr int kMenuAgain = 8800;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run = ModeRoad::Make("replay.txt", kMenuAgain / 2 + 10, {kReplayEnded, kMenuAgain});
        return run;
    }
};

TEST_F(ReplayRoad, PlaysTheReplayAndLeavesItInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZQuickRaceMenu", "CreateQuickRace", "Race", "Game", "Replay",
                                         // Quit on the bar: the replay's pause, leave confirmed.
                                         "ReplaySetPause", "ReplayOptions", "ConfirmExit", "LoadingEndRaceOk",
                                         "DestroyQuickRace", "ZQuickRaceMenu"}),
              "");
    // Neither resumed nor restarted from the replay's pause.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ReplayRemovePause"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "RestartRace"), 0);
}

// The replay's cars stand where the race's stood at the same race time, from the start to the
// race's last recorded moment.
TEST_F(ReplayRoad, TheReplaysCarsFollowTheRace) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<ModeRoad::Moment> moments = ModeRoad::Moments(run.result.log);
    const std::vector<std::vector<ModeRoad::Car>> cars = ModeRoad::AllCars(run.result.log);
    // The race's frames by race time (the grid's, at time 0, left out: the cars stand).
    std::vector<const ModeRoad::Moment*> raced;
    double raceEnd = 0.0, replayEnd = 0.0;
    for (const ModeRoad::Moment& m : moments) {
        if (m.replay == 1 && m.time > 0.0) raced.push_back(&m);
        if (m.replay == 1) raceEnd = std::max(raceEnd, m.time);
        if (m.replay == 2) replayEnd = std::max(replayEnd, m.time);
    }
    ASSERT_GT(raced.size(), 1000u);
    EXPECT_GT(raceEnd, 30.0);
    // Played to its end.
    EXPECT_NEAR(replayEnd, raceEnd, 0.05);
    int matched = 0;
    double worst = 0.0, travelled = 0.0;
    for (const ModeRoad::Moment& m : moments) {
        if (m.replay != 2 || m.time <= 0.0 || m.frame >= cars.size()) continue;
        const auto same = std::find_if(raced.begin(), raced.end(), [&](const ModeRoad::Moment* r) {
            return std::fabs(r->time - m.time) < 1e-4;
        });
        if (same == raced.end() || (*same)->frame >= cars.size()) continue;
        const std::vector<ModeRoad::Car>& replayed = cars[m.frame];
        const std::vector<ModeRoad::Car>& original = cars[(*same)->frame];
        ASSERT_EQ(replayed.size(), original.size()) << "frame " << m.frame;
        ASSERT_FALSE(original.empty());
        ++matched;
        for (size_t i = 0; i < original.size(); ++i) {
            ASSERT_EQ(replayed[i].car, original[i].car);
            worst = std::max(worst, ModeRoad::Distance(replayed[i], original[i]));
        }
        travelled = std::max(travelled, ModeRoad::Distance(original.front(), cars[raced.front()->frame].front()));
    }
    // Most of the replay's frames fall on a race frame's time (the two step alike).
    EXPECT_GT(matched, 500);
    EXPECT_LT(worst, 0.01);
    // The cars compared had gone round the track.
    EXPECT_GT(travelled, 50.0);
}

// Played to its end, the replay stands back at its start with its bar: from the frame that
// ends it on, the picture shows the followed car on the grid, as the replay's first frame
// did, not the bend where it ended.
TEST_F(ReplayRoad, TheCameraIsBackWithItsCarOnceTheReplayEnds) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<RaceLog::Pose> poses = RaceLog::AllPoses(run.result.log);
    bool played = false;
    int standing = 0;
    double worst = 0.0;
    for (const ModeRoad::Moment& m : ModeRoad::Moments(run.result.log)) {
        if (m.replay != 2) continue;
        if (m.time > 0.0) played = true;
        if (!played || m.time > 0.0 || m.frame >= poses.size() || poses[m.frame].car < 0) continue;
        const RaceLog::Pose& pose = poses[m.frame];
        const ModeRoad::Car eye{pose.car, pose.eye.x, pose.eye.y, pose.eye.z};
        const ModeRoad::Car car{pose.car, pose.body[12], pose.body[13], pose.body[14]};
        worst = std::max(worst, ModeRoad::Distance(eye, car));
        ++standing;
    }
    // The bar stands some 180 retraces before its quit is pressed.
    EXPECT_GT(standing, 30);
    // A chase camera some metres behind; the bend is hundreds of metres away.
    EXPECT_LT(worst, 30.0);
}

// The bar stands over the bottom of the screen down to its edge: the menus' camera shows more
// than the bar's stage, and no row of the race may show under the bar.
TEST_F(ReplayRoad, TheBarReachesTheBottomOfTheScreen) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    ASSERT_EQ(run.result.pictures.size(), 2u);
    const std::vector<u8>& bar = run.result.pictures[0];
    constexpr int kWidth = 640, kHeight = 480;
    ASSERT_EQ(bar.size(), static_cast<size_t>(kWidth * kHeight * 3));
    auto pixel = [&](int x, int y) {
        const size_t at = (static_cast<size_t>(y) * kWidth + x) * 3;
        return std::vector<int>{bar[at], bar[at + 1], bar[at + 2]};
    };
    // The bar's face beside its last button, under which nothing is drawn.
    const std::vector<int> face = pixel(kWidth - 8, 380);
    // The face is the bar's light grey (blue above grey), not the race's road or sky.
    EXPECT_GT(face[0], 150);
    EXPECT_GT(face[2], face[0]);
    int raceRows = 0;
    for (int y = 448; y < kHeight; ++y) {
        bool same = true;
        for (int x = 0; x < kWidth && same; x += 4) same = pixel(x, y) == face;
        if (!same) ++raceRows;
    }
    EXPECT_EQ(raceRows, 0) << "rows under the bar that are not its face";
}

}  // namespace

namespace {

// data/flow/two_player_end.txt: the two-player single race of one lap, paused and resumed from
// the two-player pause, raced to the finish; on the two-player end screen RESTART asked and
// answered NO, LEAVE asked and answered YES, and the results.
class TwoPlayerEndRoad : public ::testing::Test {
protected:
    // Racing before the pause (+ at retrace 2800), the pause screen standing (resumed at 2900),
    // and the results.
    static constexpr int kRacing = 2780;
    static constexpr int kPaused = 2850;
    static constexpr int kStillPaused = 2890;
    static constexpr int kResults = 6150;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run =
            ModeRoad::Make("two_player_end.txt", kResults / 2 + 10, {kRacing, kPaused, kStillPaused, kResults});
        return run;
    }
};

TEST_F(TwoPlayerEndRoad, PausesAndAnswersTheEndScreensQuestionsInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZMainPage", "Race", "Game",
                                         // The two-player pause, resumed.
                                         "PauseInRace", "ASetPause", "AChoosePauseType", "ZMultiplayerPause",
                                         "ARemovePause",
                                         // The end screen: restart asked, NO; leave asked, YES.
                                         "EndraceMPScreen", "RacePauseMP", "RestartRaceMP", "RacePauseMP",
                                         "EndConfirmExitMP", "LoadingEndRaceOk"}),
              "");
    // NO restarted nothing, and the race was not left as an interrupted one.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "RestartRace"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "InterruptingRace"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ZSeasonPause"), 0);
}

TEST_F(TwoPlayerEndRoad, TheCarsStandStillWhileThePauseScreenStands) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::vector<ModeRoad::Car> racing = ModeRoad::CarsAt(run.result.log, kRacing);
    const std::vector<ModeRoad::Car> paused = ModeRoad::CarsAt(run.result.log, kPaused);
    const std::vector<ModeRoad::Car> still = ModeRoad::CarsAt(run.result.log, kStillPaused);
    ASSERT_EQ(racing.size(), 8u);
    ASSERT_EQ(paused.size(), racing.size());
    ASSERT_EQ(still.size(), racing.size());
    double moved = 0.0;
    for (size_t i = 0; i < racing.size(); ++i) {
        moved = std::max(moved, ModeRoad::Distance(racing[i], paused[i]));
        EXPECT_EQ(ModeRoad::Distance(paused[i], still[i]), 0.0) << "car " << paused[i].car;
    }
    // The field was moving before the pause.
    EXPECT_GT(moved, 1.0);
}

}  // namespace
