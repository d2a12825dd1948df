// What full-screen effects ask of the graphics stand-in, each on a small known frame:
// a texture copy of a rectangle that starts below the first row, drawn back through a
// texture object; the 2 x 2 box-filtered copy of a rectangle of odd height; a copy that
// clears to colour (0, 0, 0, 0) and the farthest depth; blending by the alpha an earlier
// draw left in the frame buffer; a mask's alpha times a stage's constant alpha carried
// through a second stage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

class GXFrameEffects : public GXScene {
protected:
    static GXColor Pattern(u32 x, u32 y) {
        return GXColor{static_cast<u8>(x * 4), static_cast<u8>(y * 4), static_cast<u8>((x * 5 + y * 11) & 255),
                       static_cast<u8>(200 - x - y)};
    }
    void PaintPattern() {
        for (u16 y = 0; y < kSize; ++y)
            for (u16 x = 0; x < kSize; ++x) {
                const GXColor c = Pattern(x, y);
                GXPokeARGB(x, y, (u32(c.a) << 24) | (u32(c.r) << 16) | (u32(c.g) << 8) | c.b);
                GXPokeZ(x, y, 5000);
            }
    }
    static int Lerp(int d, int s, int a) { return static_cast<int>(std::lround((s * a + d * (255.0 - a)) / 255.0)); }
};

}  // namespace

// Rows 20..27 of the frame, copied and drawn back nearest over the top-left 16 x 8:
// every pixel shows the source pixel 20 rows below it.
TEST_F(GXFrameEffects, ACopyFromALowerRowReadsBackThroughATextureObject) {
    PaintPattern();
    std::vector<u8> tex(GXTexLayout::LevelSize(16, 8, GX_TF_RGBA8));
    GXSetTexCopySrc(0, 20, 16, 8);
    GXSetTexCopyDst(16, 8, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(tex.data(), GX_FALSE);
    GXPixModeSync();  // returns with the texels written
    GXTexObj obj;
    GXInitTexObj(&obj, tex.data(), 16, 8, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    PassTexture();
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    Rect(0, 0, 16, 8, -0.5f, kWhite, true);
    for (u32 y = 0; y < 8; ++y)
        for (u32 x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, y), Pattern(x, 20 + y)) << x << ", " << y;
    EXPECT_EQ(Pixel(16, 0), Pattern(16, 0));
}

// Seven rows: with three destination rows (the height halved and truncated) the last
// source row is left out; with four the last row stands for the missing one.
TEST_F(GXFrameEffects, ABoxFilteredCopyOfAnOddHeight) {
    PaintPattern();
    for (u32 rows : {3u, 4u}) {
        SCOPED_TRACE(rows);
        std::vector<u8> tex(GXTexLayout::LevelSize(4, rows, GX_TF_RGBA8), 0xEE);
        GXSetTexCopySrc(2, 3, 8, 7);
        GXSetTexCopyDst(4, static_cast<u16>(rows), GX_TF_RGBA8, GX_TRUE);
        GXCopyTex(tex.data(), GX_FALSE);
        std::vector<u8> rgba(4 * rows * 4);
        ASSERT_TRUE(GXTexEncode::DecodeLevel(tex.data(), 4, rows, GX_TF_RGBA8, rgba.data()));
        for (u32 y = 0; y < rows; ++y)
            for (u32 x = 0; x < 4; ++x) {
                int sum[4] = {0, 0, 0, 0};
                for (u32 k = 0; k < 4; ++k) {
                    const u32 sy = std::min(2 * y + (k >> 1), 6u);  // inside the seven rows
                    const GXColor c = Pattern(2 + 2 * x + (k & 1), 3 + sy);
                    sum[0] += c.r; sum[1] += c.g; sum[2] += c.b; sum[3] += c.a;
                }
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(rgba[4 * (y * 4 + x) + c], (sum[c] + 2) / 4) << x << ", " << y << " channel " << c;
            }
    }
}

// The clearing copy of a second pass: colour and alpha 0, depth the farthest, with the
// depth test on, compare always and writes on; a later draw at any depth then passes.
TEST_F(GXFrameEffects, ACopyClearsToTransparentBlackAndTheFarthestDepth) {
    PaintPattern();
    GXSetCopyClear(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
    std::vector<u8> tex(GXTexLayout::LevelSize(32, 32, GX_TF_RGBA8));
    GXSetTexCopySrc(0, 0, 32, 32);
    GXSetTexCopyDst(32, 32, GX_TF_RGBA8, GX_FALSE);
    GXCopyTex(tex.data(), GX_TRUE);
    GXPixModeSync();
    for (u32 p : {0u, 17u, 31u}) {
        EXPECT_EQ(Pixel(p, p), kClear);
        EXPECT_EQ(Depth(p, p), 0xFFFFFFu);
    }
    EXPECT_EQ(Pixel(32, 5), Pattern(32, 5));
    EXPECT_EQ(Depth(32, 5), 5000u);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
    Rect(0, 0, 8, 8, -0.999f, kRed);
    EXPECT_EQ(Pixel(3, 3), kRed);
}

// A scene pass leaves alpha 255, 100 or 0; an effect blended by destination alpha then
// replaces, mixes with or leaves the scene.
TEST_F(GXFrameEffects, BlendingByTheAlphaTheScenePassesLeft) {
    const GXColor scene[3] = {{20, 40, 60, 255}, {20, 40, 60, 100}, {20, 40, 60, 0}};
    for (int i = 0; i < 3; ++i) Rect(static_cast<f32>(8 * i), 0, static_cast<f32>(8 * i + 8), 8, -0.5f, scene[i]);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR);
    const GXColor effect = {220, 120, 0, 0};
    Rect(0, 0, 24, 8, -0.5f, effect);
    for (int i = 0; i < 3; ++i) {
        const GXColor got = Pixel(8 * i + 3, 3);
        EXPECT_EQ(got.r, Lerp(scene[i].r, effect.r, scene[i].a)) << i;
        EXPECT_EQ(got.g, Lerp(scene[i].g, effect.g, scene[i].a)) << i;
        EXPECT_EQ(got.b, Lerp(scene[i].b, effect.b, scene[i].a)) << i;
    }
}

// Stage 0: alpha = the mask's alpha x constant alpha K0; stage 1: its own texture's
// colour, alpha = stage 0's x a constant selection of 1. Blended by source alpha over a
// known frame.
TEST_F(GXFrameEffects, AMasksAlphaTimesAConstantAlphaOverTwoStages) {
    const GXColor frame = {10, 200, 30, 255};
    Rect(0, 0, 8, 8, -0.5f, frame);
    const u8 mask[4] = {255, 255, 255, 180};
    const u8 picture[4] = {240, 20, 120, 7};
    std::vector<u8> maskTex(GXTexLayout::LevelSize(1, 1, GX_TF_RGBA8)), pictureTex(maskTex.size());
    GXTexEncode::EncodeLevel(mask, 1, 1, GX_TF_RGBA8, maskTex.data());
    GXTexEncode::EncodeLevel(picture, 1, 1, GX_TF_RGBA8, pictureTex.data());
    GXTexObj objects[2];
    GXInitTexObj(&objects[0], maskTex.data(), 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&objects[1], pictureTex.data(), 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    for (int m = 0; m < 2; ++m) {
        GXInitTexObjLOD(&objects[m], GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&objects[m], static_cast<GXTexMapID>(GX_TEXMAP0 + m));
    }
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXSetNumTevStages(2);
    const u8 fade = 136;
    GXSetTevKColor(GX_KCOLOR0, GXColor{255, 255, 255, fade});
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevKAlphaSel(GX_TEVSTAGE0, GX_TEV_KASEL_K0_A);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_KONST, GX_CA_ZERO);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
    GXSetTevKAlphaSel(GX_TEVSTAGE1, GX_TEV_KASEL_1);
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_APREV, GX_CA_KONST, GX_CA_ZERO);
    for (GXTevStageID s : {GX_TEVSTAGE0, GX_TEVSTAGE1}) {
        GXSetTevColorOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(s, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    }
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
    Rect(0, 0, 8, 8, -0.5f, kWhite, true);
    const int alpha = static_cast<int>(std::lround(mask[3] * fade / 255.0));
    const GXColor got = Pixel(3, 3);
    EXPECT_NEAR(got.r, Lerp(frame.r, picture[0], alpha), 1);
    EXPECT_NEAR(got.g, Lerp(frame.g, picture[1], alpha), 1);
    EXPECT_NEAR(got.b, Lerp(frame.b, picture[2], alpha), 1);
}
