/*
 * Describes the bonus record to CRWStruct and keeps its values within usable limits. A field table
 * gives each member's name, kind and offset, and one constant record supplies both the defaults
 * and the replacement for a value that is not finite. ApplyBounds corrects the members in place,
 * so it belongs after they have been filled.
 */
#include "GameLib/Race/SQW_BonusData.h"

#include <cmath>
#include <cstddef>

const char* const SQW_BonusData::kFileName = "Data\\Bonus.dat";

namespace {

const CRWStruct::SField kBonusFields[] = {
    {"fCollisionImpulse", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fCollisionImpulse), nullptr, 1},
    {"fCollisionArm", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fCollisionArm), nullptr, 1},
    {"iTigerStopFrames", CRWStruct::eKind_Int, offsetof(SQW_BonusData, iTigerStopFrames), nullptr, 1},
    {"fTigerDuration", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fTigerDuration), nullptr, 1},
    {"fTigerSlowDuration", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fTigerSlowDuration), nullptr, 1},
    {"fTigerStartTimeCoeff", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fTigerStartTimeCoeff), nullptr, 1},
    {"fTigerFinalTimeCoeff", CRWStruct::eKind_Float, offsetof(SQW_BonusData, fTigerFinalTimeCoeff), nullptr, 1},
};

const SQW_BonusData kDefaults = {1.3f, -0.3f, 0, 5.0f, 1.5f, 0.05f, 0.3f};

// Infinity is replaced as well, so it takes the default and not the nearest bound.
float Finite(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// The low bound wins where the bounds cross.
float Clamp(float value, float low, float high) {
    if (value > high) value = high;
    return value < low ? low : value;
}

}  // namespace

// The 7 must match the rows of kBonusFields, because the pointer carries no length.
const CRWStruct::SStruct SQW_BonusData::s_oDescriptor = {sizeof(SQW_BonusData), 7, kBonusFields};

void SQW_BonusData::SetDefaults() { *this = kDefaults; }

void SQW_BonusData::ApplyBounds() {
    // A value that is not a number would pass every bound below unchanged and reach the
    // physics and the rewind's step counts.
    fCollisionImpulse = Finite(fCollisionImpulse, kDefaults.fCollisionImpulse);
    fCollisionArm = Finite(fCollisionArm, kDefaults.fCollisionArm);
    if (iTigerStopFrames < 0) iTigerStopFrames = 0;
    fTigerDuration = Finite(fTigerDuration, kDefaults.fTigerDuration);
    if (fTigerDuration < 1.0f) fTigerDuration = 1.0f;
    fTigerSlowDuration = Finite(fTigerSlowDuration, kDefaults.fTigerSlowDuration);
    if (fTigerSlowDuration < 0.01f) fTigerSlowDuration = 0.01f;
    fTigerStartTimeCoeff = Clamp(Finite(fTigerStartTimeCoeff, kDefaults.fTigerStartTimeCoeff), 0.05f, 1.0f);
    // The low bound uses the start coefficient bounded just above, so the order matters: a start
    // of 0.5 with a final of 0.3 gives 0.51. A start of 1.0 crosses the bounds and gives 1.01.
    fTigerFinalTimeCoeff =
        Clamp(Finite(fTigerFinalTimeCoeff, kDefaults.fTigerFinalTimeCoeff), fTigerStartTimeCoeff + 0.01f, 1.0f);
}
