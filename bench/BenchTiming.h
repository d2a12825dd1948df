// Wall-clock timing for the benchmarks' side-by-side ratios, where two ways of doing the
// same work are timed in turn within one run.
#pragma once
#include <chrono>

namespace BenchTiming {

// Seconds per call of f, averaged over runs calls.
template <class F>
double Seconds(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

}  // namespace BenchTiming
