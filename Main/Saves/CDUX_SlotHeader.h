// The header of a driver slot (184 bytes) or of a ghost slot (200 bytes: the same 184 and
// the ghost's race and best lap) of "Saved Data". The slot manager keeps the headers in
// memory exactly as they stand in the file (big-endian), so that the profile and ghost
// screens and the file share one form; these are the reads and writes of its fields.
// docs/formats/saved-data.md gives the layout.
#pragma once
#include <cstdint>

#include "Core/SCalendarTime.h"
#include "GenericLib/QWChar.h"

namespace SlotHeader {

constexpr unsigned int kSlotSize = 184;
constexpr unsigned int kGhostSize = 200;
constexpr int kNameUnits = 64;

// Offsets.
constexpr unsigned int kUsed = 0;
constexpr unsigned int kBlockVersion = 4;
constexpr unsigned int kDataSize = 8;
constexpr unsigned int kDay = 12;
constexpr unsigned int kMonth = 16;
constexpr unsigned int kYear = 20;
constexpr unsigned int kWeekDay = 24;
constexpr unsigned int kSecond = 28;
constexpr unsigned int kMinute = 29;
constexpr unsigned int kHour = 30;
constexpr unsigned int kSubSecond = 32;
constexpr unsigned int kName = 36;
constexpr unsigned int kDataPresent = 164;
constexpr unsigned int kSeason = 168;
constexpr unsigned int kXP = 172;
constexpr unsigned int kLevel = 176;
constexpr unsigned int kTalentRow = 180;
constexpr unsigned int kTrack = 184;
constexpr unsigned int kCar = 188;
constexpr unsigned int kWet = 192;
constexpr unsigned int kLapMinutes = 193;
constexpr unsigned int kLapSeconds = 194;
constexpr unsigned int kLapMilliseconds = 196;

// An empty driver slot: every byte zero but the block version, -1.
void MakeEmptySlot(unsigned char* header);
// An empty ghost slot: an empty driver slot, track and car -1, best lap 99:99.999.
void MakeEmptyGhost(unsigned char* header);

int32_t GetInt(const unsigned char* header, unsigned int offset);
void SetInt(unsigned char* header, unsigned int offset, int32_t value);
uint32_t GetDataSize(const unsigned char* header);
void SetDataSize(unsigned char* header, uint32_t size);
bool IsUsed(const unsigned char* header);
bool HasData(const unsigned char* header);

// The date and time of a save, field by field.
void SetTime(unsigned char* header, const NOX::SCalendarTime& time);
NOX::SCalendarTime GetTime(const unsigned char* header);
// The name, cut to 63 units and zero-filled to 64.
void SetName(unsigned char* header, const QWchar* name);
// Copies the name into units (room for kNameUnits + 1), zero-terminated.
void GetName(const unsigned char* header, QWchar* units);

}  // namespace SlotHeader
