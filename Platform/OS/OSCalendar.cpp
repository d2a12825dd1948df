/*
 * Splits a signed tick count step by step: ticks into seconds and a sub-second rest, seconds into
 * days and a time within the day, days into a year and then a month. Each step works on what the
 * one before left over, so their order matters. A null target is ignored.
 */
#include "Platform/OS/OSCalendar.h"

namespace {

bool IsLeap(long long year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

void OSTicksToCalendarTime(OSTime ticks, OSCalendarTime* td) {
    if (!td) return;
    const long long perSecond = OS_TIMER_CLOCK;
    long long seconds = ticks / perSecond;
    long long rest = ticks % perSecond;
    // Division truncates toward zero, so times before 2000 borrow from the next larger unit: -1
    // tick becomes second -1, then day -1, and ends as 1999-12-31 23:59:59.
    if (rest < 0) {
        rest += perSecond;
        --seconds;
    }
    const long long micro = rest * 1000000 / perSecond;
    td->msec = static_cast<int>(micro / 1000);
    td->usec = static_cast<int>(micro % 1000);

    long long days = seconds / 86400;
    long long inDay = seconds % 86400;
    if (inDay < 0) {
        inDay += 86400;
        --days;
    }
    td->hour = static_cast<int>(inDay / 3600);
    td->min = static_cast<int>(inDay / 60 % 60);
    td->sec = static_cast<int>(inDay % 60);
    // 2000-01-01 was a Saturday.
    td->wday = static_cast<int>(((days + 6) % 7 + 7) % 7);

    long long year = 2000;
    while (days < 0) days += IsLeap(--year) ? 366 : 365;
    for (;;) {
        const long long length = IsLeap(year) ? 366 : 365;
        if (days < length) break;
        days -= length;
        ++year;
    }
    td->year = static_cast<int>(year);
    td->yday = static_cast<int>(days);
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    int month = 0;
    for (; month < 11; ++month) {
        const int length = kDays[month] + (month == 1 && IsLeap(year) ? 1 : 0);
        if (days < length) break;
        days -= length;
    }
    td->mon = month;
    td->mday = static_cast<int>(days) + 1;
}
