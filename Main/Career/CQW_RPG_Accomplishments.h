// The accomplishments of "DATA\Accomplishments.xml": seventeen values the career keeps
// and resets with each new career, progress counters and flags, and one reward. The
// career hands every race a pointer to this object.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Award.h"

class CQW_RPG_DUX_Cars;
class CQW_RPG_DUX_Items;
class CQW_RPG_DUX_Tracks;

class CQW_RPG_Accomplishments {
public:
    static constexpr int kNValues = 17;
    static constexpr int kNCounters = 4;
    static constexpr int kNFlags = 10;
    static const char* const kFile;  // "DATA\Accomplishments.xml"

    // Reads the root's children by position, the first being child 1: 1 to 17 are the values (5 to 8 speeds in
    // km/h, kept in whole metres per second), 18 the reward, whose item, car or track is
    // found by tag in the tables. False when the document cannot be loaded.
    bool LoadFromXML(const char* fileName, const CQW_RPG_DUX_Items* items, const CQW_RPG_DUX_Cars* cars,
                     const CQW_RPG_DUX_Tracks* tracks);
    // A new career: counters and flags cleared, the last flag set.
    void Reset();

    int32_t aiValues[kNValues] = {};
    int32_t aiCounters[kNCounters] = {};
    bool abFlags[kNFlags] = {};
    bool bLastFlag = true;
    CQW_RPG_Award oReward;
};
