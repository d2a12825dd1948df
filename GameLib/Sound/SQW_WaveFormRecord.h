// The waveform record of the car sound scripts: the 37 settings of one waveform controller
// (CQW_WaveForm) as the engine, transmission and wheel scripts store them, read through
// CRWStruct. Scripts read all their waveform records into one buffer, so a field missing
// from a record keeps the value of the record before it.
#pragma once
#include <cstdint>

#include "IOLib/CRWStruct.h"

class CQW_WaveForm;

struct SQW_WaveFormRecord {
    static constexpr int kFields = 37;
    static constexpr int kPoints = 7;

    float fFreqWeight;
    int32_t iWaveFormSampleIndex;  // -1: no sample
    int32_t iWaveFormLowFreqHold;  // non-zero holds
    int32_t iWaveFormLowGainHold;
    bool bInvertedGainInput;
    bool bInvertedFreqInput;
    float afFreqPoints[2 * kPoints];  // point 1 x, point 1 y, point 2 x ...
    float fGainWeight;
    float afGainPoints[2 * kPoints];
    int32_t iWaveFormHighFreqHold;
    int32_t iWaveFormHighGainHold;

    // What a script's first record starts from: no sample, every other value 0.
    static SQW_WaveFormRecord Blank();
    // The 37 fields in file order into out[0..36], their offsets counted from base (where
    // the record lies inside a larger one).
    static void DescribeFields(CRWStruct::SField* out, int base);
    // The record alone.
    static const CRWStruct::SStruct& Descriptor();

    // Weights, holds, sample index, inverted flags and the points (7 down to 1, stored as
    // they are) into the controller.
    void ApplyTo(CQW_WaveForm& waveForm) const;
};
