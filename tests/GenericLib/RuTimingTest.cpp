#include <gtest/gtest.h>

#include "GenericLib/RuTiming.h"
#include "Platform/OS/OS.h"

TEST(RuTiming, QuarterBusClockIsOneSecond) {
    EXPECT_EQ(RuTicksToSeconds(OS_BUS_CLOCK / 4), 1.0f);
    EXPECT_EQ(RuTicksToSeconds(0), 0.0f);
    EXPECT_FLOAT_EQ(RuTicksToSeconds(OS_BUS_CLOCK / 8), 0.5f);
}

TEST(RuTiming, TicksFollowTheOsCounter) {
    // The counter is 32 bits wide: the upper half of the 64-bit value is always 0.
    EXPECT_LE(RuGetTicks(), 0xFFFFFFFFull);
    EXPECT_LE(RuGetTime(), 0xFFFFFFFFull);
    RuInitTiming();
    EXPECT_TRUE(g_bInitialized);
}
