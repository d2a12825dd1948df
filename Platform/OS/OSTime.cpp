#include <chrono>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSThreadControl.h"

OSTick OSGetTick() { return static_cast<OSTick>(Host::ClockTicks()); }

OSTime OSGetTime() { return static_cast<OSTime>(Host::ClockTicks()); }

// A cancellation point: a cancelled thread ends here, also in the middle of its sleep.
// On the lockstep clock a thread other than the one that moves it sleeps in lockstep
// time, so that it wakes at the same retrace on every run; the driver (and every thread
// on the real clock) sleeps in real time.
void OSSleepTicks(OSTime ticks) {
    OSHostTestCancel();
    if (ticks <= 0) {
        std::this_thread::yield();
        return;
    }
    // ticks -> nanoseconds: ticks * 4000 / 243
    long long ns = static_cast<long long>(ticks) / 243 * 4000 + (static_cast<long long>(ticks) % 243) * 4000 / 243;
    if (Host::LockstepSchedule::Follows()) {
        Host::LockstepSchedule::Sleep(static_cast<uint64_t>(ticks), std::chrono::nanoseconds(ns),
                                      &OSHostIsCancelRequested);
    } else {
        Host::LockstepSchedule::Blocking blocking;
        OSHostSleepUntilCancelled(std::chrono::nanoseconds(ns));
    }
    OSHostTestCancel();
}

void OSSleepMilliseconds(u32 ms) { OSSleepTicks(OSMillisecondsToTicks(static_cast<OSTime>(ms))); }
