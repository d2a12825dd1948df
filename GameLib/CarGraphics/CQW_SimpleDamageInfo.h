// The compact damage record the rewind keeps per car: both bumpers' spring positions and
// one bit per damaged part.
#pragma once
#include <cstdint>

struct CQW_SimpleDamageInfo {
    // A spring position is stored times this factor (32767 is a drop of 0.1).
    static constexpr float kPositionScale = 327670.0f;

    int16_t m_sFrontBumper;
    int16_t m_sRearBumper;
    uint32_t m_uiParts;  // bit (2 + i) set when part i is damaged

    static constexpr uint32_t PartBit(int part) { return 1u << (2 + part); }
};
