// The race on the sample disc's oval, headless, through the race harness: one 1/60 s step
// (input, two sub-steps of 1/120 s, the post-physics update, the chase camera manager's
// Move) of 8 computer cars beside the same step of 1 car, each as a share of a 16.7 ms
// frame on one core (the 8-car figure is "cars8_frame_share_%", its target at most 3 %),
// with their ratio; and how many times faster than real time the whole race of four cars
// over three laps runs (its set-up timed apart).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchTiming.h"
#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "Launcher/CRaceHarness.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kLaps = 3;

// The disc's files through the console file system, on the lockstep clock.
void OpenDisc() {
    static bool open = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().discDir = RR_DISC_DIR;
        static NOX::CWIIFileSystem files;
        files.Initialize();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
        return true;
    }();
    (void)open;
}

// A race of n computer cars, run for the first seconds so that the field is spread and
// at speed before anything is timed.
CRaceHarness* MakeRace(int n) {
    OpenDisc();
    Host::SetRetraceCount(0);
    CRaceHarness* race = new CRaceHarness();
    CRaceHarness::SSettings settings;
    settings.iNumCars = n;
    if (!race->Load(CRaceHarness::kOvalTrack, settings)) {
        std::fprintf(stderr, "race_step: the oval in %s cannot be raced\n", RR_DISC_DIR);
        std::exit(1);
    }
    for (int s = 0; s < 600; ++s) race->Step();
    return race;
}

void BM_RaceStep(benchmark::State& state) {
    CRaceHarness* race = MakeRace(static_cast<int>(state.range(0)));
    for (auto _ : state) race->Step();
    benchmark::DoNotOptimize(race->GetRaceTime());
    delete race;
}
BENCHMARK(BM_RaceStep)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The step of 8 cars and of 1 car as shares of a frame, timed in turn, and their ratio.
void BM_RaceStepFrameShare(benchmark::State& state) {
    CRaceHarness* one = MakeRace(1);
    CRaceHarness* eight = MakeRace(8);
    double shareOne = 0.0;
    double shareEight = 0.0;
    for (auto _ : state) {
        shareOne = BenchTiming::Seconds([&] { one->Step(); }, 1200) / kFrame;
        shareEight = BenchTiming::Seconds([&] { eight->Step(); }, 600) / kFrame;
    }
    state.counters["cars1_frame_share_%"] = 100.0 * shareOne;
    state.counters["cars8_frame_share_%"] = 100.0 * shareEight;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
    std::printf("race step: 8 cars %.3f %% of a frame, 1 car %.3f %%, ratio %.2f\n", 100.0 * shareEight,
                100.0 * shareOne, shareEight / shareOne);
    delete one;
    delete eight;
}
BENCHMARK(BM_RaceStepFrameShare)->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole race of four cars until each has done three laps: race time over the wall
// time of its steps, and the set-up's wall time.
void BM_WholeRace(benchmark::State& state) {
    OpenDisc();
    double factor = 0.0;
    double setup = 0.0;
    double raceTime = 0.0;
    for (auto _ : state) {
        Host::SetRetraceCount(0);
        const auto start = std::chrono::steady_clock::now();
        CRaceHarness race;
        CRaceHarness::SSettings settings;
        if (!race.Load(CRaceHarness::kOvalTrack, settings)) std::exit(1);
        const auto loaded = std::chrono::steady_clock::now();
        auto done = [&race] {
            for (int k = 0; k < race.GetNumCars(); ++k)
                if (race.GetLapsDone(k) < kLaps) return false;
            return true;
        };
        while (!done() && race.GetRaceTime() < 240.0f) race.Step();
        const auto end = std::chrono::steady_clock::now();
        setup = std::chrono::duration<double>(loaded - start).count();
        raceTime = race.GetRaceTime();
        factor = raceTime / std::chrono::duration<double>(end - loaded).count();
    }
    state.counters["race_s"] = raceTime;
    state.counters["times_real_time"] = factor;
    state.counters["setup_ms"] = 1000.0 * setup;
    std::printf("whole race: %.1f s of racing %.0f times faster than real time, set-up %.0f ms\n", raceTime, factor,
                1000.0 * setup);
}
BENCHMARK(BM_WholeRace)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
