/*
 * Derives ticks either from an atomic retrace counter, in lockstep, or from a steady clock
 * measured against an origin fixed on first use.
 */
#include "Platform/Host/Clock.h"

#include <atomic>
#include <chrono>

#include "Platform/Host/Settings.h"

namespace Host {
namespace {
std::atomic<uint64_t> g_retraces{0};

std::chrono::steady_clock::time_point Origin() {
    static const auto origin = std::chrono::steady_clock::now();
    return origin;
}
}  // namespace

uint64_t ClockTicks() {
    if (GetSettings().clock == ClockMode::Lockstep) return g_retraces.load() * kTicksPerRetrace;
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - Origin()).count();
    // ticks = ns * 60.75e6 / 1e9 = ns * 243 / 4000
    return static_cast<uint64_t>(ns) / 4000 * 243 + (static_cast<uint64_t>(ns) % 4000) * 243 / 4000;
}

uint64_t RetraceCount() { return g_retraces.load(); }
uint64_t StepRetrace() { return ++g_retraces; }
void SetRetraceCount(uint64_t n) { g_retraces = n; }

}  // namespace Host
