// The time base behind the OS tick counter.
// Real time: a monotonic clock. Lockstep: time follows the retrace count, one
// sixtieth of a second per retrace, so every run is reproducible frame for frame.
#pragma once
#include <cstdint>

namespace Host {

constexpr uint64_t kBusClock = 243000000;        // console bus clock, Hz
constexpr uint64_t kTimerClock = kBusClock / 4;  // OS tick rate
constexpr uint64_t kTicksPerRetrace = kTimerClock / 60;

// Ticks since the program's time base started.
uint64_t ClockTicks();
// Retraces counted so far (lockstep time advances only here).
uint64_t RetraceCount();
// Counts one retrace; returns the new count.
uint64_t StepRetrace();
// Sets the retrace count (tests).
void SetRetraceCount(uint64_t n);

}  // namespace Host
