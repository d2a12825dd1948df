// Small operations on byte colours.
#pragma once
#include "Core/GColor.h"

namespace NOX {
namespace ColorUtils {

// Per byte: a + ((weight x (b - a)) >> 8), the shift arithmetic on the signed product.
// A weight byte of 0 gives a; 255 gives b less one where b is above a (the scale is
// 256ths), and b where it is not above.
inline GColor Interpolate(const GColor& a, const GColor& b, const GColor& weight) {
    auto mix = [](unsigned char x, unsigned char y, unsigned char w) {
        const int step = (static_cast<int>(w) * (static_cast<int>(y) - static_cast<int>(x))) >> 8;
        return static_cast<unsigned char>(static_cast<int>(x) + step);
    };
    return GColor(mix(a.r, b.r, weight.r), mix(a.g, b.g, weight.g), mix(a.b, b.b, weight.b), mix(a.a, b.a, weight.a));
}

}  // namespace ColorUtils
}  // namespace NOX
