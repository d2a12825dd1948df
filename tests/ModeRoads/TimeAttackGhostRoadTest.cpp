// data/flow/time_attack_ghost.txt over the flash data/flow/time_attack.txt left: "Ada" loaded,
// the time-attack hub's ghost list, the ghost of the first road's flying lap loaded and raced
// against until some 12 s into the lap, the race left from the pause; then the ghost deleted
// from the list and the save written. One run, shared by its checks (the run cache), which
// waits for the first road's run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "tests/ModeRoads/TimeAttackRoads.h"

namespace {

using namespace TimeAttackRoads;

// Car 0's place in every race frame of a run, by its race time.
std::map<double, ModeRoad::Car> PlayerByTime(const std::string& log) {
    std::map<double, ModeRoad::Car> places;
    const std::vector<std::vector<ModeRoad::Car>> cars = ModeRoad::AllCars(log);
    for (const ModeRoad::Moment& m : ModeRoad::Moments(log)) {
        if (m.frame >= cars.size()) continue;
        for (const ModeRoad::Car& c : cars[m.frame])
            if (c.car == 0) places[m.time] = c;
    }
    return places;
}

// The race time of every race frame of a run.
std::map<unsigned, double> TimeOfFrame(const std::string& log) {
    std::map<unsigned, double> times;
    for (const ModeRoad::Moment& m : ModeRoad::Moments(log)) times[m.frame] = m.time;
    return times;
}

TEST(TimeAttackGhostRoad, LoadsTheGhostRacesItAndDeletesItInOrder) {
    const ModeRoad::Run& run = GhostRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(
                  run.result.log,
                  {"LoadGame", "ZMainPage", "ZDriverOverview", "ZPracticeMenu", "VS_Clock_Menu",
                   // The ghost list, read from the save; the first slot's ghost loaded.
                   "TA_LoadGhost", "GrpLoadGhost", "GhostList", "Load", "LoadSuccessful", "UninitSlotMng",
                   // Raced against, left from the pause.
                   "CreateQuickRace", "Race", "Game", "ZDefaultPauseDialog", "ConfirmAExit", "DestroyQuickRace",
                   // The hub: the autosave; no lap was finished, so no ghost is offered.
                   "GrpTimeAssault", "TAAutosave", "SaveSettings", "TA_RecordDone", "TA_RecordReset", "VS_Clock_Menu",
                   // The list again, its delete button: the save read, the deletion's list, the
                   // question answered YES, the slot emptied and the save written.
                   "TA_LoadGhost", "ResetSlot4", "LoadSettings4", "GhostDelete", "GhostList", "WarningDelete",
                   "DeleteGame", "WriteOnMC", "SaveSettings", "SaveSuccessful", "GhostList",
                   // Back out of both lists to the hub.
                   "FailedUninitSlotMng", "VS_Clock_Menu"}),
              "");
    // "Ada" was loaded, not made anew; the run finished no lap, so nothing was offered.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ZInsertDriverName"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "TA_Record"), 0);
    EXPECT_EQ(run.result.flash.count("GameSaveData"), 1u);
}

// The ghost car drives the first road's flying lap again: it starts where the player's car
// crosses the line, from the state the recorder kept, and its recorded inputs drive it. The
// recorder keeps the inputs, not the places: while they stand still (full throttle down
// the straight) the ghost is where the recorded car was to the millimetre; once the bend
// asks for steering it follows the recorded way within the inputs' steps (the autopilot
// that drove the recorded lap steers finer than the recorded steering byte).
TEST(TimeAttackGhostRoad, TheGhostFollowsTheRecordedLap) {
    const ModeRoad::Run& first = FirstRun();
    const ModeRoad::Run& run = GhostRun();
    ASSERT_TRUE(first.made) << first.error;
    ASSERT_TRUE(run.made) << run.error;
    const std::map<double, ModeRoad::Car> recorded = PlayerByTime(first.result.log);
    const std::map<unsigned, double> times = TimeOfFrame(run.result.log);
    const std::map<unsigned, Ghost> ghosts = Ghosts(run.result.log);
    ASSERT_FALSE(ghosts.empty()) << "no ghost logged";

    double start = -1.0;
    int compared = 0;
    for (const auto& [frame, ghost] : ghosts) {
        if (!ghost.shown || !times.count(frame)) continue;
        const double t = times.at(frame);
        if (start < 0.0) start = t;
        // The recorded car at the same race time (for a few seconds the two runs' frames
        // fall between one another's: those are passed over), and its way a quarter second
        // either side.
        const auto same = recorded.lower_bound(t - 1e-4);
        if (same == recorded.end() || std::fabs(same->first - t) >= 1e-4) continue;
        const double apart = ModeRoad::Distance(ghost.at, same->second);
        if (t - start < 2.0) {
            EXPECT_LT(apart, 0.01) << "race time " << t;
        }
        double nearest = apart;
        for (auto it = recorded.lower_bound(t - 0.25); it != recorded.end() && it->first <= t + 0.25; ++it)
            nearest = std::min(nearest, ModeRoad::Distance(ghost.at, it->second));
        EXPECT_LT(nearest, 2.0) << "race time " << t;
        ++compared;
    }
    // The ghost runs from the line until the race is left, some 12 s later.
    EXPECT_GT(compared, 300);
    ASSERT_GE(start, 0.0);
    const unsigned inRace = FrameAt(run.result.log, kAgainstTheGhost);
    ASSERT_TRUE(ghosts.count(inRace));
    EXPECT_TRUE(ghosts.at(inRace).shown);
}

// The ghost is listed at any opacity: its fade hides it over the player's car and shows it
// half-transparent, then whole, as it draws away; before the line it does not run.
TEST(TimeAttackGhostRoad, TheGhostFadesWithItsDistanceToThePlayer) {
    const ModeRoad::Run& run = GhostRun();
    ASSERT_TRUE(run.made) << run.error;
    const std::map<unsigned, Ghost> ghosts = Ghosts(run.result.log);
    ASSERT_FALSE(ghosts.empty());
    const std::vector<std::vector<ModeRoad::Car>> cars = ModeRoad::AllCars(run.result.log);
    bool hidden = false, half = false, whole = false, waited = false;
    for (const auto& [frame, ghost] : ghosts) {
        EXPECT_EQ(ghost.car, 1);
        if (!ghost.shown) {
            waited = true;
            continue;
        }
        ASSERT_LT(frame, cars.size());
        const ModeRoad::Car* player = nullptr;
        for (const ModeRoad::Car& c : cars[frame])
            if (c.car == 0) player = &c;
        ASSERT_NE(player, nullptr);
        const double apart = ModeRoad::Distance(ghost.at, *player);
        // Behind the chase camera the fade runs from 3 m to 6 m, sideways distances counted
        // 2.4 times: within 3 / 2.4 m the ghost is gone whichever way it lies, beyond 6 m
        // it is whole.
        if (apart < 1.2) {
            EXPECT_EQ(ghost.alpha, 0) << "frame " << frame;
        }
        if (apart > 6.1) {
            EXPECT_EQ(ghost.alpha, 255) << "frame " << frame;
        }
        hidden = hidden || ghost.alpha == 0;
        half = half || (ghost.alpha > 64 && ghost.alpha < 192);
        whole = whole || ghost.alpha == 255;
    }
    EXPECT_TRUE(waited);
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(half);
    EXPECT_TRUE(whole);
}

// The head-up's ghost time reads the loaded ghost's lap while it runs.
TEST(TimeAttackGhostRoad, TheHeadUpHasTheGhostsLap) {
    const ModeRoad::Run& first = FirstRun();
    const ModeRoad::Run& run = GhostRun();
    ASSERT_TRUE(first.made) << first.error;
    ASSERT_TRUE(run.made) << run.error;
    const std::map<unsigned, Times> before = AllTimes(first.result.log);
    const std::map<unsigned, Times> times = AllTimes(run.result.log);
    ASSERT_TRUE(before.count(FrameAt(first.result.log, kLapDone)));
    const double lap = before.at(FrameAt(first.result.log, kLapDone)).best;
    const unsigned frame = FrameAt(run.result.log, kAgainstTheGhost);
    ASSERT_TRUE(times.count(frame));
    EXPECT_FLOAT_EQ(times.at(frame).ghost, lap);
    // On its flying lap, the first: LAP reads 1.
    EXPECT_EQ(times.at(frame).laps, 0);
}

constexpr int kWidth = 640;

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<u8>& picture, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

bool Same(const Pixel& a, const Pixel& b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The first slot held the ghost (amber, focused, among empty grey slots); once deleted it
// looks as the empty slot below it.
TEST(TimeAttackGhostRoad, TheDeletedGhostsSlotIsEmpty) {
    const ModeRoad::Run& run = GhostRun();
    ASSERT_TRUE(run.made) << run.error;
    ASSERT_EQ(run.result.pictures.size(), 4u);
    const std::vector<u8>& list = run.result.pictures[0];
    const std::vector<u8>& deleted = run.result.pictures[2];
    // Inside the first and second slots' buttons (x 30 to 270, 40 units apart from y 71),
    // clear of their texts.
    const int x = 250, first = 76, second = 116;
    EXPECT_FALSE(Same(At(list, x, first), At(list, x, second)));
    EXPECT_TRUE(Same(At(deleted, x, first), At(deleted, x, second)));
    EXPECT_TRUE(Same(At(deleted, x, second), At(list, x, second)));
}

}  // namespace
