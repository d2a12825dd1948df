// The game's quick race on the sample disc's oval, headless (bench/BenchGame.h): the race's
// frame of 1/60 s (CRace::Frame: the input, one step of two sub-steps of 1/120 s, the
// post-physics update, the clocks, the camera managers' Move, the viewport records) of 8
// cars (the player's under the autopilot, the others computer cars) as a share of a
// 16.7 ms frame on one core ("cars8_frame_share_%", its target at most 3 %), beside the
// bare step of the same 8 cars (the vehicle manager's two sub-steps and post-physics
// update, the player's camera's Move) and the frame of a race of 1 car, with the ratios;
// and how many times faster than real time the whole race of four cars over three laps
// runs, from the cars' release to the results, beside the game's set-up of that race (its
// loading screen to the race's state, in which the race is made and loaded) timed apart.
// One game runs at a time: the frame of 8 cars and their bare step are timed in turn in
// the same race, the race of 1 car after it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "bench/BenchGame.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLaps = 3;

// The game running a race of that many cars, 10 s past the release (the game before it
// ended first).
CRace& RaceOf(int cars) { return BenchGame::RunningRace(cars); }

void Frame(CRace& race) { race.Frame(CAbsRace::s_fFrameTime); }

// The bare step: the vehicle manager and the player's camera, without the race around them.
void BareStep(CRace& race) {
    CQW_BaseVehicleManager& vm = *race.GetBaseVehicleMng();
    vm.ProcessInput(false);
    for (int s = 0; s < 2; ++s) vm.Update(CAbsRace::s_fStepTime);
    float dt = CAbsRace::s_fFrameTime;
    vm.PostPhysicsUpdate(dt);
    race.GetCameraMng(0)->Move(CAbsRace::s_fFrameTime, true, false);
}

void BM_RaceFrame(benchmark::State& state) {
    CRace& race = RaceOf(static_cast<int>(state.range(0)));
    for (auto _ : state) Frame(race);
    benchmark::DoNotOptimize(race.GetRaceTime());
}
// Iterations fixed: the race's laps are few enough to be run out otherwise.
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(8)->Iterations(6000)->Unit(benchmark::kMicrosecond);

// The race's frame of 8 cars and their bare step timed in turn, then the frame of 1 car,
// as shares of a frame, and their ratios.
void BM_RaceStepFrameShare(benchmark::State& state) {
    double shareOne = 0.0;
    double shareEight = 0.0;
    double shareBare = 0.0;
    for (auto _ : state) {
        CRace& eight = RaceOf(8);
        if (!eight.GetCameraMng(0)) BenchGame::Fail("the player has no camera");
        shareEight = BenchTiming::Seconds([&] { Frame(eight); }, 600) / kFrame;
        shareBare = BenchTiming::Seconds([&] { BareStep(eight); }, 600) / kFrame;
        CRace& one = RaceOf(1);
        shareOne = BenchTiming::Seconds([&] { Frame(one); }, 1200) / kFrame;
    }
    state.counters["cars1_frame_share_%"] = 100.0 * shareOne;
    state.counters["cars8_frame_share_%"] = 100.0 * shareEight;
    state.counters["cars8_bare_step_share_%"] = 100.0 * shareBare;
    state.counters["ratio_frame_to_bare_step"] = shareEight / shareBare;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
    std::printf("race frame: 8 cars %.3f %% of a frame, their bare step %.3f %% (ratio %.2f), 1 car %.3f %% "
                "(ratio 8 to 1 %.2f)\n",
                100.0 * shareEight, 100.0 * shareBare, shareEight / shareBare, 100.0 * shareOne, shareEight / shareOne);
}
BENCHMARK(BM_RaceStepFrameShare)->Iterations(1)->Unit(benchmark::kMillisecond);

// The whole race of four cars until its results are out: race time over the wall time of
// its frames, and the wall time of the game's set-up of the race.
void BM_WholeRace(benchmark::State& state) {
    double factor = 0.0;
    double setup = 0.0;
    double raceTime = 0.0;
    BenchGame::EndRunning();
    for (auto _ : state) {
        BenchGame::SOptions options;
        options.cars = 4;
        options.laps = kLaps;
        BenchGame game(options);
        CRace& race = game.Race();
        const double released = race.GetRaceTime();
        const auto start = std::chrono::steady_clock::now();
        while (race.IsResultsPending() && race.GetRaceTime() < 240.0f) Frame(race);
        const auto end = std::chrono::steady_clock::now();
        if (race.IsResultsPending()) BenchGame::Fail("the race of four cars gave no results in 4 minutes");
        setup = game.LoadingSeconds();
        raceTime = race.GetRaceTime() - released;
        factor = raceTime / std::chrono::duration<double>(end - start).count();
    }
    state.counters["race_s"] = raceTime;
    state.counters["times_real_time"] = factor;
    state.counters["setup_ms"] = 1000.0 * setup;
    std::printf("whole race: %.1f s of racing %.0f times faster than real time; the game's set-up of the race "
                "%.0f ms\n",
                raceTime, factor, 1000.0 * setup);
}
BENCHMARK(BM_WholeRace)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
