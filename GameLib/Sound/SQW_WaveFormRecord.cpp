/*
 * Carries one waveform controller's settings between the script record and the live CQW_WaveForm.
 * The descriptor table maps the scripts' numbered point names onto the two curve arrays. ApplyTo
 * writes a record into a controller and Of reads one back, so a field added to the record needs
 * its line in both and in the table.
 */
#include "GameLib/Sound/SQW_WaveFormRecord.h"

#include <cmath>
#include <cstddef>

#include "TonalLib/CQW_WaveForm.h"

namespace {

// Nine single values and two curves of 7 points with X and Y each: 9 + 2 * 14 = 37.
constexpr int kFieldCount = 37;

#define RR_FIELD(kind, field) {#field, CRWStruct::kind, offsetof(SQW_WaveFormRecord, field), nullptr, 1}
// Adjacent literals join into the key, and the script's number n, counted from 1, becomes array
// element n - 1. Point 3 of the frequency curve gives "fWaveFormFreqPoint3X" at 2 * 8 = 16 bytes
// into aFreq, and its Y 4 bytes further on.
#define RR_POINT(name, curve, n)                                                                          \
    {name #n "X", CRWStruct::eKind_Float,                                                               \
     static_cast<int>(offsetof(SQW_WaveFormRecord, curve) + (n - 1) * sizeof(SQW_WaveFormRecord::SPoint)), \
     nullptr, 1},                                                                                         \
    {name #n "Y", CRWStruct::eKind_Float,                                                               \
     static_cast<int>(offsetof(SQW_WaveFormRecord, curve) + (n - 1) * sizeof(SQW_WaveFormRecord::SPoint) + \
                      sizeof(float)),                                                                     \
     nullptr, 1}
#define RR_CURVE(name, curve)                                                                            \
    RR_POINT(name, curve, 1), RR_POINT(name, curve, 2), RR_POINT(name, curve, 3), RR_POINT(name, curve, 4), \
        RR_POINT(name, curve, 5), RR_POINT(name, curve, 6), RR_POINT(name, curve, 7)

const CRWStruct::SField kFields[kFieldCount] = {
    RR_FIELD(eKind_Float, fFreqWeight),
    RR_FIELD(eKind_Int, iWaveFormSampleIndex),
    RR_FIELD(eKind_Int, iWaveFormLowFreqHold),
    RR_FIELD(eKind_Int, iWaveFormLowGainHold),
    RR_FIELD(eKind_Bool, bInvertedGainInput),
    RR_FIELD(eKind_Bool, bInvertedFreqInput),
    RR_CURVE("fWaveFormFreqPoint", aFreq),
    RR_FIELD(eKind_Float, fGainWeight),
    RR_CURVE("fWaveFormGainPoint", aGain),
    RR_FIELD(eKind_Int, iWaveFormHighFreqHold),
    RR_FIELD(eKind_Int, iWaveFormHighGainHold),
};

#undef RR_CURVE
#undef RR_POINT
#undef RR_FIELD

}  // namespace

const CRWStruct::SStruct SQW_WaveFormRecord::s_oDescriptor = {sizeof(SQW_WaveFormRecord), kFieldCount, kFields};

void SQW_WaveFormRecord::SetDefaults() {
    *this = SQW_WaveFormRecord();
    // Zero would name the first slot of the sound table, so the cleared index has to be replaced.
    iWaveFormSampleIndex = -1;
}

bool SQW_WaveFormRecord::IsFinite() const {
    if (!std::isfinite(fFreqWeight) || !std::isfinite(fGainWeight)) return false;
    for (int i = 0; i < kPoints; ++i) {
        // Both curves have the same number of points, so one loop checks them in pairs.
        const SPoint* points[2] = {&aFreq[i], &aGain[i]};
        for (const SPoint* p : points) {
            if (!std::isfinite(p->fX) || !std::isfinite(p->fY)) return false;
        }
    }
    return true;
}

void SQW_WaveFormRecord::ApplyTo(CQW_WaveForm& w) const {
    w.SetFreqWeight(fFreqWeight);
    w.SetGainWeight(fGainWeight);
    // The record holds integers and the controller flags: any non-zero value holds. A 5 in a
    // script therefore comes back from Of as 1.
    w.m_bLowFreqHold = iWaveFormLowFreqHold != 0;
    w.m_bHighFreqHold = iWaveFormHighFreqHold != 0;
    w.m_bLowGainHold = iWaveFormLowGainHold != 0;
    w.m_bHighGainHold = iWaveFormHighGainHold != 0;
    w.m_iSampleIndex = iWaveFormSampleIndex;
    w.m_bInvertedGainInput = bInvertedGainInput;
    w.m_bInvertedFreqInput = bInvertedFreqInput;
    // The loop counts in script numbers: point 7 goes into index 6 first, point 1 into index 0
    // last.
    for (int n = kPoints; n >= 1; --n) {
        const unsigned int index = static_cast<unsigned int>(n - 1);
        w.SetFreqPoint(index, aFreq[n - 1].fX, aFreq[n - 1].fY, true, false);
        w.SetGainPoint(index, aGain[n - 1].fX, aGain[n - 1].fY, true, false);
    }
}

SQW_WaveFormRecord SQW_WaveFormRecord::Of(const CQW_WaveForm& w) {
    // The record starts uninitialised, so each member must be assigned before it is returned.
    SQW_WaveFormRecord r;
    r.fFreqWeight = w.GetFreqWeight();
    r.fGainWeight = w.GetGainWeight();
    r.iWaveFormLowFreqHold = w.m_bLowFreqHold;
    r.iWaveFormHighFreqHold = w.m_bHighFreqHold;
    r.iWaveFormLowGainHold = w.m_bLowGainHold;
    r.iWaveFormHighGainHold = w.m_bHighGainHold;
    r.iWaveFormSampleIndex = w.m_iSampleIndex;
    r.bInvertedGainInput = w.m_bInvertedGainInput;
    r.bInvertedFreqInput = w.m_bInvertedFreqInput;
    for (int i = 0; i < kPoints; ++i) {
        const CQW_WaveForm::SPoint f = w.GetFreqPoint(static_cast<unsigned int>(i));
        const CQW_WaveForm::SPoint g = w.GetGainPoint(static_cast<unsigned int>(i));
        r.aFreq[i] = {f.x, f.y};
        r.aGain[i] = {g.x, g.y};
    }
    return r;
}
