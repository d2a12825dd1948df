// The game's race on the sample disc's oval, headless, started as the launcher starts it:
// the race's frame of 1/60 s (CRace::Frame: the input, one step of two sub-steps of
// 1/120 s, the post-physics update, the clocks, the chase camera manager's Move, the
// viewport records) of 8 computer cars as a share of a 16.7 ms frame on one core
// ("cars8_frame_share_%", its target at most 3 %), beside the bare step of the same 8
// cars (the vehicle manager's two sub-steps and post-physics update, the camera's Move)
// and the frame of 1 car, with the ratios; and how many times faster than real time the
// whole race of four cars over three laps runs (its set-up timed apart).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench/BenchTiming.h"
#include "Core/CWIIFileSystem.h"
#include "IOLib/CEnFile.h"
#include "CameraLib/CCameraMng.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "tools/samplerace/CSampleRace.h"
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

// A race of n computer cars without a lap limit, run for the first seconds so that the
// field is spread and at speed before anything is timed.
CSampleRace* MakeRace(int n) {
    OpenDisc();
    Host::SetRetraceCount(0);
    CSampleRace* race = new CSampleRace();
    CSampleRace::SSettings settings;
    settings.iNumCars = n;
    settings.iNumLaps = 0;
    if (!race->Start(CSampleRace::kOvalTrack, settings, nullptr)) {
        std::fprintf(stderr, "race_step: the oval in %s cannot be raced\n", RR_DISC_DIR);
        std::exit(1);
    }
    for (int s = 0; s < 600; ++s) race->Frame();
    return race;
}

// The bare step: the vehicle manager and the camera, without the race around them.
void BareStep(CSampleRace& race) {
    CQW_BaseVehicleManager& vm = *race.GetRace()->GetBaseVehicleMng();
    vm.ProcessInput(false);
    for (int s = 0; s < 2; ++s) vm.Update(CAbsRace::s_fStepTime);
    float dt = CAbsRace::s_fFrameTime;
    vm.PostPhysicsUpdate(dt);
    race.GetCameraMng()->Move(CAbsRace::s_fFrameTime, true, false);
}

void BM_RaceFrame(benchmark::State& state) {
    CSampleRace* race = MakeRace(static_cast<int>(state.range(0)));
    for (auto _ : state) race->Frame();
    benchmark::DoNotOptimize(race->GetRace()->GetRaceTime());
    delete race;
}
BENCHMARK(BM_RaceFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The race's frame of 8 cars, the bare step of 8 cars and the frame of 1 car as shares of
// a frame, timed in turn, and their ratios.
void BM_RaceStepFrameShare(benchmark::State& state) {
    CSampleRace* one = MakeRace(1);
    CSampleRace* eight = MakeRace(8);
    CSampleRace* bare = MakeRace(8);
    double shareOne = 0.0;
    double shareEight = 0.0;
    double shareBare = 0.0;
    for (auto _ : state) {
        shareOne = BenchTiming::Seconds([&] { one->Frame(); }, 1200) / kFrame;
        shareEight = BenchTiming::Seconds([&] { eight->Frame(); }, 600) / kFrame;
        shareBare = BenchTiming::Seconds([&] { BareStep(*bare); }, 600) / kFrame;
    }
    state.counters["cars1_frame_share_%"] = 100.0 * shareOne;
    state.counters["cars8_frame_share_%"] = 100.0 * shareEight;
    state.counters["cars8_bare_step_share_%"] = 100.0 * shareBare;
    state.counters["ratio_frame_to_bare_step"] = shareEight / shareBare;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
    std::printf("race frame: 8 cars %.3f %% of a frame, their bare step %.3f %% (ratio %.2f), 1 car %.3f %% "
                "(ratio 8 to 1 %.2f)\n",
                100.0 * shareEight, 100.0 * shareBare, shareEight / shareBare, 100.0 * shareOne, shareEight / shareOne);
    delete one;
    delete eight;
    delete bare;
}
BENCHMARK(BM_RaceStepFrameShare)->Iterations(3)->Unit(benchmark::kMillisecond);

// The whole race of four cars until its results are out: race time over the wall time of
// its frames, and the set-up's wall time.
void BM_WholeRace(benchmark::State& state) {
    OpenDisc();
    double factor = 0.0;
    double setup = 0.0;
    double raceTime = 0.0;
    for (auto _ : state) {
        Host::SetRetraceCount(0);
        const auto start = std::chrono::steady_clock::now();
        CSampleRace race;
        CSampleRace::SSettings settings;
        settings.iNumLaps = kLaps;
        if (!race.Start(CSampleRace::kOvalTrack, settings, nullptr)) std::exit(1);
        const auto loaded = std::chrono::steady_clock::now();
        while (race.GetRace()->IsResultsPending() && race.GetRace()->GetRaceTime() < 240.0f) race.Frame();
        const auto end = std::chrono::steady_clock::now();
        setup = std::chrono::duration<double>(loaded - start).count();
        raceTime = race.GetRace()->GetRaceTime();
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
