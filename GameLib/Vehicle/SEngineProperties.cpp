/*
 * Describes the engine record for reading and writing property files and supplies the values it
 * holds before a file changes them. The descriptor pairs each field's name with its offset, so one
 * table serves both directions. ReadVehicleProperties sets the defaults, lets the files change
 * them and then calls ClampNumGears, because a file may hold an unusable gear count.
 */
#include "GameLib/Vehicle/SEngineProperties.h"

#include <cstddef>

#include "Core/CLog.h"

// The member's identifier becomes its name in the files through #name, so renaming a member also
// changes the name that the text form matches.
#define ENGINE_FIELD(kind, name, count) {#name, CRWStruct::kind, offsetof(SEngineProperties, name), nullptr, count}

// Descriptor order: the order of the binary forms.
const CRWStruct::SField g_asEngineProperties[kNumEnginePropertyFields] = {
    ENGINE_FIELD(eKind_Int, iNumGears, 1),
    ENGINE_FIELD(eKind_Float, fFinalRatio, 1),
    ENGINE_FIELD(eKind_Float, fRpmIdle, 1),
    ENGINE_FIELD(eKind_Float, fRpmLimiter, 1),
    ENGINE_FIELD(eKind_Float, fRpmExtra, 1),
    ENGINE_FIELD(eKind_Float, fRpmOverRev, 1),
    ENGINE_FIELD(eKind_Float, afGearRatios, SEngineProperties::kNumGearRatios),
    ENGINE_FIELD(eKind_Float, afGearUpFactor, SEngineProperties::kNumShiftFactors),
    ENGINE_FIELD(eKind_Float, afGearDownFactor, SEngineProperties::kNumShiftFactors),
    ENGINE_FIELD(eKind_Float, afTorqueSamples, SEngineProperties::kNumTorqueSamples),
    ENGINE_FIELD(eKind_Float, fInertia, 1),
    ENGINE_FIELD(eKind_Float, fShiftTime, 1),
    ENGINE_FIELD(eKind_Float, fReleaseThrottle, 1),
    ENGINE_FIELD(eKind_Float, fEngineBrake, 1),
    ENGINE_FIELD(eKind_Float, fShiftClutch, 1),
    ENGINE_FIELD(eKind_Float, fMaxTorque, 1),
    ENGINE_FIELD(eKind_Float, fBackfireTorqueThreshold, 1),
    ENGINE_FIELD(eKind_Float, fBackfireTorqueDeltaDown, 1),
    ENGINE_FIELD(eKind_Float, fBackfireTimeThreshold, 1),
};

#undef ENGINE_FIELD

const CRWStruct::SStruct g_sEngineProperties = {sizeof(SEngineProperties), kNumEnginePropertyFields,
                                                g_asEngineProperties};

void SetDefaultEngineProperties(SEngineProperties* p) {
    // Element 0 is reverse and element 1 neutral, so forward gear n is element n + 1: with six
    // gears the top ratio is element 7, 1.18, and the seventh gear's 1.0 is unused.
    static const float kRatios[SEngineProperties::kNumGearRatios] = {-2.9f, 0.0f, 4.2f,  3.0f, 2.0f,
                                                                     1.52f, 1.33f, 1.18f, 1.0f};
    static const float kTorque[SEngineProperties::kNumTorqueSamples] = {
        0.66f, 0.66f, 0.77f, 0.83f, 0.86f, 0.88f, 0.9f,  0.9f,  0.9f,  0.91f,
        0.93f, 0.95f, 0.98f, 0.99f, 1.0f,  0.98f, 0.94f, 0.84f, 0.72f, 0.6f};
    p->iNumGears = 6;
    p->fRpmIdle = 1500.0f;
    p->fRpmLimiter = 8500.0f;
    p->fRpmExtra = 0.0f;
    p->fRpmOverRev = -1.0f;
    p->fMaxTorque = 500.0f;
    p->fFinalRatio = 2.1f;
    for (int i = 0; i < SEngineProperties::kNumGearRatios; ++i) p->afGearRatios[i] = kRatios[i];
    for (int i = 0; i < SEngineProperties::kNumShiftFactors; ++i) {
        p->afGearUpFactor[i] = -1.0f;
        p->afGearDownFactor[i] = -1.0f;
    }
    for (int i = 0; i < SEngineProperties::kNumTorqueSamples; ++i) p->afTorqueSamples[i] = kTorque[i];
    p->fShiftTime = 0.2f;
    p->fShiftClutch = 0.9f;
    p->fInertia = 0.02f;
    p->fReleaseThrottle = 0.4f;
    p->fEngineBrake = 0.0f;
    p->fBackfireTorqueThreshold = 200.0f;
    p->fBackfireTorqueDeltaDown = 70.0f;
    p->fBackfireTimeThreshold = 2.5f;
}

// A count of 0 becomes 1 and 9 becomes 7. The upper bound keeps the top ratio's index, iNumGears +
// 1, at 8 or less, the last element of afGearRatios.
bool ClampNumGears(SEngineProperties* p) {
    const int gears = p->iNumGears;
    if (gears >= SEngineProperties::kMinGears && gears <= SEngineProperties::kMaxGears) return false;
    p->iNumGears = gears < SEngineProperties::kMinGears ? SEngineProperties::kMinGears : SEngineProperties::kMaxGears;
    // The count as read comes from the local copy, because the record already holds the new one.
    NOX::CLog::OnConsole("Engine properties: iNumGears %d taken as %d\n", gears, p->iNumGears);
    return true;
}
