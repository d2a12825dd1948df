// The calendar time the game stamps its saves with, built from the OS clock's calendar
// time with the month counted from 1. The save code copies it field by field into a slot
// header, so the field order and widths are those of the slot header's date.
#pragma once
#include <cstdint>

namespace NOX {

struct SCalendarTime {
    uint8_t uiDay = 0;        // day of the month, 1 to 31
    int32_t iMonth = 0;       // 1 to 12
    uint16_t uiYear = 0;
    int32_t iWeekDay = 0;     // 0 Sunday
    uint8_t uiSecond = 0;
    uint8_t uiMinute = 0;
    uint8_t uiHour = 0;
    uint8_t uiSpare = 0;
    uint16_t uiSubSecond = 0;  // not shown anywhere
};

}  // namespace NOX
