// Fill rate of the graphics stand-in: full-screen 640 x 480 quads blended over each other
// (source alpha, menu-like), untextured (vertex colours) and textured (an RGBA8 picture,
// bilinear, times the vertex colour), drawn by the span kernels and by the general shader
// alone. Reported in pixels per second; "Ratio" times both paths in turn and prints how
// many times faster the kernels fill, and "ThreadsRatio" how many times faster the drawing
// threads fill than the drawing thread alone. "TexelForPixel" times a kept frame put back
// and a copy of the frame faded over it with their texels read straight and sampled;
// "FrameAlphaMasked" a pass masked by the frame's alpha with the pixels it leaves as they
// are shaded and not; "FusedTexels" stretched pictures and a floor in perspective drawn
// from the sampler's packed colours to the frame in one pass and through the TEV and blend
// kernels; "AddedTexel" a painted floor in perspective with a reflection added by a
// second TEV stage, by its kernel and by the general shader; "Handover" what sharing a
// draw with the drawing threads costs the caller, awake and asleep, in pixels of the fill;
// "MeshThreads" one draw of many small triangles on one thread and shared by 2, 4 and 6;
// "SimdRatio" the fills with the kernels' SSE2 forms and their AVX2 ones.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "bench/BenchTiming.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXDrawThreads.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/Settings.h"

namespace {

constexpr u16 kWidth = 640, kHeight = 480;
constexpr int kQuads = 4;  // layers per frame
constexpr double kPixels = static_cast<double>(kWidth) * kHeight * kQuads;

// The whole screen in pixels, one matrix, no culling, no depth: where both benchmarks draw.
void ScreenSpace() {
    GXSetViewport(0, 0, kWidth, kHeight, 0, 1);
    GXSetScissor(0, 0, kWidth, kHeight);
    Mtx44 proj;
    C_MTXOrtho(proj, 0, kHeight, 0, kWidth, 0, 1);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    Mtx ident;
    C_MTXIdentity(ident);
    GXLoadPosMtxImm(ident, GX_PNMTX0);
    GXSetCurrentMtx(GX_PNMTX0);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
}

struct Fill {
    std::vector<u8> texture;
    GXTexObj texObj;

    Fill() {
        std::vector<u8> rgba(128 * 128 * 4);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x) {
                u8* p = &rgba[4 * (y * 128 + x)];
                p[0] = static_cast<u8>(x * 2);
                p[1] = static_cast<u8>(y * 2);
                p[2] = static_cast<u8>(((x / 16) + (y / 16)) & 1 ? 40 : 220);
                p[3] = static_cast<u8>(128 + x);
            }
        texture.resize(GXTexLayout::LevelSize(128, 128, GX_TF_RGBA8));
        GXTexEncode::EncodeLevel(rgba.data(), 128, 128, GX_TF_RGBA8, texture.data());
    }

    void SetUp(bool textured, bool kernels) {
        GXInit(nullptr, 0);
        GXHost::SetSpanKernels(kernels);
        ScreenSpace();
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTevStages(1);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        if (textured) {
            GXInitTexObj(&texObj, texture.data(), 128, 128, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
            GXInitTexObjLOD(&texObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
            GXLoadTexObj(&texObj, GX_TEXMAP0);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
            GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        } else {
            GXSetNumTexGens(0);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        }
        m_textured = textured;
    }

    void Vertex(f32 x, f32 y, GXColor c, f32 s, f32 t) const {
        GXPosition3f32(x, y, -0.5f);
        GXColor4u8(c.r, c.g, c.b, c.a);
        if (m_textured) GXTexCoord2f32(s, t);
    }

    // kQuads full-screen quads, each a gradient from one translucent colour to another.
    void Frame() const {
        for (int q = 0; q < kQuads; ++q) {
            const u8 k = static_cast<u8>(60 * q);
            const GXColor a = {static_cast<u8>(200 - k), 80, k, 160}, b = {40, static_cast<u8>(100 + k), 220, 90};
            GXBegin(GX_QUADS, GX_VTXFMT0, 4);
            Vertex(0, 0, a, 0, 0);
            Vertex(kWidth, 0, b, 1, 0);
            Vertex(kWidth, kHeight, a, 1, 1);
            Vertex(0, kHeight, b, 0, 1);
            GXEnd();
        }
        GXDrawDone();
    }

    bool m_textured = false;
};

Fill& F() {
    static Fill* fill = new Fill;
    return *fill;
}

// state.range(0): textured; state.range(1): the kernels (1) or the general shader (0).
void BM_Fill(benchmark::State& state) {
    Fill& f = F();
    f.SetUp(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) f.Frame();
    state.counters["pixels_per_s"] = benchmark::Counter(kPixels * static_cast<double>(state.iterations()),
                                                        benchmark::Counter::kIsRate);
    GXHost::SetSpanKernels(true);
}
BENCHMARK(BM_Fill)->ArgNames({"textured", "kernels"})->Args({0, 1})->Args({0, 0})->Args({1, 1})->Args({1, 0})
    ->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    Fill& f = F();
    double seconds[2][2] = {};  // [textured][kernels]
    for (auto _ : state)
        for (int textured = 0; textured < 2; ++textured)
            for (int kernels = 0; kernels < 2; ++kernels) {
                f.SetUp(textured != 0, kernels != 0);
                seconds[textured][kernels] = Seconds([&] { f.Frame(); }, 10);
            }
    GXHost::SetSpanKernels(true);
    for (int textured = 0; textured < 2; ++textured) {
        const double kernel = kPixels / seconds[textured][1], general = kPixels / seconds[textured][0];
        std::printf("%s fill: kernels %.1f Mpixels/s, general shader %.1f Mpixels/s, ratio %.2f\n",
                    textured ? "textured" : "untextured", kernel / 1e6, general / 1e6, kernel / general);
        state.counters[textured ? "textured_ratio" : "untextured_ratio"] = kernel / general;
    }
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

// The fills with the kernels in their SSE2 and their AVX2 forms (where the processor has
// AVX2), in turn: how many times faster the AVX2 forms fill.
void BM_SimdRatio(benchmark::State& state) {
    Fill& f = F();
    if (!GXHost::SetSimdAvx2(true)) {
        state.SkipWithError("the processor has no AVX2");
        return;
    }
    double seconds[2][2] = {};  // [textured][avx2]
    for (auto _ : state)
        for (int textured = 0; textured < 2; ++textured)
            for (int avx2 = 0; avx2 < 2; ++avx2) {
                GXHost::SetSimdAvx2(avx2 != 0);
                f.SetUp(textured != 0, true);
                seconds[textured][avx2] = Seconds([&] { f.Frame(); }, 10);
            }
    GXHost::SetSimdAvx2(true);
    for (int textured = 0; textured < 2; ++textured) {
        const double sse2 = kPixels / seconds[textured][0], avx2 = kPixels / seconds[textured][1];
        std::printf("%s fill: SSE2 %.1f Mpixels/s, AVX2 %.1f Mpixels/s, ratio %.2f\n",
                    textured ? "textured" : "untextured", sse2 / 1e6, avx2 / 1e6, avx2 / sse2);
        state.counters[textured ? "textured_avx2_ratio" : "untextured_avx2_ratio"] = avx2 / sse2;
    }
}
BENCHMARK(BM_SimdRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// The textured fill with the kernels, drawn by the drawing thread alone and in bands by the
// drawing threads (by default one per idle core of the host: on a busy one, the caller alone).
void BM_ThreadsRatio(benchmark::State& state) {
    Fill& f = F();
    Host::Settings& settings = Host::MutableSettings();
    const unsigned saved = settings.drawThreads;
    double seconds[2] = {};  // [shared]
    unsigned threads = 1;
    for (auto _ : state)
        for (int shared = 0; shared < 2; ++shared) {
            settings.drawThreads = shared ? 0 : 1;
            if (shared) threads = GXImpl::GXDrawThreads::Count();
            f.SetUp(true, true);
            seconds[shared] = Seconds([&] { f.Frame(); }, 10);
        }
    settings.drawThreads = saved;
    const double one = kPixels / seconds[0], shared = kPixels / seconds[1];
    std::printf("textured fill: one thread %.1f Mpixels/s, %u threads %.1f Mpixels/s, ratio %.2f\n", one / 1e6,
                threads, shared / 1e6, shared / one);
    state.counters["threads"] = threads;
    state.counters["threads_ratio"] = shared / one;
}
BENCHMARK(BM_ThreadsRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

// A mesh as the menus draw their car and showroom: one draw of many small textured
// triangles (4 000 of about 14 x 14 pixels, blended, spread over the screen), none worth
// sharing alone. Timed by the wall clock on one thread and on 2, 4 and 6, in turn in one
// run: the draw's rows shared in bands by the drawing threads.
void BM_MeshThreads(benchmark::State& state) {
    Fill& f = F();
    Host::Settings& settings = Host::MutableSettings();
    const unsigned saved = settings.drawThreads;
    constexpr u32 kTriangles = 4000;
    std::vector<f32> xy(6 * kTriangles);
    u32 seed = 7;
    const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
    for (u32 t = 0; t < kTriangles; ++t) {
        const f32 cx = static_cast<f32>(next() % 620 + 10), cy = static_cast<f32>(next() % 460 + 10);
        for (int v = 0; v < 3; ++v) {
            xy[6 * t + 2 * v] = cx + static_cast<f32>(next() % 29) - 14.0f;
            xy[6 * t + 2 * v + 1] = cy + static_cast<f32>(next() % 29) - 14.0f;
        }
    }
    const auto frame = [&] {
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(3 * kTriangles));
        for (u32 i = 0; i < 3 * kTriangles; ++i)
            f.Vertex(xy[2 * i], xy[2 * i + 1], GXColor{200, 180, static_cast<u8>(i), 200}, xy[2 * i] / kWidth,
                     xy[2 * i + 1] / kHeight);
        GXEnd();
        GXDrawDone();
    };
    const unsigned counts[] = {1, 2, 4, 6};
    double seconds[4] = {};
    for (auto _ : state)
        for (int k = 0; k < 4; ++k) {
            settings.drawThreads = counts[k];
            f.SetUp(true, true);
            seconds[k] = Seconds(frame, 20);
        }
    settings.drawThreads = saved;
    for (int k = 0; k < 4; ++k) {
        std::printf("mesh of %u small triangles, %u thread(s): %.2f ms a draw, %.2f times one thread's speed\n",
                    kTriangles, counts[k], seconds[k] * 1e3, seconds[0] / seconds[k]);
        state.counters["ms_" + std::to_string(counts[k])] = seconds[k] * 1e3;
    }
}
BENCHMARK(BM_MeshThreads)->Iterations(3)->Unit(benchmark::kMillisecond);

// A kept frame put back (640 x 480 RGBA8, texel for pixel, bilinear, written without
// blending, its alpha kept) and a copy of the frame faded over it (texel times white, a
// register's alpha, blended): the texels read straight beside the same draws sampled and
// combined by the kernels as before, and the texel-centre check pixel by pixel beside the
// check from the picture's columns and rows, in turn in one run.
struct Pictures {
    std::vector<u8> texture;
    GXTexObj texObj;

    Pictures() {
        texture.resize(GXTexLayout::LevelSize(kWidth, kHeight, GX_TF_RGBA8));
        for (size_t i = 0; i < texture.size(); ++i) texture[i] = static_cast<u8>(i * 7 + (i >> 11));
        GXInitTexObj(&texObj, texture.data(), kWidth, kHeight, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    }

    void SetUp(bool straight) const {
        GXImpl::GXSpanKernels::SetTexelsStraight(straight);
        GXInit(nullptr, 0);
        ScreenSpace();
        GXSetNumChans(0);
        GXSetNumTevStages(1);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXLoadTexObj(&texObj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
        GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 255, 255});
        GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 100});
        GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO);
    }

    static void Quad() {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(0, 0, -0.5f);
        GXTexCoord2f32(0, 0);
        GXPosition3f32(kWidth, 0, -0.5f);
        GXTexCoord2f32(1, 0);
        GXPosition3f32(kWidth, kHeight, -0.5f);
        GXTexCoord2f32(1, 1);
        GXPosition3f32(0, kHeight, -0.5f);
        GXTexCoord2f32(0, 1);
        GXEnd();
    }

    static void Frame() {
        // The kept frame, its alpha left alone.
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A1, GX_CA_ZERO);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXSetAlphaUpdate(GX_FALSE);
        Quad();
        // The copy faded over it.
        GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetAlphaUpdate(GX_TRUE);
        Quad();
        GXDrawDone();
    }
};

void BM_TexelForPixel(benchmark::State& state) {
    static Pictures* pictures = new Pictures;
    // [0] sampled, [1] read straight with the texel-centre check pixel by pixel, [2] read
    // straight with the check from the picture's columns and rows.
    double seconds[3] = {};
    for (auto _ : state)
        for (int way = 0; way < 3; ++way) {
            pictures->SetUp(way != 0);
            GXImpl::GXSpanKernels::SetCentresByAxes(way == 2);
            seconds[way] = BenchTiming::ProcessSeconds([&] { Pictures::Frame(); }, 20);
        }
    GXImpl::GXSpanKernels::SetTexelsStraight(true);
    GXImpl::GXSpanKernels::SetCentresByAxes(true);
    std::printf("kept frame and faded copy: sampled %.2f ms, texels read straight %.2f ms (checked pixel by pixel), "
                "%.2f ms (checked by columns and rows), ratio %.2f\n",
                seconds[0] * 1e3, seconds[1] * 1e3, seconds[2] * 1e3, seconds[0] / seconds[2]);
    state.counters["sampled_ms"] = seconds[0] * 1e3;
    state.counters["per_pixel_ms"] = seconds[1] * 1e3;
    state.counters["straight_ms"] = seconds[2] * 1e3;
    state.counters["ratio"] = seconds[0] / seconds[2];
}
BENCHMARK(BM_TexelForPixel)->Iterations(5)->Unit(benchmark::kMillisecond);

// A shine added where the frame's alpha lets it (source times the frame's alpha, plus the
// frame: a sky's specular pass), full screen over a frame whose alpha is 0 in three
// quarters of it, as the race's frame has it where no car or glass is: the pixels the
// blend leaves as they are left unshaded beside every pixel shaded, in turn in one run.
void BM_FrameAlphaMasked(benchmark::State& state) {
    Fill& f = F();
    std::vector<u32> frame(static_cast<size_t>(kWidth) * kHeight);
    for (u32 y = 0; y < kHeight; ++y)
        for (u32 x = 0; x < kWidth; ++x)
            frame[y * kWidth + x] = 0x00406080u | ((x / 80 + y / 60) % 4 == 0 ? 0xFF000000u : 0u);
    double seconds[2] = {};  // [left alone]
    for (auto _ : state)
        for (int leaving = 0; leaving < 2; ++leaving) {
            GXImpl::GXSpanStages::SetLeavingAlone(leaving != 0);
            f.SetUp(true, true);
            GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
            seconds[leaving] = BenchTiming::ProcessSeconds(
                [&] {
                    std::copy(frame.begin(), frame.end(), GXImpl::GXFrameBuffer::RawColor());
                    f.Frame();
                },
                20);
        }
    GXImpl::GXSpanStages::SetLeavingAlone(true);
    std::printf("shine masked by the frame's alpha: every pixel shaded %.2f ms, those it changes alone %.2f ms, "
                "ratio %.2f\n",
                seconds[0] * 1e3, seconds[1] * 1e3, seconds[0] / seconds[1]);
    state.counters["every_pixel_ms"] = seconds[0] * 1e3;
    state.counters["changed_pixels_ms"] = seconds[1] * 1e3;
    state.counters["ratio"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_FrameAlphaMasked)->Iterations(5)->Unit(benchmark::kMillisecond);

// Textures whose TEV passes the texel on or scales it by one colour, written or blended
// with nothing between, as the set-up screens draw them: a 32 x 32 picture stretched over
// the screen times one colour, blended by its alpha (clear in its corners); a 64 x 48 film
// frame stretched over it, written; and a 64 x 64 floor in perspective, nearest where
// magnified and bilinear where not (a level of detail at each pixel), blended. Drawn from
// the sampler's packed colours to the frame in one pass beside the TEV and blend kernels'
// channel rows, in turn in one run.
struct Stretched {
    std::vector<u8> mask, film, floor;
    GXTexObj maskObj, filmObj, floorObj;

    static std::vector<u8> Texture(u16 w, u16 h, u32 seed, bool clearCorners) {
        std::vector<u8> rgba(static_cast<size_t>(w) * h * 4);
        for (u32 y = 0; y < h; ++y)
            for (u32 x = 0; x < w; ++x) {
                u8* p = &rgba[4 * (y * w + x)];
                p[0] = static_cast<u8>(x * 7 + seed);
                p[1] = static_cast<u8>(y * 5 + seed);
                p[2] = static_cast<u8>((x ^ y) * 3);
                const u32 edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                p[3] = clearCorners && edge < w / 4 ? 0 : static_cast<u8>(90 + x + y);
            }
        std::vector<u8> texture(GXTexLayout::LevelSize(w, h, GX_TF_RGBA8));
        GXTexEncode::EncodeLevel(rgba.data(), w, h, GX_TF_RGBA8, texture.data());
        return texture;
    }

    Stretched() : mask(Texture(32, 32, 1, true)), film(Texture(64, 48, 2, false)), floor(Texture(64, 64, 3, false)) {
        GXInitTexObj(&maskObj, mask.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&maskObj, GX_LIN_MIP_LIN, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXInitTexObj(&filmObj, film.data(), 64, 48, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&filmObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXInitTexObj(&floorObj, floor.data(), 64, 64, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&floorObj, GX_LINEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }

    static void Quad(f32 z, f32 s1, f32 t1, GXColor c) {
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 x[4] = {0, kWidth, kWidth, 0}, y[4] = {0, 0, kHeight, kHeight};
        const f32 s[4] = {0, s1, s1, 0}, t[4] = {0, 0, t1, t1};
        for (int v = 0; v < 4; ++v) {
            GXPosition3f32(x[v], y[v], z);
            GXColor4u8(c.r, c.g, c.b, c.a);
            GXTexCoord2f32(s[v], t[v]);
        }
        GXEnd();
    }

    void Frame(bool fused) const {
        GXImpl::GXSpanKernels::SetFusedTexels(fused);
        GXInit(nullptr, 0);
        ScreenSpace();
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTevStages(1);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        // The film, written.
        GXLoadTexObj(&filmObj, GX_TEXMAP0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        Quad(-0.5f, 1, 1, GXColor{255, 255, 255, 255});
        // The floor in perspective, blended.
        Mtx44 proj;
        C_MTXPerspective(proj, 60.0f, 640.0f / 480.0f, 0.5f, 50.0f);
        GXSetProjection(proj, GX_PERSPECTIVE);
        GXLoadTexObj(&floorObj, GX_TEXMAP0);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 fx[4] = {-8, 8, 8, -8}, fz[4] = {-1, -1, -40, -40}, fs[4] = {0, 4, 4, 0}, ft[4] = {0, 0, 40, 40};
        for (int v = 0; v < 4; ++v) {
            GXPosition3f32(fx[v], -1.0f, fz[v]);
            GXColor4u8(255, 255, 255, 255);
            GXTexCoord2f32(fs[v], ft[v]);
        }
        GXEnd();
        // The mask, times one colour, blended.
        ScreenSpace();
        GXLoadTexObj(&maskObj, GX_TEXMAP0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        Quad(-0.5f, 1, 1, GXColor{230, 220, 255, 200});
        GXDrawDone();
    }
};

void BM_FusedTexels(benchmark::State& state) {
    static Stretched* pictures = new Stretched;
    double seconds[2] = {};  // [fused]
    for (auto _ : state)
        for (int fused = 0; fused < 2; ++fused)
            seconds[fused] = BenchTiming::ProcessSeconds([&] { pictures->Frame(fused != 0); }, 20);
    GXImpl::GXSpanKernels::SetFusedTexels(true);
    std::printf("stretched pictures and a floor: TEV and blend kernels %.2f ms, fused %.2f ms, ratio %.2f\n",
                seconds[0] * 1e3, seconds[1] * 1e3, seconds[0] / seconds[1]);
    state.counters["kernels_ms"] = seconds[0] * 1e3;
    state.counters["fused_ms"] = seconds[1] * 1e3;
    state.counters["ratio"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_FusedTexels)->Iterations(5)->Unit(benchmark::kMillisecond);

// A textured floor in perspective times its vertex colour, with a second texture times a
// konstant added by a second stage (a reflection over a car's paint), depth tested and
// written: by the kernel of such a second stage and by the general shader (its SSE2
// stages, depth and write kernels), in turn in one run.
void BM_AddedTexel(benchmark::State& state) {
    static Stretched* pictures = new Stretched;
    const auto frame = [](bool added) {
        GXImpl::GXSpanKernels::SetAddedTexels(added);
        GXInit(nullptr, 0);
        ScreenSpace();
        Mtx44 proj;
        C_MTXPerspective(proj, 60.0f, 640.0f / 480.0f, 0.5f, 50.0f);
        GXSetProjection(proj, GX_PERSPECTIVE);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXLoadTexObj(&pictures->floorObj, GX_TEXMAP0);
        GXLoadTexObj(&pictures->filmObj, GX_TEXMAP1);
        GXSetNumTevStages(2);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR0A0);
        GXSetTevKColor(GX_KCOLOR3, GXColor{90, 90, 110, 255});
        GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K3);
        GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
        GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
        GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        const f32 fx[4] = {-8, 8, 8, -8}, fz[4] = {-1, -1, -40, -40}, fs[4] = {0, 4, 4, 0}, ft[4] = {0, 0, 40, 40};
        for (int v = 0; v < 4; ++v) {
            GXPosition3f32(fx[v], -1.0f, fz[v]);
            GXColor4u8(static_cast<u8>(200 + 10 * v), 180, 160, 255);
            GXTexCoord2f32(fs[v], ft[v]);
        }
        GXEnd();
        GXDrawDone();
    };
    double seconds[2] = {};  // [kernel]
    for (auto _ : state)
        for (int added = 0; added < 2; ++added)
            seconds[added] = BenchTiming::ProcessSeconds([&] { frame(added != 0); }, 20);
    GXImpl::GXSpanKernels::SetAddedTexels(true);
    std::printf("floor with a reflection added by a second stage: general shader %.2f ms, kernel %.2f ms, "
                "ratio %.2f\n",
                seconds[0] * 1e3, seconds[1] * 1e3, seconds[0] / seconds[1]);
    state.counters["general_ms"] = seconds[0] * 1e3;
    state.counters["kernel_ms"] = seconds[1] * 1e3;
    state.counters["ratio"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_AddedTexel)->Iterations(5)->Unit(benchmark::kMillisecond);

// What sharing a draw costs besides its pixels: a run of bands that draw nothing, on 2, 4
// and 6 threads, beside the time a pixel of the textured fill takes on one thread. A
// primitive pays for sharing where its pixels take several times the handover.
void BM_Handover(benchmark::State& state) {
    Fill& f = F();
    Host::Settings& settings = Host::MutableSettings();
    const unsigned saved = settings.drawThreads;
    settings.drawThreads = 1;
    f.SetUp(true, true);
    double pixelSeconds = 0;
    for (auto _ : state) pixelSeconds = Seconds([&] { f.Frame(); }, 10) / kPixels;
    std::printf("textured fill on one thread: %.1f ns a pixel\n", pixelSeconds * 1e9);
    for (const unsigned threads : {2u, 4u, 6u}) {
        settings.drawThreads = threads;
        const auto none = [](void*, u32) {};
        const double seconds = Seconds([&] { GXImpl::GXDrawThreads::Run(threads * 4, none, nullptr); }, 2000);
        // The helpers asleep (past their spin): each run wakes them.
        double asleep = 0;
        for (int run = 0; run < 200; ++run) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            asleep += Seconds([&] { GXImpl::GXDrawThreads::Run(threads * 4, none, nullptr); }, 1) / 200;
        }
        std::printf("%u threads: %.1f us a shared run of empty bands (%.0f pixels' time), %.1f us waking the "
                    "helpers (%.0f pixels' time)\n",
                    threads, seconds * 1e6, seconds / pixelSeconds, asleep * 1e6, asleep / pixelSeconds);
        state.counters["asleep_us_" + std::to_string(threads)] = asleep * 1e6;
        state.counters["handover_us_" + std::to_string(threads)] = seconds * 1e6;
    }
    settings.drawThreads = saved;
}
BENCHMARK(BM_Handover)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
