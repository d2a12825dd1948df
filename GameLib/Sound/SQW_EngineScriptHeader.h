// The header record of an engine script: the engine's libraries, its speed scale, the
// waveforms of each set, the distances of its positional sounds and the transmission's
// settings, with the generated transmission waveform's ranges.
#pragma once
#include <cstdint>

#include "IOLib/CRWStruct.h"

struct SQW_EngineScriptHeader {
    static constexpr int kNameSize = 128;
    // The record file's layout: the 24 fields by name.
    static const CRWStruct::SStruct s_oDescriptor;

    char szFileName[kNameSize];        // engine samples' wave pack
    char szCarKitFileName[kNameSize];  // car kit's wave pack; empty or "InvalidName!" for none
    int32_t uiMinRpm;                  // the sound's own engine speed scale
    int32_t uiMaxRpm;
    int32_t uiWaveForms;  // waveforms in each of the three sets
    float fMinDist;
    float fMaxDist;
    float fMinDistTV;
    float fMaxDistTV;
    float fOverRevPercent;  // how far past the car's limiter the speed may go, a fraction of it
    int32_t iTransmissionWaveforms;
    bool bTransmissionActive;
    // The generated transmission waveform: car speeds (km/h), frequency factors at them,
    // gains at uiMinRpm and uiMaxRpm; -1 for none.
    int32_t iMinTransmissionSpeed;
    int32_t iMaxTransmissionSpeed;
    float fMinTransmissionFreq;
    float fMaxTransmissionFreq;
    float fMinTransmissionGain;
    float fMaxTransmissionGain;
    bool bOscillatorActive;
    int32_t iOscillatorPeriod;        // ms
    int32_t iEngineOscillatorPeriod;  // the generated waveform's rpm divisor; -1 for none
    float fOscillatorAmplitude;
    int32_t iEngineRPMDivisor;
    float fNegTorqueWeight;

    // "InvalidName!" twice, 500 to 5000 rpm, no waveforms, distances 1, 50, 50 and 150,
    // 0.1 over-rev, no transmission, no generation, oscillator 1000 ms of amplitude 1.0,
    // divisor 50, negative torque weight 1.0.
    void SetDefaults();
    // All seven generation values are given: the transmission waveform is generated.
    bool GeneratesTransmission() const;
    // Every float a number.
    bool IsFinite() const;
};
