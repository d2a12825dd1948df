// Evaluating a 1000-key animation track: at steadily rising times (the cached key index
// makes each search a step or two) and at random times (each search walks from where the
// last one ended), for the quaternion linear kind and the Euler Hermite kind, and the
// ratio random / rising of each, measured in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

#include "tests/Engine/Support/AnimTrackTestSupport.h"

using namespace AnimTest;

namespace {

constexpr int kKeys = 1000;
constexpr int kEvaluations = 4096;

NOX::IAnimTrack* MakeQuaternionTrack() {
    auto* track = New<NOX::CQuaternionLinearAnimTrack>();
    for (int k = 0; k < kKeys; ++k) {
        const float f = static_cast<float>(k);
        if (!track->AddKeyFrame(QuatLinearKey(0.1f * f, Turn(GVector3(1, 2, 3), 0.01f * f), GVector3(f, -f, 0.5f * f)))) {
            std::abort();
        }
    }
    return track;
}

NOX::IAnimTrack* MakeHermiteTrack() {
    auto* track = New<NOX::CEulerHermiteC1AnimTrack>();
    for (int k = 0; k < kKeys; ++k) {
        const float f = static_cast<float>(k);
        if (!track->AddKeyFrame(HermiteKey(0.1f * f, GVector3(0.001f * f, 0.002f * f, -0.001f * f), GVector3(0.01f, 0, 0),
                                           GVector3(f, 0, -f), GVector3(1, 1, 1)))) {
            std::abort();
        }
    }
    return track;
}

// Times across the track: rising in small steps, or the same times shuffled.
std::vector<float> Times(bool random) {
    std::vector<float> times(kEvaluations);
    const float end = 0.1f * static_cast<float>(kKeys - 1);
    for (int i = 0; i < kEvaluations; ++i) times[i] = end * static_cast<float>(i) / static_cast<float>(kEvaluations);
    if (random) std::shuffle(times.begin(), times.end(), std::mt19937(42));
    return times;
}

void Run(const NOX::IAnimTrack* track, const std::vector<float>& times) {
    NOX::SAnimSRT sample = NOX::SAnimSRT::Identity();
    for (float t : times) {
        track->CalculateAnimSRT(sample, t);
        benchmark::DoNotOptimize(sample);
    }
}

void Evaluate(benchmark::State& state, NOX::IAnimTrack* (*make)(), bool random) {
    NOX::IAnimTrack* track = make();
    const std::vector<float> times = Times(random);
    for (auto _ : state) Run(track, times);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEvaluations);
    NOX::Release(track);
}

void BM_QuaternionRising(benchmark::State& state) { Evaluate(state, &MakeQuaternionTrack, false); }
void BM_QuaternionRandom(benchmark::State& state) { Evaluate(state, &MakeQuaternionTrack, true); }
void BM_HermiteRising(benchmark::State& state) { Evaluate(state, &MakeHermiteTrack, false); }
void BM_HermiteRandom(benchmark::State& state) { Evaluate(state, &MakeHermiteTrack, true); }
BENCHMARK(BM_QuaternionRising)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_QuaternionRandom)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HermiteRising)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HermiteRandom)->Unit(benchmark::kMicrosecond);

double Seconds(const NOX::IAnimTrack* track, const std::vector<float>& times, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) Run(track, times);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// How many rising evaluations one random evaluation costs.
void Ratio(benchmark::State& state, NOX::IAnimTrack* (*make)()) {
    NOX::IAnimTrack* track = make();
    const std::vector<float> rising = Times(false);
    const std::vector<float> random = Times(true);
    double ratio = 0;
    for (auto _ : state) ratio = Seconds(track, random, 20) / Seconds(track, rising, 20);
    state.counters["ratio"] = ratio;
    NOX::Release(track);
}

void BM_QuaternionRandomOverRising(benchmark::State& state) { Ratio(state, &MakeQuaternionTrack); }
void BM_HermiteRandomOverRising(benchmark::State& state) { Ratio(state, &MakeHermiteTrack); }
BENCHMARK(BM_QuaternionRandomOverRising)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HermiteRandomOverRising)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
