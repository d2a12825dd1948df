// One wave of a wave pack (CWavePack): the name the sound library knows it by, its file
// name, whether it is positional, its mixer category and gain, and the bank waves of its
// channels.
#pragma once
#include "Core/GString.h"
#include "Platform/Types.h"

namespace NOX {
class CWIIWave;
}

struct SWaveInfo {
    NOX::GString szResourceName;
    NOX::GString szFileName;  // the pack's directory followed by the pack's text
    bool bIs3D;
    s32 iCategory;
    float fAttenuator;
    NOX::CWIIWave** waves;  // one per channel; the bank holds them
    u8 wavesCount;

    // Empty names, no channels; not positional, category 0, gain 1 until the pack says
    // otherwise.
    SWaveInfo();
    ~SWaveInfo();
    SWaveInfo(const SWaveInfo&) = delete;
    SWaveInfo& operator=(const SWaveInfo&) = delete;

    u8 GetWavesCount() const { return wavesCount; }
    // A new array of n empty channel slots when n differs from the count (the old array
    // goes); false, with no channels left, when there is no room for it.
    bool SetWavesCount(u8 n);
};
