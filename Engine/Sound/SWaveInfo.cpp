/*
 * Owns the array of a wave's channel pointers, while the waves themselves stay with the bank.
 */
#include "Engine/Sound/SWaveInfo.h"

#include "Core/NoxNew.h"

SWaveInfo::SWaveInfo() : bIs3D(false), iCategory(0), fAttenuator(1.0f), waves(nullptr), wavesCount(0) {}

SWaveInfo::~SWaveInfo() { NOX::NOX_SAFE_DELETE_A(waves); }

bool SWaveInfo::SetWavesCount(u8 n) {
    if (n == wavesCount) return true;
    NOX::NOX_SAFE_DELETE_A(waves);
    // Zeroed before the allocation, so a failure there leaves no count for the freed array.
    wavesCount = 0;
    if (n == 0) return true;
    waves = NOX::NoxNewA<NOX::CWIIWave*>(n, __FILE__, __LINE__, __func__, 32);
    if (!waves) return false;
    for (u8 i = 0; i < n; ++i) waves[i] = nullptr;
    wavesCount = n;
    return true;
}
