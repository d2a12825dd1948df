// Copies out of the frame buffer, GXPeekARGB and display lists.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

class GXCopy : public GXScene {
protected:
    // A distinct colour for every pixel of the region.
    static GXColor Pattern(u32 x, u32 y) {
        return GXColor{static_cast<u8>(x * 4), static_cast<u8>(y * 4), static_cast<u8>((x * 7 + y * 13) & 255),
                       static_cast<u8>(255 - x - y)};
    }
    void PaintPattern() {
        for (u16 y = 0; y < kSize; ++y)
            for (u16 x = 0; x < kSize; ++x) {
                GXColor c = Pattern(x, y);
                GXPokeARGB(x, y, (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b);
                GXPokeZ(x, y, 1000 + x + y);
            }
    }
};

}  // namespace

TEST_F(GXCopy, TextureCopyIsExact) {
    PaintPattern();
    std::vector<u8> tex(GXTexLayout::LevelSize(12, 8, GX_TF_RGBA8));
    GXSetTexCopySrc(4, 6, 12, 8);
    GXSetTexCopyDst(12, 8, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(tex.data(), GX_FALSE);
    GXPixModeSync();
    std::vector<u8> rgba(12 * 8 * 4);
    ASSERT_TRUE(GXTexEncode::DecodeLevel(tex.data(), 12, 8, GX_TF_RGBA8, rgba.data()));
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 12; ++x) {
            const u8* p = &rgba[4 * (y * 12 + x)];
            EXPECT_EQ((GXColor{p[0], p[1], p[2], p[3]}), Pattern(4 + x, 6 + y)) << x << ", " << y;
        }
    // Nothing was cleared.
    EXPECT_EQ(Pixel(4, 6), Pattern(4, 6));
}

// The copy into RGBA8 writes the whole level over whatever the texture held: the copied
// pixels (alpha 255 from a frame without alpha), zeros past the copied rectangle and in the
// level's padding, as encoding the copied picture writes it.
TEST_F(GXCopy, TextureCopyFillsTheWholeLevel) {
    PaintPattern();
    for (const bool alpha : {true, false}) {
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        GXSetPixelFmt(alpha ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        const u32 w = 13, h = 9;  // 3 columns and 2 rows past the 10 x 7 copied
        std::vector<u8> copied(GXTexLayout::LevelSize(w, h, GX_TF_RGBA8), 0xCD), expected(copied.size());
        GXSetTexCopyDst(static_cast<u16>(w), static_cast<u16>(h), GX_TF_RGBA8, GX_FALSE);
        GXSetTexCopySrc(2, 3, 10, 7);
        GXCopyTex(copied.data(), GX_FALSE);
        std::vector<u8> rgba(w * h * 4, 0);
        for (u32 y = 0; y < 7; ++y)
            for (u32 x = 0; x < 10; ++x) {
                const GXColor c = Pattern(2 + x, 3 + y);
                u8* p = &rgba[4 * (y * w + x)];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = alpha ? c.a : 255;
            }
        GXTexEncode::EncodeLevel(rgba.data(), w, h, GX_TF_RGBA8, expected.data());
        EXPECT_EQ(copied, expected);
    }
    GXSetPixelFmt(GX_PF_RGBA6_Z24, GX_ZC_LINEAR);
}

TEST_F(GXCopy, TextureCopyInOtherFormatsEncodesLikeTheEncoder) {
    PaintPattern();
    const GXTexFmt formats[] = {GX_TF_I4, GX_TF_I8, GX_TF_IA4, GX_TF_IA8, GX_TF_RGB565, GX_TF_RGB5A3};
    for (GXTexFmt fmt : formats) {
        SCOPED_TRACE(fmt);
        std::vector<u8> copied(GXTexLayout::LevelSize(8, 8, fmt)), expected(copied.size());
        GXSetTexCopySrc(0, 0, 8, 8);
        GXSetTexCopyDst(8, 8, fmt, GX_FALSE);
        GXCopyTex(copied.data(), GX_FALSE);
        std::vector<u8> rgba(8 * 8 * 4);
        for (u32 y = 0; y < 8; ++y)
            for (u32 x = 0; x < 8; ++x) {
                GXColor c = Pattern(x, y);
                u8* p = &rgba[4 * (y * 8 + x)];
                p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
            }
        GXTexEncode::EncodeLevel(rgba.data(), 8, 8, fmt, expected.data());
        EXPECT_EQ(copied, expected);
    }
}

// Every pixel of a rectangle whose width is not a multiple of the words cleared at a
// time (11 across, from an odd column), and the pixels around it.
TEST_F(GXCopy, ClearOnCopyHonoursTheUpdateSwitches) {
    const GXColor clear = {1, 2, 3, 4};
    struct Case {
        bool color, alpha, depth;
    };
    const Case cases[] = {{true, true, true}, {false, true, true}, {true, false, true}, {true, true, false}};
    const u32 left = 7, top = 8, width = 11, height = 8;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.color << c.alpha << c.depth);
        PaintPattern();
        GXSetCopyClear(clear, 0x123456);
        GXSetColorUpdate(c.color);
        GXSetAlphaUpdate(c.alpha);
        GXSetZMode(GX_TRUE, GX_ALWAYS, c.depth);
        std::vector<u8> tex(GXTexLayout::LevelSize(width, height, GX_TF_RGBA8));
        GXSetTexCopySrc(left, top, width, height);
        GXSetTexCopyDst(width, height, GX_TF_RGBA8, GX_FALSE);
        GXCopyTex(tex.data(), GX_TRUE);
        for (u32 y = top - 1; y <= top + height; ++y)
            for (u32 x = left - 1; x <= left + width; ++x) {
                SCOPED_TRACE(::testing::Message() << "at " << x << ", " << y);
                const GXColor at = Pixel(x, y), before = Pattern(x, y);
                const bool inside = x >= left && x < left + width && y >= top && y < top + height;
                const bool color = inside && c.color, alpha = inside && c.alpha;
                EXPECT_EQ(at.r, color ? clear.r : before.r);
                EXPECT_EQ(at.g, color ? clear.g : before.g);
                EXPECT_EQ(at.b, color ? clear.b : before.b);
                EXPECT_EQ(at.a, alpha ? clear.a : before.a);
                EXPECT_EQ(Depth(x, y), inside && c.depth ? 0x123456u : 1000u + x + y);
            }
    }
}

TEST_F(GXCopy, BoxFilteredHalfSizeCopy) {
    PaintPattern();
    std::vector<u8> tex(GXTexLayout::LevelSize(4, 3, GX_TF_RGBA8));
    GXSetTexCopySrc(2, 2, 8, 6);
    GXSetTexCopyDst(4, 3, GX_TF_RGBA8, GX_TRUE);
    GXCopyTex(tex.data(), GX_FALSE);
    for (u32 y = 0; y < 3; ++y)
        for (u32 x = 0; x < 4; ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (u32 k = 0; k < 4; ++k) {
                GXColor c = Pattern(2 + 2 * x + (k & 1), 2 + 2 * y + (k >> 1));
                sum[0] += c.r; sum[1] += c.g; sum[2] += c.b; sum[3] += c.a;
            }
            const u8* p = &tex[4 * (y * 4 + x)];
            for (int c = 0; c < 4; ++c) EXPECT_EQ(p[c], (sum[c] + 2) / 4) << x << ", " << y << " channel " << c;
        }
}

TEST_F(GXCopy, PeekReadsArgb) {
    Rect(0, 0, 4, 4, -0.5f, GXColor{0x12, 0x34, 0x56, 0x78});
    u32 argb = 0;
    GXPeekARGB(1, 1, &argb);
    EXPECT_EQ(argb, 0x78123456u);
    u32 z = 0;
    GXPeekZ(1, 1, &z);
    EXPECT_EQ(z, 0xFFFFFFu);  // the depth test is off in the scene
    GXPeekARGB(5000, 1, &argb);
    EXPECT_EQ(argb, 0u);
}

TEST_F(GXCopy, DisplayCopyOfAKnownFrame) {
    // Left half grey levels, right half saturated colours.
    for (u16 y = 0; y < 16; ++y)
        for (u16 x = 0; x < 32; ++x) {
            u32 v = x < 16 ? (x * 16 + y) : 0;
            u32 argb = x < 16 ? (0xFF000000u | (v << 16) | (v << 8) | v)
                              : (x < 24 ? 0xFFFF0000u : 0xFF0000FFu);
            GXPokeARGB(x, y, argb);
        }
    GXSetDispCopySrc(0, 0, 32, 16);
    GXSetDispCopyDst(32, 16);
    EXPECT_EQ(GXSetDispCopyYScale(1.0f), 16u);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    GXSetDispCopyGamma(GX_GM_1_0);
    std::vector<u8> xfb(Host::XfbStride(32) * 16);
    GXCopyDisp(xfb.data(), GX_FALSE);
    std::vector<u8> rgb(32 * 16 * 3);
    Host::DecodeXfb(xfb.data(), 32, 16, rgb.data());
    for (u32 y = 0; y < 16; ++y) {
        for (u32 x = 0; x < 16; ++x) {
            u8 v = static_cast<u8>(x * 16 + y);
            const u8* p = &rgb[3 * (y * 32 + x)];
            // Greys come back exactly (the pair's average chroma of two greys is grey).
            EXPECT_EQ(p[0], v);
            EXPECT_EQ(p[1], v);
            EXPECT_EQ(p[2], v);
        }
        const u8* red = &rgb[3 * (y * 32 + 20)];
        const u8* blue = &rgb[3 * (y * 32 + 28)];
        EXPECT_NEAR(red[0], 255, 3);
        EXPECT_NEAR(red[1], 0, 3);
        EXPECT_NEAR(red[2], 0, 3);
        EXPECT_NEAR(blue[0], 0, 3);
        EXPECT_NEAR(blue[1], 0, 3);
        EXPECT_NEAR(blue[2], 255, 3);
    }
}

TEST_F(GXCopy, DisplayCopyScalesLinesAndFilters) {
    // Each source line y a grey of 10 y.
    for (u16 y = 0; y < 16; ++y)
        for (u16 x = 0; x < 16; ++x) GXPokeARGB(x, y, 0xFF000000u | (10u * y) * 0x010101u);
    GXSetDispCopySrc(0, 0, 16, 16);
    GXSetDispCopyDst(16, 24);
    f32 scale = GXGetYScaleFactor(16, 24);
    EXPECT_EQ(GXSetDispCopyYScale(scale), 24u);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_FALSE, nullptr);
    std::vector<u8> xfb(Host::XfbStride(16) * 24);
    GXCopyDisp(xfb.data(), GX_FALSE);
    std::vector<u8> rgb(16 * 24 * 3);
    Host::DecodeXfb(xfb.data(), 16, 24, rgb.data());
    for (u32 j = 0; j < 24; ++j) {
        u32 source = static_cast<u32>((j + 0.5) * 16 / 24);
        EXPECT_EQ(rgb[3 * (j * 16)], 10 * source) << "line " << j;
    }
    // The vertical filter 16/32/16 averages a line with its neighbours; clamped at the top.
    const u8 filter[7] = {0, 0, 16, 32, 16, 0, 0};
    GXSetDispCopyDst(16, 16);
    GXSetDispCopyYScale(1.0f);
    GXSetCopyClamp(GX_CLAMP_TOP | GX_CLAMP_BOTTOM);
    GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, filter);
    GXCopyDisp(xfb.data(), GX_FALSE);
    Host::DecodeXfb(xfb.data(), 16, 16, rgb.data());
    EXPECT_EQ(rgb[3 * (5 * 16)], 50);                  // (40 + 2 x 50 + 60) / 4
    EXPECT_EQ(rgb[3 * (0 * 16)], (0 * 3 + 10 + 2) / 4);  // line -1 clamps to line 0
}

// The vertical filter over colours that differ in every channel, for weights whose sums fit
// 16 bits (the fast path) and do not, widths that are not whole groups of four, clamped at
// the copy's edges and at the frame buffer's: each display pixel is the per-channel sum of
// weight x tap line's value, plus 32, over 64, at most 255, encoded as the encoder does.
TEST_F(GXCopy, FilteredDisplayCopyOfEveryChannel) {
    PaintPattern();
    struct Case {
        u8 filter[7];
        u32 clamp;
        u16 top, width, height;
    };
    const Case cases[] = {
        {{0, 0, 16, 32, 16, 0, 0}, GX_CLAMP_TOP | GX_CLAMP_BOTTOM, 0, 64, 64},
        {{4, 8, 12, 16, 12, 8, 4}, GX_CLAMP_NONE, 3, 37, 40},
        {{63, 63, 63, 63, 4, 0, 0}, GX_CLAMP_TOP, 10, 21, 30},             // sum 256
        {{40, 40, 60, 60, 60, 40, 40}, GX_CLAMP_BOTTOM, 5, 30, 50},        // sum 340: sums past 16 bits
        {{0, 0, 0, 64, 0, 0, 0}, GX_CLAMP_TOP, 2, 35, 40},                 // the line as it stands
        {{0, 0, 64, 0, 0, 0, 0}, GX_CLAMP_TOP, 2, 35, 40},                 // the line above alone
        {{0, 0, 0, 80, 0, 0, 0}, GX_CLAMP_NONE, 1, 33, 20},                // the centre brightened
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "top " << c.top << " width " << c.width);
        GXSetDispCopySrc(0, c.top, c.width, c.height);
        GXSetDispCopyDst(c.width, c.height);
        GXSetDispCopyYScale(1.0f);
        GXSetCopyClamp(static_cast<GXFBClamp>(c.clamp));
        GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, c.filter);
        const u32 stride = Host::XfbStride(c.width);
        std::vector<u8> xfb(stride * c.height), expected(stride * c.height), rgb(3 * c.width);
        GXCopyDisp(xfb.data(), GX_FALSE);
        const s32 minY = (c.clamp & GX_CLAMP_TOP) ? c.top : 0;
        const s32 maxY = (c.clamp & GX_CLAMP_BOTTOM) ? c.top + c.height - 1 : static_cast<s32>(GXHost::kEfbHeight) - 1;
        for (s32 j = 0; j < c.height; ++j) {
            for (u32 x = 0; x < c.width; ++x) {
                s32 acc[3] = {0, 0, 0};
                for (s32 k = 0; k < 7; ++k) {
                    const s32 y = std::min(std::max(c.top + j + k - 3, minY), maxY);
                    const GXColor p = Pixel(x, static_cast<u32>(y));
                    acc[0] += c.filter[k] * p.r;
                    acc[1] += c.filter[k] * p.g;
                    acc[2] += c.filter[k] * p.b;
                }
                for (int ch = 0; ch < 3; ++ch) rgb[3 * x + ch] = static_cast<u8>(std::min((acc[ch] + 32) >> 6, 255));
            }
            Host::EncodeXfbLine(rgb.data(), c.width, expected.data() + j * stride);
        }
        EXPECT_TRUE(xfb == expected);
    }
}

class GXDisplayList : public GXScene {
protected:
    // Draws a quad whose positions come from an indexed array.
    void IndexedQuad() {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetArray(GX_VA_POS, m_positions, 12);
        GXSetArray(GX_VA_CLR0, m_colors, 4);
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        for (u16 i = 0; i < 4; ++i) {
            GXPosition1x16(i);
            GXColor1x16(i);
        }
        GXEnd();
    }
    std::vector<GXColor> Snapshot() {
        std::vector<GXColor> px;
        for (u32 y = 0; y < kSize; ++y)
            for (u32 x = 0; x < kSize; ++x) px.push_back(Pixel(x, y));
        return px;
    }
    f32 m_positions[4][3] = {{3, 5, -0.5f}, {40, 2, -0.5f}, {6, 50, -0.5f}, {45, 44, -0.5f}};
    u8 m_colors[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    alignas(32) u8 m_list[4096];
};

TEST_F(GXDisplayList, ReplayMatchesTheImmediateDrawAndSeesLaterEdits) {
    IndexedQuad();
    std::vector<GXColor> immediate = Snapshot();
    Fill(kClear, 0xFFFFFF);

    GXBeginDisplayList(m_list, sizeof m_list);
    IndexedQuad();
    u32 size = GXEndDisplayList();
    ASSERT_GT(size, 0u);
    EXPECT_EQ(size % 32, 0u);
    EXPECT_EQ(Snapshot(), std::vector<GXColor>(kSize * kSize, kClear)) << "recording must not draw";

    // The list is position-independent: replay a copy.
    std::vector<u8> copy(m_list, m_list + size);
    GXCallDisplayList(copy.data(), size);
    EXPECT_EQ(Snapshot(), immediate);

    // The list refers to the arrays: an edit shows on the next replay.
    Fill(kClear, 0xFFFFFF);
    m_colors[0][0] = 0;
    m_colors[0][1] = 0;
    m_colors[1][1] = 0;
    m_colors[2][2] = 0;
    m_colors[3][0] = m_colors[3][1] = m_colors[3][2] = 0;
    m_positions[3][0] = 60;
    GXCallDisplayList(copy.data(), size);
    std::vector<GXColor> edited = Snapshot();
    Fill(kClear, 0xFFFFFF);
    IndexedQuad();
    EXPECT_EQ(edited, Snapshot());
    EXPECT_NE(edited, immediate);
}

TEST_F(GXDisplayList, StateCommandsAreRecordedNotRun) {
    GXBeginDisplayList(m_list, sizeof m_list);
    GXSetCullMode(GX_CULL_ALL);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, GX_LO_COPY);
    u32 size = GXEndDisplayList();
    Rect(0, 0, 4, 4, -0.5f, kRed);
    EXPECT_EQ(Pixel(1, 1), kRed);  // not yet in force
    GXCallDisplayList(m_list, size);
    Rect(8, 0, 12, 4, -0.5f, kRed);
    EXPECT_EQ(Pixel(9, 1), kClear);  // culled, or blended away
}

TEST_F(GXDisplayList, OverflowEndsWithZero) {
    GXBeginDisplayList(m_list, 64);
    IndexedQuad();
    IndexedQuad();
    IndexedQuad();
    EXPECT_EQ(GXEndDisplayList(), 0u);
    // Commands after a failed recording run at once again.
    Rect(0, 0, 4, 4, -0.5f, kRed);
    EXPECT_EQ(Pixel(1, 1), kRed);
}

TEST_F(GXDisplayList, ListsCallListsAndMalformedListsStop) {
    GXBeginDisplayList(m_list, 2048);
    IndexedQuad();
    u32 inner = GXEndDisplayList();
    alignas(32) u8 outer[256];
    GXBeginDisplayList(outer, sizeof outer);
    GXCallDisplayList(m_list, inner);
    u32 outerSize = GXEndDisplayList();
    GXCallDisplayList(outer, outerSize);
    EXPECT_NE(Pixel(20, 20), kClear);

    // Truncated and garbage lists neither crash nor draw past their end.
    Fill(kClear, 0xFFFFFF);
    GXCallDisplayList(m_list, inner / 2);
    const u8 garbage[8] = {250, 1, 2, 3, 4, 5, 6, 7};
    GXCallDisplayList(garbage, sizeof garbage);
    GXCallDisplayList(nullptr, 100);
    Rect(0, 0, 4, 4, -0.5f, kRed);
    EXPECT_EQ(Pixel(1, 1), kRed);
}
