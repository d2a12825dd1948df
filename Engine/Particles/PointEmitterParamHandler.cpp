#include "Engine/Particles/PointEmitterParamHandler.h"

#include <cmath>

namespace NOX {

float ProportionalChange(float v, float x) {
    const float k = x / 100.0f;
    return v > 0.0f ? v * (1.0f + k) + k : v * (1.0f - k) + k;
}

float ScalarChange(float v, float b, float d) {
    const float step = std::fmax(v / 100.0f, 0.01f);
    return v + step * (5.0f * b + d / 5.0f);
}

unsigned char WrappedByteChange(unsigned char v, float x) {
    // Only the whole part modulo 256 matters; an input without one (NaN, infinity) is 0.
    const float whole = std::fmod(std::trunc(x), 256.0f);
    const int step = std::isnan(whole) ? 0 : static_cast<int>(whole);
    return static_cast<unsigned char>((v + step) & 0xFF);
}

}  // namespace NOX
