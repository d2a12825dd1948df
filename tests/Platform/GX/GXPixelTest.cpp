// Depth, alpha test, blending, write masks, fog and perspective-correct texturing.
#include <cmath>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

// Each test sets GX state, draws small shapes, reads single pixels and depths back, and compares
// them with values from tables or arithmetic in the test itself. State stays set from one drawing
// to the next, so the loops set again whatever they vary and mostly refill the buffers before each
// case. Expected depths come from drawing too: a helper writes a depth in a far corner and reads
// it back, which leaves its own depth mode in force. The last test instead solves for the surface
// point under each pixel and works out the texel seen there.
class GXPixel : public GXScene {
protected:
    // Depth that a rectangle at eye z writes.
    u32 DepthOf(f32 z) {
        // GX_ALWAYS with writing on makes the result independent of the depth already stored. The
        // mode stays changed afterwards, so a caller in the middle of a case has to set its own
        // again.
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        Rect(60, 60, 62, 62, z, kClear);
        return Depth(60, 60);
    }
};

}  // namespace

TEST_F(GXPixel, EightDepthComparesAgainstAKnownBuffer) {
    // Eye z -0.5 lands in the middle of the 24-bit range, about 8388607.5, which leaves room for
    // both nearer and farther drawings. The tolerance of 1 allows rounding either way.
    const u32 stored = DepthOf(-0.5f);
    ASSERT_NEAR(static_cast<f64>(stored), 0.5 * 16777215.0, 1.0);
    struct Case {
        GXCompare func;
        // Whether a drawing nearer than, equal to or farther than the stored depth passes; the
        // order matches zs below.
        bool nearer, equal, farther;
    };
    const Case cases[] = {
        {GX_NEVER, false, false, false},  {GX_LESS, true, false, false},    {GX_EQUAL, false, true, false},
        {GX_LEQUAL, true, true, false},   {GX_GREATER, false, false, true}, {GX_NEQUAL, true, false, true},
        {GX_GEQUAL, false, true, true},   {GX_ALWAYS, true, true, true},
    };
    // The eye looks along negative z, so -0.25 is nearer than the stored -0.5 and -0.75 farther.
    // The middle value repeats the z that gave the stored depth, which makes an exact equal.
    const f32 zs[3] = {-0.25f, -0.5f, -0.75f};
    for (const Case& c : cases) {
        const bool expected[3] = {c.nearer, c.equal, c.farther};
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(::testing::Message() << "func " << c.func << " z " << zs[k]);
            for (bool update : {false, true}) {
                // Both buffers start over each time, because a pass that succeeded has changed the
                // colour and perhaps the depth.
                Fill(kClear, stored);
                GXSetZMode(GX_TRUE, c.func, update);
                Rect(0, 0, 8, 8, zs[k], kRed);
                EXPECT_EQ(Pixel(4, 4) == kRed, expected[k]);
                // Depth changes only when the compare passes and writing is on. GX_LESS at -0.25
                // with update expects the depth of -0.25; at -0.75, or without update, the filled
                // value must remain.
                u32 written = (expected[k] && update) ? DepthOf(zs[k]) : stored;
                // DepthOf may have switched to GX_ALWAYS with writing, so the case's own mode is
                // put back.
                GXSetZMode(GX_TRUE, c.func, update);
                EXPECT_EQ(Depth(4, 4), written);
            }
        }
    }
}

TEST_F(GXPixel, DepthTestOffNeitherTestsNorWrites) {
    Fill(kClear, 0);
    // GX_NEVER would reject the rectangle if the test still ran, and the write flag would replace
    // the 0 with about half the range if writes did. A red pixel over depth 0 therefore rules out
    // both.
    GXSetZMode(GX_FALSE, GX_NEVER, GX_TRUE);
    Rect(0, 0, 8, 8, -0.5f, kRed);
    EXPECT_EQ(Pixel(4, 4), kRed);
    EXPECT_EQ(Depth(4, 4), 0u);
}

// Pixels the alpha test kills still write depth when depth is compared before
// texturing, and do not when it is compared after.
TEST_F(GXPixel, ZCompLocDecidesWhetherKilledPixelsWriteDepth) {
    // Alpha must be greater than 0, so the transparent rectangle's alpha of 0 just fails. The
    // second compare always passes and AND leaves the decision to the first.
    GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
    const GXColor transparent = {255, 0, 0, 0};
    // The greatest 24-bit depth, so the rectangles at -0.5 pass GX_LEQUAL and only the alpha test
    // can stop them.
    const u32 before = 0xFFFFFF;
    for (bool early : {true, false}) {
        SCOPED_TRACE(early ? "before texturing" : "after texturing");
        Fill(kClear, before);
        GXSetZCompLoc(early);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        Rect(0, 0, 8, 8, -0.5f, transparent);
        EXPECT_EQ(Pixel(4, 4), kClear);
        if (early) EXPECT_NEAR(static_cast<f64>(Depth(4, 4)), 0.5 * 16777215.0, 1.0);
        else EXPECT_EQ(Depth(4, 4), before);
        // An opaque pixel passes both tests and writes both.
        Rect(8, 0, 16, 8, -0.5f, kRed);
        EXPECT_EQ(Pixel(12, 4), kRed);
        EXPECT_NE(Depth(12, 4), before);
    }
}

// Depth compared after texturing: a primitive partly behind what is drawn gives its other
// pixels the colours it gives them drawn alone (a gradient, so that each pixel shows its
// own), leaves the hidden ones and their depth as they were, and writes depth where it
// draws; with and without an alpha test between, through the kernels and the general
// shader.
TEST_F(GXPixel, PartlyHiddenPrimitiveDrawsItsVisiblePixelsAsAlone) {
    const f32 nearZ = -0.25f, farZ = -0.5f;
    const GXColor left = {0, 40, 200, 255}, right = {250, 180, 10, 255};
    // Every vertex has the same z, so one expected depth serves all visible columns, while the
    // colour changes along x.
    const auto gradient = [&] {
        Draw(GX_QUADS, {{0, 0, farZ, left}, {kSize, 0, farZ, right}, {kSize, 8, farZ, right}, {0, 8, farZ, left}});
    };
    // Columns 3, 4, 5 of every 8 hidden: batches with pixels on both sides.
    const auto hidden = [](u32 x) { return x % 8 >= 3 && x % 8 <= 5; };
    for (bool kernels : {true, false}) {
        for (bool alphaTest : {false, true}) {
            SCOPED_TRACE(::testing::Message() << (kernels ? "kernels" : "general shader")
                                              << (alphaTest ? ", alpha test" : ", no alpha test"));
            GXHost::SetSpanKernels(kernels);
            GXSetZCompLoc(GX_FALSE);
            if (alphaTest) GXSetAlphaCompare(GX_GREATER, 0, GX_AOP_AND, GX_ALWAYS, 0);
            else GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
            Fill(kClear, 0xFFFFFF);
            // The reference drawing ignores depth and writes none, so the row read back holds the
            // gradient's colours with nothing hidden.
            GXSetZMode(GX_TRUE, GX_ALWAYS, GX_FALSE);
            gradient();
            std::vector<GXColor> alone;
            for (u32 x = 0; x < kSize; ++x) alone.push_back(Pixel(x, 4));

            Fill(kClear, 0xFFFFFF);
            GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
            // Each strip covers x + 3 up to but not including x + 6: for x 8 these are columns 11,
            // 12 and 13, the ones hidden() names.
            for (u32 x = 0; x < kSize; x += 8) Rect(static_cast<f32>(x + 3), 0, static_cast<f32>(x + 6), 8, nearZ, kRed);
            // Column 3 is under a strip, and its depth is read before the gradient goes over it.
            const u32 nearDepth = Depth(3, 4);
            gradient();
            const u32 farDepth = Depth(0, 4);
            // Greater depth is farther. If the two were equal, the depth checks below could not
            // tell a hidden pixel from a drawn one.
            EXPECT_GT(farDepth, nearDepth);
            for (u32 x = 0; x < kSize; ++x) {
                SCOPED_TRACE(::testing::Message() << "x " << x);
                EXPECT_EQ(Pixel(x, 4), hidden(x) ? kRed : alone[x]);
                EXPECT_EQ(Depth(x, 4), hidden(x) ? nearDepth : farDepth);
            }
        }
    }
    // The last round leaves the kernels off, the alpha test on and the depth compare late, so all
    // three are set back.
    GXHost::SetSpanKernels(true);
    GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
    GXSetZCompLoc(GX_TRUE);
}

TEST_F(GXPixel, AlphaCompareTable) {
    struct Case {
        GXCompare comp0;
        u8 ref0;
        GXAlphaOp op;
        GXCompare comp1;
        u8 ref1;
        u8 alpha;
        bool passes;
    };
    // The XOR and XNOR rows differ in how many compares hold. Alpha 75 is both at most 100 and at
    // least 50, so XOR fails and XNOR passes; alpha 40 meets only the first, so XOR passes; alpha
    // 200 meets only the second, so XNOR fails.
    const Case cases[] = {
        {GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0, 0, true},      // the device's "alpha test off"
        {GX_ALWAYS, 0, GX_AOP_OR, GX_ALWAYS, 0, 0, true},       // the device's other "off" form
        {GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0, 129, true},  // the alpha-test state on
        {GX_GREATER, 128, GX_AOP_AND, GX_ALWAYS, 0, 128, false},
        {GX_NEVER, 0, GX_AOP_AND, GX_ALWAYS, 0, 255, false},
        {GX_LESS, 10, GX_AOP_AND, GX_GREATER, 2, 5, true},
        {GX_LESS, 10, GX_AOP_AND, GX_GREATER, 2, 2, false},
        {GX_EQUAL, 7, GX_AOP_OR, GX_EQUAL, 9, 9, true},
        {GX_EQUAL, 7, GX_AOP_OR, GX_EQUAL, 9, 8, false},
        {GX_LEQUAL, 100, GX_AOP_XOR, GX_GEQUAL, 50, 40, true},
        {GX_LEQUAL, 100, GX_AOP_XOR, GX_GEQUAL, 50, 75, false},
        {GX_LEQUAL, 100, GX_AOP_XNOR, GX_GEQUAL, 50, 75, true},
        {GX_LEQUAL, 100, GX_AOP_XNOR, GX_GEQUAL, 50, 200, false},
        {GX_NEQUAL, 0, GX_AOP_AND, GX_ALWAYS, 0, 0, false},
        {GX_GEQUAL, 255, GX_AOP_AND, GX_ALWAYS, 0, 255, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.comp0) << " " << int(c.ref0) << " op " << int(c.op) << " "
                                          << int(c.comp1) << " " << int(c.ref1) << " alpha " << int(c.alpha));
        // Without a refill, red left by an earlier passing case would make a killed pixel look
        // drawn.
        Fill(kClear, 0xFFFFFF);
        GXSetAlphaCompare(c.comp0, c.ref0, c.op, c.comp1, c.ref1);
        Rect(0, 0, 4, 4, -0.5f, GXColor{255, 0, 0, c.alpha});
        // Only red is compared, as the written alpha varies with the case. This needs a kClear
        // whose red is not 255.
        EXPECT_EQ(Pixel(1, 1).r == 255, c.passes);
    }
}

TEST_F(GXPixel, BlendTable) {
    // The two colours differ in every channel, and sums and differences run past both ends of the
    // range: blue adds to 290 and subtracts to -190.
    const GXColor dst = {200, 100, 50, 64};
    const GXColor src = {40, 80, 240, 192};
    // Factor value (0 to 255) of a source or destination factor for channel c.
    auto factor = [&](GXBlendFactor f, bool isSource, int c) -> int {
        const int s[4] = {src.r, src.g, src.b, src.a}, d[4] = {dst.r, dst.g, dst.b, dst.a};
        switch (f) {
        case GX_BL_ZERO: return 0;
        case GX_BL_ONE: return 255;
        // The same number means the other side's colour: for red it gives 200 as a source factor
        // and 40 as a destination factor. That is why the caller has to say which side it asks
        // for.
        case 2: return isSource ? d[c] : s[c];
        case 3: return 255 - (isSource ? d[c] : s[c]);
        case GX_BL_SRCALPHA: return src.a;
        case GX_BL_INVSRCALPHA: return 255 - src.a;
        case GX_BL_DSTALPHA: return dst.a;
        // Stands for GX_BL_INVDSTALPHA, here 191. A factor added to the table without its own case
        // would also end up here.
        default: return 255 - dst.a;
        }
    };
    struct Case {
        GXBlendMode mode;
        GXBlendFactor srcF, dstF;
    };
    const Case cases[] = {
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO},            {GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA},
        {GX_BM_BLEND, GX_BL_INVSRCALPHA, GX_BL_SRCALPHA}, {GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA},
        {GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE},             {GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO},
        {GX_BM_BLEND, GX_BL_INVDSTCLR, GX_BL_ONE},       {GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR},
        {GX_BM_BLEND, GX_BL_ZERO, GX_BL_INVSRCCLR},      {GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE},
        {GX_BM_BLEND, GX_BL_INVDSTALPHA, GX_BL_DSTALPHA}, {GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ONE},
        {GX_BM_NONE, GX_BL_ZERO, GX_BL_ONE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "mode " << c.mode << " src " << c.srcF << " dst " << c.dstF);
        Fill(dst, 0xFFFFFF);
        GXSetBlendMode(c.mode, c.srcF, c.dstF, GX_LO_COPY);
        Rect(0, 0, 4, 4, -0.5f, src);
        const int s[4] = {src.r, src.g, src.b, src.a}, d[4] = {dst.r, dst.g, dst.b, dst.a};
        int expected[4];
        // Only GX_BM_BLEND uses the factors; the other two modes ignore them. Source alpha over
        // inverse source alpha gives red (40 * 192 + 200 * 63) / 255 = 79.5, rounded to 80.
        // Subtracting takes source from destination: red 160, blue held at 0.
        for (int k = 0; k < 4; ++k) {
            if (c.mode == GX_BM_NONE) expected[k] = s[k];
            else if (c.mode == GX_BM_SUBTRACT) expected[k] = std::max(0, d[k] - s[k]);
            else
                expected[k] = std::min(
                    255, static_cast<int>(std::lround((s[k] * factor(c.srcF, true, k) + d[k] * factor(c.dstF, false, k)) / 255.0)));
        }
        GXColor got = Pixel(1, 1);
        EXPECT_EQ(got.r, expected[0]);
        EXPECT_EQ(got.g, expected[1]);
        EXPECT_EQ(got.b, expected[2]);
        EXPECT_EQ(got.a, expected[3]);
    }
}

TEST_F(GXPixel, HalfAndHalfBlendOfTheAntiAliasingPass) {
    // first pass x 128/255 + second pass x 127/255
    Fill(GXColor{100, 0, 255, 255}, 0xFFFFFF);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    Rect(0, 0, 4, 4, -0.5f, GXColor{200, 255, 0, 128});
    // 38300 / 255 is 150.2, so 150. Green and blue each come from one pass alone and show its
    // weight directly, 128 and 127.
    EXPECT_EQ(Pixel(1, 1).r, std::lround((200 * 128 + 100 * 127) / 255.0));
    EXPECT_EQ(Pixel(1, 1).g, 128);
    EXPECT_EQ(Pixel(1, 1).b, 127);
}

TEST_F(GXPixel, ColourAndAlphaUpdateMasks) {
    const GXColor before = {10, 20, 30, 40};
    const GXColor drawn = {200, 150, 100, 50};
    struct Case {
        GXPixelFmt fmt;
        bool color, alpha;
        GXColor expected;
    };
    const Case cases[] = {
        {GX_PF_RGBA6_Z24, true, true, {200, 150, 100, 50}},
        {GX_PF_RGBA6_Z24, true, false, {200, 150, 100, 40}},  // colour-only writes keep alpha
        {GX_PF_RGBA6_Z24, false, true, {10, 20, 30, 50}},
        {GX_PF_RGBA6_Z24, false, false, {10, 20, 30, 40}},
        {GX_PF_RGB8_Z24, true, true, {200, 150, 100, 40}},    // no alpha channel to write
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fmt " << c.fmt << " colour " << c.color << " alpha " << c.alpha);
        // Any channel the masks protect must still show its value from this fill, such as the
        // alpha of 40.
        Fill(before, 0xFFFFFF);
        GXSetPixelFmt(c.fmt, GX_ZC_LINEAR);
        GXSetColorUpdate(c.color);
        GXSetAlphaUpdate(c.alpha);
        Rect(0, 0, 4, 4, -0.5f, drawn);
        EXPECT_EQ(Pixel(1, 1), c.expected);
    }
}

TEST_F(GXPixel, DestinationAlphaWithoutAnAlphaChannelCountsAsOne) {
    Fill(GXColor{0, 0, 0, 0}, 0xFFFFFF);
    GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
    // The factor taken as one gives 90; the filled alpha of 0 used as the factor would give 0.
    GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ZERO, GX_LO_COPY);
    Rect(0, 0, 4, 4, -0.5f, GXColor{90, 0, 0, 255});
    EXPECT_EQ(Pixel(1, 1).r, 90);
}

TEST_F(GXPixel, ConstantDestinationAlpha) {
    // The constant replaces the alpha of the drawn colour and leaves red, green and blue alone.
    GXSetDstAlpha(GX_TRUE, 77);
    Rect(0, 0, 4, 4, -0.5f, kRed);
    EXPECT_EQ(Pixel(1, 1), (GXColor{255, 0, 0, 77}));
}

TEST_F(GXPixel, FogAtStartMiddleAndEndOfEachCurve) {
    // Fog is pure blue and the surface pure red, so blue reads the fog amount and red what is left
    // of the surface.
    const GXColor fog = {0, 0, 255, 255};
    const GXColor surface = {255, 0, 0, 255};
    const f32 start = 0.2f, end = 0.8f;
    struct Case {
        GXFogType type;
        f64 (*amount)(f64 t);
    };
    // Halfway, t 0.5, tells the curves apart: the linear ones give 0.5, EXP 0.9375, EXP2 0.75,
    // REVEXP 0.0625 and REVEXP2 0.25. The exponential curves miss an exact 0 or 1 at one end by
    // 1/256.
    const Case cases[] = {
        {GX_FOG_PERSP_LIN, [](f64 t) { return t; }},
        {GX_FOG_PERSP_EXP, [](f64 t) { return 1.0 - std::pow(2.0, -8.0 * t); }},
        {GX_FOG_PERSP_EXP2, [](f64 t) { return 1.0 - std::pow(2.0, -8.0 * t * t); }},
        {GX_FOG_PERSP_REVEXP, [](f64 t) { return std::pow(2.0, -8.0 * (1.0 - t)); }},
        {GX_FOG_PERSP_REVEXP2, [](f64 t) { return std::pow(2.0, -8.0 * (1.0 - t) * (1.0 - t)); }},
        {GX_FOG_ORTHO_LIN, [](f64 t) { return t; }},
    };
    for (const Case& c : cases) {
        GXSetFog(c.type, start, end, 0.01f, 3000.0f, fog);
        const f64 ts[3] = {0.0, 0.5, 1.0};
        for (f64 t : ts) {
            SCOPED_TRACE(::testing::Message() << "type " << c.type << " t " << t);
            f32 eyeDepth = static_cast<f32>(start + t * (end - start));
            // Nothing is cleared between rounds, so this relies on a depth state that lets a
            // farther rectangle replace a nearer one.
            Rect(0, 0, 4, 4, -eyeDepth, surface);
            f64 f = c.amount(t);
            EXPECT_NEAR(Pixel(1, 1).r, 255.0 * (1.0 - f), 1.0);
            EXPECT_NEAR(Pixel(1, 1).b, 255.0 * f, 1.0);
        }
    }
    // No fog type, no fog.
    GXSetFog(GX_FOG_NONE, start, end, 0.01f, 3000.0f, fog);
    // Depth 0.7 lies well inside the fog range, so fog left on would show.
    Rect(0, 0, 4, 4, -0.7f, surface);
    EXPECT_EQ(Pixel(1, 1), surface);
}

TEST_F(GXPixel, PerspectiveCorrectCheckerboard) {
    // 2 x 2 checker, white where the texel coordinates add up to an even number.
    const u8 texels[16] = {255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 255};
    std::vector<u8> tex(GXTexLayout::LevelSize(2, 2, GX_TF_RGBA8));
    GXTexEncode::EncodeLevel(texels, 2, 2, GX_TF_RGBA8, tex.data());
    GXTexObj obj;
    // Repeating is needed because s runs to 2 and t to 4 over the floor.
    GXInitTexObj(&obj, tex.data(), 2, 2, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    // Nearest filtering keeps every sample pure black or white, so the check can be exact.
    GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&obj, GX_TEXMAP0);
    PassTexture();

    Mtx44 p;
    C_MTXFrustum(p, 1, -1, -1, 1, 1, 100);
    GXSetProjection(p, GX_PERSPECTIVE);
    // A floor slanting away both down the screen and to the right: corner P0 and edges E1
    // (texture s) and E2 (texture t), so that depth changes along rows and columns.
    const f64 P0[3] = {-1.0, -1.2, -1.5}, E1[3] = {2.0, 0.8, -3.0}, E2[3] = {0.0, 0.0, -6.0};
    auto corner = [&](f64 a, f64 b, f32 s, f32 t) {
        return V{static_cast<f32>(P0[0] + a * E1[0] + b * E2[0]), static_cast<f32>(P0[1] + a * E1[1] + b * E2[1]),
                 static_cast<f32>(P0[2] + a * E1[2] + b * E2[2]), kWhite, s, t};
    };
    Draw(GX_QUADS, {corner(0, 0, 0, 0), corner(1, 0, 2, 0), corner(1, 1, 2, 4), corner(0, 1, 0, 4)}, true);
    int checked = 0;
    for (u32 y = 0; y < kSize; ++y) {
        for (u32 x = 0; x < kSize; ++x) {
            // Intersect the pixel's ray (xn, yn, -1) with the floor: a E1 + b E2 - l r = -P0.
            f64 r[3] = {(x + 0.5) / 32.0 - 1.0, 1.0 - (y + 0.5) / 32.0, -1.0};
            f64 m[3][3], rhs[3];
            for (int i = 0; i < 3; ++i) {
                m[i][0] = E1[i];
                m[i][1] = E2[i];
                m[i][2] = -r[i];
                rhs[i] = -P0[i];
            }
            auto det3 = [](f64 q[3][3]) {
                return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
                       q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
            };
            f64 det = det3(m);
            // A determinant near zero means the ray runs along the floor's plane and has no single
            // meeting point.
            if (std::fabs(det) < 1e-9) continue;
            f64 sol[3];
            // Cramer's rule: unknown k is the determinant with column k replaced by the right
            // side, over the plain one. The order is a, b, then the distance l along the ray.
            for (int k = 0; k < 3; ++k) {
                f64 q[3][3];
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) q[i][j] = j == k ? rhs[i] : m[i][j];
                sol[k] = det3(q) / det;
            }
            f64 a = sol[0], b = sol[1];
            // Skips rays that miss the floor or hit its outer hundredth, where coverage could go
            // either way. l needs no check: z is negative all over the floor, so a hit is in front
            // of the eye.
            if (a < 0.01 || a > 0.99 || b < 0.01 || b > 0.99) continue;
            // Two texels a repeat: s up to 2 makes 4 texels across, t up to 4 makes 8 along.
            f64 u = 4.0 * a, v = 8.0 * b;  // texel coordinates
            f64 fu = u - std::floor(u), fv = v - std::floor(v);
            if (fu < 0.05 || fu > 0.95 || fv < 0.05 || fv > 0.95) continue;  // too near a cell edge
            // The pattern repeats every 2 texels, so wrapping does not change whether the sum is
            // even. Texel (1, 2) adds to 3 and is black.
            bool white = ((static_cast<long>(std::floor(u)) + static_cast<long>(std::floor(v))) & 1) == 0;
            EXPECT_EQ(Pixel(x, y).r, white ? 255 : 0) << "pixel (" << x << ", " << y << ")";
            ++checked;
        }
    }
    // Guards against passing with nearly every pixel skipped.
    EXPECT_GT(checked, 60);
}
