// Timing for the benchmarks' side-by-side ratios, where two ways of doing the same work are
// timed in turn within one run: wall-clock, or the main thread's processor time.
#pragma once
#include <chrono>
#include <ctime>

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

}  // namespace BenchTiming
