/*
 * Reads and writes the fields of a driver or ghost slot header in place, as raw big-endian bytes
 * at fixed offsets. No struct is laid over the bytes, so host byte order and padding play no part.
 * The functions keep no state and check no bounds: the caller passes a header of 184 bytes, or 200
 * for a ghost.
 */
#include "Main/Saves/CDUX_SlotHeader.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"

namespace SlotHeader {

void MakeEmptySlot(unsigned char* header) {
    // Zeroing also clears the used and data-present bytes, so IsUsed and HasData both answer false
    // for the new header.
    std::memset(header, 0, kSlotSize);
    SetInt(header, kBlockVersion, -1);
}

void MakeEmptyGhost(unsigned char* header) {
    std::memset(header, 0, kGhostSize);
    SetInt(header, kBlockVersion, -1);
    SetInt(header, kTrack, -1);
    SetInt(header, kCar, -1);
    header[kLapMinutes] = 99;
    header[kLapSeconds] = 99;
    Host::StoreBE16(header + kLapMilliseconds, 999);
}

int32_t GetInt(const unsigned char* header, unsigned int offset) {
    return static_cast<int32_t>(Host::LoadBE32(header + offset));
}

void SetInt(unsigned char* header, unsigned int offset, int32_t value) {
    Host::StoreBE32(header + offset, static_cast<uint32_t>(value));
}

uint32_t GetDataSize(const unsigned char* header) { return Host::LoadBE32(header + kDataSize); }
void SetDataSize(unsigned char* header, uint32_t size) { Host::StoreBE32(header + kDataSize, size); }
bool IsUsed(const unsigned char* header) { return header[kUsed] != 0; }
bool HasData(const unsigned char* header) { return header[kDataPresent] != 0; }

// Month and weekday take four bytes, year and sub-second two, the rest one. The bytes between the
// fields keep their former values.
void SetTime(unsigned char* header, const NOX::SCalendarTime& time) {
    header[kDay] = time.uiDay;
    SetInt(header, kMonth, time.iMonth);
    Host::StoreBE16(header + kYear, time.uiYear);
    SetInt(header, kWeekDay, time.iWeekDay);
    header[kSecond] = time.uiSecond;
    header[kMinute] = time.uiMinute;
    header[kHour] = time.uiHour;
    Host::StoreBE16(header + kSubSecond, time.uiSubSecond);
}

NOX::SCalendarTime GetTime(const unsigned char* header) {
    NOX::SCalendarTime time;
    time.uiDay = header[kDay];
    time.iMonth = GetInt(header, kMonth);
    time.uiYear = Host::LoadBE16(header + kYear);
    time.iWeekDay = GetInt(header, kWeekDay);
    time.uiSecond = header[kSecond];
    time.uiMinute = header[kMinute];
    time.uiHour = header[kHour];
    time.uiSubSecond = Host::LoadBE16(header + kSubSecond);
    return time;
}

void SetName(unsigned char* header, const QWchar* name) {
    // Clearing the whole field first removes the rest of a longer earlier name and supplies the
    // terminator. A null name leaves the field all zero.
    std::memset(header + kName, 0, 2 * kNameUnits);
    for (int i = 0; name && i < kNameUnits - 1 && name[i]; ++i) Host::StoreBE16(header + kName + 2 * i, name[i]);
}

void GetName(const unsigned char* header, QWchar* units) {
    for (int i = 0; i < kNameUnits; ++i) units[i] = static_cast<QWchar>(Host::LoadBE16(header + kName + 2 * i));
    // A name read from a file may fill all 64 units without a zero, hence the extra unit at index
    // 64.
    units[kNameUnits] = 0;
}

}  // namespace SlotHeader
