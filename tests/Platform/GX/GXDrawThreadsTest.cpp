// Drawing a large primitive in bands of rows on several threads: every band is drawn once
// and finished before the draw returns, and whole frames and their display copies come out
// byte for byte as one thread draws them, whatever the number of threads.
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXDrawThreads.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXRasterizer.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Support/SettingsScope.h"

using namespace GXImpl;

namespace {

using FB = GXFrameBuffer;

// Marks each band it is given; the marks are plain bytes, so that a band drawn twice or
// not at all shows, and (under the thread sanitizer) so does a band whose writes the caller
// reads before they are published to it.
struct Marks {
    std::vector<u8> count;
    static void Mark(void* context, u32 band) { ++static_cast<Marks*>(context)->count[band]; }
};

TEST(GXDrawThreads, RunsEveryBandOnceAndReturnsWhenAllAreDone) {
    TestSupport::SettingsScope settings;
    // Pools of several sizes in turn, and many runs in a row on each: a helper late for
    // one run must not take bands of the next.
    for (const u32 threads : {1u, 2u, 3u, 8u, 2u}) {
        settings->drawThreads = threads;
        for (u32 run = 0; run < 300; ++run) {
            const u32 bands = 1 + run % 37;
            Marks marks;
            marks.count.assign(bands, 0);
            GXDrawThreads::Run(bands, &Marks::Mark, &marks);
            for (u32 b = 0; b < bands; ++b)
                ASSERT_EQ(marks.count[b], 1) << threads << " threads, run " << run << ", band " << b << " of " << bands;
        }
    }
}

TEST(GXDrawThreads, RunsMoreBandsThanOneDrawCounts) {
    // A draw counts its bands in 16 bits; more are run as several draws.
    TestSupport::SettingsScope settings;
    settings->drawThreads = 3;
    const u32 bands = 2 * 65535 + 7;
    Marks marks;
    marks.count.assign(bands, 0);
    GXDrawThreads::Run(bands, &Marks::Mark, &marks);
    EXPECT_EQ(std::count(marks.count.begin(), marks.count.end(), 1), static_cast<long>(bands));
}

TEST(GXDrawThreads, CountFollowsTheSettingOrTheHostsCores) {
    TestSupport::SettingsScope settings;
    settings->drawThreads = 3;
    EXPECT_EQ(GXDrawThreads::Count(), 3u);
    settings->drawThreads = 1000;
    EXPECT_EQ(GXDrawThreads::Count(), GXDrawThreads::kMaxThreads);
    settings->drawThreads = 0;
    EXPECT_GE(GXDrawThreads::Count(), 1u);
    EXPECT_LE(GXDrawThreads::Count(), GXDrawThreads::kMaxThreads);
    // At most one per core the process may run on, not per core of the host: a process
    // held to a few cores of a busy machine drew with a thread for every core of it, and a
    // band taken by a thread waiting for a core held up the whole draw.
    cpu_set_t set;
    CPU_ZERO(&set);
    ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
    const u32 allowed = static_cast<u32>(CPU_COUNT(&set));
    EXPECT_EQ(GXDrawThreads::Cores(), allowed);
    EXPECT_LE(GXDrawThreads::Count(), std::min(allowed, GXDrawThreads::kMaxThreads));
}

TEST(GXDrawThreads, ByDefaultOneThreadPerIdleCore) {
    // On a busy host a helper waits for a core while it holds a band, and the draw waits
    // for it: the busy host drew its road at less than half the speed of one thread.
    struct Case {
        u32 allowed, online;
        double load;
        u32 threads;
    };
    const Case cases[] = {
        {8, 8, 0.0, 8},   {8, 8, 1.0, 8},  {8, 8, 1.5, 7},  {8, 8, 4.2, 4},   {6, 8, 1.0, 6},
        {6, 8, 3.0, 6},   {6, 8, 5.0, 4},  {8, 8, 7.9, 1},  {8, 8, 8.0, 1},   {8, 8, 20.5, 1},
        {1, 8, 0.0, 1},   {0, 8, 0.0, 1},  {4, 0, 0.0, 1},  {16, 32, 2.0, 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GXDrawThreads::ForLoad(c.allowed, c.online, c.load), c.threads)
            << c.allowed << " cores allowed of " << c.online << " at load " << c.load;
}

// Large rectangles added over a frame (source and frame weighed by one), their rows shared
// in bands of eight: a band drawn twice adds its colour twice, one left out adds none, so
// each band is drawn once exactly where the frame equals one thread's, whichever thread
// took which band. Sizes from too few pixels to share, through a last band short, to the
// screen's.
TEST(GXDrawThreads, DrawsEveryBandOfARectangleOnceWhicheverThreadTakesIt) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    struct Rectangle {
        u32 x0, y0, x1, y1;  // pixels x0 .. x1 - 1, rows y0 .. y1 - 1
        bool shared;         // drawn in bands
    };
    const Rectangle rectangles[] = {
        {3, 5, 637, 20, false},   // 15 rows: drawn whole
        {0, 0, 100, 40, false},   // five bands' rows, too few pixels to share
        {0, 0, 640, 16, true},    // two bands
        {0, 0, 640, 40, true},    // five bands
        {3, 37, 637, 82, true},   // 45 rows: a band of five rows last
        {1, 9, 639, 72, true},    {0, 100, 640, 164, true}, {270, 0, 370, 480, true},
        {0, 0, 640, 480, true},   {5, 3, 40, 480, true},  // narrow: its two triangles shared as one draw
    };
    const auto draw = [&settings](const Rectangle& r, u32 threads) {
        GXInit(nullptr, 0);
        for (u32 i = 0; i < FB::kWidth * FB::kHeight; ++i) FB::Color()[i] = 0x00102030u + (i % 5) * 0x01010101u;
        Mtx44 proj;
        C_MTXOrtho(proj, 0, 480, 0, 640, 0.0f, 2.0f);
        GXSetProjection(proj, GX_ORTHOGRAPHIC);
        Mtx m;
        C_MTXIdentity(m);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_NONE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        settings->drawThreads = threads;
        const f32 x0 = static_cast<f32>(r.x0), y0 = static_cast<f32>(r.y0);
        const f32 x1 = static_cast<f32>(r.x1), y1 = static_cast<f32>(r.y1);
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        GXPosition3f32(x0, y0, -1.0f);
        GXColor4u8(20, 40, 60, 255);
        GXPosition3f32(x1, y0, -1.0f);
        GXColor4u8(20, 40, 60, 255);
        GXPosition3f32(x1, y1, -1.0f);
        GXColor4u8(20, 40, 60, 255);
        GXPosition3f32(x0, y1, -1.0f);
        GXColor4u8(20, 40, 60, 255);
        GXEnd();
        return std::vector<u32>(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
    };
    for (const Rectangle& r : rectangles) {
        SCOPED_TRACE(testing::Message() << "rows " << r.y0 << " to " << r.y1 << ", pixels " << r.x0 << " to " << r.x1);
        const std::vector<u32> one = draw(r, 1);
        // The rectangle added, the rest left as it was.
        for (u32 y = 0; y < FB::kHeight; ++y) {
            const bool rowIn = y >= r.y0 && y < r.y1;
            const u32 x = rowIn ? (r.x0 + r.x1) / 2 : 320;
            const u32 at = y * FB::kWidth + x;
            ASSERT_EQ(one[at] != 0x00102030u + (at % 5) * 0x01010101u, rowIn) << "row " << y;
        }
        for (const u32 threads : {2u, 3u, 5u, 8u, 16u}) {
            SCOPED_TRACE(testing::Message() << threads << " threads");
            const u64 before = GXDrawThreads::SharedRuns();
            const std::vector<u32> banded = draw(r, threads);
            EXPECT_EQ(GXDrawThreads::SharedRuns() > before, r.shared);
            const auto diff = std::mismatch(one.begin(), one.end(), banded.begin());
            if (diff.first != one.end()) {
                const size_t at = static_cast<size_t>(diff.first - one.begin());
                ADD_FAILURE() << "at (" << at % FB::kWidth << ", " << at / FB::kWidth << "): " << std::hex
                              << *diff.first << " by one thread, " << *diff.second << " in bands";
            }
        }
    }
    GXInit(nullptr, 0);
}

// A mesh of many small triangles (a car, a showroom) drawn as one draw: its triangles are
// shared in bands of rows, each band drawing every triangle that reaches it, held to its
// rows, in the order they came. Two draws over a frame: light added (each triangle adds one
// step of colour to its pixels, so a pixel counts the triangles over it: a band drawn
// twice or missed shows), then triangles depth tested and written, blended by their alpha
// (the order of the triangles over a pixel shows). Draws past what one share keeps go in
// parts. Whatever the threads and the rows per band, the frame and its depth are one
// thread's.
TEST(GXDrawThreads, SharesADrawOfManySmallTrianglesAsOneThreadDrawsIt) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    const auto draw = [&settings](u32 threads, u32 bandRows, u32 triangles) {
        settings->drawThreads = threads;
        GXRasterizer::SetShareBandRows(bandRows);
        GXInit(nullptr, 0);
        std::fill(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight, 0u);
        std::fill(FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight, 0xFFFFFFu);
        Mtx44 proj;
        C_MTXOrtho(proj, 0, 480, 0, 640, 0.0f, 2.0f);
        GXSetProjection(proj, GX_ORTHOGRAPHIC);
        Mtx m;
        C_MTXIdentity(m);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_NONE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(0);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        std::mt19937 rng(41);
        // Triangles of up to 56 pixels a side anywhere on the screen, a few past its edges.
        std::uniform_real_distribution<f32> cx(-10.0f, 650.0f), cy(-10.0f, 490.0f), side(-28.0f, 28.0f), z(-1.9f, -0.1f);
        const auto mesh = [&](bool add) {
            GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(3 * triangles));
            for (u32 t = 0; t < triangles; ++t) {
                const f32 x = cx(rng), y = cy(rng), depth = z(rng);
                const u8 r = static_cast<u8>(rng()), g = static_cast<u8>(rng()), b = static_cast<u8>(rng());
                const u8 a = static_cast<u8>(rng());
                for (int v = 0; v < 3; ++v) {
                    GXPosition3f32(x + side(rng), y + side(rng), depth);
                    if (add) GXColor4u8(1, 2, 3, 4);
                    else GXColor4u8(r, g, b, a);
                }
            }
            GXEnd();
        };
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        mesh(true);
        std::vector<u32> frame(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        mesh(false);
        frame.insert(frame.end(), FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        frame.insert(frame.end(), FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        GXRasterizer::SetShareBandRows(0);
        return frame;
    };
    for (const u32 triangles : {600u, 2500u}) {
        SCOPED_TRACE(testing::Message() << triangles << " triangles a draw");
        const u64 sharedBefore = GXDrawThreads::SharedRuns();
        const std::vector<u32> one = draw(1, 0, triangles);
        EXPECT_EQ(GXDrawThreads::SharedRuns(), sharedBefore) << "one thread draws every triangle itself";
        // The added light counts the triangles over each pixel: most pixels have one or
        // more, some several.
        const u32 pixels = FB::kWidth * FB::kHeight;
        u32 covered = 0, overlapped = 0;
        for (u32 i = 0; i < pixels; ++i) {
            const u32 n = one[i] & 0xFFu;
            covered += n > 0;
            overlapped += n > 1;
        }
        EXPECT_GT(covered, pixels / 4);
        EXPECT_GT(overlapped, pixels / 20);
        // A draw in parts (past what one share keeps) on fewer set-ups: the parts follow
        // each other as whole draws do.
        const bool parts = triangles > 1024;
        for (const u32 threads : parts ? std::vector<u32>{3u} : std::vector<u32>{2u, 3u, 5u, 8u}) {
            // 0: the rows a band takes by the draw's triangles.
            for (const u32 bandRows : parts ? std::vector<u32>{0u, 8u} : std::vector<u32>{0u, 1u, 3u, 8u, 16u, 64u}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, bands of " << bandRows << " rows");
                const u64 before = GXDrawThreads::SharedRuns();
                const std::vector<u32> banded = draw(threads, bandRows, triangles);
                EXPECT_GE(GXDrawThreads::SharedRuns() - before, 2u) << "both draws are shared";
                const auto diff = std::mismatch(one.begin(), one.end(), banded.begin());
                if (diff.first != one.end()) {
                    const size_t at = static_cast<size_t>(diff.first - one.begin());
                    ADD_FAILURE() << (at < pixels ? "light added" : at < 2 * pixels ? "blended colour" : "depth")
                                  << " at (" << at % pixels % FB::kWidth << ", " << at % pixels / FB::kWidth
                                  << "): " << std::hex << *diff.first << " by one thread, " << *diff.second
                                  << " in bands";
                }
            }
        }
    }
    GXInit(nullptr, 0);
}

// A frame of the kinds of drawing the game does over the whole screen: textured layers
// (bilinear and nearest, repeated and clamped), vertex colours, blending (transparency,
// adding light), alpha testing, fog, depth tests before and after texturing, and large
// triangles in perspective, some cut by the near plane.
class BandedFrame : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        std::mt19937 rng(23);
        const u32 formats[kTextures] = {GX_TF_RGBA8, GX_TF_RGB565, GX_TF_I8};
        const u16 sides[kTextures] = {32, 64, 16};
        for (u32 k = 0; k < kTextures; ++k) {
            m_texels[k].resize(GXTexLayout::LevelSize(sides[k], sides[k], formats[k]));
            for (u8& b : m_texels[k]) b = static_cast<u8>(rng());
        }
        GXInitTexObj(&m_textures[0], m_texels[0].data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
        GXInitTexObj(&m_textures[1], m_texels[1].data(), 64, 64, GX_TF_RGB565, GX_CLAMP, GX_REPEAT, GX_FALSE);
        GXInitTexObj(&m_textures[2], m_texels[2].data(), 16, 16, GX_TF_I8, GX_CLAMP, GX_CLAMP, GX_FALSE);
        GXInitTexObjLOD(&m_textures[2], GX_NEAR, GX_NEAR, 0, 0, 0, GX_FALSE, GX_FALSE, GX_ANISO_1);
    }
    void TearDown() override { GXInit(nullptr, 0); }

    static void Describe() {
        GXClearVtxDesc();
        GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
        GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
        GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
        GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    }

    static void Vertex(std::mt19937& rng, f32 x, f32 y, f32 z, f32 s, f32 t) {
        GXPosition3f32(x, y, z);
        GXColor4u8(static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()));
        GXTexCoord2f32(s, t);
    }

    // A quad past the screen's edges at eye depth z: rows bounded by a flat top and bottom.
    static void Layer(std::mt19937& rng, f32 z, f32 repeat) {
        Describe();
        const f32 w = -1.1f * z, h = -0.9f * z;
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        Vertex(rng, -w, h, z, 0, 0);
        Vertex(rng, w, h, z, repeat, 0);
        Vertex(rng, w, -h, z, repeat, repeat);
        Vertex(rng, -w, -h, z, 0, repeat);
        GXEnd();
    }

    // Large triangles at random, one vertex now and then in front of the near plane.
    static void Triangles(std::mt19937& rng, u32 count) {
        std::uniform_real_distribution<f32> centre(-0.4f, 0.4f), corner(-1.4f, 1.4f), z(-8.0f, -0.8f), st(-1.5f, 2.5f);
        Describe();
        GXBegin(GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(3 * count));
        for (u32 v = 0; v < 3 * count; ++v) {
            const f32 depth = v % 7 == 3 ? -0.3f : z(rng);
            Vertex(rng, (centre(rng) + corner(rng)) * -depth, (centre(rng) + corner(rng)) * -depth, depth, st(rng),
                   st(rng));
        }
        GXEnd();
    }

    // The frame drawn by the given number of threads: colour and depth of every pixel.
    std::vector<u32> Frame(u32 threads) {
        m_settings->drawThreads = threads;
        GXInit(nullptr, 0);
        std::fill(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight, 0x80A0C0E0u);
        std::fill(FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight, 0xFFFFFFu);
        GXSetViewport(0, 0, 640, 480, 0, 1);
        GXSetScissor(0, 0, 640, 480);
        Mtx44 proj;
        C_MTXPerspective(proj, 70.0f, 640.0f / 480.0f, 0.5f, 20.0f);
        GXSetProjection(proj, GX_PERSPECTIVE);
        Mtx m;
        C_MTXIdentity(m);
        GXLoadPosMtxImm(m, GX_PNMTX0);
        GXSetCurrentMtx(GX_PNMTX0);
        GXSetCullMode(GX_CULL_NONE);
        GXSetNumChans(1);
        GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
        std::mt19937 rng(5);

        // The background: texture x colour, written with its depth.
        GXLoadTexObj(&m_textures[0], GX_TEXMAP0);
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetBlendMode(GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        Layer(rng, -12.0f, 3.0f);
        // Triangles in perspective, depth tested, alpha tested after texturing, fogged.
        GXLoadTexObj(&m_textures[1], GX_TEXMAP0);
        GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
        GXSetZCompLoc(GX_FALSE);
        GXSetAlphaCompare(GX_GREATER, 60, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetFog(GX_FOG_LIN, 1.5f, 9.0f, 0.5f, 20.0f, GXColor{90, 120, 200, 255});
        Triangles(rng, 12);
        GXSetFog(GX_FOG_NONE, 0, 0, 0, 0, GXColor{0, 0, 0, 0});
        GXSetAlphaCompare(GX_ALWAYS, 0, GX_AOP_AND, GX_ALWAYS, 0);
        GXSetZCompLoc(GX_TRUE);
        // A film over the screen: transparency by the vertex alpha.
        GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        Layer(rng, -3.0f, 1.5f);
        // Light added by large triangles of a nearest-sampled texture, depth tested unwritten.
        GXLoadTexObj(&m_textures[2], GX_TEXMAP0);
        GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
        GXSetZMode(GX_TRUE, GX_LESS, GX_FALSE);
        Triangles(rng, 6);
        // A mask of vertex colours alone.
        GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
        GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
        GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
        Layer(rng, -1.0f, 1.0f);

        std::vector<u32> frame(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        frame.insert(frame.end(), FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        // The display copies, in bands of lines too: straight, then through the vertical
        // filter with a gamma, scaled to more lines, clearing what it copied.
        GXSetDispCopySrc(0, 0, 640, 480);
        GXSetDispCopyDst(640, 480);
        GXSetDispCopyYScale(1.0f);
        Copy(frame, 480);
        const u8 filter[7] = {4, 8, 12, 16, 12, 8, 4};
        GXSetCopyFilter(GX_FALSE, nullptr, GX_TRUE, filter);
        GXSetDispCopyGamma(GX_GM_2_2);
        GXSetDispCopyDst(640, 528);
        Copy(frame, GXSetDispCopyYScale(1.1f), GX_TRUE);
        frame.insert(frame.end(), FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        frame.insert(frame.end(), FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        // A layer drawn again, then a clear of part of the buffers (rows from an odd one, a
        // last band short), in bands of rows too.
        GXSetZMode(GX_TRUE, GX_ALWAYS, GX_TRUE);
        Layer(rng, -2.0f, 1.0f);
        GXSetDispCopySrc(24, 37, 600, 401);
        GXSetDispCopyDst(600, 401);
        GXSetDispCopyYScale(1.0f);
        GXSetCopyClear(GXColor{1, 2, 3, 4}, 0x123456);
        GXSetAlphaUpdate(GX_FALSE);
        const std::vector<u32> colour(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        const std::vector<u32> depth(FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        GXCopyDisp(nullptr, GX_TRUE);
        // Whatever the number of threads: the rectangle's colour (its alpha kept: alpha is
        // not updated) and depth set, every other pixel as it was.
        for (u32 y = 0; y < FB::kHeight; ++y) {
            for (u32 x = 0; x < FB::kWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * FB::kWidth + x;
                const bool inside = x >= 24 && x < 624 && y >= 37 && y < 438;
                const u32 c = inside ? (colour[at] & 0xFF000000u) | FB::PackColor(1, 2, 3, 0) : colour[at];
                const u32 z = inside ? 0x123456u : depth[at];
                if (FB::Color()[at] != c || FB::Depth()[at] != z) {
                    ADD_FAILURE() << "the clear at (" << x << ", " << y << ") with " << threads << " threads";
                    y = FB::kHeight;
                    break;
                }
            }
        }
        frame.insert(frame.end(), FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
        frame.insert(frame.end(), FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        return frame;
    }

    // Appends a display copy of lines lines to frame, its bytes packed four to a value.
    static void Copy(std::vector<u32>& frame, u32 lines, GXBool clear = GX_FALSE) {
        std::vector<u8> xfb(Host::XfbStride(640) * lines, 0);
        GXCopyDisp(xfb.data(), clear);
        for (size_t i = 0; i + 4 <= xfb.size(); i += 4)
            frame.push_back(u32(xfb[i]) | u32(xfb[i + 1]) << 8 | u32(xfb[i + 2]) << 16 | u32(xfb[i + 3]) << 24);
    }

    static constexpr u32 kTextures = 3;
    TestSupport::SettingsScope m_settings;
    std::vector<u8> m_texels[kTextures];
    GXTexObj m_textures[kTextures];
};

TEST_F(BandedFrame, IsTheSameForAnyNumberOfThreads) {
    const u64 sharedBefore = GXDrawThreads::SharedRuns();
    const std::vector<u32> one = Frame(1);
    EXPECT_EQ(GXDrawThreads::SharedRuns(), sharedBefore) << "one thread draws every band itself";
    // The frame is not the cleared one: most of it was drawn over.
    const u32 pixels = FB::kWidth * 480;
    EXPECT_LT(std::count(one.begin(), one.begin() + pixels, 0x80A0C0E0u), pixels / 100);
    for (const u32 threads : {2u, 3u, 8u}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        const u64 before = GXDrawThreads::SharedRuns();
        const std::vector<u32> banded = Frame(threads);
        EXPECT_GE(GXDrawThreads::SharedRuns() - before, 6u) << "the layers and large triangles are drawn in bands";
        const auto diff = std::mismatch(one.begin(), one.end(), banded.begin());
        if (diff.first != one.end()) {
            const size_t at = static_cast<size_t>(diff.first - one.begin()) % (FB::kWidth * FB::kHeight);
            const size_t buffer = static_cast<size_t>(diff.first - one.begin()) / (FB::kWidth * FB::kHeight);
            ADD_FAILURE() << (buffer == 0 ? "colour" : buffer == 1 ? "depth" : "display copies (or the colour cleared by one)")
                          << " at ("
                          << at % FB::kWidth << ", " << at / FB::kWidth << "): " << std::hex << *diff.first
                          << " by one thread, " << *diff.second << " in bands";
        }
    }
}

}  // namespace
