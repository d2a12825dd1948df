// One terrain of the track: the record of one "Material" element of "Data\Terrains.xml",
// shared by the wheels that stand on it. The tyres take its grip, and soft ground drags
// a wheel with one of its two drag coefficients between its two drag speeds.
#pragma once
#include <cstdint>

struct STerrain {
    static constexpr int kNameSize = 16;

    char szTerrainName[kNameSize];  // at most 15 characters, zero-terminated
    int32_t iTerrainType;           // the record's position in the file (EQW_TerrainType)
    float fGripMultiplier;          // multiplies the tyres' friction capacity
    float fFriction;                // drag coefficient while at most two wheels are off the road terrains
    float f2WheelsFriction;         // drag coefficient with more wheels off them
    float fDragSpeedLow;            // no drag at or below this speed (m/s)
    float fDragSpeedHigh;           // full drag above it
    float fBumpIntensity;
    float fBumpLength;

    // The record before the file is read: empty name, the type given, grip 1, no drag,
    // drag speeds 5 and 10, no bumps of length 1.
    void SetDefaults(int32_t type);
    // The record a wheel uses until the race's terrain table gives it one (the menu car,
    // a car without a track): the defaults of type 0.
    static const STerrain& GetDefault();
};
