// The RGBA8 samplers' SSE2 kernels against the general sampler, texel for texel, on the
// coordinates that drawing hands them: a small picture stretched over a row of the screen
// (one texel under many pixels, t the same along the row), rows cut anywhere, batches of
// every awkward length, clamped edges and coordinates that are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXSampleKernels.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/GX/GXTexSampler.h"

using namespace GXImpl;

namespace {

struct Picture {
    const char* name;
    u32 width, height, wrapS, wrapT, filter;
    u32 patch = 1;  // texels a side of each square of one colour
};

// The menus' full-screen pictures (64 x 48, clamped, bilinear; blitted 640 x 480 ones,
// nearest), repeated powers of two, one texel, odd clamped sides, and a checked floor's
// squares of one colour (where 4 pixels' corners can all be one texel's colour, or not).
const Picture kPictures[] = {
    {"64x64 repeated, squares of 8", 64, 64, GX_REPEAT, GX_REPEAT, GX_LINEAR, 8},
    {"64x48 clamped", 64, 48, GX_CLAMP, GX_CLAMP, GX_LINEAR},
    {"32x32 repeated", 32, 32, GX_REPEAT, GX_REPEAT, GX_LINEAR},
    {"16x64 repeated, clamped", 16, 64, GX_REPEAT, GX_CLAMP, GX_LINEAR},
    {"1x1 clamped", 1, 1, GX_CLAMP, GX_CLAMP, GX_LINEAR},
    {"7x3 clamped", 7, 3, GX_CLAMP, GX_CLAMP, GX_LINEAR},
    // Drawn texel for pixel along the rows (the magnified rows below step one texel a pixel).
    {"640x480 clamped", 640, 480, GX_CLAMP, GX_CLAMP, GX_LINEAR},
    {"640x480 clamped, nearest", 640, 480, GX_CLAMP, GX_CLAMP, GX_NEAR},
    {"64x48 clamped, nearest", 64, 48, GX_CLAMP, GX_CLAMP, GX_NEAR},
    {"16x64 repeated, clamped, nearest", 16, 64, GX_REPEAT, GX_CLAMP, GX_NEAR},
    {"7x3 clamped, nearest", 7, 3, GX_CLAMP, GX_CLAMP, GX_NEAR},
};

// Batch lengths around the kernels' groups of 4 and 8.
const u32 kLengths[] = {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 60, 61, 63, kSpan};

class SampleKernels : public ::testing::TestWithParam<Picture> {
protected:
    void SetUp() override {
        if (!GX_SPAN_SIMD) GTEST_SKIP() << "no SSE2 kernels on this host";
        const Picture& p = GetParam();
        m_texels.resize(GXTexLayout::LevelSize(p.width, p.height, GX_TF_RGBA8));
        std::mt19937 rng(p.width * 131 + p.height);
        for (u8& b : m_texels) b = static_cast<u8>(rng());
        if (p.patch > 1) {
            // Each texel takes its square's first texel's colour.
            std::vector<u8> random = m_texels;
            for (u32 y = 0; y < p.height; ++y)
                for (u32 x = 0; x < p.width; ++x)
                    for (u32 c = 0; c < 4; ++c)
                        m_texels[4 * (y * p.width + x) + c] =
                            random[4 * ((y - y % p.patch) * p.width + x - x % p.patch) + c];
        }
        GXTexObj obj;
        GXInitTexObj(&obj, m_texels.data(), static_cast<u16>(p.width), static_cast<u16>(p.height), GX_TF_RGBA8,
                     static_cast<GXTexWrapMode>(p.wrapS), static_cast<GXTexWrapMode>(p.wrapT), GX_FALSE);
        const GXTexFilter filter = static_cast<GXTexFilter>(p.filter);
        GXInitTexObjLOD(&obj, filter, filter, 0, 0, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        m_setup.Build(State(), obj);
        m_kernel = GXSampleKernels::Find(m_setup);
    }

    // The kernel's rows against the general sampler's for the first n coordinates.
    ::testing::AssertionResult Same(const f32* s, const f32* t, u32 n) {
        ChannelRows general, kernel;
        m_setup.fn(m_setup, s, t, nullptr, n, general);
        m_kernel(m_setup, s, t, nullptr, n, kernel);
        for (u32 i = 0; i < n; ++i)
            for (int c = 0; c < 4; ++c)
                if (kernel[c][i] != general[c][i])
                    return ::testing::AssertionFailure() << "pixel " << i << " of " << n << " (s " << s[i] << ", t "
                                                         << t[i] << ") channel " << c << ": kernel " << kernel[c][i]
                                                         << ", general " << general[c][i];
        return ::testing::AssertionSuccess();
    }

    std::vector<u8> m_texels;
    SamplerSetup m_setup;
    SampleFn m_kernel = nullptr;
};

// The coordinates of a flat quad's pixels: s stepping along the row from s0, t one value
// (or stepping a little, for a turned quad), as the rasterizer hands them over.
void Row(f32 s0, f32 ds, f32 t0, f32 dt, u32 n, f32* s, f32* t) {
    for (u32 i = 0; i < kSpan; ++i) {
        const f32 x = static_cast<f32>(i < n ? i : n - 1) + 0.5f;
        s[i] = s0 + ds * x;
        t[i] = t0 + dt * x;
    }
}

TEST_P(SampleKernels, SamplesAsTheGeneralSampler) {
    ASSERT_NE(m_kernel, nullptr);
    const Picture& p = GetParam();
    std::mt19937 rng(7);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    alignas(16) f32 s[kSpan], t[kSpan];
    for (u32 n : kLengths) {
        // Magnified: the picture over 640 pixels, a batch starting anywhere along the row
        // and at any row, also past the picture's edges.
        for (int k = 0; k < 40; ++k) {
            const f32 x0 = std::floor(unit(rng) * 700.0f) - 30.0f;
            const f32 row = std::floor(unit(rng) * 520.0f) - 20.0f;
            Row(x0 / 640.0f, 1.0f / 640.0f, (row + 0.5f) / 480.0f, 0.0f, n, s, t);
            ASSERT_TRUE(Same(s, t, n)) << p.name << ", magnified row " << row << " from " << x0;
            // A batch running from the end of one row into the next: t changes at a
            // pixel anywhere in it, also between two groups of pixels whose t are alike.
            const u32 split = static_cast<u32>(rng() % (n + 1));
            for (u32 i = split; i < kSpan; ++i) {
                s[i] = (static_cast<f32>(i - split) + 0.5f) / 640.0f;
                t[i] = (row + 1.5f) / 480.0f;
            }
            ASSERT_TRUE(Same(s, t, n)) << p.name << ", magnified rows " << row << " and on from pixel " << split;
        }
        // Turned and minified quads, and every texel's edges: coordinates on a texel's
        // centre and on its borders, where the floor and the weights turn over.
        for (int k = 0; k < 40; ++k) {
            Row(unit(rng) * 4.0f - 2.0f, (unit(rng) - 0.5f) * 0.2f, unit(rng) * 4.0f - 2.0f,
                (unit(rng) - 0.5f) * 0.05f, n, s, t);
            ASSERT_TRUE(Same(s, t, n)) << p.name << ", turned quad " << k;
            for (u32 i = 0; i < kSpan; ++i) {
                s[i] = static_cast<f32>(static_cast<s32>(rng() % (4 * p.width + 9)) - 4) / (2.0f * p.width);
                t[i] = static_cast<f32>(static_cast<s32>(rng() % (4 * p.height + 9)) - 4) / (2.0f * p.height);
            }
            ASSERT_TRUE(Same(s, t, n)) << p.name << ", texel edges " << k;
        }
    }
    // Coordinates that are not numbers, infinite or past the coordinate limit.
    const f32 wild[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                        -std::numeric_limits<f32>::infinity(), 3.0e9f, -1.2e7f, 0.0f, -0.0f, 1.0f};
    for (u32 i = 0; i < kSpan; ++i) {
        s[i] = wild[i % 8];
        t[i] = wild[(i / 8 + i) % 8];
    }
    EXPECT_TRUE(Same(s, t, kSpan)) << p.name << ", wild coordinates";
}

INSTANTIATE_TEST_SUITE_P(Pictures, SampleKernels, ::testing::ValuesIn(kPictures),
                         [](const ::testing::TestParamInfo<Picture>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// The texel-centre check along one axis, worked out once per column or row of a picture
// square to the screen, gives each pixel what the check pixel by pixel gives it: its first
// texel where it lies on that texel's centre, none elsewhere; for pictures texel for pixel
// (sides of powers of two and not, repeated and clamped past the edges, mirrored, from
// within a texel), scaled, and a pixel's fraction off.
TEST(AxisTexels, AreThoseOfTheCheckPixelByPixel) {
    if (!GX_SPAN_SIMD) GTEST_SKIP() << "no SSE2 kernels on this host";
    struct Case {
        const char* what;
        u32 size;
        bool repeat;
        f32 start, texels;  // the coordinate at the origin, in texels, and its step a pixel
        f32 origin;          // the planes' origin on the axis
        bool centres;        // pixels lie on texel centres
    };
    const Case cases[] = {
        {"640, texel for pixel", 640, false, 0, 1, -0.5f, true},
        {"480 from the bottom", 480, false, 480, 1, 479.5f, true},
        {"64 repeated, texel for pixel", 64, true, 0, 1, -0.5f, true},
        {"40 clamped past both edges", 40, false, -30, 1, 199.5f, true},
        {"40 mirrored", 40, false, 40, -1, 499.5f, true},
        {"64 repeated, mirrored", 64, true, 64, -1, 99.5f, true},
        {"40 from within a texel", 40, false, 0.5f, 1, -0.5f, false},
        {"40 from a fifth of a texel", 40, false, 0.2f, 1, -0.5f, false},
        {"64, ten pixels a texel", 64, false, 0, 0.1f, -0.5f, false},
        {"64, two texels a pixel", 64, false, 0, 2, -0.5f, false},
        {"40, a sixteenth of a pixel off on screen", 40, false, 0, 1, 149.4375f, false},
        {"7 clamped", 7, false, 3, 1, 9.5f, true},
    };
    std::vector<u8> texels(GXTexLayout::LevelSize(640, 480, GX_TF_RGBA8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GXTexObj obj;
        const GXTexWrapMode wrap = c.repeat ? GX_REPEAT : GX_CLAMP;
        GXInitTexObj(&obj, texels.data(), static_cast<u16>(c.size), 1, GX_TF_RGBA8, wrap, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&obj, GX_LINEAR, GX_LINEAR, 0, 0, 0.0f, GX_FALSE, GX_FALSE, GX_ANISO_1);
        SamplerSetup setup;
        setup.Build(State(), obj);
        ASSERT_TRUE(GXSampleKernels::IsRGBA8Linear(setup));
        const f32 v0 = c.start / static_cast<f32>(c.size), step = c.texels / static_cast<f32>(c.size);
        constexpr u32 kFirst = 4, kCount = 636;
        s32 axis[kCount];
        GXSampleKernels::AxisTexels(c.size, c.repeat, v0, step, c.origin, kFirst, kCount, axis);
        u32 onCentres = 0;
        for (u32 k = 0; k < kCount; ++k) {
            // The span stages' plane, its step across a zero, at pixel (kFirst + k, 3); t on
            // the one row's centre.
            const f32 fx = static_cast<f32>(kFirst + k) - c.origin, fy = 3.0f - 0.5f;
            alignas(16) f32 s[4] = {v0 + step * fx + 0.0f * fy}, t[4] = {0.5f};
            alignas(16) u32 at[4];
            const bool on = GXSampleKernels::OnTexelCentres(setup, s, t, 1, at);
            EXPECT_EQ(axis[k], on ? static_cast<s32>(at[0]) : -1) << "pixel " << kFirst + k;
            onCentres += on;
        }
        EXPECT_EQ(onCentres != 0, c.centres);
    }
}

// A batch whose pixels share one level of detail (flat drawing) is sampled once per level
// the level of detail picks: texel for texel what the sampler gives choosing at every
// pixel, for every filter, between levels and on their boundaries, clamped by the least
// and greatest level, through a bias, in a direct and a 16-bit format, with the levels'
// kernels and without (a mirrored level has none).
TEST(SampleUniform, SamplesAsEachPixelChoosingItsLevel) {
    struct Texture {
        u32 format, width, height, wrapS, wrapT;
    };
    const Texture textures[] = {{GX_TF_RGBA8, 64, 32, GX_REPEAT, GX_CLAMP},
                                {GX_TF_RGB565, 32, 32, GX_REPEAT, GX_REPEAT},
                                {GX_TF_RGBA8, 16, 8, GX_MIRROR, GX_CLAMP}};
    std::mt19937 rng(11);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    for (const Texture& tex : textures) {
        const u32 levels = GXTexLayout::MaxLevels(tex.width, tex.height);
        std::vector<u8> texels(GXTexLayout::BufferSize(tex.width, tex.height, tex.format, levels));
        for (u8& b : texels) b = static_cast<u8>(rng());
        for (u32 minFilter = GX_NEAR; minFilter <= GX_LIN_MIP_LIN; ++minFilter)
            for (u32 magFilter : {GX_NEAR, GX_LINEAR})
                for (const f32 bias : {0.0f, -0.75f}) {
                    GXTexObj obj;
                    GXInitTexObj(&obj, texels.data(), static_cast<u16>(tex.width), static_cast<u16>(tex.height),
                                 static_cast<GXTexFmt>(tex.format), static_cast<GXTexWrapMode>(tex.wrapS),
                                 static_cast<GXTexWrapMode>(tex.wrapT), GX_TRUE);
                    GXInitTexObjLOD(&obj, static_cast<GXTexFilter>(minFilter), static_cast<GXTexFilter>(magFilter),
                                    0.5f, 4.0f, bias, GX_FALSE, GX_FALSE, GX_ANISO_1);
                    SamplerSetup setup;
                    setup.Build(State(), obj);
                    // Levels of detail from magnified to past the last level, on the
                    // half and whole levels and the 1/256 steps of a blend.
                    for (int step = -24; step <= 7 * 16; ++step) {
                        const f32 lod = static_cast<f32>(step) / 16.0f + (step % 3 == 0 ? 1.0f / 512.0f : 0.0f);
                        const u32 n = 1 + rng() % kSpan;
                        alignas(16) f32 s[kSpan], t[kSpan], lods[kSpan];
                        for (u32 i = 0; i < kSpan; ++i) {
                            s[i] = i < n ? unit(rng) * 3.0f - 1.0f : 0.0f;
                            t[i] = i < n ? unit(rng) * 3.0f - 1.0f : 0.0f;
                            lods[i] = lod;
                        }
                        ChannelRows each, once;
                        setup.Sample(s, t, lods, n, each);
                        setup.SampleUniform(s, t, lod, n, once);
                        for (u32 i = 0; i < n; ++i)
                            for (int c = 0; c < 4; ++c)
                                ASSERT_EQ(once[c][i], each[c][i])
                                    << "format " << tex.format << ", filters " << minFilter << "/" << magFilter
                                    << ", bias " << bias << ", lod " << lod << ", pixel " << i << " channel " << c;
                    }
                }
    }
}

// A level of detail at each pixel (a surface in perspective): the kernel samples 4 pixels
// at once where they pick the same level and filter, each blended with the next level by
// its own weight, and the others pixel by pixel; texel for texel what the general sampler
// gives, over levels of detail that stay in one level, cross levels within a group, or
// jump about, in a direct, a 16-bit and a palette format, clamped and repeated, for
// batches of every length.
TEST(LodKernel, SamplesAsTheGeneralSamplerAtEachPixel) {
    if (!GX_SPAN_SIMD) GTEST_SKIP() << "no SSE2 kernels on this host";
    struct Texture {
        u32 format, width, height, wrapS, wrapT;
    };
    const Texture textures[] = {{GX_TF_RGBA8, 64, 32, GX_REPEAT, GX_CLAMP},
                                {GX_TF_RGB565, 32, 32, GX_REPEAT, GX_REPEAT},
                                {GX_TF_C8, 24, 12, GX_CLAMP, GX_CLAMP}};
    std::vector<u16> palette(256);
    std::mt19937 rng(12);
    for (u16& e : palette) e = static_cast<u16>(rng());
    State().tluts[GX_TLUT0] = TlutSlot{reinterpret_cast<const u8*>(palette.data()), 256, GX_TL_RGB5A3};
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    for (const Texture& tex : textures) {
        const u32 levels = GXTexLayout::MaxLevels(tex.width, tex.height);
        std::vector<u8> texels(GXTexLayout::BufferSize(tex.width, tex.height, tex.format, levels));
        for (u8& b : texels) b = static_cast<u8>(rng());
        for (u32 minFilter = GX_NEAR; minFilter <= GX_LIN_MIP_LIN; ++minFilter)
            for (u32 magFilter : {GX_NEAR, GX_LINEAR}) {
                GXTexObj obj;
                GXInitTexObj(&obj, texels.data(), static_cast<u16>(tex.width), static_cast<u16>(tex.height),
                             static_cast<GXTexFmt>(tex.format), static_cast<GXTexWrapMode>(tex.wrapS),
                             static_cast<GXTexWrapMode>(tex.wrapT), GX_TRUE);
                GXInitTexObjLOD(&obj, static_cast<GXTexFilter>(minFilter), static_cast<GXTexFilter>(magFilter), 0.0f,
                                6.0f, 0.25f, GX_FALSE, GX_FALSE, GX_ANISO_1);
                if (tex.format == GX_TF_C8) GXInitTexObjTlut(&obj, GX_TLUT0);
                SamplerSetup setup;
                setup.Build(State(), obj);
                if (!setup.needLod) continue;
                ASSERT_NE(setup.lodKernel, nullptr) << tex.format << ", filter " << minFilter;
                for (int k = 0; k < 60; ++k) {
                    const u32 n = 1 + rng() % kSpan;
                    alignas(16) f32 s[kSpan], t[kSpan], lod[kSpan];
                    // A slope of levels of detail along the batch, small or steep, or values
                    // anywhere.
                    const f32 start = unit(rng) * 9.0f - 2.0f, step = (unit(rng) - 0.5f) * (k % 3 ? 0.05f : 1.5f);
                    for (u32 i = 0; i < kSpan; ++i) {
                        s[i] = unit(rng) * 3.0f - 1.0f;
                        t[i] = unit(rng) * 3.0f - 1.0f;
                        lod[i] = k % 5 == 4 ? unit(rng) * 9.0f - 2.0f : start + step * static_cast<f32>(i);
                    }
                    ChannelRows general, kernel;
                    setup.fn(setup, s, t, lod, n, general);
                    setup.lodKernel(setup, s, t, lod, n, kernel);
                    for (u32 i = 0; i < n; ++i)
                        for (int c = 0; c < 4; ++c)
                            ASSERT_EQ(kernel[c][i], general[c][i])
                                << "format " << tex.format << ", filters " << minFilter << "/" << magFilter << ", lod "
                                << lod[i] << ", pixel " << i << " of " << n << " channel " << c;
                }
            }
    }
    State().tluts[GX_TLUT0] = TlutSlot{};
}

#if GX_SPAN_SIMD
// The level of detail that skips the logarithm picks the level, weight and filter that
// 0.5 log2(rho2) picks, for every filter with the bias and the clamps of the level of
// detail, over rho2 of every power of two (its first and last values, and values within),
// zero, negatives, subnormals, infinity and NaN; each value alone and in a run that keeps
// the last power, as a batch's pixels go; the pick kept for a power that settles it is that
// pick (a batch whose pixels all keep one is sampled at that level at once).
TEST(LodOf, PicksAsTheLogarithm) {
    struct Case {
        u32 minFilter, magFilter, levels;
        f32 minLod, maxLod, lodBias;
    };
    const Case cases[] = {
        {GX_LIN_MIP_LIN, GX_LINEAR, 7, 0.0f, 10.0f, 0.0f}, {GX_LIN_MIP_LIN, GX_NEAR, 5, 0.0f, 4.0f, -0.5f},
        {GX_NEAR_MIP_LIN, GX_LINEAR, 9, 1.0f, 3.5f, 0.25f}, {GX_LIN_MIP_NEAR, GX_LINEAR, 7, 0.0f, 10.0f, 0.0f},
        {GX_NEAR_MIP_NEAR, GX_NEAR, 4, 0.0f, 2.0f, 1.5f},   {GX_LINEAR, GX_NEAR, 1, 0.0f, 0.0f, -2.0f},
        {GX_NEAR, GX_LINEAR, 1, 0.0f, 0.0f, 0.0f},          {GX_LIN_MIP_LIN, GX_LINEAR, 1, 0.0f, 0.0f, 3.0f},
    };
    std::vector<f32> values = {0.0f, -0.0f, -1.0f, -4.0f, std::numeric_limits<f32>::denorm_min(), 1.0e-40f,
                               std::numeric_limits<f32>::infinity(), std::numeric_limits<f32>::quiet_NaN(),
                               std::numeric_limits<f32>::max()};
    std::mt19937 rng(11);
    std::uniform_real_distribution<f32> mantissa(1.0f, 2.0f);
    for (int e = -126; e < 128; ++e) {
        const f32 p = std::ldexp(1.0f, e);
        values.push_back(p);
        values.push_back(std::nextafter(p, 0.0f));
        values.push_back(std::nextafter(p, 1.0e30f));
        for (int k = 0; k < 24; ++k) values.push_back(p * mantissa(rng));
    }
    const auto same = [](const LevelPick& a, const LevelPick& b) {
        return a.level == b.level && a.frac == b.frac && a.linear == b.linear;
    };
    for (const Case& c : cases) {
        SamplerSetup sampler;
        sampler.minFilter = c.minFilter;
        sampler.magFilter = c.magFilter;
        sampler.levels = c.levels;
        sampler.minLod = c.minLod;
        sampler.maxLod = c.maxLod;
        sampler.lodBias = c.lodBias;
        GXSpanSimdStages::LodCache run;
        for (const f32 rho2 : values) {
            const LevelPick expected = sampler.Pick(rho2 > 0.0f ? 0.5f * std::log2(rho2) : -128.0f);
            GXSpanSimdStages::LodCache alone;
            const LevelPick fresh = sampler.Pick(GXSpanSimdStages::LodOf(sampler, rho2, alone));
            const LevelPick inRun = sampler.Pick(GXSpanSimdStages::LodOf(sampler, rho2, run));
            EXPECT_TRUE(same(fresh, expected)) << "filter " << c.minFilter << ", rho2 " << rho2;
            if (alone.settled) {
                EXPECT_TRUE(same(alone.pick, expected)) << "the pick kept, rho2 " << rho2;
            }
            EXPECT_TRUE(same(inRun, expected)) << "filter " << c.minFilter << ", rho2 " << rho2 << " in a run";
        }
    }
}

// A batch whose pixels pick alike by their powers of two alone is settled at once, each
// pixel's level of detail what LodOf gives it; a batch with a power outside the settled
// range (zero, negative, subnormal, infinite, NaN) or whose pixels pick apart is left to
// the pixel-by-pixel way. Over filters with the bias and clamps, batches of every length
// whose rho2 spread over one power, a few or many, now and then with a value outside.
TEST(LodOf, BatchesSettledAlikeAreThoseOfEachPixel) {
    struct Case {
        u32 minFilter, magFilter, levels;
        f32 minLod, maxLod, lodBias;
    };
    const Case cases[] = {
        {GX_LIN_MIP_LIN, GX_LINEAR, 7, 0.0f, 10.0f, 0.0f},
        {GX_NEAR_MIP_LIN, GX_LINEAR, 9, 1.0f, 3.5f, 0.25f},
        {GX_LIN_MIP_NEAR, GX_NEAR, 7, 0.0f, 10.0f, -0.5f},
        {GX_NEAR, GX_LINEAR, 1, 0.0f, 0.0f, 0.0f},
    };
    const f32 outside[] = {0.0f, -0.0f, -3.0f, 1.0e-40f, std::numeric_limits<f32>::infinity(),
                           std::numeric_limits<f32>::quiet_NaN()};
    const auto same = [](const LevelPick& a, const LevelPick& b) {
        return a.level == b.level && a.frac == b.frac && a.linear == b.linear;
    };
    std::mt19937 rng(13);
    std::uniform_real_distribution<f32> mantissa(1.0f, 2.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "filter " << c.minFilter << "/" << c.magFilter);
        SamplerSetup sampler;
        sampler.minFilter = c.minFilter;
        sampler.magFilter = c.magFilter;
        sampler.levels = c.levels;
        sampler.minLod = c.minLod;
        sampler.maxLod = c.maxLod;
        sampler.lodBias = c.lodBias;
        u32 alike = 0, apart = 0;
        for (int k = 0; k < 3000; ++k) {
            const u32 n = 1 + rng() % kSpan;
            const int spreads[] = {0, 1, 3, 40};
            const int spread = spreads[k % 4], first = static_cast<int>(rng() % 300) - 150;
            alignas(16) f32 rho2[kSpan];
            for (u32 i = 0; i < kSpan; ++i) {
                const int e = first + static_cast<int>(rng() % static_cast<u32>(spread + 1));
                rho2[i] = std::ldexp(mantissa(rng), e < -126 ? -126 : (e > 127 ? 127 : e));
            }
            if (k % 7 == 6) rho2[rng() % n] = outside[rng() % 6];
            // Each pixel alone, as the pixel-by-pixel way goes.
            bool expected = true;
            LevelPick pick{0, 0, false};
            f32 each[kSpan];
            for (u32 i = 0; i < n; ++i) {
                GXSpanSimdStages::LodCache alone;
                each[i] = GXSpanSimdStages::LodOf(sampler, rho2[i], alone);
                if (i == 0) pick = alone.pick;
                expected = expected && alone.settled && same(alone.pick, pick);
            }
            alignas(16) f32 lod[kSpan];
            const bool settled = GXSpanSimdStages::SettledAlike(sampler, rho2, n, lod);
            ASSERT_EQ(settled, expected) << "batch " << k << " of " << n;
            (settled ? alike : apart) += 1;
            if (!settled) continue;
            for (u32 i = 0; i < n; ++i)
                ASSERT_EQ(0, std::memcmp(&lod[i], &each[i], sizeof(f32))) << "batch " << k << ", pixel " << i;
        }
        // Both ways were taken.
        EXPECT_GT(alike, 300u);
        EXPECT_GT(apart, 300u);
    }
}
#endif

}  // namespace
