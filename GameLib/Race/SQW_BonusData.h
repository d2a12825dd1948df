// The race's bonus record ("Data\Bonus.dat"): the restitution of car-to-car collisions
// and the tuning of the rewind talent. The play manager reads it; the obstacle manager,
// the computer drivers and the rewind controller read its values.
#pragma once
#include <cstdint>

#include "IOLib/CRWStruct.h"

struct SQW_BonusData {
    static const char* const kFileName;
    // The record file's layout: the seven fields by name.
    static const CRWStruct::SStruct s_oDescriptor;

    float fCollisionImpulse;  // restitution factor of car-to-car collisions
    float fCollisionArm;
    int32_t iTigerStopFrames;  // pause after a rewind, steps; at least 0
    float fTigerDuration;      // seconds a rewind reaches back; at least 1.0
    float fTigerSlowDuration;  // at least 0.01
    float fTigerStartTimeCoeff;  // 0.05 to 1.0
    float fTigerFinalTimeCoeff;  // fTigerStartTimeCoeff + 0.01 to 1.0

    // 1.3, -0.3, 0, 5.0, 1.5, 0.05, 0.3.
    void SetDefaults();
    // Brings every value into its bounds; a value that is not a number takes its default.
    void ApplyBounds();
};
