// The time base's ticks as a calendar date from 2000-01-01 00:00: leap days, the
// weekday, the century rule, and a time before the epoch.
#include <gtest/gtest.h>

#include "Platform/OS/OSCalendar.h"

// Months and days of the year count from 0, weekdays from Sunday as 0. For 762589815: 8826 days
// and 23415 s; 8766 days reach 2024, leaving day 60, 1 March, at 06:30:15.
TEST(OSCalendar, TicksBecomeTheDateAndTimeOfDay) {
    const struct {
        long long seconds;
        int year, mon, mday, hour, min, sec, wday, yday;
    } cases[] = {
        {0, 2000, 0, 1, 0, 0, 0, 6, 0},
        {5183998, 2000, 1, 29, 23, 59, 58, 2, 59},
        {31665600, 2001, 0, 1, 12, 0, 0, 1, 0},
        {762589815, 2024, 2, 1, 6, 30, 15, 5, 60},
        {3160857600LL, 2100, 2, 1, 0, 0, 0, 1, 59},
        {-1, 1999, 11, 31, 23, 59, 59, 5, 364},
    };
    for (const auto& c : cases) {
        OSCalendarTime t;
        // The extra 250 ms tests rounding before the epoch: -1 s becomes -0.75 s, which must round
        // down to 23:59:59 and 250 ms, not towards zero.
        OSTicksToCalendarTime(OSSecondsToTicks(static_cast<OSTime>(c.seconds)) + OSMillisecondsToTicks(250LL), &t);
        EXPECT_EQ(t.year, c.year) << c.seconds;
        EXPECT_EQ(t.mon, c.mon) << c.seconds;
        EXPECT_EQ(t.mday, c.mday) << c.seconds;
        EXPECT_EQ(t.hour, c.hour) << c.seconds;
        EXPECT_EQ(t.min, c.min) << c.seconds;
        EXPECT_EQ(t.sec, c.sec) << c.seconds;
        EXPECT_EQ(t.wday, c.wday) << c.seconds;
        EXPECT_EQ(t.yday, c.yday) << c.seconds;
        EXPECT_EQ(t.msec, 250) << c.seconds;
    }
}
