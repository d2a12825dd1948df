#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"
#include "Platform/OS/OSCalendar.h"
#include "tests/Support/SettingsScope.h"

TEST(OSTime, LockstepTicksFollowTheRetraceCount) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    Host::SetRetraceCount(10);
    const OSTime at10 = OSGetTime();
    Host::StepRetrace();
    // One retrace is exactly a sixtieth of a second of ticks.
    EXPECT_EQ(OSGetTime() - at10, static_cast<OSTime>(OS_TIMER_CLOCK / 60));
    EXPECT_EQ(OSGetTick(), static_cast<OSTick>(11 * (OS_TIMER_CLOCK / 60)));
}

// The calendar: on the lockstep clock runs start on a fixed date, so that what they stamp
// (a save's date) is the same on every run; on the real clock it is the host's date, not
// the console's origin of 2000-01-01.
TEST(OSTime, CalendarStartsAtAFixedDateInLockstepAndAtTheHostsDateInRealTime) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    Host::SetRetraceCount(0);
    OSCalendarTime td{};
    OSTicksToCalendarTime(OSGetTime(), &td);
    EXPECT_EQ(td.year, 2009);
    EXPECT_EQ(td.mon, 5);
    EXPECT_EQ(td.mday, 1);
    EXPECT_EQ(td.hour, 12);
    EXPECT_EQ(td.min, 0);
    EXPECT_EQ(td.sec, 0);
    Host::SetRetraceCount(60 * 90);
    OSTicksToCalendarTime(OSGetTime(), &td);
    EXPECT_EQ(td.hour * 60 + td.min, 12 * 60 + 1);
    EXPECT_EQ(td.sec, 30);

    settings->clock = Host::ClockMode::RealTime;
    // Seconds since 2000-01-01 00:00 UTC by the host's clock.
    const long long hostSeconds = static_cast<long long>(std::time(nullptr)) - 946684800LL;
    EXPECT_LE(std::llabs(static_cast<long long>(OSGetTime() / OS_TIMER_CLOCK) - hostSeconds), 5);
}

TEST(OSTime, RealTimeTicksAdvanceWithSleep) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::RealTime;
    OSTime before = OSGetTime();
    OSSleepTicks(OSMillisecondsToTicks(20));
    OSTime elapsed = OSGetTime() - before;
    EXPECT_GE(elapsed, static_cast<OSTime>(OSMillisecondsToTicks(20)));
    EXPECT_LT(elapsed, static_cast<OSTime>(OSMillisecondsToTicks(2000)));
}

TEST(OSPanicDeathTest, EndsTheProcessWithThePanicCode) {
    EXPECT_EXIT(OSPanic("file.c", 12, "no %s", "heap"), testing::ExitedWithCode(Host::kExitPanic),
                "panic at file.c:12: no heap");
}
