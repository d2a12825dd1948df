// The engine record of a car's property files: engine speeds (revolutions per minute),
// torque curve, gear ratios and shift thresholds, clutch and shift timing.
#pragma once
#include "IOLib/CRWStruct.h"

struct SEngineProperties {
    static constexpr int kNumGearRatios = 9;  // reverse, neutral, then up to 7 forward gears
    static constexpr int kNumShiftFactors = 6;
    static constexpr int kNumTorqueSamples = 20;
    // The gear tables hold 7 forward gears; the highest gear's ratio is element
    // iNumGears + 1 and the shift factors are indexed down from it.
    static constexpr int kMinGears = 1;
    static constexpr int kMaxGears = 7;

    int iNumGears;
    float fRpmIdle;
    float fRpmLimiter;
    float fRpmExtra;
    float fRpmOverRev;
    float fMaxTorque;
    float fFinalRatio;
    float afGearRatios[kNumGearRatios];
    float afGearUpFactor[kNumShiftFactors];
    float afGearDownFactor[kNumShiftFactors];
    float afTorqueSamples[kNumTorqueSamples];  // the curve over 0 to fRpmLimiter
    float fShiftTime;
    float fShiftClutch;
    float fInertia;
    float fReleaseThrottle;
    float fEngineBrake;
    float fBackfireTorqueThreshold;
    float fBackfireTorqueDeltaDown;
    float fBackfireTimeThreshold;
};

constexpr int kNumEnginePropertyFields = 19;
extern const CRWStruct::SField g_asEngineProperties[kNumEnginePropertyFields];
extern const CRWStruct::SStruct g_sEngineProperties;

// Writes the built-in value of every described field.
void SetDefaultEngineProperties(SEngineProperties* properties);

// Brings iNumGears into kMinGears ... kMaxGears, the gears the ratio, factor and
// threshold tables hold, with a log line; true when it had to.
bool ClampNumGears(SEngineProperties* properties);
