/*
 * Steps the caller's seed with a multiplicative congruential generator and returns the new state
 * scaled to a float from 0 to 1.
 */
#include "GameLib/QW_Rand.h"

namespace {

constexpr int32_t kMask = 123459876;
constexpr int32_t kMultiplier = 16807;
constexpr int32_t kModulus = 2147483647;
constexpr int32_t kQuotient = 127773;  // kModulus / kMultiplier
constexpr int32_t kRemainder = 2836;   // kModulus % kMultiplier
constexpr float kScale = 1.0f / 2147483648.0f;

}  // namespace

float QW_Rand(int32_t& seed) {
    // Without the mask a seed of 0 would stay 0, because the step only multiplies.
    int32_t s = seed ^ kMask;
    const int32_t k = s / kQuotient;
    // Schrage: both products stay within 32 bits.
    s = kMultiplier * (s - k * kQuotient) - kRemainder * k;
    if (s < 0) s += kModulus;
    seed = s ^ kMask;
    return static_cast<float>(s) * kScale;
}
