// The picture the game last showed, as the display gives it back (rows of RGB), and the
// colours a test expects in it once they have gone through the display buffer's encoding.
// For the in-process game's image checks (GameTest::GameProgram).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <vector>

#include "Platform/Types.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Engine/Support/WorldFrameSupport.h"

namespace GameTest {

using Rgb = std::array<u8, 3>;

struct ShownPicture {
    std::vector<u8> rgb;
    u32 width = 0, height = 0;

    // The picture on the display now.
    static ShownPicture Now() {
        ShownPicture p;
        VIImpl::VIDisplay::ShownPicture(p.rgb, p.width, p.height);
        return p;
    }
    bool Has(int x, int y) const { return x >= 0 && y >= 0 && x < int(width) && y < int(height); }
    Rgb At(int x, int y) const {
        const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // (x, y) lies on the picture and each channel is within tolerance of c.
    bool Shows(int x, int y, const Rgb& c, int tolerance) const {
        if (!Has(x, y)) return false;
        const Rgb p = At(x, y);
        for (int k = 0; k < 3; ++k)
            if (std::abs(p[k] - c[k]) > tolerance) return false;
        return true;
    }
    // Shows, with what the pixel holds when it does not.
    ::testing::AssertionResult Near(int x, int y, const Rgb& expected, int tolerance) const {
        if (!Has(x, y)) return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
        if (Shows(x, y, expected, tolerance)) return ::testing::AssertionSuccess();
        const Rgb p = At(x, y);
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1])
                                             << "," << int(p[2]) << ", expected " << int(expected[0]) << ","
                                             << int(expected[1]) << "," << int(expected[2]);
    }
};

// The colour a uniform picture of c has once shown (the display buffer's encoding rounds it).
inline Rgb ShownColour(const Rgb& c) {
    std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
    const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
    return {shown[0], shown[1], shown[2]};
}

}  // namespace GameTest
