// The per-pixel kernels' SSE2 and AVX2 forms draw the same bytes: a table of set-ups (the
// TEV kernels with and without texels, every texel path of the RGBA8 samplers, blends,
// write masks, destination alpha, depth, a floor in perspective with levels of detail)
// each draws the same scene over the same stored colours and depths once on each path,
// and every colour and depth word of the frame is compared. The scene has spans of 1 to
// 17 pixels starting at every alignment, triangles whose rows start and end anywhere,
// pictures drawn texel for pixel and magnified, and colours whose alpha is 0, 255 or
// between over whole runs and single pixels.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXSimdPath.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/Settings.h"
#include "tests/Support/SettingsScope.h"

using namespace GXImpl;

namespace {

using FB = GXFrameBuffer;
constexpr u16 kWidth = 640, kHeight = 480;
constexpr u32 kWords = static_cast<u32>(kWidth) * kHeight;

enum class Tev : u8 { kColour, kModulate, kReplace };

struct Case {
    const char* name;
    Tev tev;
    u32 format;  // GX_TF_RGBA8 or GX_TF_RGB565 where textured
    bool linear, mip;
    u8 blendType, src, dst;
    bool colourUpdate, alphaUpdate, alphaFormat;
    s16 dstAlpha;  // -1: off
    bool depth, perspective;
};

const Case kCases[] = {
    {"colours, transparency", Tev::kColour, 0, false, false, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, true, true,
     true, -1, false, false},
    {"colours written, colour only", Tev::kColour, 0, false, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true, false,
     true, -1, false, false},
    {"colours added, depth", Tev::kColour, 0, false, false, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, true, true, false, -1,
     true, false},
    {"texel x colour, transparency", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, true, -1, false, false},
    {"texel x colour, transparency, no alpha", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, false, -1, false, false},
    {"texel, transparency", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA,
     true, true, true, -1, false, false},
    {"texel, transparency, alpha kept", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, false, true, -1, false, false},
    {"texel, transparency, colour kept", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, false, true, true, -1, false, false},
    {"texel, transparency, destination alpha", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, true, 77, false, false},
    {"nearest texel written", Tev::kReplace, GX_TF_RGBA8, false, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true, true,
     true, -1, false, false},
    {"nearest texel written, alpha only", Tev::kReplace, GX_TF_RGBA8, false, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO,
     false, true, true, -1, false, false},
    {"nearest texel x colour, subtracted", Tev::kModulate, GX_TF_RGBA8, false, false, GX_BM_SUBTRACT, 0, 0, true, true,
     true, -1, false, false},
    {"nearest texel, transparency", Tev::kReplace, GX_TF_RGBA8, false, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, true, -1, false, false},
    {"texel x colour, added", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, true, true,
     true, -1, false, false},
    {"texel x colour, added by alpha", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_ONE,
     true, true, true, -1, false, false},
    {"texel, premultiplied", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, true,
     true, true, -1, false, false},
    {"texel, multiplied", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_DSTCLR, GX_BL_ZERO, true, true,
     true, -1, false, false},
    {"texel, multiplied the other way", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_ZERO, GX_BL_SRCCLR,
     true, true, true, -1, false, false},
    {"texel, depth only", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, true, true, true,
     -1, true, false},
    {"texel, added by the frame's alpha", Tev::kReplace, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_DSTALPHA,
     GX_BL_ONE, true, true, true, -1, false, false},
    {"texel, mixed by the frame's alpha", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_DSTALPHA,
     GX_BL_INVDSTALPHA, true, true, true, -1, false, false},
    {"RGB565 x colour, depth", Tev::kModulate, GX_TF_RGB565, true, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true, true,
     true, -1, true, false},
    {"floor in perspective, levels, transparency", Tev::kModulate, GX_TF_RGBA8, true, true, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, true, -1, true, true},
    {"floor in perspective, nearest", Tev::kReplace, GX_TF_RGBA8, false, false, GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, true,
     true, true, -1, true, true},
    {"floor in perspective, bilinear, depth", Tev::kModulate, GX_TF_RGBA8, true, false, GX_BM_BLEND, GX_BL_SRCALPHA,
     GX_BL_INVSRCALPHA, true, true, true, -1, true, true},
};

// A texture of side x side texels (and its levels where mip): colours at random, and alpha
// 0, 255 or at random over blocks of 8 x 8, so that whole runs of a row are clear or solid.
struct Texture {
    std::vector<u8> data;
    GXTexObj obj;

    Texture(u32 format, u16 side, bool mip, bool linear, std::mt19937& rng) {
        const u32 levels = mip ? GXTexLayout::MaxLevels(side, side) : 1;
        data.resize(GXTexLayout::BufferSize(side, side, format, levels));
        for (u32 l = 0; l < levels; ++l) {
            const u32 size = side >> l ? side >> l : 1;
            std::vector<u8> rgba(size * size * 4);
            for (u32 y = 0; y < size; ++y)
                for (u32 x = 0; x < size; ++x) {
                    u8* p = &rgba[4 * (y * size + x)];
                    for (int c = 0; c < 3; ++c) p[c] = static_cast<u8>(rng());
                    const u32 block = ((y / 8) * 7 + (x / 8) * 3) % 4;
                    p[3] = block == 0 ? 0 : (block == 1 ? 255 : static_cast<u8>(rng()));
                }
            GXTexEncode::EncodeLevel(rgba.data(), size, size, format,
                                     data.data() + GXTexLayout::LevelOffset(side, side, format, l));
        }
        GXInitTexObj(&obj, data.data(), side, side, static_cast<GXTexFmt>(format), GX_REPEAT, GX_CLAMP,
                     mip ? GX_TRUE : GX_FALSE);
        const GXTexFilter mag = linear ? GX_LINEAR : GX_NEAR;
        const GXTexFilter min = mip ? static_cast<GXTexFilter>(GX_LIN_MIP_LIN) : mag;
        GXInitTexObjLOD(&obj, min, mag, 0, mip ? static_cast<f32>(levels - 1) : 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
};

class SimdPaths : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GXSimdPath::Avx2Available()) GTEST_SKIP() << "the processor has no AVX2: the SSE2 forms draw everything";
        m_saved = GXHost::SimdAvx2();
        m_settings->clock = Host::ClockMode::Lockstep;
        GXHost::SetFrameReuse(false);
    }
    void TearDown() override {
        GXHost::SetSimdAvx2(m_saved);
        GXHost::SetFrameReuse(true);
        GXInit(nullptr, 0);
    }

    // The set-up of a case, on the graphics processor freshly set up.
    void Set(const Case& c, const Texture* texture) {
        GXInit(nullptr, 0);
        GXSetPixelFmt(c.alphaFormat ? GX_PF_RGBA6_Z24 : GX_PF_RGB8_Z24, GX_ZC_LINEAR);
        GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
        GXSetScissor(0, 0, kWidth, kHeight);
        Mtx44 proj;
        if (c.perspective) {
            C_MTXPerspective(proj, 60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
            GXSetProjection(proj, GX_PERSPECTIVE);
        } else {
            C_MTXOrtho(proj, 0, kHeight, 0, kWidth, 0, 1);
            GXSetProjection(proj, GX_ORTHOGRAPHIC);
        }
        Mtx ident;
        C_MTXIdentity(ident);
        GXLoadPosMtxImm(ident, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_NONE);
        GXSetZMode(c.depth ? GX_TRUE : GX_FALSE, GX_LEQUAL, c.depth ? GX_TRUE : GX_FALSE);
        GXSetBlendMode(static_cast<GXBlendMode>(c.blendType), static_cast<GXBlendFactor>(c.src),
                       static_cast<GXBlendFactor>(c.dst), GX_LO_CLEAR);
        GXSetColorUpdate(c.colourUpdate ? GX_TRUE : GX_FALSE);
        GXSetAlphaUpdate(c.alphaUpdate ? GX_TRUE : GX_FALSE);
        GXSetDstAlpha(c.dstAlpha >= 0 ? GX_TRUE : GX_FALSE, static_cast<u8>(c.dstAlpha < 0 ? 0 : c.dstAlpha));
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTevStages(1);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        m_textured = texture != nullptr;
        if (texture) {
            GXLoadTexObj(const_cast<GXTexObj*>(&texture->obj), GX_TEXMAP0);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, c.tev == Tev::kReplace ? GX_REPLACE : GX_MODULATE);
            GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        } else {
            GXSetNumTexGens(0);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        }
    }

    void Vertex(f32 x, f32 y, f32 z, GXColor c, f32 s, f32 t) const {
        GXPosition3f32(x, y, z);
        GXColor4u8(c.r, c.g, c.b, c.a);
        if (m_textured) GXTexCoord2f32(s, t);
    }

    void Quad(f32 x0, f32 y0, f32 x1, f32 y1, f32 z, const GXColor (&c)[4], f32 s0, f32 t0, f32 s1, f32 t1) const {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(x0, y0, z, c[0], s0, t0);
        Vertex(x1, y0, z, c[1], s1, t0);
        Vertex(x1, y1, z, c[2], s1, t1);
        Vertex(x0, y1, z, c[3], s0, t1);
        GXEnd();
    }

    // The scene: the same for a seed, whichever path draws it.
    void Scene(const Case& c, u32 seed, u16 side) const {
        std::mt19937 rng(seed);
        const auto colour = [&](bool flat) {
            const u8 alphas[] = {0, 255, static_cast<u8>(rng())};
            const u8 a = alphas[rng() % 3];
            GXColor k{static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()), a};
            if (flat) k.r = k.g = k.b = 255;
            return k;
        };
        const auto corners = [&](bool flat) {
            const GXColor k = colour(flat);
            const bool same = rng() % 2 == 0;
            return std::array<GXColor, 4>{k, same ? k : colour(flat), same ? k : colour(flat), same ? k : colour(flat)};
        };
        const auto quad = [&](f32 x0, f32 y0, f32 x1, f32 y1, f32 z, f32 s0, f32 t0, f32 s1, f32 t1) {
            const std::array<GXColor, 4> k = corners(rng() % 3 == 0);
            const GXColor q[4] = {k[0], k[1], k[2], k[3]};
            Quad(x0, y0, x1, y1, z, q, s0, t0, s1, t1);
        };
        if (c.perspective) {
            // A floor from the eye to the distance, its texture repeated, and a wall across it.
            quad(-4.0f, -1.0f, 4.0f, -1.0f, -1.5f, 0.0f, 0.0f, 6.0f, 0.0f);
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            const std::array<GXColor, 4> k = corners(false);
            Vertex(-4.0f, -1.0f, -1.5f, k[0], 0.0f, 0.0f);
            Vertex(4.0f, -1.0f, -1.5f, k[1], 6.0f, 0.0f);
            Vertex(4.0f, -1.0f, -120.0f, k[2], 6.0f, 40.0f);
            Vertex(-4.0f, -1.0f, -120.0f, k[3], 0.0f, 40.0f);
            GXEnd();
            quad(-1.3f, -1.2f, 0.9f, 0.7f, -6.0f, 0.1f, 0.2f, 2.7f, 1.9f);
            GXDrawDone();
            return;
        }
        const f32 size = static_cast<f32>(side);
        // Spans of 1 to 17 pixels at every start modulo 8, a few rows each.
        for (u32 w = 1; w <= 17; ++w)
            for (u32 align = 0; align < 8; ++align) {
                const f32 x = static_cast<f32>(3 + 36 * (w - 1) + align % 8), y = static_cast<f32>(4 + 5 * align);
                quad(x, y, x + static_cast<f32>(w), y + 3.0f, -0.3f, 0.07f * static_cast<f32>(align), 0.1f, 0.9f, 0.6f);
            }
        // Texel for pixel (from a texel's centre), at odd starts and widths, and magnified.
        for (u32 k = 0; k < 6; ++k) {
            const f32 x = static_cast<f32>(5 + 97 * k + k % 3), y = static_cast<f32>(50 + 3 * k);
            const f32 w = static_cast<f32>(9 + 11 * k), h = static_cast<f32>(7 + k);
            quad(x, y, x + w, y + h, -0.4f, (0.5f + k) / size, 0.5f / size, (0.5f + k + w) / size, (0.5f + h) / size);
            quad(x, y + 20.0f, x + w, y + 20.0f + h, -0.5f, 0.2f, 0.3f, 0.2f + 2.0f / size, 0.3f + 1.0f / size);
        }
        // Triangles whose rows start and end anywhere, over one another.
        for (u32 k = 0; k < 24; ++k) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3);
            for (int v = 0; v < 3; ++v) {
                const f32 x = static_cast<f32>(rng() % 6400) / 10.0f,
                          y = 90.0f + static_cast<f32>(rng() % 3800) / 10.0f;
                const f32 z = -static_cast<f32>(rng() % 1000) / 1000.0f;
                Vertex(x, y, z, colour(false), static_cast<f32>(rng() % 300) / 100.0f - 1.0f,
                       static_cast<f32>(rng() % 300) / 100.0f - 1.0f);
            }
            GXEnd();
        }
        GXDrawDone();
    }

    // What the scene leaves over the stored colours and depths of a seed, on a path.
    std::vector<u32> Draw(const Case& c, const Texture* texture, u32 seed, u16 side, bool avx2) {
        EXPECT_EQ(GXHost::SetSimdAvx2(avx2), avx2);
        Set(c, texture);
        std::mt19937 rng(seed);
        u32* colour = FB::RawColor();
        u32* depth = FB::RawDepth();
        for (u32 i = 0; i < kWords; ++i) {
            colour[i] = static_cast<u32>(rng());
            depth[i] = static_cast<u32>(rng()) & 0xFFFFFF;
        }
        Scene(c, seed + 1, side);
        std::vector<u32> words(colour, colour + kWords);
        words.insert(words.end(), depth, depth + kWords);
        return words;
    }

    TestSupport::SettingsScope m_settings;
    bool m_saved = false;
    bool m_textured = false;
};

}  // namespace

TEST_F(SimdPaths, EveryCaseDrawsTheSameBytesOnBothPaths) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::mt19937 rng(17);
        const u16 side = c.perspective ? 64 : 32;
        std::unique_ptr<Texture> texture;
        if (c.tev != Tev::kColour) texture = std::make_unique<Texture>(c.format, side, c.mip, c.linear, rng);
        for (u32 seed : {3u, 40u}) {
            const std::vector<u32> sse2 = Draw(c, texture.get(), seed, side, false);
            const std::vector<u32> avx2 = Draw(c, texture.get(), seed, side, true);
            u32 drawn = 0, first = kWords * 2;
            for (u32 i = 0; i < kWords * 2; ++i)
                if (sse2[i] != avx2[i] && first == kWords * 2) first = i;
            // The scene drew something: the stored words changed somewhere.
            std::mt19937 again(seed);
            for (u32 i = 0; i < kWords; ++i) {
                const u32 colour = static_cast<u32>(again()), depth = static_cast<u32>(again()) & 0xFFFFFF;
                drawn += sse2[i] != colour || sse2[kWords + i] != depth;
            }
            EXPECT_GT(drawn, 1000u) << "seed " << seed;
            ASSERT_EQ(first, kWords * 2) << "seed " << seed << ": " << (first < kWords ? "colour" : "depth") << " of ("
                                         << first % kWords % kWidth << ", " << first % kWords / kWidth << ") is "
                                         << std::hex << sse2[first] << " on SSE2, " << avx2[first] << " on AVX2";
        }
    }
}

// What start-up chooses: AVX2 where the processor has it, unless the setting keeps SSE2;
// the forms in force can be switched for comparisons.
TEST_F(SimdPaths, TheSettingKeepsTheSse2Forms) {
    Host::Settings settings;
    EXPECT_EQ(GXSimdPath::Chosen(settings), SimdPath::kAvx2);
    settings.gxSimd = "sse2";
    EXPECT_EQ(GXSimdPath::Chosen(settings), SimdPath::kSse2);
    settings.gxSimd = "avx2";
    EXPECT_EQ(GXSimdPath::Chosen(settings), SimdPath::kAvx2);
    EXPECT_EQ(GXSimdPath::Set(SimdPath::kSse2), m_saved ? SimdPath::kAvx2 : SimdPath::kSse2);
    EXPECT_FALSE(GXHost::SimdAvx2());
    EXPECT_TRUE(GXHost::SetSimdAvx2(true));
    EXPECT_STREQ(GXSimdPath::Name(GXSimdPath::Active()), "avx2");
}

// The levels of detail of a batch whose last group of pixels is cut short: a pixel there
// far from the others (a floor's pixel near the eye among distant ones) picks its own level,
// and the batch is not taken for one whose pixels all pick alike. Each path, 1 to 8 pixels
// in the last group.
TEST_F(SimdPaths, TheLastPixelsOfABatchPickTheirOwnLevels) {
    std::mt19937 rng(5);
    Case c = kCases[0];
    c.tev = Tev::kModulate;
    c.format = GX_TF_RGBA8;
    c.linear = c.mip = c.perspective = true;
    const Texture texture(GX_TF_RGBA8, 64, true, true, rng);
    for (bool avx2 : {false, true}) {
        GXHost::SetSimdAvx2(avx2);
        Set(c, &texture);
        GXDrawConfig cfg;
        cfg.Build(State());
        ASSERT_GT(cfg.numSamplers, 0u);
        const SamplerSetup& sampler = cfg.samplers[0];
        const s32 base = cfg.texAt[cfg.samplerCoord[0]];
        ASSERT_GE(base, 0);
        // s = fx / 128, t = 0, q = 1 - fx / 500: rho2 = (64 / 128)^2 / q^4, so the pixels
        // near fx = 0 are all magnified (level 0 alike) and the one at fx = 400 is minified.
        Planes pl;
        for (u32 v = 0; v < kMaxVaryings; ++v) pl.v0[v] = pl.dvdx[v] = pl.dvdy[v] = 0.0f;
        pl.v0[0] = 1.0f;
        pl.v0[base + 2] = 1.0f;
        pl.dvdx[base] = 1.0f / 128.0f;
        pl.dvdx[base + 2] = -0.002f;
        for (u32 n = 9; n <= 16; ++n) {
            SCOPED_TRACE(::testing::Message() << (avx2 ? "AVX2" : "SSE2") << ", " << n << " pixels");
            SpanPixels px;
            px.n = n;
            for (u32 i = 0; i < kSpan; ++i) {
                px.fx[i] = i + 1 < n ? static_cast<f32>(i) : 400.0f;  // the last pixel far along
                px.fy[i] = 0.0f;
                px.w[i] = 1.0f;
            }
            f32 lod[kSpan];
            const bool alike = GXSpanSimdStages::Lods(cfg, 0, pl, px, lod);
            const LevelPick first = sampler.Pick(GXSpanStages::Lod(cfg, 0, pl, px, 0));
            const LevelPick last = sampler.Pick(GXSpanStages::Lod(cfg, 0, pl, px, n - 1));
            ASSERT_NE(first.level, last.level);
            EXPECT_FALSE(alike);
            for (u32 i = 0; i < n; ++i) {
                const LevelPick want = sampler.Pick(GXSpanStages::Lod(cfg, 0, pl, px, i)), got = sampler.Pick(lod[i]);
                EXPECT_TRUE(got.level == want.level && got.frac == want.frac && got.linear == want.linear)
                    << "pixel " << i;
            }
        }
    }
}
