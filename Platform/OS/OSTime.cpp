#include <chrono>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Host/LockstepSchedule.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSThreadControl.h"

OSTick OSGetTick() { return static_cast<OSTick>(Host::ClockTicks()); }

namespace {

// The console's calendar counts from 2000-01-01 00:00 (OSTicksToCalendarTime); the Unix
// epoch is this many seconds before it.
constexpr long long kSecondsFrom1970To2000 = 946684800;
// On the lockstep clock the calendar starts at 2009-06-01 12:00 (3439 days and 12 hours
// after 2000-01-01), so that two runs stamp their saves with the same bytes.
constexpr long long kLockstepSecondsFrom2000 = 3439LL * 86400 + 12 * 3600;

// The calendar time, in ticks, at which the time base's count was 0: the host's date
// as the program first asks for the time, less the ticks counted by then.
OSTime RealTimeOrigin() {
    static const OSTime origin = [] {
        const long long ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::system_clock::now().time_since_epoch())
                                 .count() -
                             kSecondsFrom1970To2000 * 1000000000LL;
        const OSTime ticks = static_cast<OSTime>(ns / 1000000000LL) * OS_TIMER_CLOCK +
                             static_cast<OSTime>(ns % 1000000000LL) * (OS_TIMER_CLOCK / 1000) / 1000000;
        return ticks - static_cast<OSTime>(Host::ClockTicks());
    }();
    return origin;
}

}  // namespace

// The time of day as the console keeps it: ticks since 2000-01-01 00:00 (the time base's
// ticks counted from the host's date, or on the lockstep clock from a fixed one).
OSTime OSGetTime() {
    const OSTime origin = Host::GetSettings().clock == Host::ClockMode::Lockstep
                              ? static_cast<OSTime>(kLockstepSecondsFrom2000 * OS_TIMER_CLOCK)
                              : RealTimeOrigin();
    return origin + static_cast<OSTime>(Host::ClockTicks());
}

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
