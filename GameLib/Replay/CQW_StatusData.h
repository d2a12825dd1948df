// The race-state snapshot that the replay recorder and the rewind controller take and
// restore through the vehicle manager: the AI's shared seed, the ranking's block, four
// values of each racing car's lap record, the clocks and the start countdown's counts.
// In a replay, a ghost or a rewind backup it is kSize bytes, big-endian, written and
// read field by field.
#pragma once
#include <cstdint>

struct CQW_StatusData {
    static constexpr int kMaxVehicles = 8;
    static constexpr unsigned int kSize = 248;
    // The play manager's block: its rank table of 12 bytes a car and its best lap.
    static constexpr unsigned int kPlayStateSize = kMaxVehicles * 12 + 4;

    // Four values of a car's lap record: a count and three times.
    struct SCarRecord {
        int32_t iCount;
        float afTimes[3];
    };

    int32_t iAIState;  // the AI manager's shared random seed
    // The play manager's block as it writes it: its rank table and its best lap.
    unsigned char aucPlayState[kPlayStateSize];
    SCarRecord aCars[kMaxVehicles];
    float fRaceClock;
    float fManagerClock;
    int32_t iHeldSteps;                // steps car 0 was held before the start
    int32_t iHeldStepsBeforeCountdown;  // of which before the countdown ran

    void Write(void* record) const;
    // False for a null record (nothing read).
    bool Read(const void* record);
};
