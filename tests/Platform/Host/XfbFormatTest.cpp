#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "Platform/Host/XfbFormat.h"

namespace {

// The packed-pixel encoder (eight pixels at a time) writes what the byte encoder writes for
// the same colours, over line lengths that end inside, at and past a group of eight, odd
// ones included.
TEST(XfbFormat, PackedPixelsEncodeAsTheirBytes) {
    std::mt19937 rng(105);
    const uint32_t widths[] = {1, 2, 7, 8, 9, 15, 16, 17, 31, 640, 641};
    for (uint32_t width : widths) {
        SCOPED_TRACE(::testing::Message() << "width " << width);
        for (int round = 0; round < 50; ++round) {
            std::vector<uint32_t> pixels(width);
            std::vector<uint8_t> rgb(3 * width);
            for (uint32_t x = 0; x < width; ++x) {
                // Random colours, with extremes (0 and 255 channels) often: the chroma
                // sums reach their limits there. The top byte must be ignored.
                uint32_t c = rng();
                for (int ch = 0; ch < 3; ++ch) {
                    const uint32_t pick = (rng() >> 8) % 4;
                    if (pick == 0) c &= ~(255u << (8 * ch));
                    if (pick == 1) c |= 255u << (8 * ch);
                }
                pixels[x] = c;
                rgb[3 * x] = static_cast<uint8_t>(c);
                rgb[3 * x + 1] = static_cast<uint8_t>(c >> 8);
                rgb[3 * x + 2] = static_cast<uint8_t>(c >> 16);
            }
            // Both lines are prefilled alike, so that bytes past the line compare too.
            std::vector<uint8_t> expected(Host::XfbStride(width), 0xA5), got(Host::XfbStride(width), 0xA5);
            Host::EncodeXfbLine(rgb.data(), width, expected.data());
            Host::EncodeXfbPixels(pixels.data(), width, got.data());
            ASSERT_EQ(got, expected) << "round " << round;
        }
    }
}

// Every pair of primary and grey extremes, where the chroma sums are largest (pure blue
// and pure red reach 128 x 255 + 128 before the shift).
TEST(XfbFormat, PackedPixelsEncodeTheExtremesAsTheirBytes) {
    const uint32_t colours[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000, 0xFFFF00, 0x00FFFF, 0xFF00FF,
                                0xFE0000, 0x0000FE, 0x010101, 0x808080};
    std::vector<uint32_t> pixels;
    for (uint32_t a : colours)
        for (uint32_t b : colours) {
            pixels.push_back(a);
            pixels.push_back(b);
        }
    const uint32_t width = static_cast<uint32_t>(pixels.size());
    std::vector<uint8_t> rgb;
    for (uint32_t c : pixels) {
        rgb.push_back(static_cast<uint8_t>(c));
        rgb.push_back(static_cast<uint8_t>(c >> 8));
        rgb.push_back(static_cast<uint8_t>(c >> 16));
    }
    std::vector<uint8_t> expected(Host::XfbStride(width)), got(Host::XfbStride(width));
    Host::EncodeXfbLine(rgb.data(), width, expected.data());
    Host::EncodeXfbPixels(pixels.data(), width, got.data());
    EXPECT_EQ(got, expected);
}

}  // namespace
