// The 37-field waveform record of the car sound scripts (the engine's three sets and its
// transmission): the settings of one waveform controller. Scripts number the curve
// points 1 to 7; the controller's points are 0 to 6.
#pragma once
#include <cstdint>

#include "IOLib/CRWStruct.h"

class CQW_WaveForm;

struct SQW_WaveFormRecord {
    static constexpr int kPoints = 7;
    // The record file's layout: the 37 fields by name, in the scripts' order.
    static const CRWStruct::SStruct s_oDescriptor;

    struct SPoint {
        float fX;
        float fY;
    };

    float fFreqWeight;
    int32_t iWaveFormSampleIndex;  // a slot of the owner's sound table, -1 for none
    int32_t iWaveFormLowFreqHold;  // non-zero holds
    int32_t iWaveFormLowGainHold;
    bool bInvertedGainInput;
    bool bInvertedFreqInput;
    SPoint aFreq[kPoints];  // fWaveFormFreqPoint1X ... fWaveFormFreqPoint7Y
    float fGainWeight;
    SPoint aGain[kPoints];  // fWaveFormGainPoint1X ... fWaveFormGainPoint7Y
    int32_t iWaveFormHighFreqHold;
    int32_t iWaveFormHighGainHold;

    // What a record that names no field gives: weights 0, no sample, no holds, nothing
    // inverted, every point at 0.
    void SetDefaults();
    // Every value a number (a record that is not describes no curve).
    bool IsFinite() const;
    // The controller's settings: weights, holds, sample index, inverted flags and the
    // points, point n of the record into index n - 1, from point 7 down to point 1.
    void ApplyTo(CQW_WaveForm& waveForm) const;
    // The record of a controller's settings.
    static SQW_WaveFormRecord Of(const CQW_WaveForm& waveForm);
};
