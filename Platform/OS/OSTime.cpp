#include <chrono>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/OS/OS.h"

OSTick OSGetTick() { return static_cast<OSTick>(Host::ClockTicks()); }

OSTime OSGetTime() { return static_cast<OSTime>(Host::ClockTicks()); }

void OSSleepTicks(OSTime ticks) {
    if (ticks <= 0) {
        std::this_thread::yield();
        return;
    }
    // ticks -> nanoseconds: ticks * 4000 / 243
    long long ns = static_cast<long long>(ticks) / 243 * 4000 + (static_cast<long long>(ticks) % 243) * 4000 / 243;
    std::this_thread::sleep_for(std::chrono::nanoseconds(ns));
}

void OSSleepMilliseconds(u32 ms) { OSSleepTicks(OSMillisecondsToTicks(static_cast<OSTime>(ms))); }
