// Timing for the benchmarks' side-by-side ratios, where two ways of doing the same work are
// timed in turn within one run: wall-clock, or the main thread's processor time.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>

namespace BenchTiming {

// Seconds per call of f, averaged over runs calls.
template <class F>
double Seconds(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Seconds of the calling thread's processor time per call of f, averaged over runs calls.
template <class F>
double ThreadSeconds(F f, int runs) {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < runs; ++i) f();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9) / runs;
}

// Seconds of the whole process's processor time (every thread's) per call of f, averaged
// over runs calls: the work of a frame whatever else the machine runs.
template <class F>
double ProcessSeconds(F f, int runs) {
    timespec a{}, b{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &a);
    for (int i = 0; i < runs; ++i) f();
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &b);
    return ((b.tv_sec - a.tv_sec) + (b.tv_nsec - a.tv_nsec) * 1e-9) / runs;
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

// Runs frame once per iteration and reports the frames it makes a second.
template <class F>
void Frames(benchmark::State& state, F frame) {
    for (auto _ : state) frame();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace BenchTiming
