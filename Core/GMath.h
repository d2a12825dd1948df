// Small comparison helpers shared across the engine.
#pragma once
#include <cmath>

namespace NOX {

// v becomes min(max(v, lo), hi), in that order, so a NaN v ends up as lo (when lo < hi).
template <typename T>
void GClamp(T& v, const T& lo, const T& hi) {
    const T m = v > lo ? v : lo;
    v = m < hi ? m : hi;
}

// The first argument if it is greater, else the second (ties give the second).
template <typename T>
const T& GMax(const T& a, const T& b) {
    return a > b ? a : b;
}

// The first argument if it is less, else the second (ties give the second).
template <typename T>
const T& GMin(const T& a, const T& b) {
    return a < b ? a : b;
}

// The engine's fast square root: the reciprocal square root refined once by Newton's
// step, times x; 0 for 0.
inline float fsqrt(float x) {
    if (x == 0.0f) return 0.0f;
    const float y = 1.0f / std::sqrt(x);
    return x * (y * 0.5f * (3.0f - x * y * y));
}

// The arcsine in radians, with the argument's last bit of noise taken as the pole: above
// 0.9999 it is pi/2, below -0.9999 -pi/2 (exactly the float nearest pi/2).
inline float asinrad(float x) {
    constexpr float kHalfPi = 1.57079632679489661923f;
    if (x > 0.9999f) return kHalfPi;
    if (x < -0.9999f) return -kHalfPi;
    return std::asin(x);
}

// a < b by at least 0.001; false when either is NaN.
inline bool LesserThen(float a, float b) { return a < b && std::fabs(a - b) >= 0.001f; }

}  // namespace NOX
