#include <gtest/gtest.h>

#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"
#include "tests/Support/SettingsScope.h"

TEST(OSTime, LockstepTicksFollowTheRetraceCount) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    Host::SetRetraceCount(10);
    EXPECT_EQ(OSGetTime(), static_cast<OSTime>(10 * (OS_TIMER_CLOCK / 60)));
    Host::StepRetrace();
    EXPECT_EQ(OSGetTime(), static_cast<OSTime>(11 * (OS_TIMER_CLOCK / 60)));
    // One retrace is exactly a sixtieth of a second of ticks.
    EXPECT_EQ(OSTicksToMilliseconds(OSGetTime()), 11000u / 60u);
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
