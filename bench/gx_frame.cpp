// One 640 x 480 frame of the graphics stand-in: 20 000 textured, lit, depth-tested
// triangles (an indexed 100 x 100 grid of quads filling the screen, like a mesh drawn by the
// engine), then the display copy with clear. Reported in frames per second on one core, with
// the span kernels and with the general shader alone, the frame drawn every time (a frame
// that repeats the last is otherwise copied from it); and beside that, the same frame
// repeated with the keeping on.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/BenchTiming.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/XfbFormat.h"

namespace {

constexpr int kGrid = 100;  // quads per side: 2 x 100 x 100 triangles

struct Vertex {
    f32 pos[3];
    f32 nrm[3];
    f32 tex[2];
};

struct Scene {
    std::vector<Vertex> vertices;
    std::vector<u16> indices;
    std::vector<u8> texture;
    std::vector<u8> xfb;
    GXTexObj texObj;

    Scene() {
        // A gently waving sheet in front of the camera, slightly larger than the view.
        for (int j = 0; j <= kGrid; ++j) {
            for (int i = 0; i <= kGrid; ++i) {
                f32 u = static_cast<f32>(i) / kGrid, v = static_cast<f32>(j) / kGrid;
                f32 x = (u * 2 - 1) * 1.45f, y = (1 - v * 2) * 1.1f;
                f32 z = -2.0f + 0.08f * std::sin(u * 12.0f) * std::cos(v * 9.0f);
                f32 nx = -0.08f * 12.0f * std::cos(u * 12.0f) * std::cos(v * 9.0f) / 2.9f;
                f32 ny = 0.08f * 9.0f * std::sin(u * 12.0f) * std::sin(v * 9.0f) / 2.2f;
                f32 len = std::sqrt(nx * nx + ny * ny + 1.0f);
                vertices.push_back(Vertex{{x, y, z}, {nx / len, ny / len, 1.0f / len}, {u * 8, v * 8}});
            }
        }
        for (int j = 0; j < kGrid; ++j) {
            for (int i = 0; i < kGrid; ++i) {
                u16 a = static_cast<u16>(j * (kGrid + 1) + i), b = static_cast<u16>(a + 1);
                u16 c = static_cast<u16>(a + kGrid + 1), d = static_cast<u16>(c + 1);
                const u16 tri[6] = {a, b, c, b, d, c};  // clockwise on screen
                indices.insert(indices.end(), tri, tri + 6);
            }
        }
        // 64 x 64 RGB565 checker with a gradient.
        std::vector<u8> rgba(64 * 64 * 4);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                u8* p = &rgba[4 * (y * 64 + x)];
                bool dark = ((x / 8) + (y / 8)) & 1;
                p[0] = static_cast<u8>(dark ? 60 : 220);
                p[1] = static_cast<u8>(x * 4);
                p[2] = static_cast<u8>(y * 4);
                p[3] = 255;
            }
        texture.resize(GXTexLayout::LevelSize(64, 64, GX_TF_RGB565));
        GXTexEncode::EncodeLevel(rgba.data(), 64, 64, GX_TF_RGB565, texture.data());
        xfb.resize(Host::XfbStride(640) * 480);
    }

    void SetUp() {
        GXHost::SetFrameReuse(false);
        GXInit(nullptr, 0);
        GXSetViewport(0, 0, 640, 480, 0, 1);
        GXSetScissor(0, 0, 640, 480);
        Mtx44 proj;
        C_MTXPerspective(proj, 60.0f, 640.0f / 480.0f, 0.5f, 100.0f);
        GXSetProjection(proj, GX_PERSPECTIVE);
        Mtx ident;
        C_MTXIdentity(ident);
        GXLoadPosMtxImm(ident, GX_PNMTX0);
        GXLoadNrmMtxImm(ident, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_BACK);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXSetCopyClear(GXColor{0, 0, 40, 0}, 0xFFFFFF);

        GXLightObj sun;
        std::memset(&sun, 0, sizeof sun);
        GXInitLightColor(&sun, GXColor{255, 240, 220, 255});
        GXInitLightDir(&sun, 0.3f, -0.4f, -0.866f);
        GXInitSpecularDir(&sun, 0.3f, -0.4f, -0.866f);
        GXLoadLightObjImm(&sun, GX_LIGHT0);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_TRUE, GX_SRC_REG, GX_SRC_REG, GX_LIGHT0, GX_DF_CLAMP, GX_AF_NONE);
        GXSetChanMatColor(GX_COLOR0A0, GXColor{255, 255, 255, 255});
        GXSetChanAmbColor(GX_COLOR0A0, GXColor{40, 40, 40, 255});

        GXInitTexObj(&texObj, texture.data(), 64, 64, GX_TF_RGB565, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObjLOD(&texObj, GX_LINEAR, GX_LINEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
        GXLoadTexObj(&texObj, GX_TEXMAP0);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetNumTevStages(1);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);

        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
        GXSetVtxDesc(GX_VA_NRM, GX_INDEX16);
        GXSetVtxDesc(GX_VA_TEX0, GX_INDEX16);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_NRM, GX_NRM_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
        GXSetArray(GX_VA_POS, vertices[0].pos, sizeof(Vertex));
        GXSetArray(GX_VA_NRM, vertices[0].nrm, sizeof(Vertex));
        GXSetArray(GX_VA_TEX0, vertices[0].tex, sizeof(Vertex));
    }

    void Frame() {
        // The engine draws its meshes in batches of indices.
        const size_t batch = 3 * 2000;
        for (size_t start = 0; start < indices.size(); start += batch) {
            size_t n = std::min(batch, indices.size() - start);
            GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<u16>(n));
            for (size_t k = start; k < start + n; ++k) {
                GXPosition1x16(indices[k]);
                GXNormal1x16(indices[k]);
                GXTexCoord1x16(indices[k]);
            }
            GXEnd();
        }
        GXSetDispCopySrc(0, 0, 640, 480);
        GXSetDispCopyDst(640, 480);
        GXCopyDisp(xfb.data(), GX_TRUE);
        GXDrawDone();
    }
};

// state.range(0): 1 with the span kernels, 0 all through the general shader.
void BM_TexturedLitFrame(benchmark::State& state) {
    Scene scene;
    scene.SetUp();
    GXHost::SetSpanKernels(state.range(0) != 0);
    for (auto _ : state) {
        scene.Frame();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["triangles"] = static_cast<double>(scene.indices.size() / 3);
    GXHost::SetSpanKernels(true);
}
BENCHMARK(BM_TexturedLitFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// Seconds per frame with a switch off ([0]) and on ([1]), timed in turn.
void TimeBoth(Scene& scene, void (*set)(bool), double (&seconds)[2]) {
    for (int on = 0; on < 2; ++on) {
        set(on != 0);
        seconds[on] = BenchTiming::Seconds([&] { scene.Frame(); }, 20);
    }
}

// Both paths timed in turn: frames per second and how many times faster the kernels draw.
void BM_Ratio(benchmark::State& state) {
    Scene scene;
    scene.SetUp();
    double seconds[2] = {};  // [kernels]
    for (auto _ : state) TimeBoth(scene, &GXHost::SetSpanKernels, seconds);
    GXHost::SetSpanKernels(true);
    std::printf("textured lit frame: kernels %.1f frames/s, general shader %.1f frames/s, ratio %.2f\n",
                1.0 / seconds[1], 1.0 / seconds[0], seconds[0] / seconds[1]);
    state.counters["fps"] = 1.0 / seconds[1];
    state.counters["ratio"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

// The frame over and over, drawn every time and with the frames that repeat the last kept:
// how many times faster a still scene goes.
void BM_RepeatedRatio(benchmark::State& state) {
    Scene scene;
    scene.SetUp();
    double seconds[2] = {};  // [kept]
    for (auto _ : state) TimeBoth(scene, &GXHost::SetFrameReuse, seconds);
    GXHost::SetFrameReuse(true);
    std::printf("repeated frame: drawn %.1f frames/s, kept %.1f frames/s, ratio %.2f\n", 1.0 / seconds[0],
                1.0 / seconds[1], seconds[0] / seconds[1]);
    state.counters["ratio"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_RepeatedRatio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
