// Wall-clock timing for the benchmarks' side-by-side ratios, where two ways of doing the
// same work are timed in turn within one run.
#pragma once
#include <benchmark/benchmark.h>

#include <chrono>

namespace BenchTiming {

// Seconds per call of f, averaged over runs calls.
template <class F>
double Seconds(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Runs frame once per iteration and reports the frames it makes a second.
template <class F>
void Frames(benchmark::State& state, F frame) {
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace BenchTiming
