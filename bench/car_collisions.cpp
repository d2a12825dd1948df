// The obstacle manager's step for 8 cars on a track map of 10 000 triangles (PreCompute
// and ManageVehiclesCollisions: the body sweeps, car against car, the wheels and the
// ground check) beside the same cars' dynamics step (the pre-step and one physics
// sub-step), in one run, and their ratio.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "GameLib/Race/CAbsRace.h"
#include "bench/BenchTiming.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

namespace {

using NOX::GVector3;

constexpr int kCars = 8;

// A 200 x 400 m plain of 50 x 100 quads, walled all round; the cars in two rows of four,
// close enough that neighbours' spheres meet, driving up the map.
struct Race {
    ObstacleTest::Track track;
    Race() {
        CQW_PhysicsComponent::m_bInitialized = true;  // no globals file to read
        CAbsRace::SetFrameRate(60);
        CAdjMapWriter writer;
        CAdjMapGenerator::SGrid grid;
        grid.x0 = -100.0f;
        grid.x1 = 100.0f;
        grid.z0 = -200.0f;
        grid.z1 = 200.0f;
        grid.cellsX = 50;
        grid.cellsZ = 100;
        grid.borderMinX = grid.borderMaxX = grid.borderMinZ = grid.borderMaxZ = "WALL";
        if (!CAdjMapGenerator::AddGrid(writer, grid) || writer.GetCount() != 10000 || !track.LoadMap(writer)) {
            std::abort();
        }
        track.MakeCars(kCars, nullptr);
        track.MakeManager();
        for (int i = 0; i < kCars; ++i) {
            track.Place(i, -6.0f + 4.0f * static_cast<float>(i % 4), -150.0f + 5.0f * static_cast<float>(i / 4),
                        GVector3::UNIT_Z, 20.0f);
            track.Car(i).SetPedal(CVehicle::eControl_Accelerator, 40);
        }
        for (int s = 0; s < 60; ++s) track.Step();
    }
    void Dynamics() {
        for (int i = 0; i < kCars; ++i) {
            CQW_PhysicsComponent& car = track.Car(i);
            car.PreManage(g_fFrameTime, false);
            car.SetStepTime(car.m_fSubStep);
            car.Frame(car.m_fSubStep, true);
            car.UpdatePosition();
            car.SetStepTime(g_fFrameTime);
        }
    }
    void Collisions() {
        track.manager->PreCompute();
        track.manager->ManageVehiclesCollisions(0.0f);
    }
};

void BM_CarCollisionsBesideDynamics(benchmark::State& state) {
    Race race;
    double collisions = 0.0;
    double dynamics = 0.0;
    for (auto _ : state) {
        // The cars keep driving between the timings, so both see the same states.
        dynamics = BenchTiming::Seconds([&] { race.Dynamics(); }, 200);
        collisions = BenchTiming::Seconds([&] { race.Collisions(); }, 200);
    }
    state.counters["collisions_us"] = 1e6 * collisions;
    state.counters["dynamics_us"] = 1e6 * dynamics;
    state.counters["ratio_collisions_to_dynamics"] = collisions / dynamics;
    benchmark::DoNotOptimize(race.track.Car(0).m_vPosition);
}
BENCHMARK(BM_CarCollisionsBesideDynamics)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
