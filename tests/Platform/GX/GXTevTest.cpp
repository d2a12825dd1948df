// The texture environment: inputs, operations, bias, scale, clamp, output registers,
// konstant selections and swap tables.
#include <algorithm>
#include <cmath>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

// No value repeats across these ten colours, so an input taken from the wrong register or channel
// is a different number. kTex reaches the stage as a texel and kRas as the vertex colour; the rest
// are loaded into registers by GXTev::SetUp. New values must also suit the numbers worked out in
// the tests below.
const GXColor kPrev = {60, 70, 80, 90};
const GXColor kC0 = {10, 20, 30, 40};
const GXColor kC1 = {200, 100, 50, 250};
const GXColor kC2 = {255, 128, 0, 64};
const GXColor kTex = {33, 66, 99, 132};
const GXColor kRas = {150, 160, 170, 180};
const GXColor kK0 = {5, 15, 25, 35};
const GXColor kK1 = {45, 55, 65, 75};
const GXColor kK2 = {85, 95, 105, 115};
const GXColor kK3 = {125, 135, 145, 155};

// k must be 0 to 3, in the order r, g, b, a; it indexes the array unchecked.
int Channel(const GXColor& c, int k) {
    const int v[4] = {c.r, c.g, c.b, c.a};
    return v[k];
}

// Fixture that gives every input of stage 0 a known value, so that a test only has to set the
// stage's inputs and operations and call Result. SetUp runs once per test, not per table row, so
// stage settings carry over from one row to the next unless they are set again.
class GXTev : public GXScene {
protected:
    void SetUp() override {
        // Must come first: it initialises GX and sets a stage with no texture and no texture
        // coordinates, which the calls below replace.
        GXScene::SetUp();
        const u8 texel[4] = {kTex.r, kTex.g, kTex.b, kTex.a};
        // The encoded size is asked for rather than taken as 4 bytes, because GX stores RGBA8
        // texels in whole 4 x 4 tiles, even for a 1 x 1 image.
        m_tex.assign(GXTexLayout::LevelSize(1, 1, GX_TF_RGBA8), 0);
        GXTexEncode::EncodeLevel(texel, 1, 1, GX_TF_RGBA8, m_tex.data());
        GXTexObj obj;
        GXInitTexObj(&obj, m_tex.data(), 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        // With nearest filtering, clamping and a single texel, every coordinate gives kTex
        // unchanged.
        GXInitTexObjLOD(&obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&obj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        // These are the values a stage reads before any stage has written the register. The tests
        // expect them again on each draw, even after an earlier draw's stages wrote to the same
        // registers.
        GXSetTevColor(GX_TEVPREV, kPrev);
        GXSetTevColor(GX_TEVREG0, kC0);
        GXSetTevColor(GX_TEVREG1, kC1);
        GXSetTevColor(GX_TEVREG2, kC2);
        GXSetTevKColor(GX_KCOLOR0, kK0);
        GXSetTevKColor(GX_KCOLOR1, kK1);
        GXSetTevKColor(GX_KCOLOR2, kK2);
        GXSetTevKColor(GX_KCOLOR3, kK3);
        GXSetNumTevStages(1);
        // Stage 0 gets both the texture and the vertex colour, so the TEX and RAS inputs can be
        // used in the same row.
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    }
    // Draws with whatever stage state is set at that moment and returns the pixel. Blending and
    // the depth test are off from the base SetUp, so each call simply replaces what the last one
    // left. The 2 x 2 rectangle covers pixel (0, 0) fully, and eye z -0.5 lies midway in the
    // camera's range.
    GXColor Result() {
        Rect(0, 0, 2, 2, -0.5f, kRas, true);
        return Pixel(0, 0);
    }
    // A member, not a local of SetUp, because the loaded texture refers to this memory and the
    // draws come later.
    std::vector<u8> m_tex;
};

// Value of a colour input for channel k (0-2).
int ColorInput(u32 arg, int k) {
    // Alpha sources ignore k, since they feed the same value to all three colour channels.
    // GX_CC_ZERO takes the default branch.
    switch (arg) {
    case GX_CC_CPREV: return Channel(kPrev, k);
    case GX_CC_APREV: return kPrev.a;
    case GX_CC_C0: return Channel(kC0, k);
    case GX_CC_A0: return kC0.a;
    case GX_CC_C1: return Channel(kC1, k);
    case GX_CC_A1: return kC1.a;
    case GX_CC_C2: return Channel(kC2, k);
    case GX_CC_A2: return kC2.a;
    case GX_CC_TEXC: return Channel(kTex, k);
    case GX_CC_TEXA: return kTex.a;
    case GX_CC_RASC: return Channel(kRas, k);
    case GX_CC_RASA: return kRas.a;
    case GX_CC_ONE: return 255;
    case GX_CC_HALF: return 128;
    case GX_CC_KONST: return 255;  // default selection: 1
    default: return 0;
    }
}

// Alpha has no input for one as colour does, so the tests use GX_CA_KONST, which gives 255 under
// the default selection. GX_CA_ZERO takes the default branch.
int AlphaInput(u32 arg) {
    switch (arg) {
    case GX_CA_APREV: return kPrev.a;
    case GX_CA_A0: return kC0.a;
    case GX_CA_A1: return kC1.a;
    case GX_CA_A2: return kC2.a;
    case GX_CA_TEXA: return kTex.a;
    case GX_CA_RASA: return kRas.a;
    case GX_CA_KONST: return 255;
    default: return 0;
    }
}

// d +/- ((1 - c) a + c b), bias, scale, clamp to 0..255 (the pixel keeps 8 bits).
double Combine(int a, int b, int c, int d, u32 op, u32 bias, u32 scale) {
    // c counts as a fraction of 255, so 0 gives exactly a and 255 exactly b. With a = 10, b = 200,
    // c = 128 the result is about 4.98 + 100.39 = 105.37.
    double lerp = a * (1.0 - c / 255.0) + b * (c / 255.0);
    double v = op == GX_TEV_SUB ? d - lerp : d + lerp;
    // Bias goes in before the scale, and nothing is clamped until the end. For alpha in the last
    // table row, 180 + 40 - 128 = 92, then doubled to 184; scaling first would give 312.
    if (bias == GX_TB_ADDHALF) v += 128;
    if (bias == GX_TB_SUBHALF) v -= 128;
    // Indexed by the enum value itself, so the order must stay GX_CS_SCALE_1, GX_CS_SCALE_2,
    // GX_CS_SCALE_4, GX_CS_DIVIDE_2.
    const double scales[4] = {1, 2, 4, 0.5};
    v *= scales[scale];
    return std::min(255.0, std::max(0.0, v));
}

}  // namespace

// Programs each row into stage 0 and compares the pixel with Combine, a floating-point model of
// the same formula.
TEST_F(GXTev, OneStageTable) {
    struct Case {
        u32 a, b, c, d;   // colour inputs
        u32 aa, ab, ac, ad;  // alpha inputs
        // Shared by colour and alpha. A plain 0 in the table stands for GX_TEV_ADD, GX_TB_ZERO and
        // GX_CS_SCALE_1.
        u32 op, bias, scale;
    };
    // Some rows leave the 0 to 255 range to exercise the clamp: C1 doubled is (400, 200, 100),
    // which becomes (255, 200, 100).
    const Case cases[] = {
        // each input in place d (added unchanged)
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_CPREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_APREV, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_A0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A2, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_A1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_A2, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASA, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ONE, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_HALF, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST, 0, 0, 0},
        // c selects between a and b
        {GX_CC_C0, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CA_A0, GX_CA_A1, GX_CA_ZERO, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_C0, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO, GX_CA_A0, GX_CA_A1, GX_CA_KONST, GX_CA_ZERO, 0, 0, 0},
        // products (modulate) and a lerp by a fraction
        {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO, GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_C0, GX_CC_C1, GX_CC_HALF, GX_CC_ZERO, GX_CA_A0, GX_CA_A1, GX_CA_TEXA, GX_CA_ZERO, 0, 0, 0},
        {GX_CC_ZERO, GX_CC_C1, GX_CC_C2, GX_CC_C0, GX_CA_ZERO, GX_CA_A1, GX_CA_A2, GX_CA_A0, 0, 0, 0},
        // subtract, bias, scale
        {GX_CC_ZERO, GX_CC_C0, GX_CC_ONE, GX_CC_C1, GX_CA_ZERO, GX_CA_A0, GX_CA_KONST, GX_CA_A1, GX_TEV_SUB, 0, 0},
        {GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_C0, GX_CA_ZERO, GX_CA_A1, GX_CA_KONST, GX_CA_A0, GX_TEV_SUB, 0, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, 0, GX_TB_ADDHALF, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1, 0, GX_TB_SUBHALF, 0},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, 0, 0, GX_CS_SCALE_2},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0, 0, 0, GX_CS_SCALE_4},
        {GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1, 0, 0, GX_CS_DIVIDE_2},
        {GX_CC_ZERO, GX_CC_TEXC, GX_CC_ONE, GX_CC_C0, GX_CA_ZERO, GX_CA_RASA, GX_CA_KONST, GX_CA_A0, 0, GX_TB_SUBHALF, GX_CS_SCALE_2},
    };
    for (const Case& c : cases) {
        // Rows have no names and a failed EXPECT does not stop the loop, so the trace prints the
        // input numbers to identify the row.
        SCOPED_TRACE(::testing::Message() << "colour " << c.a << " " << c.b << " " << c.c << " " << c.d << " alpha " << c.aa
                                          << " " << c.ab << " " << c.ac << " " << c.ad << " op " << c.op << " bias "
                                          << c.bias << " scale " << c.scale);
        GXSetTevColorIn(GX_TEVSTAGE0, c.a, c.b, c.c, c.d);
        GXSetTevAlphaIn(GX_TEVSTAGE0, c.aa, c.ab, c.ac, c.ad);
        // Clamping is on to match Combine, and the result goes to GX_TEVPREV because the pixel is
        // taken from that register.
        GXSetTevColorOp(GX_TEVSTAGE0, c.op, c.bias, c.scale, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE0, c.op, c.bias, c.scale, GX_TRUE, GX_TEVPREV);
        GXColor got = Result();
        for (int k = 0; k < 3; ++k) {
            double want = Combine(ColorInput(c.a, k), ColorInput(c.b, k), ColorInput(c.c, k), ColorInput(c.d, k), c.op,
                                  c.bias, c.scale);
            // The model keeps fractions while the pixel is whole, so a difference of 1 is allowed:
            // texture times vertex red is 33 * 150 / 255 = 19.41.
            EXPECT_NEAR(Channel(got, k), want, 1.0) << "channel " << k;
        }
        double wantA = Combine(AlphaInput(c.aa), AlphaInput(c.ab), AlphaInput(c.ac), AlphaInput(c.ad), c.op, c.bias, c.scale);
        EXPECT_NEAR(got.a, wantA, 1.0);
    }
}

// Unlike the table, this compares exactly: a factor of 255 must count as a full 1. Plain 200 * 255
// / 256 would drop to 199 and fail.
TEST_F(GXTev, ModulateByOneAndZeroIsExact) {
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_C1, GX_CC_ONE, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_A1, GX_CA_KONST, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    EXPECT_EQ(Result(), kC1);
    // Now C1 sits in a with c at zero, so the a side must also pass 200 through unchanged. The
    // alpha inputs are still those set above.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_C1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO);
    EXPECT_EQ(Result().r, kC1.r);
}

// Each output register is kept for the next stage, and clamping applies only when asked.
TEST_F(GXTev, OutputRegistersAndClamping) {
    struct Case {
        // readColor and readAlpha must name the inputs that read the register in out.
        GXTevRegID out;
        u32 readColor, readAlpha;
    };
    const Case cases[] = {{GX_TEVPREV, GX_CC_CPREV, GX_CA_APREV},
                          {GX_TEVREG0, GX_CC_C0, GX_CA_A0},
                          {GX_TEVREG1, GX_CC_C1, GX_CA_A1},
                          {GX_TEVREG2, GX_CC_C2, GX_CA_A2}};
    for (const Case& c : cases) {
        for (bool clamp : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "register " << c.out << " clamp " << clamp);
            GXSetNumTevStages(2);
            // Stage 0: C1 - 255 (negative unless clamped), stored in the register.
            GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
            // With b and c zero the lerp is just a, so subtracting gives d - a = C1 - 255. The
            // inputs are set after the operation, which is fine because they take effect at the
            // draw in Result.
            GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_SUB, GX_TB_ZERO, GX_CS_SCALE_1, clamp, c.out);
            GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, clamp, c.out);
            GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
            // Stage 1: the register + 255 (so an unclamped negative value comes back).
            GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR_NULL);
            // The register is read in place d because GX keeps the sign and extra bits only there;
            // a, b and c take 8 bits.
            GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ONE, GX_CC_ZERO, GX_CC_ZERO, c.readColor);
            GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, c.readAlpha);
            GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
            GXColor got = Result();
            // C1 - 255 = (-55, -155, -205); clamped to 0 gives 255 in stage 1, unclamped
            // gives C1 back.
            EXPECT_EQ(got.r, clamp ? 255 : kC1.r);
            EXPECT_EQ(got.g, clamp ? 255 : kC1.g);
            EXPECT_EQ(got.b, clamp ? 255 : kC1.b);
            // Alpha is only copied through both stages and stays in range, so it is 250 whether or
            // not clamping is on.
            EXPECT_EQ(got.a, kC1.a);
        }
    }
}

TEST_F(GXTev, KonstantSelections) {
    struct Case {
        u32 colorSel, alphaSel;
        GXColor expected;
    };
    // Fractions of 255 are rounded down: 1/2 is 127, 1/8 is 31, 3/4 is 191 and 1/4 is 63. A
    // single-channel colour selection fills all three channels, so K0_A gives (35, 35, 35).
    const Case cases[] = {
        {GX_TEV_KCSEL_1, GX_TEV_KASEL_1, {255, 255, 255, 255}},
        {GX_TEV_KCSEL_1_2, GX_TEV_KASEL_1_8, {127, 127, 127, 31}},
        {GX_TEV_KCSEL_K0, GX_TEV_KASEL_K0_A, kK0},
        {GX_TEV_KCSEL_K1, GX_TEV_KASEL_K1_R, {kK1.r, kK1.g, kK1.b, kK1.r}},
        {GX_TEV_KCSEL_K2, GX_TEV_KASEL_K2_G, {kK2.r, kK2.g, kK2.b, kK2.g}},
        {GX_TEV_KCSEL_K3, GX_TEV_KASEL_K3_B, {kK3.r, kK3.g, kK3.b, kK3.b}},
        {GX_TEV_KCSEL_K1_R, GX_TEV_KASEL_K3_A, {kK1.r, kK1.r, kK1.r, kK3.a}},
        {GX_TEV_KCSEL_K2_G, GX_TEV_KASEL_3_4, {kK2.g, kK2.g, kK2.g, 191}},
        {GX_TEV_KCSEL_K3_B, GX_TEV_KASEL_1_4, {kK3.b, kK3.b, kK3.b, 63}},
        {GX_TEV_KCSEL_K0_A, GX_TEV_KASEL_1_2, {kK0.a, kK0.a, kK0.a, 127}},
    };
    // With only d in use the stage outputs the selected constant untouched, which allows an exact
    // comparison.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_KONST);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_KONST);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "selections " << c.colorSel << " " << c.alphaSel);
        GXSetTevKColorSel(GX_TEVSTAGE0, c.colorSel);
        GXSetTevKAlphaSel(GX_TEVSTAGE0, c.alphaSel);
        EXPECT_EQ(Result(), c.expected);
    }
}

TEST_F(GXTev, SwapTablesReorderRasterizedAndTextureChannels) {
    // Each argument names the source for output red, green, blue and alpha in turn. Table 1 turns
    // kRas (150, 160, 170, 180) into (160, 170, 150, 180); table 2 turns kTex into (132, 132, 132,
    // 33).
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_GREEN, GX_CH_BLUE, GX_CH_RED, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_RED);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    // Rasterized colour through swap table 1.
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_RASA);
    EXPECT_EQ(Result(), (GXColor{kRas.g, kRas.b, kRas.r, kRas.a}));
    // Texture colour through swap table 2; the texture's alpha input follows the table too.
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    EXPECT_EQ(Result(), (GXColor{kTex.a, kTex.a, kTex.a, kTex.r}));
    // Swap table 0 leaves the channels in place.
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP0);
    // The inputs are still the texture ones from the step above. Table 0 is not set in this test,
    // so this relies on its default order.
    EXPECT_EQ(Result(), kTex);
}

TEST_F(GXTev, TevOpModes) {
    struct Case {
        GXTevMode mode;
        GXColor expected;
    };
    // Adding the top bit of b turns 255 into 256, so that multiplying by 255 and shifting by 8
    // changes nothing. For red, 33 * (150 + 1) = 4983, and 4983 >> 8 is 19.
    auto mul = [](int a, int b) { return static_cast<u8>((a * (b + (b >> 7))) >> 8); };
    const Case cases[] = {
        {GX_MODULATE, {mul(kTex.r, kRas.r), mul(kTex.g, kRas.g), mul(kTex.b, kRas.b), mul(kTex.a, kRas.a)}},
        {GX_REPLACE, kTex},
        {GX_PASSCLR, kRas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        GXSetTevOp(GX_TEVSTAGE0, c.mode);
        GXColor got = Result();
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(Channel(got, k), Channel(c.expected, k), 1) << "channel " << k;
    }
}

// Stage 1 is fully set up before the first draw, so only the stage count can keep it from
// replacing the texture colour.
TEST_F(GXTev, StagesBeyondTheCountAreNotRun) {
    GXSetNumTevStages(1);
    GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE1, GX_PASSCLR);
    // In a stage after the first, GX_PASSCLR passes on the previous stage's result, so the vertex
    // colour has to be selected explicitly. The alpha inputs stay as GXSetTevOp left them.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_RASC);
    EXPECT_EQ(Result(), kTex);
    GXSetNumTevStages(2);
    // Raising the count alone moves red from the texture's 33 to the vertex colour's 150.
    EXPECT_EQ(Result().r, kRas.r);
}
