#include "GameLib/Sound/SQW_WaveFormRecord.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "TonalLib/CQW_WaveForm.h"

namespace {

void Field(CRWStruct::SField& out, const char* name, int kind, int offset) {
    std::memset(&out, 0, sizeof out);
    std::snprintf(out.name, sizeof out.name, "%s", name);
    out.kind = kind;
    out.offset = offset;
    out.sub = nullptr;
    out.count = 1;
}

// The fourteen values of a curve: fWaveForm<curve>Point<n>X and ...Y, n from 1 to 7.
int Points(CRWStruct::SField* out, const char* curve, int offset) {
    for (int i = 0; i < 2 * SQW_WaveFormRecord::kPoints; ++i) {
        char name[CRWStruct::kNameSize];
        std::snprintf(name, sizeof name, "fWaveForm%sPoint%d%c", curve, i / 2 + 1, i % 2 ? 'Y' : 'X');
        Field(out[i], name, CRWStruct::eKind_Float, offset + i * static_cast<int>(sizeof(float)));
    }
    return 2 * SQW_WaveFormRecord::kPoints;
}

}  // namespace

SQW_WaveFormRecord SQW_WaveFormRecord::Blank() {
    SQW_WaveFormRecord record{};
    record.iWaveFormSampleIndex = -1;
    return record;
}

void SQW_WaveFormRecord::DescribeFields(CRWStruct::SField* out, int base) {
    typedef SQW_WaveFormRecord R;
    int n = 0;
    Field(out[n++], "fFreqWeight", CRWStruct::eKind_Float, base + offsetof(R, fFreqWeight));
    Field(out[n++], "iWaveFormSampleIndex", CRWStruct::eKind_Int, base + offsetof(R, iWaveFormSampleIndex));
    Field(out[n++], "iWaveFormLowFreqHold", CRWStruct::eKind_Int, base + offsetof(R, iWaveFormLowFreqHold));
    Field(out[n++], "iWaveFormLowGainHold", CRWStruct::eKind_Int, base + offsetof(R, iWaveFormLowGainHold));
    Field(out[n++], "bInvertedGainInput", CRWStruct::eKind_Bool, base + offsetof(R, bInvertedGainInput));
    Field(out[n++], "bInvertedFreqInput", CRWStruct::eKind_Bool, base + offsetof(R, bInvertedFreqInput));
    n += Points(out + n, "Freq", base + offsetof(R, afFreqPoints));
    Field(out[n++], "fGainWeight", CRWStruct::eKind_Float, base + offsetof(R, fGainWeight));
    n += Points(out + n, "Gain", base + offsetof(R, afGainPoints));
    Field(out[n++], "iWaveFormHighFreqHold", CRWStruct::eKind_Int, base + offsetof(R, iWaveFormHighFreqHold));
    Field(out[n++], "iWaveFormHighGainHold", CRWStruct::eKind_Int, base + offsetof(R, iWaveFormHighGainHold));
}

const CRWStruct::SStruct& SQW_WaveFormRecord::Descriptor() {
    static CRWStruct::SField fields[kFields];
    static const CRWStruct::SStruct descriptor = [] {
        DescribeFields(fields, 0);
        return CRWStruct::SStruct{static_cast<int>(sizeof(SQW_WaveFormRecord)), kFields, fields};
    }();
    return descriptor;
}

void SQW_WaveFormRecord::ApplyTo(CQW_WaveForm& waveForm) const {
    waveForm.SetFreqWeight(fFreqWeight);
    waveForm.SetGainWeight(fGainWeight);
    waveForm.m_bLowFreqHold = iWaveFormLowFreqHold != 0;
    waveForm.m_bHighFreqHold = iWaveFormHighFreqHold != 0;
    waveForm.m_bLowGainHold = iWaveFormLowGainHold != 0;
    waveForm.m_bHighGainHold = iWaveFormHighGainHold != 0;
    waveForm.m_iSampleIndex = iWaveFormSampleIndex;
    waveForm.m_bInvertedFreqInput = bInvertedFreqInput;
    waveForm.m_bInvertedGainInput = bInvertedGainInput;
    for (int n = kPoints - 1; n >= 0; --n) {
        waveForm.SetFreqPoint(static_cast<unsigned int>(n), afFreqPoints[2 * n], afFreqPoints[2 * n + 1], true, false);
        waveForm.SetGainPoint(static_cast<unsigned int>(n), afGainPoints[2 * n], afGainPoints[2 * n + 1], true, false);
    }
}
