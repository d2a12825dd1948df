/*
 * Builds sine test signals starting at phase zero, with amplitude a fraction of 32767, so 1.0 is
 * full scale.
 */
#include "tests/Platform/AX/AudioFixture.h"

#include <cmath>

namespace AudioTest {

std::vector<s16> Sine(u32 n, double hz, double rate, double amplitude) {
    std::vector<s16> out(n);
    for (u32 i = 0; i < n; ++i) out[i] = static_cast<s16>(std::lround(amplitude * 32767.0 * std::sin(2 * M_PI * hz * i / rate)));
    return out;
}

}  // namespace AudioTest
