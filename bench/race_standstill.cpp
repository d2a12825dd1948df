// Computer cars that stand still: eight-car quick races on the sample disc's oval
// (bench/BenchGame.h, headless, the player's car under the autopilot), each from its own
// seed (the drawn grid and the race's AI seed), run to their results on the race's own
// frames. For every race it prints the longest time any car stood below 1 m/s between its
// first getting going and its finish, and how many cars finished; the target is at most
// 4 s and every car finishing. Run by hand (it takes minutes), outside `make bench`:
//   RR_STANDSTILL_RACES=20 RR_STANDSTILL_FIRST=0 build/bench/bench/race_standstill
// RR_STANDSTILL_FIRST and RR_STANDSTILL_RACES pick the seeds, so that several processes can
// share the table; RR_STANDSTILL_LAPS sets the laps (3).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "bench/BenchGame.h"

namespace {

constexpr int kCars = 8;
constexpr float kStandSpeed = 1.0f;
constexpr float kRaceLimit = 480.0f;  // race seconds before a race counts as never ending

int EnvInt(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::atoi(v) : fallback;
}

struct SCarWatch {
    bool going = false;     // it has driven faster than kStandSpeed since the release
    float standing = 0.0f;  // seconds of the current stand-still
    float worst = 0.0f;
    float worstAt = 0.0f;  // race time at the end of the worst stand-still
    NOX::GVector3 worstWhere = NOX::GVector3(0.0f, 0.0f, 0.0f);  // where the car stood then
    int worstState = -1;       // its driver's state then
};

struct SRaceResult {
    float worst = 0.0f;
    int worstCar = -1;
    float worstAt = 0.0f;
    int finished = 0;
    float raceTime = 0.0f;
    NOX::GVector3 where = NOX::GVector3(0.0f, 0.0f, 0.0f);
    int state = -1;
};

SRaceResult RunRace(int32_t seed) {
    BenchGame::SOptions options;
    options.cars = kCars;
    options.laps = EnvInt("RR_STANDSTILL_LAPS", 3);
    options.seed = seed;
    BenchGame game(options);
    CRace& race = game.Race();
    CQW_BaseVehicleManager& vm = *race.GetBaseVehicleMng();
    std::vector<SCarWatch> watch(static_cast<size_t>(vm.GetNumVehicles()));
    const float dt = CAbsRace::s_fFrameTime;
    // The results come out once the player's car is home; the race runs on after them until
    // every car has crossed the line itself (or the limit).
    auto allHome = [&vm] {
        for (int i = 0; i < vm.GetNumVehicles(); ++i) {
            CQW_BaseVehicle* v = vm.GetVehicle(i);
            CQW_PhysicsComponent* car = v ? v->GetPhysicsComponent() : nullptr;
            if (car && !car->CheckFlags(CQW_PlayComponent::kVehFinished)) return false;
        }
        return true;
    };
    while ((race.IsResultsPending() || !allHome()) && race.GetRaceTime() < kRaceLimit) {
        race.Frame(dt);
        for (int i = 0; i < vm.GetNumVehicles(); ++i) {
            CQW_BaseVehicle* v = vm.GetVehicle(i);
            CQW_PhysicsComponent* car = v ? v->GetPhysicsComponent() : nullptr;
            if (!car) continue;
            SCarWatch& w = watch[static_cast<size_t>(i)];
            const float speed = std::fabs(car->GetSpeed());
            if (car->CheckFlags(CQW_PlayComponent::kVehFinished)) {
                w.standing = 0.0f;
                continue;
            }
            if (speed >= kStandSpeed) {
                w.going = true;
                w.standing = 0.0f;
            } else if (w.going) {
                w.standing += dt;
                if (std::getenv("RR_STANDSTILL_TRACE") && w.standing > 4.0f && race.GetFrameCount() % 30 == 0) {
                    CQW_AIComponent* ai = v->GetAIComponent();
                    std::printf("  car %d t %.1f state %d speed %.2f thr %d brk %d hb %d gear %d steer %.2f c0 %d c1 %d "
                                "pos (%.1f %.1f %.1f) head (%.2f %.2f) wrong %d\n",
                                i, race.GetRaceTime(), ai ? ai->GetCurrentState() : -1, car->GetSpeed(),
                                car->GetPedal(CVehicle::eControl_Accelerator), car->GetPedal(CVehicle::eControl_Brake),
                                car->GetPedal(CVehicle::eControl_HandBrake), car->m_oEngine.m_cGear, car->m_oState.fSteer,
                                ai ? ai->GetCounterAI(0) : -1, ai ? ai->GetCounterAI(1) : -1, car->m_vPosition.x,
                                car->m_vPosition.y, car->m_vPosition.z, car->m_aAxis[2].x, car->m_aAxis[2].z,
                                ai ? ai->GetWrongWay() : -1);
                }
                if (w.standing > w.worst) {
                    w.worst = w.standing;
                    w.worstAt = race.GetRaceTime();
                    w.worstWhere = car->m_vPosition;
                    w.worstState = v->GetAIComponent() ? v->GetAIComponent()->GetCurrentState() : -1;
                }
            }
        }
    }
    SRaceResult result;
    result.raceTime = race.GetRaceTime();
    for (int i = 0; i < vm.GetNumVehicles(); ++i) {
        CQW_BaseVehicle* v = vm.GetVehicle(i);
        CQW_PhysicsComponent* car = v ? v->GetPhysicsComponent() : nullptr;
        if (car && car->CheckFlags(CQW_PlayComponent::kVehFinished)) ++result.finished;
        const SCarWatch& w = watch[static_cast<size_t>(i)];
        if (w.worst > result.worst) {
            result.worst = w.worst;
            result.worstCar = i;
            result.worstAt = w.worstAt;
            result.where = w.worstWhere;
            result.state = w.worstState;
        }
    }
    return result;
}

void BM_RaceStandStill(benchmark::State& state) {
    const int first = EnvInt("RR_STANDSTILL_FIRST", 0);
    const int races = EnvInt("RR_STANDSTILL_RACES", 20);
    float worst = 0.0f;
    int unfinished = 0;
    BenchGame::EndRunning();
    for (auto _ : state) {
        for (int r = first; r < first + races; ++r) {
            const SRaceResult res = RunRace(1 + 7919 * r);
            std::printf("race %2d: worst stand-still %.2f s (car %d, until %.1f s at (%.0f, %.0f), state %d), %d of %d "
                        "cars finished, %.1f s\n",
                        r, res.worst, res.worstCar, res.worstAt, res.where.x, res.where.z, res.state, res.finished, kCars,
                        res.raceTime);
            std::fflush(stdout);
            worst = std::max(worst, res.worst);
            unfinished += kCars - res.finished;
        }
    }
    state.counters["worst_standstill_s"] = worst;
    state.counters["cars_unfinished"] = unfinished;
    std::printf("worst stand-still %.2f s (target at most 4), %d cars unfinished\n", worst, unfinished);
}
BENCHMARK(BM_RaceStandStill)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
