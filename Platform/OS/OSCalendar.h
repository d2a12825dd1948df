// The console's calendar time: the time base counts ticks from 2000-01-01 00:00, which
// this turns into a date and a time of day.
#pragma once
#include "Platform/OS/OS.h"

struct OSCalendarTime {
    int sec;    // 0 to 59
    int min;    // 0 to 59
    int hour;   // 0 to 23
    int mday;   // 1 to 31
    int mon;    // 0 to 11
    int year;   // e.g. 2000
    int wday;   // 0 Sunday
    int yday;   // 0 to 365
    int msec;   // 0 to 999
    int usec;   // 0 to 999
};

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td);
