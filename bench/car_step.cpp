// The cars' dynamics on flat ground: one game step of 1/60 s (two steps of 1/120 s, each
// the pre-step and one physics sub-step, as the race runs them) for 1 and for 8 cars at
// full throttle, and what share of a 16.7 ms frame that step takes.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench/BenchTiming.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/GameLib/Rigs/CarRig.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// A car of the built-in property records with dampers, placed side by side with the others.
std::unique_ptr<CQW_PhysicsComponent> MakeCar(int k, const CarTest::Ground& ground) {
    CQW_PhysicsComponent::m_bInitialized = true;  // no globals file to read
    auto car = std::make_unique<CQW_PhysicsComponent>();
    CarTest::MountWheels(*car);
    SVehicleProperties vehicle;
    SWheelProperties wheels;
    SEngineProperties engine;
    SetDefaultVehicleProperties(&vehicle);
    SetDefaultWheelProperties(&wheels);
    SetDefaultEngineProperties(&engine);
    vehicle.fCGHeight = CarTest::kCGHeight;
    wheels.fCompressionMaxForce = 10000.0f;
    wheels.fReboundMaxForce = 10000.0f;
    wheels.fRadius = CarTest::kWheelRadius;
    if (car->ApplyProperties(&vehicle, &wheels, &wheels, &engine, nullptr) != 1) std::abort();
    car->InitPosition(NOX::GVector3(5.0f * static_cast<float>(k), 0.0f, 0.0f), NOX::GVector3::UNIT_Z,
                      NOX::GVector3::UNIT_Y, CarTest::RestHeight());
    ground.Contact(*car);
    car->SetPedal(CVehicle::eControl_Accelerator, CVehicle::kPedalMax);
    car->SetSteer(0.02f);
    return car;
}

struct Race {
    CarTest::Ground ground;
    std::vector<std::unique_ptr<CQW_PhysicsComponent>> cars;
    explicit Race(int n) {
        CAbsRace::SetFrameRate(60);
        for (int k = 0; k < n; ++k) cars.push_back(MakeCar(k, ground));
        // Off the line and through the first gears before anything is timed.
        for (int s = 0; s < 240; ++s) Step();
    }
    // One game step: two race steps of 1/120 s.
    void Step() {
        for (int half = 0; half < 2; ++half) {
            for (auto& car : cars) CarTest::Step(*car, ground);
        }
    }
};

void BM_CarStep(benchmark::State& state) {
    Race race(static_cast<int>(state.range(0)));
    for (auto _ : state) race.Step();
    benchmark::DoNotOptimize(race.cars[0]->m_vPosition);
}
BENCHMARK(BM_CarStep)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The share of a frame the cars' step takes, 1 car and 8 side by side, and their ratio.
void BM_CarStepFrameShare(benchmark::State& state) {
    Race one(1);
    Race eight(8);
    double shareOne = 0.0;
    double shareEight = 0.0;
    for (auto _ : state) {
        shareOne = BenchTiming::Seconds([&] { one.Step(); }, 2000) / kFrame;
        shareEight = BenchTiming::Seconds([&] { eight.Step(); }, 500) / kFrame;
    }
    state.counters["percent_of_frame_1_car"] = 100.0 * shareOne;
    state.counters["percent_of_frame_8_cars"] = 100.0 * shareEight;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
}
BENCHMARK(BM_CarStepFrameShare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
