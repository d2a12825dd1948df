/*
 * Reads the console clock once, so that all fields belong to the same moment, and converts it into
 * the calendar type stored with a slot.
 */
#include "Main/Flow/Saves/SaveClock.h"

#include "Platform/OS/OSCalendar.h"

NOX::SCalendarTime SaveClock::Now() {
    OSCalendarTime now;
    OSTicksToCalendarTime(OSGetTime(), &now);
    NOX::SCalendarTime time;
    time.uiDay = static_cast<uint8_t>(now.mday);
    // The system counts months from 0: December arrives as 11 and is stored as 12.
    time.iMonth = now.mon + 1;
    time.uiYear = static_cast<uint16_t>(now.year);
    time.iWeekDay = now.wday;
    time.uiSecond = static_cast<uint8_t>(now.sec);
    time.uiMinute = static_cast<uint8_t>(now.min);
    time.uiHour = static_cast<uint8_t>(now.hour);
    time.uiSubSecond = static_cast<uint16_t>(now.msec);
    return time;
}
