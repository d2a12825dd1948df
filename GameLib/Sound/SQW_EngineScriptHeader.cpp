/*
 * Describes the engine script header to the record layer and fills and checks its values. The
 * descriptor table ties each field name to its offset in the struct, so a reader can store values
 * by name. SetDefaults gives the values that stand where a script names none, and the two tests
 * then judge the record as a whole.
 */
#include "GameLib/Sound/SQW_EngineScriptHeader.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr int kFieldCount = 24;

// The member's own name becomes the key, so renaming a member also renames the field in the record
// file. The count is 128 for the name buffers and 1 for single values.
#define RR_FIELD(kind, field, count) {#field, CRWStruct::kind, offsetof(SQW_EngineScriptHeader, field), nullptr, count}

// The array size is fixed: a 25th entry would not compile, but a dropped one would leave an entry
// with a null name at the end.
const CRWStruct::SField kFields[kFieldCount] = {
    RR_FIELD(eKind_String, szFileName, SQW_EngineScriptHeader::kNameSize),
    RR_FIELD(eKind_String, szCarKitFileName, SQW_EngineScriptHeader::kNameSize),
    RR_FIELD(eKind_Int, uiMinRpm, 1),
    RR_FIELD(eKind_Int, uiMaxRpm, 1),
    RR_FIELD(eKind_Int, uiWaveForms, 1),
    RR_FIELD(eKind_Float, fMinDist, 1),
    RR_FIELD(eKind_Float, fMaxDist, 1),
    RR_FIELD(eKind_Float, fMinDistTV, 1),
    RR_FIELD(eKind_Float, fMaxDistTV, 1),
    RR_FIELD(eKind_Float, fOverRevPercent, 1),
    RR_FIELD(eKind_Int, iTransmissionWaveforms, 1),
    RR_FIELD(eKind_Bool, bTransmissionActive, 1),
    RR_FIELD(eKind_Int, iMinTransmissionSpeed, 1),
    RR_FIELD(eKind_Int, iMaxTransmissionSpeed, 1),
    RR_FIELD(eKind_Float, fMinTransmissionFreq, 1),
    RR_FIELD(eKind_Float, fMaxTransmissionFreq, 1),
    RR_FIELD(eKind_Float, fMinTransmissionGain, 1),
    RR_FIELD(eKind_Float, fMaxTransmissionGain, 1),
    RR_FIELD(eKind_Bool, bOscillatorActive, 1),
    RR_FIELD(eKind_Int, iOscillatorPeriod, 1),
    RR_FIELD(eKind_Int, iEngineOscillatorPeriod, 1),
    RR_FIELD(eKind_Float, fOscillatorAmplitude, 1),
    RR_FIELD(eKind_Int, iEngineRPMDivisor, 1),
    RR_FIELD(eKind_Float, fNegTorqueWeight, 1),
};

#undef RR_FIELD

}  // namespace

const CRWStruct::SStruct SQW_EngineScriptHeader::s_oDescriptor = {sizeof(SQW_EngineScriptHeader), kFieldCount,
                                                                   kFields};

void SQW_EngineScriptHeader::SetDefaults() {
    *this = SQW_EngineScriptHeader();
    std::strcpy(szFileName, "InvalidName!");
    std::strcpy(szCarKitFileName, "InvalidName!");
    uiMinRpm = 500;
    uiMaxRpm = 5000;
    uiWaveForms = 0;
    fMinDist = 1.0f;
    fMaxDist = 50.0f;
    fMinDistTV = 50.0f;
    fMaxDistTV = 150.0f;
    fOverRevPercent = 0.1f;
    iTransmissionWaveforms = 0;
    bTransmissionActive = false;
    // From here -1 marks a value as not given; iEngineOscillatorPeriod below uses it too. After
    // SetDefaults alone GeneratesTransmission is therefore false.
    iMinTransmissionSpeed = -1;
    iMaxTransmissionSpeed = -1;
    fMinTransmissionFreq = -1.0f;
    fMaxTransmissionFreq = -1.0f;
    fMinTransmissionGain = -1.0f;
    fMaxTransmissionGain = -1.0f;
    bOscillatorActive = false;
    iOscillatorPeriod = 1000;
    iEngineOscillatorPeriod = -1;
    fOscillatorAmplitude = 1.0f;
    iEngineRPMDivisor = 50;
    fNegTorqueWeight = 1.0f;
}

// One value left at -1 is enough to turn generation off. The exact float comparison works because
// -1.0f is stored without rounding. bTransmissionActive plays no part here.
bool SQW_EngineScriptHeader::GeneratesTransmission() const {
    return iMinTransmissionSpeed != -1 && iMaxTransmissionSpeed != -1 && fMinTransmissionFreq != -1.0f &&
           fMaxTransmissionFreq != -1.0f && fMinTransmissionGain != -1.0f && fMaxTransmissionGain != -1.0f &&
           iEngineOscillatorPeriod != -1;
}

bool SQW_EngineScriptHeader::IsFinite() const {
    // The floats are listed by hand, so a new float member must be added here to be checked.
    // Infinities are refused as well as NaN.
    const float values[] = {fMinDist,           fMaxDist,           fMinDistTV,           fMaxDistTV,
                            fOverRevPercent,    fMinTransmissionFreq, fMaxTransmissionFreq, fMinTransmissionGain,
                            fMaxTransmissionGain, fOscillatorAmplitude, fNegTorqueWeight};
    for (float v : values) {
        if (!std::isfinite(v)) return false;
    }
    return true;
}
