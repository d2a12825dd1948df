// The picture the display shows, as the game's head-up tests read it: rows of RGB, the
// colour a uniform picture has once shown (the display buffer's encoding rounds it), and
// where a point of a full-screen layout lands on it.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Engine/Support/WorldFrameSupport.h"

namespace GameTest {

using Rgb = std::array<u8, 3>;

struct Picture {
    std::vector<u8> rgb;
    u32 width = 0, height = 0;

    static Picture Shown() {
        Picture p;
        VIImpl::VIDisplay::ShownPicture(p.rgb, p.width, p.height);
        return p;
    }
    bool Has(int x, int y) const { return x >= 0 && y >= 0 && x < int(width) && y < int(height); }
    // Black off the picture.
    Rgb At(int x, int y) const {
        if (!Has(x, y)) return {0, 0, 0};
        const size_t i = (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    // Whether the pixel is on the picture and differs from c by at most tolerance in each channel.
    bool Shows(int x, int y, const Rgb& c, int tolerance) const {
        if (!Has(x, y)) return false;
        const Rgb p = At(x, y);
        for (int k = 0; k < 3; ++k)
            if (std::abs(p[k] - c[k]) > tolerance) return false;
        return true;
    }
};

// The colour a uniform picture of c has once shown.
inline Rgb Shown(const Rgb& c) {
    std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
    const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
    return {shown[0], shown[1], shown[2]};
}

// Picture::Shows with what the pixel shows when it does not.
inline ::testing::AssertionResult Near(const Picture& picture, int x, int y, const Rgb& expected, int tolerance) {
    if (!picture.Has(x, y)) return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    if (picture.Shows(x, y, expected, tolerance)) return ::testing::AssertionSuccess();
    const Rgb p = picture.At(x, y);
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", expected " << int(expected[0]) << "," << int(expected[1])
                                         << "," << int(expected[2]);
}

// The menu player's camera: a point of a full-screen layout (448 units high) on the
// picture, x straight across, y lowered by 45 - 14 r and scaled by r, the ratio of the
// screen's height to the logical one.
inline int LayoutPixelX(double x) { return static_cast<int>(std::floor(x)); }
inline int LayoutPixelY(double y) {
    const double r = CQW_ZPlayerCfg::s_vSizeRatio.y;
    return static_cast<int>(std::floor((y - (14.0 * r - 45.0)) * r));
}

}  // namespace GameTest
