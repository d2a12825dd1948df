#include "Engine/Particles/RandomNumbers.h"

#include <cstdint>

namespace NOX {

namespace {

constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kMultiplier = 16807;
constexpr int64_t kQuotient = 127773;  // modulus / multiplier
constexpr int64_t kRemainder = 2836;   // modulus % multiplier
// The float nearest to 1 / (2^31 - 1), which is 2^-31.
constexpr float kScale = 1.0f / 2147483648.0f;

}  // namespace

float G_Rand01(int& seed) {
    // Schrage's method keeps every step inside 32 bits; it is carried out in 64 so that
    // no seed, however it was set, can overflow.
    int64_t s = seed ^ kRandSeedMask;
    const int64_t k = s / kQuotient;
    s = kMultiplier * (s - k * kQuotient) - kRemainder * k;
    if (s < 0) s += kModulus;
    const float r = static_cast<float>(s) * kScale;
    seed = static_cast<int>(static_cast<int32_t>(s)) ^ kRandSeedMask;
    return r;
}

float G_Rand11(int& seed) { return 2.0f * G_Rand01(seed) - 1.0f; }

}  // namespace NOX
