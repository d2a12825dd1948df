// The race parameters field by field; one visitor walks the fields for both directions,
// so the writer and the reader cannot disagree on the order.
#include "Main/Saves/RaceParamsRecord.h"

#include <cstring>
#include <type_traits>

#include "Platform/Host/ByteOrder.h"

namespace {

// The order of these calls is the record's layout: moving, adding or dropping one shifts what
// follows and makes records already written read back wrongly. Params is deduced const for Write
// and non-const for Read, so one list serves both, and the visitor gets a reference to the field
// itself.
template <class Params, class Visit>
void EachField(Params& p, Visit&& v) {
    v(p.fDriverConditionStart);
    v(p.fDriverConditionMax);
    v(p.fDriverConditionRegen);
    v(p.fTigerPointsMax);
    v(p.fTigerPointsRegen);
    v(p.fVisionPoints);
    v(p.fVisionRegenRate);
    v(p.fIntimidationRange);
    v(p.fIntimidationPower);
    v(p.fOppConditionView);
    v(p.fVisionClarity);
    v(p.fCrashEffectTime);
    v(p.fCarConditionMax);
    v(p.fCarConditionStart);
    v(p.fCarConditionDamage);
    v(p.fCrashMinDamage);
    v(p.fCrashMaxDamage);
    v(p.fCarBrakingForce);
    v(p.fCarGrip);
    v(p.fCarSteering);
    v(p.fCarTorque);
    v(p.fShiftGearsTime);
    // The 22 floats before it fill bytes 0 to 87, so this flag sits at 88 and the next float at
    // 92.
    v(p.bSpareFlag);
    v(p.fCrashIntensity);
    v(p.fSlipstreamGraceTime);
    v(p.fKOTimeMult);
    v(p.fConditionDamageMult);
    v(p.fCunningValidTime);
    v(p.fGearFinalRatio);
    v(p.fSpringStifness);
    v(p.bDefensive);
    v(p.bIntimidator);
    v(p.fDefenseSteerMult);
    v(p.fLeaveDefenseDistance);
    v(p.fAttackAfterKO);
    v(p.fOpponentKOTime);
    v(p.fKOSpeedMult);
    v(p.fKOSteerRumorEntity);
    v(p.fSplineThrottleMult);
    v(p.fRegainCtrSteerMult);
    v(p.fLosedCtrTreshold);
    v(p.iTeamId);
    v(p.bAvoidAfterOvertake);
    v(p.bGuardRailTrack);
    v(p.fNoBrakeDistance);
    v(p.fThrottleTresholdInvRadiusLimit);
    v(p.fErrorFirstPosition);
    v(p.fProbErrFirstPosition);
    v(p.fMaxVelMult);
}

// The offset of the next field of that size.
unsigned int Align(unsigned int at, unsigned int size) { return (at + size - 1) / size * size; }

}  // namespace

namespace RaceParamsRecord {

void Write(unsigned char* record, const sQW_RPGGameParameters& params) {
    // Must come first: no field covers the gaps at 89 to 91, 122 to 123 and 166 to 167, so their
    // zeros come from here. The caller supplies kSize writable bytes.
    std::memset(record, 0, kSize);
    unsigned int at = 0;
    EachField(params, [&](const auto& field) {
        using T = std::decay_t<decltype(field)>;
        // After the flag at 88, at is 89, and Align(89, 4) gives 92 / 4 * 4 = 92. A one-byte flag
        // never moves it.
        at = Align(at, sizeof(T));
        if constexpr (std::is_same_v<T, bool>) {
            record[at] = field ? 1 : 0;
        } else if constexpr (std::is_same_v<T, float>) {
            Host::StoreBEFloat(record + at, field);
        } else {
            Host::StoreBE32(record + at, static_cast<uint32_t>(field));
        }
        // The last float starts at 184, so the walk ends at 188, which is kSize.
        at += sizeof(T);
    });
}

void Read(const unsigned char* record, sQW_RPGGameParameters& params) {
    unsigned int at = 0;
    EachField(params, [&](auto& field) {
        using T = std::decay_t<decltype(field)>;
        at = Align(at, sizeof(T));
        if constexpr (std::is_same_v<T, bool>) {
            // Nonzero bytes other than 1 also read as true, though Write stores just 0 or 1.
            field = record[at] != 0;
        } else if constexpr (std::is_same_v<T, float>) {
            field = Host::LoadBEFloat(record + at);
        } else {
            field = static_cast<T>(Host::LoadBE32(record + at));
        }
        at += sizeof(T);
    });
}

}  // namespace RaceParamsRecord
