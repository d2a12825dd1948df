// Whole numbers the career computes from data files and race results: a count or a
// product that leaves the 32-bit range stops at its end instead of wrapping, and a float
// truncated toward zero that is no number or out of range gives 0 or the range's end.
#pragma once
#include <cmath>
#include <cstdint>

namespace CQW_RPG_Int {

inline int32_t Clamp(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : static_cast<int32_t>(v);
}

inline int32_t Add(int32_t a, int64_t b) { return Clamp(static_cast<int64_t>(a) + b); }

inline int32_t Mul(int32_t a, int32_t b) { return Clamp(static_cast<int64_t>(a) * b); }

// (int)v, truncated toward zero.
inline int32_t Trunc(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

}  // namespace CQW_RPG_Int
