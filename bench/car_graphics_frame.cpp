// The car graphics' frame in the game's quick race on the sample disc's oval, headless
// (bench/BenchGame.h), every car counted in view as in a split screen: the graphics manager's Update (the ghost's fade,
// every car placed and measured, the cars ordered and given their level of detail, lights,
// ground light and shadow, the glows) and its PostPhysicsUpdate after each of the step's
// two halves, for a race of 8 cars (the player's under the autopilot, the others computer
// cars) beside a race of 1, as shares of a 16.7 ms frame, with the ratio; and how many
// calls the engine allocator takes over 600 race frames (0 expected). One game at a time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "bench/BenchGame.h"
#include "bench/BenchTiming.h"
#include "tests/Core/RecordingAllocator.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCountedFrames = 600;

// The game running a race of that many cars, 10 s past the release (the game before it
// ended first).
CRace& RaceOf(int cars) { return BenchGame::RunningRace(cars); }

// The graphics' share of one frame: the manager's frame and its two post-physics updates.
void GraphicsFrame(CQW_GraphicsManager& graphics) {
    graphics.PostPhysicsUpdate(CAbsRace::s_fStepTime);
    graphics.PostPhysicsUpdate(CAbsRace::s_fStepTime);
    graphics.Update(CAbsRace::s_fFrameTime);
}

CQW_GraphicsManager& Graphics(CRace& race) { return *race.GetBaseVehicleMng()->GetGraphicsManager(); }

void BM_CarGraphicsFrame(benchmark::State& state) {
    CQW_GraphicsManager& graphics = Graphics(RaceOf(static_cast<int>(state.range(0))));
    for (auto _ : state) GraphicsFrame(graphics);
}
BENCHMARK(BM_CarGraphicsFrame)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

void BM_CarGraphicsFrameShare(benchmark::State& state) {
    // Every car counts as in view, as in a split screen, so that the lights, the ground's
    // light and the shadows of the cars behind the player's camera are timed too.
    CQW_GraphicsComponent::s_bMulti = true;
    double shareOne = 0.0;
    double shareEight = 0.0;
    size_t calls = 0;
    int models = 0, inView = 0;
    for (auto _ : state) {
        CRace& eight = RaceOf(8);
        shareEight = BenchTiming::Seconds([&] { GraphicsFrame(Graphics(eight)); }, 1000) / kFrame;
        // The race's own frames, which run the graphics too, allocate nothing either.
        {
            CoreTest::RecordingAllocator engine;
            for (int f = 0; f < kCountedFrames; ++f) eight.Frame(CAbsRace::s_fFrameTime);
            for (const auto op : {CoreTest::AllocatorCall::kAlloc, CoreTest::AllocatorCall::kCalloc,
                                  CoreTest::AllocatorCall::kRealloc, CoreTest::AllocatorCall::kMemAlign,
                                  CoreTest::AllocatorCall::kMemAlignRealloc})
                calls += engine.Calls(op).size();
        }
        // What the frame had to do: the cars with their models, and those the camera saw.
        CQW_BaseVehicleManager& vm = *eight.GetBaseVehicleMng();
        for (int i = 0; i < vm.GetNumTotalVehicles(); ++i) {
            const CQW_GraphicsComponent* car = vm.GetVehicle(i)->GetGraphicsComponent();
            models += car && car->GetModel() ? 1 : 0;
            inView += car && car->IsInView() ? 1 : 0;
        }
        CRace& one = RaceOf(1);
        shareOne = BenchTiming::Seconds([&] { GraphicsFrame(Graphics(one)); }, 3000) / kFrame;
    }
    CQW_GraphicsComponent::s_bMulti = false;
    state.counters["cars_with_models"] = models;
    state.counters["cars_in_view"] = inView;
    state.counters["cars1_frame_share_%"] = 100.0 * shareOne;
    state.counters["cars8_frame_share_%"] = 100.0 * shareEight;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
    state.counters["engine_allocations_600_frames"] = static_cast<double>(calls);
    std::printf("car graphics: 8 cars %.3f %% of a frame, 1 car %.3f %% (ratio 8 to 1 %.2f); %zu engine "
                "allocations over %d race frames of 8 cars; %d cars with models, %d in view\n",
                100.0 * shareEight, 100.0 * shareOne, shareEight / shareOne, calls, kCountedFrames, models, inView);
}
BENCHMARK(BM_CarGraphicsFrameShare)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
