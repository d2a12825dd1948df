// Texture and palette formats, the texel layout, wrap modes, filters, mipmaps and the
// two-palette chain.
#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexelFetch.h"
#include "tests/Platform/GX/GXTestScene.h"

using namespace GXTest;

namespace {

// Fixture for drawing one texture to the screen. The scene's own set-up runs first, then
// PassTexture puts the texture through, so that a test can compare Pixel() with texel values
// directly.
class GXTexture : public GXScene {
protected:
    void SetUp() override {
        GXScene::SetUp();
        PassTexture();
    }

    // Loads a texture object into map 0 with the given filters, no mipmaps unless asked.
    void Load(void* data, u16 w, u16 h, GXTexFmt fmt, GXTexWrapMode wrap, GXTexFilter minF, GXTexFilter magF,
              bool mipmap = false, f32 maxLod = 0.0f, f32 bias = 0.0f) {
        // The one wrap mode serves both s and t, and the smallest level of detail is always 0, so
        // a caller can only vary the upper limit and the bias.
        GXInitTexObj(&m_obj, data, w, h, fmt, wrap, wrap, mipmap);
        GXInitTexObjLOD(&m_obj, minF, magF, 0.0f, maxLod, bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&m_obj, GX_TEXMAP0);
    }

    // Draws [x0, x1) x [y0, y1) with texture coordinates (s0, t0) to (s1, t1).
    void TexRect(f32 x0, f32 y0, f32 x1, f32 y1, f32 s0, f32 t0, f32 s1, f32 t1) {
        Rect(x0, y0, x1, y1, -0.5f, kWhite, true, s0, t0, s1, t1);
    }

    // One object serves all the loads of a test; each Load sets it up again from scratch. The
    // texel memory stays with the caller and has to outlive the draws.
    GXTexObj m_obj;
};

// The index counts texels, not bytes: texel 9 goes to bytes 18 and 19. The word is copied in host
// order, and memcpy makes the alignment of the bytes irrelevant.
void Put16(std::vector<u8>& data, u32 index, u16 v) { std::memcpy(&data[2 * index], &v, 2); }

}  // namespace

// Each format decodes the texel at (1, 2) of a 4 x 4 texture; the texels are written by
// hand in the documented layout.
TEST_F(GXTexture, EveryFormatDecodesAKnownTexel) {
    struct Case {
        const char* name;
        GXTexFmt fmt;
        // Texel 9 is 2 * 4 + 1 in row order. In the 4-bit formats it is the low nibble of byte 4,
        // in the 16-bit ones word 9, and in RGBA8 the four bytes from 36.
        void (*write)(std::vector<u8>& level);  // texel 9 = (1, 2)
        GXTlutFmt tlutFmt;
        u16 tlutIndex, tlutEntry;
        GXColor expected;
    };
    // Narrow fields widen by repeating their bits: I4's 0xA becomes 0xAA = 170, and RGB565's
    // 0x8410 holds 16, 32, 16, which become 132, 130, 132. IA4 and IA8 keep alpha in the upper
    // half, so 0x3C is alpha 51 and intensity 204. The top bit of RGB5A3 chooses between 5-bit
    // opaque colour and 4-bit colour with 3-bit alpha, where 3 becomes 96 + 12 + 1 = 109. C14X2
    // ignores the upper two bits of its word, so 0xC000 | 1000 still picks entry 1000.
    const Case cases[] = {
        {"I4", GX_TF_I4, [](std::vector<u8>& d) { d[4] = 0x0A; }, 0, 0, 0, {170, 170, 170, 170}},
        {"I8", GX_TF_I8, [](std::vector<u8>& d) { d[9] = 0x5A; }, 0, 0, 0, {90, 90, 90, 90}},
        {"IA4", GX_TF_IA4, [](std::vector<u8>& d) { d[9] = 0x3C; }, 0, 0, 0, {204, 204, 204, 51}},
        {"IA8", GX_TF_IA8, [](std::vector<u8>& d) { Put16(d, 9, 0x4099); }, 0, 0, 0, {153, 153, 153, 64}},
        {"RGB565", GX_TF_RGB565, [](std::vector<u8>& d) { Put16(d, 9, 0x8410); }, 0, 0, 0, {132, 130, 132, 255}},
        {"RGB5A3 opaque", GX_TF_RGB5A3, [](std::vector<u8>& d) { Put16(d, 9, 0x8000 | (31 << 10) | 15); }, 0, 0, 0,
         {255, 0, 123, 255}},
        {"RGB5A3 translucent", GX_TF_RGB5A3, [](std::vector<u8>& d) { Put16(d, 9, (3 << 12) | (0xF << 8) | (0x8 << 4)); },
         0, 0, 0, {255, 136, 0, 109}},
        {"RGBA8", GX_TF_RGBA8,
         [](std::vector<u8>& d) {
             d[36] = 12; d[37] = 34; d[38] = 56; d[39] = 78;
         },
         0, 0, 0, {12, 34, 56, 78}},
        {"C4 / IA8", GX_TF_C4, [](std::vector<u8>& d) { d[4] = 0x05; }, GX_TL_IA8, 5, 0x8033, {51, 51, 51, 128}},
        {"C8 / RGB565", GX_TF_C8, [](std::vector<u8>& d) { d[9] = 200; }, GX_TL_RGB565, 200, 0xF800, {255, 0, 0, 255}},
        {"C14X2 / RGB5A3", GX_TF_C14X2, [](std::vector<u8>& d) { Put16(d, 9, 0xC000 | 1000); }, GX_TL_RGB5A3, 1000,
         0x83E0, {0, 255, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The other texels stay zero, and no case expects the colour that a zero texel decodes to,
        // so reading the wrong position fails.
        std::vector<u8> level(GXTexLayout::LevelSize(4, 4, c.fmt), 0);
        c.write(level);
        // 1024 entries reach past the largest index used, 1000. The unused ones are zero, so a
        // wrong index shows as well.
        std::vector<u16> tlut(1024, 0);
        // Relies on the palette formats being numbered above the direct ones. Only they need a
        // palette, and the object finds it by the slot name, so GXLoadTlut and GXInitTexObjCI have
        // to name the same slot.
        if (c.fmt >= GX_TF_C4) {
            tlut[c.tlutIndex] = c.tlutEntry;
            GXTlutObj tl;
            GXInitTlutObj(&tl, tlut.data(), c.tlutFmt, 1024);
            GXLoadTlut(&tl, GX_TLUT3);
            GXInitTexObjCI(&m_obj, level.data(), 4, 4, c.fmt, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT3);
            GXInitTexObjLOD(&m_obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&m_obj, GX_TEXMAP0);
        } else {
            Load(level.data(), 4, 4, c.fmt, GX_CLAMP, GX_NEAR, GX_NEAR);
        }
        // Four texels over four pixels: pixel (1, 2) samples at s = 1.5 / 4 and t = 2.5 / 4, the
        // centre of texel (1, 2), where rounding can't tip it into a neighbour.
        TexRect(0, 0, 4, 4, 0, 0, 1, 1);
        EXPECT_EQ(Pixel(1, 2), c.expected);
        // The decoder the tools use agrees.
        std::vector<u8> rgba(4 * 16);
        // The decoded level is in row order with four bytes a texel, so texel 9 starts at byte 36
        // here for every format. The direct formats pass the zeroed palette along too.
        ASSERT_TRUE(GXTexEncode::DecodeLevel(level.data(), 4, 4, c.fmt, rgba.data(), tlut.data(), 1024, c.tlutFmt));
        EXPECT_EQ((GXColor{rgba[36], rgba[37], rgba[38], rgba[39]}), c.expected);
    }
}

// Every RGB565 word as both samplers read it (its two bytes' table parts) against the
// word's bit fields, each widened by repeating its top bits.
TEST(GXTexelFetch, EveryRgb565WordReadsAsItsBitFields) {
    GXImpl::SamplerSetup st;
    // The table pointer is the only part of the set-up this test fills in; the RGB565 read goes
    // through it.
    st.words = &GXImpl::WordTables::Get();
    // The counter is wider than the word, since a 16-bit one would wrap to 0 and never reach
    // 65536.
    for (u32 w = 0; w < 65536; ++w) {
        const u16 word = static_cast<u16>(w);
        const u32 r5 = w >> 11, g6 = (w >> 5) & 63, b5 = w & 31;
        // Red sits in the lowest byte and alpha in the highest. For 0x8410 the parts are 132, 130,
        // 132 and 255, giving 0xFF848284.
        const u32 expected = ((r5 << 3) | (r5 >> 2)) | (((g6 << 2) | (g6 >> 4)) << 8) | (((b5 << 3) | (b5 >> 2)) << 16) |
                             0xFF000000u;
        u8 level[2];
        std::memcpy(level, &word, 2);  // 16-bit texels are host-order words
        // ASSERT ends the test at the first bad word; a broken table could otherwise print
        // thousands of failures.
        ASSERT_EQ(GXImpl::TexelAt<GX_TF_RGB565>(st, level, 0), expected) << std::hex << w;
    }
}

// Only colours a format can hold exactly come back unchanged. Green 130 is 32 in six bits, while
// 131 has no six-bit form. The intensity formats I4 and I8 need alpha equal to the colour, as they
// store one value for all four channels.
TEST_F(GXTexture, EncoderRoundTripsRepresentableColours) {
    struct Case {
        GXTexFmt fmt;
        GXColor in;
    };
    // The two RGB5A3 colours need different forms of the word: 123 exists only in five bits (15)
    // and goes with full alpha, while 136 is 8 in four bits and 109 is 3 in the three alpha bits.
    const Case cases[] = {
        {GX_TF_I4, {0x77, 0x77, 0x77, 0x77}}, {GX_TF_I8, {0x42, 0x42, 0x42, 0x42}}, {GX_TF_IA4, {0xCC, 0xCC, 0xCC, 0x33}},
        {GX_TF_IA8, {9, 9, 9, 200}},         {GX_TF_RGB565, {255, 130, 0, 255}},    {GX_TF_RGB5A3, {255, 0, 123, 255}},
        {GX_TF_RGB5A3, {255, 136, 0, 109}},  {GX_TF_RGBA8, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fmt);
        const u8 rgba[4] = {c.in.r, c.in.g, c.in.b, c.in.a};
        std::vector<u8> level(GXTexLayout::LevelSize(1, 1, c.fmt));
        ASSERT_TRUE(GXTexEncode::EncodeLevel(rgba, 1, 1, c.fmt, level.data()));
        u8 out[4];
        ASSERT_TRUE(GXTexEncode::DecodeLevel(level.data(), 1, 1, c.fmt, out));
        EXPECT_EQ((GXColor{out[0], out[1], out[2], out[3]}), c.in);
    }
    // A colour can't be encoded to a palette format, which stores indices; EncodeIndices does
    // that. The null pointers also show that the refusal comes before either buffer is touched.
    EXPECT_FALSE(GXTexEncode::EncodeLevel(nullptr, 1, 1, GX_TF_C8, nullptr));
}

TEST_F(GXTexture, BufferSizeFollowsTheLayout) {
    struct Case {
        u16 w, h;
        GXTexFmt fmt;
        bool mip;
        u8 levels;
        u32 size;
    };
    // Each level is rounded up to 32 bytes by itself, before the sum. The 16 x 16 C8 chain has
    // levels of 256, 64, 16, 4 and 1 bytes and takes 416 in all, not the 352 that rounding the
    // total would give. Without mipmaps a level count of 0 or 1 means the base level alone.
    const Case cases[] = {
        {8, 8, GX_TF_RGBA8, false, 0, 256},
        {4, 4, GX_TF_I4, false, 0, 32},       // 8 bytes, rounded up to 32
        {3, 3, GX_TF_I4, false, 0, 32},       // 9 nibbles
        {640, 480, GX_TF_RGBA8, false, 0, 640 * 480 * 4},
        {16, 16, GX_TF_C8, true, 5, 256 + 64 + 32 + 32 + 32},
        {256, 128, GX_TF_RGBA8, true, 9, 131072 + 32768 + 8192 + 2048 + 512 + 128 + 32 + 32 + 32},
        {64, 64, GX_TF_C8, false, 1, 4096},
        {16, 16, GX_TF_RGB565, true, 40, 512 + 128 + 32 + 32 + 32},  // at most down to 1 x 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " fmt " << c.fmt);
        EXPECT_EQ(GXGetTexBufferSize(c.w, c.h, c.fmt, c.mip, c.levels), c.size);
    }
}

TEST_F(GXTexture, WrapModesOnAStripe) {
    // Four texels R, G, B, W in a row; the rectangle spans texel coordinates -4 to 12.
    const u8 stripe[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    std::vector<u8> tex(GXTexLayout::LevelSize(4, 1, GX_TF_RGBA8));
    GXTexEncode::EncodeLevel(stripe, 4, 1, GX_TF_RGBA8, tex.data());
    const GXColor texels[4] = {kRed, kGreen, kBlue, kWhite};
    struct Case {
        GXTexWrapMode wrap;
        // Maps an unwrapped texel column, -4 to 11 here, to the stripe's texel that should show
        // there.
        int (*texel)(int u);
    };
    // The remainder of a negative number is negative in C++, hence the added period: for
    // GX_REPEAT, -1 % 4 is -1, and adding 4 gives texel 3.
    const Case cases[] = {
        {GX_CLAMP, [](int u) { return u < 0 ? 0 : (u > 3 ? 3 : u); }},
        {GX_REPEAT, [](int u) { return ((u % 4) + 4) % 4; }},
        {GX_MIRROR, [](int u) {
             // A mirrored stripe repeats every eight columns, the second four running backwards: u
             // = 5 gives 7 - 5 = 2, and u = -1 becomes 7 and gives 0, so the edge texel shows
             // twice in a row.
             int m = ((u % 8) + 8) % 8;
             return m < 4 ? m : 7 - m;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrap);
        Load(tex.data(), 4, 1, GX_TF_RGBA8, c.wrap, GX_NEAR, GX_NEAR);
        // s runs over 4 units, or 16 texels, in 16 pixels. Each column shows one texel, and column
        // 0 shows texel -4.
        TexRect(0, 0, 16, 2, -1.0f, 0.0f, 3.0f, 1.0f);
        for (int x = 0; x < 16; ++x) EXPECT_EQ(Pixel(x, 0), texels[c.texel(x - 4)]) << "column " << x;
    }
}

TEST_F(GXTexture, LinearFilterBlendsNeighbouringTexels) {
    // Black next to white, so the red read back is the weight of the second texel times 255.
    const u8 texels[8] = {0, 0, 0, 255, 255, 255, 255, 255};
    std::vector<u8> tex(GXTexLayout::LevelSize(2, 1, GX_TF_RGBA8));
    GXTexEncode::EncodeLevel(texels, 2, 1, GX_TF_RGBA8, tex.data());
    Load(tex.data(), 2, 1, GX_TF_RGBA8, GX_CLAMP, GX_LINEAR, GX_LINEAR);
    // Three pixels per texel: the texel centres fall on pixel centres 1 and 4; pixels 2
    // and 3 lie a third and two thirds of the way between them.
    TexRect(0, 0, 6, 1, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Pixel(1, 0).r, 0);
    // The tolerance leaves room for the filter's rounding. On the texel centres one weight is
    // zero, so those two pixels are compared exactly.
    EXPECT_NEAR(Pixel(2, 0).r, 255.0 / 3, 1.0);
    EXPECT_NEAR(Pixel(3, 0).r, 255.0 * 2 / 3, 1.0);
    EXPECT_EQ(Pixel(4, 0).r, 255);
    // The nearest filter picks one texel.
    Load(tex.data(), 2, 1, GX_TF_RGBA8, GX_CLAMP, GX_NEAR, GX_NEAR);
    // Pixel 2 samples at 2.5 / 3 = 0.83 texels and pixel 3 at 3.5 / 3 = 1.17, so the step falls
    // between them.
    TexRect(0, 0, 6, 1, 0.0f, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(Pixel(2, 0).r, 0);
    EXPECT_EQ(Pixel(3, 0).r, 255);
}

// Gives each mipmap level its own red, so that one pixel tells which level, or which blend of two,
// was sampled.
class GXMipmap : public GXTexture {
protected:
    void SetUp() override {
        GXTexture::SetUp();
        // 16 x 16, five levels, each level one colour: level n has red 50 n.
        m_data.assign(GXTexLayout::BufferSize(16, 16, GX_TF_RGBA8, 5), 0);
        // The levels have sides 16, 8, 4, 2 and 1. Each start comes from the layout and not from
        // adding up side * side * 4, because the last two levels hold fewer than 32 bytes and are
        // padded.
        for (u32 level = 0; level < 5; ++level) {
            u32 side = 16 >> level;
            u8* p = m_data.data() + GXTexLayout::LevelOffset(16, 16, GX_TF_RGBA8, level);
            for (u32 i = 0; i < side * side; ++i) {
                p[4 * i] = static_cast<u8>(50 * level);
                p[4 * i + 3] = 255;
            }
        }
    }
    // Draws the whole texture into a square of the given side; returns its red.
    int LevelShown(f32 side, GXTexFilter minF, f32 maxLod = 4.0f, f32 bias = 0.0f) {
        Load(m_data.data(), 16, 16, GX_TF_RGBA8, GX_REPEAT, minF, GX_NEAR, true, maxLod, bias);
        // Wipes the square of the previous call, so that its red can't be mistaken for this one's.
        Fill(kClear, 0xFFFFFF);
        TexRect(0, 0, side, side, 0, 0, 1, 1);
        return Pixel(0, 0).r;
    }
    std::vector<u8> m_data;
};

TEST_F(GXMipmap, LevelFollowsTheLevelOfDetail) {
    struct Case {
        f32 side;
        GXTexFilter minF;
        f32 maxLod, bias;
        int red;
    };
    // The bias is added to the level of detail: side 8 gives 1, so a bias of 1 reads level 2 (red
    // 100) and -1 reads level 0. The limit then cuts side 4's level 2 down to 1, red 50.
    const Case cases[] = {
        {32, GX_NEAR_MIP_NEAR, 4, 0, 0},     // magnified: level 0
        {16, GX_NEAR_MIP_NEAR, 4, 0, 0},     // one texel per pixel
        {8, GX_NEAR_MIP_NEAR, 4, 0, 50},     // two texels per pixel: level 1
        {4, GX_NEAR_MIP_NEAR, 4, 0, 100},
        {2, GX_NEAR_MIP_NEAR, 4, 0, 150},
        {1, GX_NEAR_MIP_NEAR, 4, 0, 200},
        {4, GX_NEAR_MIP_NEAR, 1, 0, 50},     // the maximum level of detail stops at level 1
        {8, GX_NEAR_MIP_NEAR, 4, 1, 100},    // a bias of one level
        {8, GX_NEAR_MIP_NEAR, 4, -1, 0},
        {8, GX_NEAR_MIP_NEAR, 4, std::numeric_limits<f32>::quiet_NaN(), 50},  // not a number: no bias
        {4, GX_NEAR, 4, 0, 0},               // no mip filter: level 0
        {8, GX_LIN_MIP_NEAR, 4, 0, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "side " << c.side << " filter " << c.minF << " max " << c.maxLod
                                          << " bias " << c.bias);
        EXPECT_EQ(LevelShown(c.side, c.minF, c.maxLod, c.bias), c.red);
    }
}

TEST_F(GXMipmap, MipLinearBlendsTwoLevels) {
    // 16 texels over 16 / 2^1.5 pixels: level of detail 1.5, halfway between levels 1 and 2.
    f32 side = 16.0f / std::pow(2.0f, 1.5f);
    // Halfway between red 50 and red 100. The tolerance covers the precision of the level of
    // detail and of the blend.
    EXPECT_NEAR(LevelShown(side, GX_NEAR_MIP_LIN), 75, 2);
}

// The engine's textures with 32-bit palette entries: a C8 texture read through two IA8
// palettes (red and green, then blue and alpha), rebuilt by three stages.
TEST_F(GXTexture, TwoPaletteChainReturnsTheOriginalColours) {
    // Traced for the first colour: stage 0 sees (12, 200, 200) and keeps (12, 200, 0), stage 1
    // sees (99, 99, 99), keeps (0, 0, 99) and adds it, giving (12, 200, 99), with alpha 255 from
    // the second palette.
    const GXColor colours[4] = {{12, 200, 99, 255}, {255, 0, 128, 7}, {1, 2, 3, 4}, {250, 251, 252, 253}};
    std::vector<u16> pal0(4), pal1(4);
    for (int i = 0; i < 4; ++i) {
        // An IA8 entry has room for two values, intensity and alpha. The first palette carries red
        // and green in them, the second blue and alpha.
        pal0[i] = GXTexEncode::EncodeTlutEntry(colours[i].r, 0, 0, colours[i].g, GX_TL_IA8);
        pal1[i] = GXTexEncode::EncodeTlutEntry(colours[i].b, 0, 0, colours[i].a, GX_TL_IA8);
    }
    const u16 indices[4] = {0, 1, 2, 3};
    std::vector<u8> tex(GXTexLayout::LevelSize(2, 2, GX_TF_C8));
    GXTexEncode::EncodeIndices(indices, 2, 2, GX_TF_C8, tex.data());

    GXTlutObj t0, t1;
    GXInitTlutObj(&t0, pal0.data(), GX_TL_IA8, 4);
    GXInitTlutObj(&t1, pal1.data(), GX_TL_IA8, 4);
    GXTexObj o0, o1;
    // Both objects read the same indices and differ only in the palette slot, so both stages look
    // up the same entry number.
    GXInitTexObjCI(&o0, tex.data(), 2, 2, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
    GXInitTexObjCI(&o1, tex.data(), 2, 2, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT1);
    GXInitTexObjLOD(&o0, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXInitTexObjLOD(&o1, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTlut(&t0, GX_TLUT0);
    GXLoadTexObj(&o0, GX_TEXMAP0);
    GXLoadTlut(&t1, GX_TLUT1);
    GXLoadTexObj(&o1, GX_TEXMAP1);

    GXSetNumChans(1);
    // With lighting off and the vertex as the colour source, the raster colour is the rectangle's
    // white, which stage 2 multiplies by.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    // These constants act as masks: the first passes red and green, the second only blue.
    GXSetTevKColor(GX_KCOLOR2, GXColor{255, 255, 0, 0});
    GXSetTevKColor(GX_KCOLOR3, GXColor{0, 0, 255, 255});
    // The swap tables spread the two stored values over the channels: the first puts intensity in
    // red and alpha in green, the second puts intensity in every colour channel, so that the mask
    // can pick blue.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K3);
    // A stage computes d + (1 - c) * a + c * b. With a and d zero this is texture times constant.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // Same product, but with the previous stage's colour as d, so blue joins the red and green.
    // Alpha is taken from this texture alone and replaces stage 0's, which held green.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetNumTevStages(3);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    // Previous result times raster colour; white leaves it unchanged, so the comparison below can
    // be exact.
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    TexRect(0, 0, 2, 2, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), colours[0]);
    EXPECT_EQ(Pixel(1, 0), colours[1]);
    EXPECT_EQ(Pixel(0, 1), colours[2]);
    EXPECT_EQ(Pixel(1, 1), colours[3]);
}

TEST_F(GXTexture, TexelsAreReadFromMemoryAtDrawTime) {
    std::vector<u8> tex(GXTexLayout::LevelSize(1, 1, GX_TF_RGBA8), 0);
    tex[0] = 255;
    tex[3] = 255;
    Load(tex.data(), 1, 1, GX_TF_RGBA8, GX_CLAMP, GX_NEAR, GX_NEAR);
    TexRect(0, 0, 2, 2, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), kRed);
    // The first result is checked before the bytes change, so each draw is tied to the memory as
    // it stood then.
    tex[0] = 0;
    tex[2] = 255;  // now blue, without loading the texture object again
    TexRect(0, 0, 2, 2, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), kBlue);
}

TEST_F(GXTexture, PaletteIndexBeyondThePaletteReadsZero) {
    std::vector<u8> tex(GXTexLayout::LevelSize(1, 1, GX_TF_C8), 0);
    tex[0] = 9;
    // Both entries are opaque white and the background is filled white too, so the expected kClear
    // can come only from index 9 reading as a zero word, which is transparent black in RGB5A3.
    u16 entries[2] = {0xFFFF, 0xFFFF};
    GXTlutObj tl;
    GXInitTlutObj(&tl, entries, GX_TL_RGB5A3, 2);
    GXLoadTlut(&tl, GX_TLUT0);
    GXInitTexObjCI(&m_obj, tex.data(), 1, 1, GX_TF_C8, GX_CLAMP, GX_CLAMP, GX_FALSE, GX_TLUT0);
    GXInitTexObjLOD(&m_obj, GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    GXLoadTexObj(&m_obj, GX_TEXMAP0);
    Fill(kWhite, 0xFFFFFF);
    TexRect(0, 0, 2, 2, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), kClear);
}
