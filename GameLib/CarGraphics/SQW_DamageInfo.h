// The damage of one part of a car: a car's damage record is kDamageableParts of these in
// part order (chassis, bumpers, lights, glasses, windows). The race hands one to each
// car before the start and the replay restores it.
#pragma once
#include <cstdint>

struct SQW_DamageInfo {
    static constexpr int kDamageableParts = 26;

    float m_fDamage;
    int32_t m_iState;  // 0 intact, 1 broken, 2 displaced
};
