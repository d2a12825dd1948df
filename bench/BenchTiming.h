// Wall-clock timing for the benchmarks' side-by-side ratios, where two ways of doing the
// same work are timed in turn within one run.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace BenchTiming {

// Seconds per call of f, averaged over runs calls.
template <class F>
double Seconds(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Times a and b in turn (runs calls each) in every iteration of state, and reports the
// microseconds of each as "<aName>_us" and "<bName>_us" and a / b as ratioName. Each
// function answers an int, kept in a sink so that the work is not dropped.
template <class A, class B>
void SideBySide(benchmark::State& state, const std::string& aName, A a, const std::string& bName, B b,
                const std::string& ratioName, int runs = 500) {
    double ratio = 0.0;
    for (auto _ : state) {
        volatile int sink = 0;
        const double ta = Seconds([&] { sink = sink + a(); }, runs);
        const double tb = Seconds([&] { sink = sink + b(); }, runs);
        ratio = ta / std::max(tb, 1e-9);
        state.counters[aName + "_us"] = ta * 1e6;
        state.counters[bName + "_us"] = tb * 1e6;
    }
    state.counters[ratioName] = ratio;
}

}  // namespace BenchTiming
