// One best lap of the track records: who drove it (name and level), in which mode, car,
// track and weather, and its time with the lap's two split times.
//
// Its save record "000" is 32 bytes, big-endian: level, mode, car, track (int32 each),
// lap time and the two splits (float32 each), wet (one byte) and three bytes the record
// does not write. The name is not saved: reading a record keeps the name it had.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"

class CQW_RPG_TrackRecord {
public:
    static constexpr int kNameUnits = 32;
    static constexpr unsigned int kBufferLen000 = 32;

    void SaveOnBuffer000(void* buffer) const;
    void LoadFromBuffer000(const void* buffer);

    QWchar wszDriverName[kNameUnits] = {};
    int32_t iDriverLevel = 0;
    int32_t iRaceMode = 0;
    int32_t iCarId = 0;
    int32_t iTrackId = 0;
    float fLapTime = 0.0f;  // seconds
    float fFirstSplit = 0.0f;
    float fSecondSplit = 0.0f;
    bool bWet = false;
};
