// The span kernels against the general shader: random batches (vertex colours, texels,
// stage constants, blend and alpha-compare parameters, depths, fog) shaded by a kernel and
// by the general shader from the same stored pixels leave the same colour and depth
// buffers, for every kernel; set-ups outside every key stay with the general shader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXHost.h"
#include "Platform/GX/GXPixelKernels.h"
#include "Platform/GX/GXRasterizer.h"
#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXSpanShader.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTevKernels.h"
#include "Platform/GX/GXTexLayout.h"
#include "tests/Support/SettingsScope.h"

using namespace GXImpl;

namespace {

using FB = GXFrameBuffer;
constexpr TevSrc Z = TevSrc::kZero, K = TevSrc::kConst, R = TevSrc::kRas, T = TevSrc::kTex;

// Random set-ups, planes and batches of a given kernel form.
class SpanRig {
public:
    explicit SpanRig(u32 seed) : m_rng(seed) {
        // Textures of the formats, sizes, wraps and filters the samplers treat differently,
        // random texels, and a palette for the indexed one.
        struct Texture {
            u32 format, width, height, wrapS, wrapT;
            bool mip;
            u32 minFilter, magFilter;
        };
        const Texture textures[kTextures] = {
            {GX_TF_RGBA8, 32, 32, GX_REPEAT, GX_REPEAT, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_RGB565, 16, 8, GX_CLAMP, GX_CLAMP, false, GX_NEAR, GX_NEAR},
            {GX_TF_RGB5A3, 24, 12, GX_CLAMP, GX_CLAMP, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_I4, 8, 8, GX_REPEAT, GX_CLAMP, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_IA8, 16, 16, GX_MIRROR, GX_REPEAT, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_C8, 5, 7, GX_CLAMP, GX_CLAMP, false, GX_NEAR, GX_NEAR},
            {GX_TF_RGBA8, 32, 32, GX_REPEAT, GX_CLAMP, true, GX_LIN_MIP_LIN, GX_LINEAR},
            {GX_TF_IA4, 1, 1, GX_CLAMP, GX_REPEAT, false, GX_LINEAR, GX_NEAR},
            {GX_TF_RGB565, 20, 64, GX_CLAMP, GX_REPEAT, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_IA4, 4, 2, GX_REPEAT, GX_REPEAT, false, GX_NEAR, GX_NEAR},
            {GX_TF_RGBA8, 12, 6, GX_CLAMP, GX_CLAMP, false, GX_LINEAR, GX_LINEAR},
            // RGB565 filtered has a sampler of its own: repeating both ways, and clamped
            // on a level of odd sides.
            {GX_TF_RGB565, 64, 32, GX_REPEAT, GX_REPEAT, false, GX_LINEAR, GX_LINEAR},
            {GX_TF_RGB565, 7, 3, GX_CLAMP, GX_CLAMP, false, GX_LINEAR, GX_LINEAR},
        };
        for (u32 k = 0; k < kTextures; ++k) {
            const Texture& x = textures[k];
            const u32 levels = x.mip ? GXTexLayout::MaxLevels(x.width, x.height) : 1;
            m_texels[k].resize(GXTexLayout::BufferSize(x.width, x.height, x.format, levels));
            for (u8& b : m_texels[k]) b = static_cast<u8>(m_rng());
            GXTexObj& obj = m_textures[k];
            GXInitTexObj(&obj, m_texels[k].data(), static_cast<u16>(x.width), static_cast<u16>(x.height),
                         static_cast<GXTexFmt>(x.format), static_cast<GXTexWrapMode>(x.wrapS),
                         static_cast<GXTexWrapMode>(x.wrapT), x.mip ? GX_TRUE : GX_FALSE);
            GXInitTexObjLOD(&obj, static_cast<GXTexFilter>(x.minFilter), static_cast<GXTexFilter>(x.magFilter), 0, 8,
                            0.5f, GX_FALSE, GX_FALSE, GX_ANISO_1);
            if (x.format == GX_TF_C8) GXInitTexObjTlut(&obj, GX_TLUT0);
        }
        m_palette.resize(256);
        for (u16& e : m_palette) e = static_cast<u16>(m_rng());
    }

    u32 Below(u32 n) { return static_cast<u32>(m_rng() % n); }
    bool Chance(f64 p) { return std::uniform_real_distribution<f64>(0.0, 1.0)(m_rng) < p; }
    f32 Uniform(f32 lo, f32 hi) { return std::uniform_real_distribution<f32>(lo, hi)(m_rng); }

    // A value the planes can hold, now and then not a number, infinite, or past the
    // samplers' coordinate limit.
    f32 Wild(f32 v) {
        if (!Chance(0.04)) return v;
        const f32 specials[] = {std::numeric_limits<f32>::quiet_NaN(), std::numeric_limits<f32>::infinity(),
                                -std::numeric_limits<f32>::infinity(), 0.0f, 1.2e7f, -3.0e9f};
        return specials[Below(6)];
    }

    // The TEV of state st: one stage whose inputs are of the kinds src (colour a, b, c, d,
    // then alpha), with random registers, konstants, swaps, channel and texture.
    void Stage(GXState& st, const TevSrc (&src)[8]) {
        bool ras = false, tex = false;
        for (TevSrc s : src) {
            ras = ras || s == R;
            tex = tex || s == T;
        }
        CommonTev(st);
        st.numTevStages = 1;
        TevStage& s = st.tev[0];
        const u32 channel = Below(2);
        st.numChans = channel + 1 + Below(2 - channel);
        const u32 colour = channel ? GX_COLOR1A1 : GX_COLOR0A0;
        s.channel = static_cast<u8>(ras || Chance(0.5) ? colour : static_cast<u32>(GX_COLOR_NULL));
        s.texMap = static_cast<u8>(tex || Chance(0.5) ? Below(8) : static_cast<u32>(GX_TEXMAP_NULL));
        s.texCoord = static_cast<u8>(Below(st.numTexGens));
        for (int k = 0; k < 4; ++k) {
            s.colorIn[k] = static_cast<u8>(ColorArg(src[k], s));
            s.alphaIn[k] = static_cast<u8>(AlphaArg(src[4 + k], s));
        }
        s.colorOp = GX_TEV_ADD;
        s.alphaOp = GX_TEV_ADD;
        s.colorBias = s.alphaBias = GX_TB_ZERO;
        s.colorScale = s.alphaScale = GX_CS_SCALE_1;
        s.colorClamp = Chance(0.5);
        s.alphaClamp = Chance(0.5);
        s.colorOut = static_cast<u8>(Below(4));
        s.alphaOut = static_cast<u8>(Below(4));
    }

    // A second stage after Stage's that adds a texel times a constant to the first's colour
    // and passes its alpha on (its d reads the first's registers), the first's results
    // mostly clamped (else no kernel takes it); now and then its texel or its alpha reads a
    // swapped channel, its c a register the first left alone, and it writes to any register
    // with or without clamping.
    void AddTexelStage(GXState& st) {
        TevStage& first = st.tev[0];
        TevStage& s = st.tev[1];
        st.numTevStages = 2;
        first.colorClamp = first.alphaClamp = Chance(0.9);
        s.channel = static_cast<u8>(Chance(0.5) ? first.channel : static_cast<u8>(GX_COLOR_NULL));
        s.texMap = static_cast<u8>(Below(8));
        s.texCoord = static_cast<u8>(Below(st.numTexGens));
        const u32 out = first.colorOut, alphaOut = first.alphaOut;
        std::vector<u32> weights = {GX_CC_KONST, GX_CC_KONST, GX_CC_ONE, GX_CC_HALF};
        for (u32 r = 1; r < 4; ++r) {
            if (r != out) weights.push_back(GX_CC_CPREV + 2 * r);
            if (r != alphaOut) weights.push_back(GX_CC_APREV + 2 * r);
        }
        const u8 color[4] = {GX_CC_ZERO, static_cast<u8>(Chance(0.8) ? GX_CC_TEXC : GX_CC_TEXA),
                             static_cast<u8>(weights[Below(static_cast<u32>(weights.size()))]),
                             static_cast<u8>(GX_CC_CPREV + 2 * out)};
        const u8 alpha[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, static_cast<u8>(GX_CA_APREV + alphaOut)};
        std::copy(color, color + 4, s.colorIn);
        std::copy(alpha, alpha + 4, s.alphaIn);
        s.colorOp = s.alphaOp = GX_TEV_ADD;
        s.colorBias = s.alphaBias = GX_TB_ZERO;
        s.colorScale = s.alphaScale = GX_CS_SCALE_1;
        s.colorClamp = Chance(0.5);
        s.alphaClamp = Chance(0.5);
        s.colorOut = static_cast<u8>(Below(4));
        s.alphaOut = static_cast<u8>(Below(4));
    }

    // A TEV of 1 to 16 stages of any operation that reads no rasterized colour and no texel
    // (inputs naming them read zero: no channel, no texture map).
    void ConstantStages(GXState& st) {
        CommonTev(st);
        st.numTevStages = Chance(0.5) ? 1 + Below(3) : 1 + Below(16);
        st.numChans = Below(3);
        for (u32 k = 0; k < st.numTevStages; ++k) {
            TevStage& s = st.tev[k];
            s.channel = GX_COLOR_NULL;
            s.texMap = GX_TEXMAP_NULL;
            s.texCoord = static_cast<u8>(Below(st.numTexGens));
            for (int i = 0; i < 4; ++i) {
                s.colorIn[i] = static_cast<u8>(Below(16));
                s.alphaIn[i] = static_cast<u8>(Below(8));
            }
            s.colorOp = static_cast<u8>(Below(2));
            s.alphaOp = static_cast<u8>(Below(2));
            s.colorBias = static_cast<u8>(Below(3));
            s.alphaBias = static_cast<u8>(Below(3));
            s.colorScale = static_cast<u8>(Below(4));
            s.alphaScale = static_cast<u8>(Below(4));
            s.colorClamp = Chance(0.5);
            s.alphaClamp = Chance(0.5);
            s.colorOut = static_cast<u8>(Below(4));
            s.alphaOut = static_cast<u8>(Below(4));
        }
    }

    // A TEV of 1 to 4 stages of any inputs and operations, each reading a colour channel
    // and a texture map (the mipmapped one among them) now and then.
    void GeneralStages(GXState& st) {
        CommonTev(st);
        st.numTevStages = 1 + Below(4);
        st.numChans = 1 + Below(2);
        for (u32 k = 0; k < st.numTevStages; ++k) {
            TevStage& s = st.tev[k];
            s.channel = static_cast<u8>(Chance(0.7) ? (Chance(0.5) ? GX_COLOR0A0 : GX_COLOR1A1) : GX_COLOR_NULL);
            s.texMap = static_cast<u8>(Chance(0.8) ? Below(8) : static_cast<u32>(GX_TEXMAP_NULL));
            s.texCoord = static_cast<u8>(Below(st.numTexGens));
            for (int i = 0; i < 4; ++i) {
                s.colorIn[i] = static_cast<u8>(Below(16));
                s.alphaIn[i] = static_cast<u8>(Below(8));
            }
            s.colorOp = static_cast<u8>(Below(2));
            s.alphaOp = static_cast<u8>(Below(2));
            s.colorBias = static_cast<u8>(Below(3));
            s.alphaBias = static_cast<u8>(Below(3));
            s.colorScale = static_cast<u8>(Below(4));
            s.alphaScale = static_cast<u8>(Below(4));
            s.colorClamp = Chance(0.5);
            s.alphaClamp = Chance(0.5);
            s.colorOut = static_cast<u8>(Below(4));
            s.alphaOut = static_cast<u8>(Below(4));
        }
    }

    // Depth, alpha compare, blend (one of form's when given), write masks, pixel format,
    // destination alpha and fog.
    void PixelEngine(GXState& st, const GXPixelKernels::BlendForm* form) {
        st.zEnable = Chance(0.6);
        st.zFunc = Below(8);
        st.zUpdate = Chance(0.7);
        st.zBeforeTex = Chance(0.5);
        const u32 formats[] = {GX_PF_RGBA6_Z24, GX_PF_RGB8_Z24, GX_PF_RGB565_Z16};
        st.pixelFmt = formats[Below(3)];
        if (Chance(0.5)) {
            st.alphaComp0 = st.alphaComp1 = GX_ALWAYS;
            st.alphaOp = GX_AOP_AND;
        } else {
            st.alphaComp0 = Below(8);
            st.alphaComp1 = Below(8);
            st.alphaOp = Below(4);
        }
        st.alphaRef0 = static_cast<u8>(m_rng());
        st.alphaRef1 = static_cast<u8>(m_rng());
        if (!form) {
            u32 count;
            const GXPixelKernels::BlendForm* forms = GXPixelKernels::BlendForms(count);
            form = &forms[Below(count)];
        }
        st.blendType = form->type;
        st.blendSrc = form->src;
        st.blendDst = form->dst;
        st.logicOp = Below(16);
        if (form->type == GX_BM_NONE) {
            // The three ways of writing the source as it is.
            switch (Below(3)) {
            case 0: st.blendSrc = Below(8); st.blendDst = Below(8); break;
            case 1: st.blendType = GX_BM_BLEND; st.blendSrc = GX_BL_ONE; st.blendDst = GX_BL_ZERO; break;
            default: st.blendType = GX_BM_LOGIC; st.logicOp = GX_LO_COPY; break;
            }
        }
        st.colorUpdate = Chance(0.9);
        st.alphaUpdate = Chance(0.8);
        st.dstAlphaEnable = Chance(0.2);
        st.dstAlpha = static_cast<u8>(m_rng());
        const u32 fogs[] = {0, 0, 0, 2, 4, 5, 6, 7};
        st.fog.type = fogs[Below(8)];
        st.fog.startZ = Uniform(-5, 50);
        st.fog.endZ = Chance(0.1) ? st.fog.startZ : Uniform(-5, 150);
        st.fog.color = GXColor{static_cast<u8>(m_rng()), static_cast<u8>(m_rng()), static_cast<u8>(m_rng()), 0};
    }

    // Interpolation planes for cfg's varyings: with and without perspective, colours and
    // coordinates running past their ranges, colours and q flat or not.
    Planes RandomPlanes(const GXDrawConfig& cfg, bool flatDepth) {
        Planes pl;
        pl.x0 = Uniform(-4, 644);
        pl.y0 = Uniform(-4, 532);
        if (Chance(0.4)) {
            pl.v0[0] = 1.0f;
            pl.dvdx[0] = pl.dvdy[0] = 0.0f;
        } else {
            pl.v0[0] = Wild(Uniform(0.05f, 4.0f));
            pl.dvdx[0] = Wild(Uniform(-0.004f, 0.004f));
            pl.dvdy[0] = Wild(Uniform(-0.004f, 0.004f));
        }
        for (u32 k = 1; k < kMaxVaryings; ++k) {
            const bool colour = (cfg.colorAt[0] >= 0 && k >= static_cast<u32>(cfg.colorAt[0]) && k < static_cast<u32>(cfg.colorAt[0]) + 4) ||
                                (cfg.colorAt[1] >= 0 && k >= static_cast<u32>(cfg.colorAt[1]) && k < static_cast<u32>(cfg.colorAt[1]) + 4);
            const f32 scale = colour ? 1.0f : 0.02f;
            pl.v0[k] = Wild(Uniform(-60.0f, 320.0f) * scale);
            pl.dvdx[k] = Wild(Uniform(-6.0f, 6.0f) * scale);
            pl.dvdy[k] = Wild(Uniform(-6.0f, 6.0f) * scale);
            if (colour && Chance(0.3)) {
                // A colour the same at every vertex (a negative zero among them), which
                // the kernels take as one value where w is flat.
                pl.dvdx[k] = pl.dvdy[k] = 0.0f;
                if (Chance(0.1)) pl.v0[k] = -0.0f;
            }
        }
        for (u32 c = 0; c < 8; ++c) {
            // A q the same everywhere (flat 2D drawing): one level of detail for the batch;
            // now and then a q flat along rows only.
            if (cfg.texAt[c] < 0 || !Chance(0.5)) continue;
            pl.dvdx[cfg.texAt[c] + 2] = 0.0f;
            if (Chance(0.8)) pl.dvdy[cfg.texAt[c] + 2] = 0.0f;
        }
        if (cfg.fogAt >= 0) {
            pl.v0[cfg.fogAt] = Wild(Uniform(-20.0f, 200.0f));
            pl.dvdx[cfg.fogAt] = Uniform(-1.0f, 1.0f);
            pl.dvdy[cfg.fogAt] = Uniform(-1.0f, 1.0f);
        }
        if (flatDepth) {
            // Whole depths, so that stored depths can equal them.
            pl.z0 = static_cast<f64>(Below(1 << 24));
            pl.dzdx = pl.dzdy = 0.0;
        } else {
            pl.z0 = Chance(0.02) ? std::numeric_limits<f64>::quiet_NaN() : Uniform(-1.0e6f, 1.8e7f);
            pl.dzdx = Uniform(-2.0e5f, 2.0e5f);
            pl.dzdy = Uniform(-2.0e5f, 2.0e5f);
        }
        return pl;
    }

    // Distinct pixels in raster order: one run along a row, or scattered over four rows.
    PixelBatch RandomBatch() {
        PixelBatch b;
        b.n = Chance(0.5) ? kSpan : 1 + Below(kSpan);
        const u32 y0 = Below(FB::kHeight - 4);
        if (Chance(0.5)) {
            const u32 x0 = Below(FB::kWidth - b.n + 1);
            for (u32 i = 0; i < b.n; ++i) {
                b.x[i] = static_cast<u16>(x0 + i);
                b.y[i] = static_cast<u16>(y0);
            }
            return b;
        }
        std::vector<u32> picks;
        while (picks.size() < b.n) {
            const u32 at = Below(4 * FB::kWidth);
            bool seen = false;
            for (u32 p : picks) seen = seen || p == at;
            if (!seen) picks.push_back(at);
        }
        std::sort(picks.begin(), picks.end());
        for (u32 i = 0; i < b.n; ++i) {
            b.x[i] = static_cast<u16>(picks[i] % FB::kWidth);
            b.y[i] = static_cast<u16>(y0 + picks[i] / FB::kWidth);
        }
        return b;
    }

    // Random stored colours and depths under the batch; some depths equal the planes' own.
    void RandomStore(const PixelBatch& b, const Planes& pl) {
        for (u32 i = 0; i < b.n; ++i) {
            const u32 at = static_cast<u32>(b.y[i]) * FB::kWidth + b.x[i];
            FB::Color()[at] = static_cast<u32>(m_rng());
            const u32 near = std::isfinite(pl.z0) ? static_cast<u32>(std::fmin(std::fmax(pl.z0, 0.0), 16777215.0)) : 0;
            const u32 depths[] = {static_cast<u32>(m_rng()) & 0xFFFFFF, near, near + 1, near - 1, 0, 0xFFFFFF};
            FB::Depth()[at] = depths[Below(6)] & 0xFFFFFF;
        }
    }

private:
    void CommonTev(GXState& st) {
        for (auto& reg : st.tevRegs)
            for (s16& v : reg) v = static_cast<s16>(Chance(0.7) ? Below(256) : static_cast<s32>(Below(2048)) - 1024);
        for (GXColor& k : st.kColors)
            k = GXColor{static_cast<u8>(m_rng()), static_cast<u8>(m_rng()), static_cast<u8>(m_rng()), static_cast<u8>(m_rng())};
        for (auto& table : st.swapTable)
            for (u8& e : table) e = static_cast<u8>(Below(4));
        st.numTexGens = 1 + Below(8);
        for (u32 k = 0; k < 8; ++k) {
            st.texGens[k].func = static_cast<u8>(Chance(0.7) ? GX_TG_MTX2x4 : GX_TG_MTX3x4);
            st.texGens[k].postMtx = static_cast<u8>(Chance(0.8) ? GX_PTIDENTITY : GX_PTTEXMTX0);
            st.texGens[k].normalize = Chance(0.1);
        }
        for (u32 m = 0; m < 8; ++m) {
            st.texMaps[m] = m_textures[Below(kTextures)];
            st.texMapLoaded[m] = true;
        }
        st.tluts[GX_TLUT0] = TlutSlot{reinterpret_cast<const u8*>(m_palette.data()), 256, static_cast<u8>(Below(3))};
        for (u32 k = 0; k < static_cast<u32>(kMaxTevStages); ++k) {
            st.tev[k].kColorSel = static_cast<u8>(Below(32));
            st.tev[k].kAlphaSel = static_cast<u8>(Below(32));
            st.tev[k].rasSwap = static_cast<u8>(Below(4));
            st.tev[k].texSwap = static_cast<u8>(Below(4));
        }
    }

    u32 ColorArg(TevSrc src, const TevStage& s) {
        switch (src) {
        case K: {
            const u32 args[] = {GX_CC_CPREV, GX_CC_APREV, GX_CC_C0, GX_CC_A0, GX_CC_C1, GX_CC_A1,
                                GX_CC_C2,    GX_CC_A2,    GX_CC_ONE, GX_CC_HALF, GX_CC_KONST};
            return args[Below(11)];
        }
        case R: return Chance(0.8) ? GX_CC_RASC : GX_CC_RASA;
        case T: return Chance(0.8) ? GX_CC_TEXC : GX_CC_TEXA;
        default:
            // Zero, or a varying input the stage has nothing to read from.
            if (s.texMap == GX_TEXMAP_NULL && Chance(0.3)) return GX_CC_TEXC;
            if (s.channel == GX_COLOR_NULL && Chance(0.3)) return GX_CC_RASA;
            return GX_CC_ZERO;
        }
    }

    u32 AlphaArg(TevSrc src, const TevStage& s) {
        switch (src) {
        case K: {
            const u32 args[] = {GX_CA_APREV, GX_CA_A0, GX_CA_A1, GX_CA_A2, GX_CA_KONST};
            return args[Below(5)];
        }
        case R: return GX_CA_RASA;
        case T: return GX_CA_TEXA;
        default:
            if (s.texMap == GX_TEXMAP_NULL && Chance(0.3)) return GX_CA_TEXA;
            return GX_CA_ZERO;
        }
    }

    static constexpr u32 kTextures = 13;
    std::mt19937 m_rng;
    std::vector<u8> m_texels[kTextures];
    GXTexObj m_textures[kTextures];
    std::vector<u16> m_palette;
};

class SpanKernels : public ::testing::Test {
protected:
    void SetUp() override {
        if (!GX_SPAN_SIMD) GTEST_SKIP() << "no SSE2 kernels on this host: the general shader draws everything";
        m_settings->clock = Host::ClockMode::Lockstep;
        GXInit(nullptr, 0);
    }
    void TearDown() override {
        GXHost::SetSpanKernels(true);
        GXSpanKernels::SetFusedTexels(true);
        GXSpanStages::SetLeavingAlone(true);
        GXInit(nullptr, 0);
    }

    // Builds the set-up of the state (with its kernel) and its general programme.
    GXDrawConfig& Build() {
        m_cfg.Build(State());
        GXSpanShader::Prepare(m_cfg);
        return m_cfg;
    }

    // Shades the batch with the general shader and with the chosen kernel from the same
    // stored pixels, and compares the rows the batch touches, colour and depth.
    ::testing::AssertionResult SameAsGeneral(const Planes& pl, const PixelBatch& b) {
        const u32 first = b.y[0] * FB::kWidth, count = (b.y[b.n - 1] + 1) * FB::kWidth - first;
        std::vector<u32> color(FB::Color() + first, FB::Color() + first + count);
        std::vector<u32> depth(FB::Depth() + first, FB::Depth() + first + count);
        GXSpanShader::Shade(m_cfg, pl, b);
        std::vector<u32> generalColor(FB::Color() + first, FB::Color() + first + count);
        std::vector<u32> generalDepth(FB::Depth() + first, FB::Depth() + first + count);
        std::copy(color.begin(), color.end(), FB::Color() + first);
        std::copy(depth.begin(), depth.end(), FB::Depth() + first);
        GXSpanKernels::Shade(m_cfg, pl, b);
        for (u32 i = 0; i < count; ++i) {
            const u32 c = FB::Color()[first + i], z = FB::Depth()[first + i];
            if (c != generalColor[i] || z != generalDepth[i])
                return ::testing::AssertionFailure()
                       << "pixel (" << (first + i) % FB::kWidth << ", " << (first + i) / FB::kWidth << ") was "
                       << std::hex << color[i] << "/" << depth[i] << ": kernel " << c << "/" << z << ", general "
                       << generalColor[i] << "/" << generalDepth[i];
        }
        return ::testing::AssertionSuccess();
    }

    // Shades spans random batches of the state just set up both ways; false at the first
    // difference.
    bool Spans(SpanRig& rig, u32 spans) {
        GXDrawConfig& cfg = Build();
        if (!cfg.kernel.tev) return true;
        for (u32 s = 0; s < spans; ++s) {
            const Planes pl = rig.RandomPlanes(cfg, rig.Chance(0.3));
            const PixelBatch b = rig.RandomBatch();
            rig.RandomStore(b, pl);
            const ::testing::AssertionResult same = SameAsGeneral(pl, b);
            EXPECT_TRUE(same) << "span " << s;
            if (!same) return false;
        }
        return true;
    }

    TestSupport::SettingsScope m_settings;
    GXDrawConfig m_cfg;
};

constexpr u32 kStates = 250, kSpansPerState = 8;  // 2000 spans per kernel

std::string Describe(const TevSrc (&src)[8]) {
    const char names[] = {'Z', 'K', 'R', 'T'};
    std::string s;
    for (int k = 0; k < 8; ++k) {
        if (k == 4) s += " | ";
        s += names[static_cast<int>(src[k])];
    }
    return s;
}

}  // namespace

TEST_F(SpanKernels, EveryTevKernelShadesAsTheGeneralShader) {
    SpanRig rig(105);
    u32 count;
    const GXTevKernels::Form* forms = GXTevKernels::Forms(count);
    for (u32 f = 0; f < count; ++f) {
        TevSrc src[8];
        std::copy(forms[f].src, forms[f].src + 8, src);
        SCOPED_TRACE(Describe(src));
        u32 chosen = 0;
        for (u32 s = 0; s < kStates; ++s) {
            rig.Stage(State(), src);
            if (forms[f].addsTexel) rig.AddTexelStage(State());
            rig.PixelEngine(State(), nullptr);
            if (!Spans(rig, kSpansPerState)) return;
            chosen += m_cfg.kernel.tev == forms[f].fn;
        }
        // Random registers may make an input irrelevant and the set-up another kernel's.
        EXPECT_GT(chosen, kStates / 2);
    }
}

TEST_F(SpanKernels, AConstantTevOfAnyStagesShadesAsTheGeneralShader) {
    SpanRig rig(106);
    u32 chosen = 0;
    for (u32 s = 0; s < kStates; ++s) {
        rig.ConstantStages(State());
        rig.PixelEngine(State(), nullptr);
        if (!Spans(rig, kSpansPerState)) return;
        chosen += m_cfg.key.constant && m_cfg.kernel.tev;
    }
    EXPECT_EQ(chosen, kStates);
}

TEST_F(SpanKernels, EveryBlendKernelShadesAsTheGeneralShader) {
    SpanRig rig(107);
    u32 blends, tevs;
    const GXPixelKernels::BlendForm* forms = GXPixelKernels::BlendForms(blends);
    const GXTevKernels::Form* tevForms = GXTevKernels::Forms(tevs);
    for (u32 f = 0; f < blends; ++f) {
        SCOPED_TRACE(::testing::Message() << "blend " << int(forms[f].type) << " " << int(forms[f].src) << " "
                                          << int(forms[f].dst));
        u32 chosen = 0;
        for (u32 s = 0; s < kStates; ++s) {
            if (rig.Chance(0.2)) rig.ConstantStages(State());
            else rig.Stage(State(), tevForms[rig.Below(tevs)].src);
            rig.PixelEngine(State(), &forms[f]);
            if (!Spans(rig, kSpansPerState)) return;
            chosen += m_cfg.kernel.blend == forms[f].fn && m_cfg.kernel.tev;
        }
        EXPECT_GT(chosen, kStates / 2);
    }
}

// Transparency over runs whose alpha is all 0 or all 255 (a picture's empty and opaque
// areas), which the blend kernel writes without blending: every pixel format (the
// destination's alpha read as 255 without one), write masks and destination alpha, the
// alpha changing between the groups of a batch now and then.
TEST_F(SpanKernels, TransparencyOverClearAndSolidRunsShadesAsTheGeneralShader) {
    SpanRig rig(109);
    const TevSrc ras[8] = {Z, Z, Z, R, Z, Z, Z, R};
    const GXPixelKernels::BlendForm transparency{GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, nullptr, nullptr};
    const f32 alphas[] = {0.0f, 255.0f, -40.0f, 400.0f, 254.0f, 1.0f};
    for (u32 st = 0; st < kStates; ++st) {
        GXState& state = State();
        rig.Stage(state, ras);
        rig.PixelEngine(state, &transparency);
        // The alpha as the colour's alpha: no swapping, no alpha test, no fog.
        for (auto& table : state.swapTable)
            for (u8 c = 0; c < 4; ++c) table[c] = c;
        state.alphaComp0 = state.alphaComp1 = GX_ALWAYS;
        state.alphaOp = GX_AOP_AND;
        state.fog.type = 0;
        GXDrawConfig& cfg = Build();
        ASSERT_TRUE(cfg.kernel.tev);
        for (u32 k = 0; k < kSpansPerState; ++k) {
            Planes pl = rig.RandomPlanes(cfg, rig.Chance(0.3));
            const PixelBatch b = rig.RandomBatch();
            for (int ch = 0; ch < 2; ++ch) {
                if (cfg.colorAt[ch] < 0) continue;
                const u32 a = static_cast<u32>(cfg.colorAt[ch]) + 3;
                pl.v0[0] = 1.0f;
                pl.dvdx[0] = pl.dvdy[0] = 0.0f;
                pl.v0[a] = alphas[rig.Below(6)];
                pl.dvdx[a] = 0.0f;
                // Now and then a step at some pixel: groups of both kinds in one batch.
                pl.dvdy[a] = rig.Chance(0.2) ? 300.0f : 0.0f;
            }
            rig.RandomStore(b, pl);
            const ::testing::AssertionResult same = SameAsGeneral(pl, b);
            ASSERT_TRUE(same) << "state " << st << ", span " << k;
        }
    }
}

TEST_F(SpanKernels, EveryDepthKernelShadesAsTheGeneralShader) {
    SpanRig rig(108);
    u32 tevs;
    const GXTevKernels::Form* tevForms = GXTevKernels::Forms(tevs);
    for (u32 func = GX_NEVER; func <= GX_ALWAYS; ++func)
        for (bool update : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "compare " << func << (update ? " and write" : ""));
            u32 chosen = 0;
            for (u32 s = 0; s < kStates / 2; ++s) {
                rig.Stage(State(), tevForms[rig.Below(tevs)].src);
                rig.PixelEngine(State(), nullptr);
                State().zEnable = true;
                State().zFunc = func;
                State().zUpdate = update;
                if (!Spans(rig, kSpansPerState)) return;
                // A test every pixel passes that writes nothing is left out altogether.
                const DepthKernelFn depth =
                    func == GX_ALWAYS && !update ? nullptr : GXPixelKernels::Depth(func, update);
                chosen += m_cfg.kernel.depth == depth && m_cfg.kernel.tev;
            }
            EXPECT_GT(chosen, kStates / 4);
        }
}

// floor(y / 255) over every sum a blend can make, (255 x 255) x 2 + 127, and in 16-bit
// lanes over every sum of one product or of two whose factors add up to 255.
TEST(GXSpanSimd, DivisionBy255IsExactOverEveryBlendSum) {
#if GX_SPAN_SIMD
    for (s32 y = 0; y <= 2 * 255 * 255 + 127; y += 4) {
        alignas(16) s32 q[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(q), GXSpanSimd::Div255(_mm_setr_epi32(y, y + 1, y + 2, y + 3)));
        for (s32 k = 0; k < 4; ++k) ASSERT_EQ(q[k], (y + k) / 255) << y + k;
    }
    for (s32 y = 0; y <= 255 * 255 + 127; y += 8) {
        alignas(16) u16 q[8];
        const __m128i lanes = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(y)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
        _mm_store_si128(reinterpret_cast<__m128i*>(q), GXSpanSimd::Div255Short(lanes));
        for (s32 k = 0; k < 8; ++k) ASSERT_EQ(q[k], (y + k) / 255) << y + k;
    }
#else
    GTEST_SKIP() << "no SSE2 kernels on this host";
#endif
}

// The fog's share read from the table gives what the curve's power of two gives, for each
// curve: on both sides of every slice's ends, at 0 and 1, at a million distances anywhere in
// between, and for a distance that is not a number.
TEST(GXSpanSimd, FogSharesAreThoseOfTheCurves) {
#if GX_SPAN_SIMD
    const auto expected = [](u32 curve, f32 t) {
        const s32 k = static_cast<s32>(GXSpanStages::FogAmount(curve, t) * 256.0f + 0.5f);
        return k < 0 ? 0 : (k > 256 ? 256 : k);
    };
    std::vector<f32> ts = {0.0f, -0.0f, 1.0f, std::nextafter(1.0f, 0.0f), std::numeric_limits<f32>::denorm_min()};
    for (u32 j = 1; j < 8192; ++j) {
        const f32 end = static_cast<f32>(j) / 8192.0f;
        ts.push_back(end);
        ts.push_back(std::nextafter(end, 0.0f));
        ts.push_back(std::nextafter(end, 1.0f));
    }
    std::mt19937 rng(5);
    std::uniform_real_distribution<f32> unit(0.0f, 1.0f);
    for (int k = 0; k < 1000000; ++k) ts.push_back(unit(rng));
    for (u32 curve : {2u, 4u, 5u, 6u, 7u}) {
        for (f32 t : ts) ASSERT_EQ(GXSpanSimdStages::FogShare(curve, t), expected(curve, t)) << "curve " << curve << ", t " << t;
        EXPECT_EQ(GXSpanSimdStages::FogShare(curve, std::numeric_limits<f32>::quiet_NaN()),
                  expected(curve, std::numeric_limits<f32>::quiet_NaN()));
    }
#else
    GTEST_SKIP() << "no SSE2 kernels on this host";
#endif
}

// The general shader, which draws the set-ups no kernel takes, runs the SSE2 forms of its
// stages and the depth and blend kernels while the kernels are on: random TEVs of several
// stages, with any operation, bias and scale, over every texture (mipmapped in perspective
// and flat among them) and any blending (logic operations too) leave the same colour and
// depth as its scalar stages do with the kernels off.
TEST_F(SpanKernels, TheGeneralShaderShadesAsItsScalarStages) {
    SpanRig rig(110);
    for (u32 st = 0; st < kStates; ++st) {
        rig.GeneralStages(State());
        rig.PixelEngine(State(), nullptr);
        if (rig.Chance(0.2)) {
            State().blendType = GX_BM_LOGIC;
            State().logicOp = rig.Below(16);
        }
        GXHost::SetSpanKernels(false);
        GXDrawConfig scalar;
        scalar.Build(State());
        GXHost::SetSpanKernels(true);
        GXDrawConfig& simd = Build();
        ASSERT_TRUE(simd.kernel.simdStages);
        ASSERT_FALSE(scalar.kernel.simdStages);
        for (u32 k = 0; k < kSpansPerState; ++k) {
            const Planes pl = rig.RandomPlanes(simd, rig.Chance(0.3));
            const PixelBatch b = rig.RandomBatch();
            rig.RandomStore(b, pl);
            const u32 first = b.y[0] * FB::kWidth, count = (b.y[b.n - 1] + 1) * FB::kWidth - first;
            const std::vector<u32> color(FB::Color() + first, FB::Color() + first + count);
            const std::vector<u32> depth(FB::Depth() + first, FB::Depth() + first + count);
            GXSpanShader::Prepare(scalar);
            GXSpanShader::Shade(scalar, pl, b);
            const std::vector<u32> scalarColor(FB::Color() + first, FB::Color() + first + count);
            const std::vector<u32> scalarDepth(FB::Depth() + first, FB::Depth() + first + count);
            std::copy(color.begin(), color.end(), FB::Color() + first);
            std::copy(depth.begin(), depth.end(), FB::Depth() + first);
            GXSpanShader::Prepare(simd);
            GXSpanShader::Shade(simd, pl, b);
            for (u32 i = 0; i < count; ++i)
                ASSERT_TRUE(FB::Color()[first + i] == scalarColor[i] && FB::Depth()[first + i] == scalarDepth[i])
                    << "state " << st << ", span " << k << ", pixel (" << (first + i) % FB::kWidth << ", "
                    << (first + i) / FB::kWidth << ") was " << std::hex << color[i] << "/" << depth[i] << ": SSE2 "
                    << FB::Color()[first + i] << "/" << FB::Depth()[first + i] << ", scalar " << scalarColor[i] << "/"
                    << scalarDepth[i];
        }
    }
}

// Each change takes a kernel's set-up outside every key: the general shader draws it.
namespace {

// A second stage adding texture map 1 times konstant 3 to the first stage's colour and
// passing its alpha on, as a reflection over a paint does.
void AddTexel(GXState& st) {
    st.numTevStages = 2;
    TevStage& s = st.tev[1];
    s = st.tev[0];
    s.channel = GX_COLOR_NULL;
    s.texMap = GX_TEXMAP1;
    st.texMapLoaded[1] = true;
    st.texMaps[1] = st.texMaps[0];
    s.kColorSel = GX_TEV_KCSEL_K3;
    const u8 color[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV};
    const u8 alpha[4] = {GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV};
    std::memcpy(s.colorIn, color, 4);
    std::memcpy(s.alphaIn, alpha, 4);
}

}  // namespace

TEST_F(SpanKernels, SetUpsOutsideEveryKeyStayWithTheGeneralShader) {
    struct Case {
        const char* what;
        void (*change)(GXState& st);
    };
    const Case cases[] = {
        {"a second stage reading the rasterized colour",
         [](GXState& st) {
             st.numTevStages = 2;
             st.tev[1] = st.tev[0];
             st.tev[1].colorIn[3] = GX_CC_RASC;
         }},
        {"a second stage adding a texel to a first that does not clamp",
         [](GXState& st) {
             AddTexel(st);
             st.tev[0].colorClamp = false;
         }},
        {"a second stage adding a texel to a register the first did not write",
         [](GXState& st) {
             AddTexel(st);
             st.tev[1].colorIn[3] = GX_CC_C1;
         }},
        {"a second stage adding a texel weighed by the first's alpha",
         [](GXState& st) {
             AddTexel(st);
             st.tev[1].colorIn[2] = GX_CC_APREV;
         }},
        {"a second stage adding a texel to the first's alpha",
         [](GXState& st) {
             AddTexel(st);
             st.tev[1].alphaIn[1] = GX_CA_TEXA;
             st.tev[1].alphaIn[2] = GX_CA_KONST;
         }},
        {"a colour bias", [](GXState& st) { st.tev[0].colorBias = GX_TB_ADDHALF; }},
        {"an alpha scale", [](GXState& st) { st.tev[0].alphaScale = GX_CS_SCALE_2; }},
        {"a subtracting stage", [](GXState& st) { st.tev[0].colorOp = GX_TEV_SUB; }},
        {"inputs of no kernel's shape",
         [](GXState& st) {
             const u8 in[4] = {GX_CC_RASC, GX_CC_TEXC, GX_CC_RASA, GX_CC_TEXA};
             std::memcpy(st.tev[0].colorIn, in, 4);
         }},
        {"a logic operation",
         [](GXState& st) {
             st.blendType = GX_BM_LOGIC;
             st.logicOp = GX_LO_XOR;
         }},
        {"blend factors no kernel has",
         [](GXState& st) {
             st.blendType = GX_BM_BLEND;
             st.blendSrc = GX_BL_INVDSTALPHA;
             st.blendDst = GX_BL_SRCALPHA;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GXInit(nullptr, 0);
        GXState& st = State();
        // Texture times rasterized colour, blended over the stored colour, depth tested.
        st.numChans = 1;
        st.tev[0].channel = GX_COLOR0A0;
        st.tev[0].texMap = GX_TEXMAP0;
        st.tev[0].texCoord = GX_TEXCOORD0;
        st.texMapLoaded[0] = true;
        const u8 color[4] = {GX_CC_ZERO, GX_CC_TEXC, GX_CC_RASC, GX_CC_ZERO};
        const u8 alpha[4] = {GX_CA_ZERO, GX_CA_TEXA, GX_CA_RASA, GX_CA_ZERO};
        std::memcpy(st.tev[0].colorIn, color, 4);
        std::memcpy(st.tev[0].alphaIn, alpha, 4);
        st.blendType = GX_BM_BLEND;
        st.blendSrc = GX_BL_SRCALPHA;
        st.blendDst = GX_BL_INVSRCALPHA;
        ASSERT_NE(Build().kernel.tev, nullptr);
        c.change(st);
        EXPECT_EQ(Build().kernel.tev, nullptr);
    }
    // And every set-up when the kernels are switched off.
    GXInit(nullptr, 0);
    ASSERT_NE(Build().kernel.tev, nullptr);
    GXHost::SetSpanKernels(false);
    EXPECT_EQ(Build().kernel.tev, nullptr);
}

namespace {

// Random triangles in perspective, coloured and textured per vertex.
void DrawTriangles(u32 seed, const GXTexObj& texture) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<f32> centre(-1.2f, 1.2f), corner(-0.35f, 0.35f), z(-6.0f, -1.0f), st(-1.0f, 2.0f);
    GXLoadTexObj(&texture, GX_TEXMAP0);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_TRIANGLES, GX_VTXFMT0, 3 * 30);
    f32 cx = 0.0f, cy = 0.0f;
    for (int v = 0; v < 3 * 30; ++v) {
        if (v % 3 == 0) {
            cx = centre(rng);
            cy = centre(rng);
        }
        const f32 depth = z(rng);
        GXPosition3f32((cx + corner(rng)) * -depth, (cy + corner(rng)) * -depth, depth);
        GXColor4u8(static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()));
        GXTexCoord2f32(st(rng), st(rng));
    }
    GXEnd();
}

}  // namespace

// The rasterizer hands its batches to the kernel of the set-up in force: whole draws come
// out the same with the kernels on and off.
TEST_F(SpanKernels, DrawsAreTheSameWithTheKernelsOnAndOff) {
    struct Case {
        const char* what;
        void (*setUp)();
        bool addsTexel = false;  // the kernel of a second stage adding a texel draws it
    };
    const Case cases[] = {
        {"vertex colours, depth tested",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"texture x colour, blended, fogged, depth after texturing",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
             GXSetZCompLoc(GX_FALSE);
             GXSetZMode(GX_TRUE, GX_LESS, GX_TRUE);
             GXSetFog(GX_FOG_LIN, 1.5f, 5.0f, 0.5f, 10.0f, GXColor{90, 120, 200, 255});
         }},
        {"texture x colour with texture x konstant added in a second stage, depth tested",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GXSetNumTevStages(2);
             GXSetTevKColor(GX_KCOLOR3, GXColor{255, 90, 130, 40});
             GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K3);
             GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
             GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
             GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
             GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
             GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         },
         true},
        {"texture added",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
         }},
        {"texture x register, alpha tested",
         [] {
             GXSetTevColor(GX_TEVREG0, GXColor{200, 150, 90, 180});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
             GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"one colour, subtracted",
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{30, 60, 90, 255});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
             GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
         }},
    };
    std::vector<u8> texels(GXTexLayout::LevelSize(32, 32, GX_TF_RGBA8));
    std::mt19937 rng(7);
    for (u8& b : texels) b = static_cast<u8>(rng());
    GXTexObj texture;
    GXInitTexObj(&texture, texels.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_MIRROR, GX_FALSE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u32> pictures[2];
        for (int on = 0; on < 2; ++on) {
            GXInit(nullptr, 0);
            GXHost::SetSpanKernels(on != 0);
            std::fill(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight, 0x80A0C0E0u);  // blends over grey
            Mtx44 proj;
            C_MTXPerspective(proj, 70.0f, 640.0f / 480.0f, 0.5f, 20.0f);
            GXSetProjection(proj, GX_PERSPECTIVE);
            GXSetCullMode(GX_CULL_NONE);
            GXSetNumChans(1);
            GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            c.setUp();
            DrawTriangles(11, texture);
            EXPECT_EQ(GXRasterizer::Config().kernel.tev != nullptr, on != 0);
            EXPECT_EQ(GXRasterizer::Config().key.addsTexel, on != 0 && c.addsTexel);
            const u32 pixels = FB::kWidth * 480;
            pictures[on].assign(FB::Color(), FB::Color() + pixels);
            pictures[on].insert(pictures[on].end(), FB::Depth(), FB::Depth() + pixels);
            const u32 drawn = static_cast<u32>(pixels - std::count(FB::Color(), FB::Color() + pixels, 0x80A0C0E0u));
            EXPECT_GT(drawn, pixels / 10);
        }
        EXPECT_TRUE(pictures[0] == pictures[1]);
    }
}

// Pixels whose write would leave the frame as it is (a blend that weighs the source by 0
// and the frame by 1 at the frame's alpha there, or nothing written) are not shaded: whole
// draws over a frame whose alpha is 0, 255 and anything else in runs come out the same,
// colour and depth, with the kernels on and off and those pixels shaded or not, for every
// blend that leaves pixels so and set-ups that must not (the source counts, a destination
// alpha, a depth written after the alpha test, a frame without alpha), and the pixels
// were left alone where they can be.
TEST_F(SpanKernels, PixelsTheWriteLeavesAloneAreNotShaded) {
    struct Case {
        const char* what;
        bool leaves;  // some pixels are left alone
        void (*setUp)();
        bool changes = true;  // the draw changes the frame or its depth
    };
    const Case cases[] = {
        {"added where the frame's alpha lets it (a sky's shine)", true,
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR); }},
        {"mixed by the frame's alpha", true,
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR); }},
        {"added where the frame's alpha is short of 255", true,
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_INVDSTALPHA, GX_BL_ONE, GX_LO_CLEAR); }},
        {"the frame darkened by its own alpha", true,
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_DSTALPHA, GX_LO_CLEAR); }},
        {"depth alone", true,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ZERO, GX_BL_ONE, GX_LO_CLEAR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"nothing written but depth", true,
         [] {
             GXSetColorUpdate(GX_FALSE);
             GXSetAlphaUpdate(GX_FALSE);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"added by the frame's alpha, depth tested first and written", true,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"added by the frame's alpha, depth tested after texturing, not written", true,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZCompLoc(GX_FALSE);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
         }},
        {"added by the frame's alpha, colour alone written", true,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetAlphaUpdate(GX_FALSE);
         }},
        {"added where the frame's alpha is short of 255, in a frame without alpha", true,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_INVDSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
         },
         false},
        {"transparency: the source counts", false,
         [] { GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR); }},
        {"added by the frame's alpha, a destination alpha set", false,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetDstAlpha(GX_TRUE, 90);
         }},
        {"added by the frame's alpha, depth written after the alpha test", false,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZCompLoc(GX_FALSE);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"added by the frame's alpha, in a frame without alpha (read as 255)", false,
         [] {
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_ONE, GX_LO_CLEAR);
             GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
         }},
    };
    std::vector<u8> texels(GXTexLayout::LevelSize(32, 32, GX_TF_RGBA8));
    std::mt19937 rng(17);
    for (u8& b : texels) b = static_cast<u8>(rng());
    GXTexObj texture;
    GXInitTexObj(&texture, texels.data(), 32, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    // The frame: colours anywhere, the alpha 0, 255 or anything in runs of odd lengths.
    const u32 pixels = FB::kWidth * 480;
    std::vector<u32> frame(pixels), depth(pixels);
    for (u32 i = 0; i < pixels;) {
        const u32 run = 1 + rng() % 37, kind = rng() % 3;
        for (u32 k = 0; k < run && i < pixels; ++k, ++i) {
            const u32 alpha = kind == 0 ? 0u : (kind == 1 ? 255u : rng() & 255u);
            frame[i] = (rng() & 0x00FFFFFFu) | (alpha << 24);
            depth[i] = rng() & 0xFFFFFF;
        }
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<u32> pictures[4];
        for (int way = 0; way < 4; ++way) {
            const bool kernels = way & 1, leaving = (way & 2) != 0;
            GXInit(nullptr, 0);
            GXHost::SetSpanKernels(kernels);
            GXSpanStages::SetLeavingAlone(leaving);
            std::copy(frame.begin(), frame.end(), FB::Color());
            std::copy(depth.begin(), depth.end(), FB::Depth());
            Mtx44 proj;
            C_MTXPerspective(proj, 70.0f, 640.0f / 480.0f, 0.5f, 20.0f);
            GXSetProjection(proj, GX_PERSPECTIVE);
            GXSetCullMode(GX_CULL_NONE);
            GXSetNumChans(1);
            GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
            GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            c.setUp();
            const u64 leftAlone = GXSpanStages::PixelsLeftAlone();
            DrawTriangles(13, texture);
            EXPECT_EQ(GXSpanStages::PixelsLeftAlone() > leftAlone, c.leaves && leaving) << "kernels " << kernels;
            pictures[way].assign(FB::Color(), FB::Color() + pixels);
            pictures[way].insert(pictures[way].end(), FB::Depth(), FB::Depth() + pixels);
        }
        for (int way = 1; way < 4; ++way) {
            SCOPED_TRACE(::testing::Message() << "kernels " << (way & 1) << ", leaving alone " << (way >> 1));
            for (size_t i = 0; i < pictures[0].size(); ++i)
                if (pictures[way][i] != pictures[0][i]) {
                    ADD_FAILURE() << "first difference at " << (i % pixels) % FB::kWidth << ", "
                                  << (i % pixels) / FB::kWidth << (i >= pixels ? " (depth)" : "") << ": 0x"
                                  << std::hex << pictures[way][i] << ", every pixel shaded 0x" << pictures[0][i];
                    break;
                }
        }
        // The draw changed the frame (or its depth) somewhere, where it can.
        EXPECT_EQ(!(std::equal(frame.begin(), frame.end(), pictures[0].begin()) &&
                    std::equal(depth.begin(), depth.end(), pictures[0].begin() + pixels)),
                  c.changes);
    }
}

namespace {

// A screen-aligned quad of pixels x0..x1, y0..y1 with texture coordinates s0..s1, t0..t1
// (the pixel camera: one unit a pixel).
void TexturedQuad(f32 x0, f32 y0, f32 x1, f32 y1, f32 s0, f32 t0, f32 s1, f32 t1) {
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXBegin(GX_QUADS, GX_VTXFMT0, 4);
    GXPosition3f32(x0, y0, -1.0f);
    GXTexCoord2f32(s0, t0);
    GXPosition3f32(x1, y0, -1.0f);
    GXTexCoord2f32(s1, t0);
    GXPosition3f32(x1, y1, -1.0f);
    GXTexCoord2f32(s1, t1);
    GXPosition3f32(x0, y1, -1.0f);
    GXTexCoord2f32(s0, t1);
    GXEnd();
}

// A picture's quad turned a little about its first corner (its coordinates then follow
// both axes of the screen), or its first three corners alone.
void TexturedShape(int shape, f32 x0, f32 y0, f32 x1, f32 y1, f32 s0, f32 t0, f32 s1, f32 t1) {
    if (shape == 0) return TexturedQuad(x0, y0, x1, y1, s0, t0, s1, t1);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    const f32 lean = shape == 1 ? 0.1f : 0.0f;  // x moves by a tenth of y, y by a tenth of x
    const f32 cx[4] = {x0, x1, x1, x0}, cy[4] = {y0, y0, y1, y1}, cs[4] = {s0, s1, s1, s0}, ct[4] = {t0, t0, t1, t1};
    const int corners = shape == 1 ? 4 : 3;
    GXBegin(shape == 1 ? GX_QUADS : GX_TRIANGLES, GX_VTXFMT0, static_cast<u16>(corners));
    for (int c = 0; c < corners; ++c) {
        GXPosition3f32(cx[c] + lean * (cy[c] - y0), cy[c] + lean * (cx[c] - x0), -1.0f);
        GXTexCoord2f32(cs[c], ct[c]);
    }
    GXEnd();
}

}  // namespace

// Flat pictures drawn texel for pixel (a kept frame put back, a copy of the frame faded
// over it) are read from the texture straight when every pixel sits on a texel's centre,
// and written as a copy when nothing blends, or blended over the frame from the texels
// straight when nothing else comes between (added, subtracted, by either alpha, into a
// frame with and without alpha): the same pixels as the general shader for
// pictures on and off the centres (offset by a fraction, scaled, clamped and repeated past
// their edges, cut by the frame and the scissor, of odd sizes), for TEVs that pass the
// texel through or not quite, partial alpha, write masks and a destination alpha. The
// texel-centre check of pictures square to the screen, worked out from their columns and
// rows, gives the same pixels as the check pixel by pixel.
TEST_F(SpanKernels, PicturesDrawnTexelForPixelAreTheSameAsTheGeneralShaders) {
    struct Picture {
        const char* what;
        f32 x0, y0, x1, y1;  // pixels
        f32 s0, t0, s1, t1;  // texels
        bool scissor;
        int shape = 0;  // TexturedShape's: square to the screen, turned, a triangle
    };
    // The textures are 40 x 30 clamped and 64 x 32 repeated.
    const Picture pictures[] = {
        {"texel for pixel", 10, 20, 50, 50, 0, 0, 40, 30, false},
        {"odd width and height, from texel 3, 5", 101, 7, 138, 26, 3, 5, 40, 24, false},
        {"past the texture's edges", 200, 100, 300, 180, -30, -20, 70, 60, false},
        {"cut by the frame's edges", -17, -9, 23, 21, 0, 0, 40, 30, false},
        {"cut by the frame's right and bottom", 620, 470, 660, 500, 0, 0, 40, 30, false},
        {"under the scissor", 300, 300, 340, 330, 0, 0, 40, 30, true},
        {"half a texel off", 60, 200, 100, 230, 0.5f, 0, 40.5f, 30, false},
        {"a fifth of a texel off", 60, 250, 100, 280, 0, 0.2f, 40, 30.2f, false},
        {"twice the size", 400, 10, 480, 70, 0, 0, 40, 30, false},
        {"half the size", 400, 100, 420, 115, 0, 0, 40, 30, false},
        {"off by a pixel's fraction on screen", 150.25f, 300.5f, 190.25f, 330.5f, 0, 0, 40, 30, false},
        {"mirrored both ways", 500, 200, 540, 230, 40, 30, 0, 0, false},
        {"ten times the size", 0, 300, 400, 470, 0, 0, 40, 17, false},
        {"half a texel off across, on centres down", 450, 300, 490, 330, 0.5f, 0, 40.5f, 30, false},
        {"turned a little", 250, 380, 290, 410, 0, 0, 40, 30, false, 1},
        {"a triangle, texel for pixel", 330, 400, 370, 430, 0, 0, 40, 30, false, 2},
    };
    struct Mode {
        const char* what;
        bool repeat;   // the 64 x 32 repeated texture, else the clamped one
        bool texelTev;  // the texel's TEV is read straight where the picture sits on centres
        bool copies;   // and the pixels copied
        void (*setUp)();
        bool blends = false;  // or blended over the frame from the texels straight
    };
    const Mode modes[] = {
        {"the texel, written", false, true, true, [] { GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE); }},
        {"the texel, repeated", true, true, true, [] { GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE); }},
        {"texel x white, colour alone written",
         false, true, true,
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 255, 255});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A1, GX_CA_ZERO);
             GXSetAlphaUpdate(GX_FALSE);
         }},
        {"the texel, alpha alone written, a destination alpha",
         false, true, true,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetColorUpdate(GX_FALSE);
             GXSetDstAlpha(GX_TRUE, 77);
         }},
        {"the texel, blended by its alpha",
         false, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         },
         true},
        {"the texel added, repeated",
         true, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
         },
         true},
        {"the texel subtracted",
         false, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
         },
         true},
        {"the texel mixed by the frame's alpha",
         false, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR);
         },
         true},
        {"the texel blended by its alpha, colour alone written, a destination alpha",
         false, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
             GXSetAlphaUpdate(GX_FALSE);
             GXSetDstAlpha(GX_TRUE, 140);
         },
         true},
        {"the texel blended by its alpha into a frame without alpha",
         true, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
             GXSetPixelFmt(GX_PF_RGB8_Z24, GX_ZC_LINEAR);
         },
         true},
        {"texel x white faded over by a register's alpha",
         false, true, false,
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{255, 255, 255, 255});
             GXSetTevColor(GX_TEVREG0, GXColor{0, 0, 0, 100});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A0);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         },
         true},
        {"the texel, alpha tested, depth tested",
         true, true, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetAlphaCompare(GX_GREATER, 100, GX_AOP_AND, GX_ALWAYS, 0);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         }},
        {"texel x nearly white: not the texel",
         false, false, false,
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{255, 254, 255, 255});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A1, GX_CA_ZERO);
         }},
        {"the texel's channels swapped: not the texel",
         false, false, false,
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
         }},
    };
    std::mt19937 rng(31);
    std::vector<u8> clamped(GXTexLayout::LevelSize(40, 30, GX_TF_RGBA8)), repeated(GXTexLayout::LevelSize(64, 32, GX_TF_RGBA8));
    for (u8& b : clamped) b = static_cast<u8>(rng());
    for (u8& b : repeated) b = static_cast<u8>(rng());
    // Alphas of 0 and 255 too, in runs, as pictures have them.
    for (size_t i = 0; i < clamped.size(); ++i)
        if (rng() % 3 == 0) clamped[i] = (i / 64) % 2 ? 0 : 255;
    GXTexObj textures[2];
    GXInitTexObj(&textures[0], clamped.data(), 40, 30, GX_TF_RGBA8, GX_CLAMP, GX_CLAMP, GX_FALSE);
    GXInitTexObj(&textures[1], repeated.data(), 64, 32, GX_TF_RGBA8, GX_REPEAT, GX_REPEAT, GX_FALSE);
    std::vector<u32> stored(FB::kWidth * FB::kHeight);
    for (u32& v : stored) v = static_cast<u32>(rng());
    std::vector<u32> storedDepth(FB::kWidth * FB::kHeight);
    for (u32& v : storedDepth) v = static_cast<u32>(rng()) & 0xFFFFFF;
    for (const Mode& mode : modes) {
        SCOPED_TRACE(mode.what);
        // The general shader; the kernels; the kernels with the texel-centre check pixel by pixel.
        std::vector<u32> results[3];
        for (int way = 0; way < 3; ++way) {
            const bool on = way != 0;
            GXInit(nullptr, 0);
            GXHost::SetSpanKernels(on);
            GXSpanKernels::SetCentresByAxes(way != 2);
            std::copy(stored.begin(), stored.end(), FB::Color());
            std::copy(storedDepth.begin(), storedDepth.end(), FB::Depth());
            Mtx44 proj;
            C_MTXOrtho(proj, 0, 480, 0, 640, 0.0f, 2.0f);
            GXSetProjection(proj, GX_ORTHOGRAPHIC);
            GXSetCullMode(GX_CULL_NONE);
            GXSetNumChans(0);
            GXSetNumTexGens(1);
            GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
            GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
            GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
            GXLoadTexObj(&textures[mode.repeat ? 1 : 0], GX_TEXMAP0);
            const f32 w = mode.repeat ? 64.0f : 40.0f, h = mode.repeat ? 32.0f : 30.0f;
            mode.setUp();
            const u64 straight = GXSpanKernels::TexelBatchesReadStraight();
            const u64 byAxes = GXSpanKernels::TexelBatchesCheckedByAxes();
            for (const Picture& p : pictures) {
                if (p.scissor) GXSetScissor(305, 303, 27, 21);
                TexturedShape(p.shape, p.x0, p.y0, p.x1, p.y1, p.s0 / w, p.t0 / h, p.s1 / w, p.t1 / h);
                if (p.scissor) GXSetScissor(0, 0, 640, 480);
            }
            const GXSpanKernel& k = GXRasterizer::Config().kernel;
            EXPECT_EQ(k.texelTev != GXSpanKernel::kTexelNone, on && mode.texelTev);
            EXPECT_EQ(k.copiesTexels, on && mode.copies);
            EXPECT_EQ(k.blendsTexels, on && mode.blends);
            // The pictures on texel centres were read straight.
            EXPECT_EQ(GXSpanKernels::TexelBatchesReadStraight() > straight, on && mode.texelTev);
            // Checked by columns and rows where that is on.
            EXPECT_EQ(GXSpanKernels::TexelBatchesCheckedByAxes() > byAxes, way == 1 && mode.texelTev);
            results[way].assign(FB::Color(), FB::Color() + FB::kWidth * FB::kHeight);
            results[way].insert(results[way].end(), FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight);
        }
        GXSpanKernels::SetCentresByAxes(true);
        EXPECT_FALSE(std::equal(stored.begin(), stored.end(), results[1].begin()));
        for (int way = 1; way < 3; ++way)
            for (size_t i = 0; i < results[0].size(); ++i)
                if (results[0][i] != results[way][i]) {
                    ADD_FAILURE() << "first difference at " << (i % (FB::kWidth * FB::kHeight)) % FB::kWidth << ", "
                                  << (i % (FB::kWidth * FB::kHeight)) / FB::kWidth
                                  << (i >= stored.size() ? " (depth)" : "") << ": general 0x" << std::hex
                                  << results[0][i] << ", kernels 0x" << results[way][i]
                                  << (way == 2 ? " (checked pixel by pixel)" : "");
                    break;
                }
    }
}

namespace {

// Quads square to the screen in the pixel camera (1/w one over each), each of one colour
// at its corners, textured from a random corner of the texture at a random scale
// (magnified to minified) and offset.
void DrawFlatQuads(u32 seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<f32> at(-40.0f, 600.0f), size(8.0f, 220.0f), st(-1.0f, 1.0f), scale(0.05f, 6.0f);
    Mtx44 proj;
    C_MTXOrtho(proj, 0, 480, 0, 640, 0.0f, 2.0f);
    GXSetProjection(proj, GX_ORTHOGRAPHIC);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxAttrFmt(GX_VTXFMT0, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    for (int q = 0; q < 12; ++q) {
        const f32 x0 = at(rng), y0 = at(rng) * 0.75f, w = size(rng), h = size(rng);
        const f32 s0 = st(rng), t0 = st(rng), k = scale(rng);
        const u8 c[4] = {static_cast<u8>(rng()), static_cast<u8>(rng()), static_cast<u8>(rng()),
                         static_cast<u8>(q % 3 == 0 ? 255 : rng())};
        const f32 cx[4] = {x0, x0 + w, x0 + w, x0}, cy[4] = {y0, y0, y0 + h, y0 + h};
        GXBegin(GX_QUADS, GX_VTXFMT0, 4);
        for (int v = 0; v < 4; ++v) {
            GXPosition3f32(cx[v], cy[v], -1.0f);
            GXColor4u8(c[0], c[1], c[2], c[3]);
            GXTexCoord2f32(s0 + k * (cx[v] - x0) / 64.0f, t0 + k * (cy[v] - y0) / 64.0f);
        }
        GXEnd();
    }
}

}  // namespace

// A TEV that passes the texel on, scales it by a register or by the rasterized colour, or
// sets the alpha, written or blended with nothing between, goes from the sampler's packed
// colours to the frame in one pass, and a TEV without texels from its result for a batch's
// first pixel where the rasterized colour is one over the primitive: whole draws (in perspective with levels of detail and
// mipmaps, magnified nearest and minified bilinear; flat quads of one colour each, scaled
// both ways; textures of RGBA8 and of another format) come out the same, colour and depth,
// with the general shader, with the kernels and with the kernels and the fused pass, for
// every blend with a packed form and a plain write, under write masks and a destination
// alpha; the fused pass ran where it is on, and the set-ups it must not take do not.
TEST_F(SpanKernels, TexelsFusedFromTheSamplerToTheFrameAreTheSameAsTheKernelsAndTheGeneralShader) {
    struct Case {
        const char* what;
        void (*setUp)();
        bool fuses;             // the texels
        bool fusesFlat = false;  // the TEV without texels
    };
    const Case cases[] = {
        {"the texel blended by its alpha",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         },
         true},
        {"the texel written, depth tested",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
         },
         true},
        {"texel x rasterized colour blended by its alpha",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         },
         true},
        {"texel x rasterized colour, swapped, added, colour alone written",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
             GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_BLUE, GX_CH_GREEN, GX_CH_RED, GX_CH_ALPHA);
             GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP1, GX_TEV_SWAP0);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
             GXSetAlphaUpdate(GX_FALSE);
         },
         true},
        {"texel x register, premultiplied, a destination alpha",
         [] {
             GXSetTevColor(GX_TEVREG0, GXColor{200, 255, 90, 128});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C0, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_TEXA, GX_CA_A0, GX_CA_ZERO);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
             GXSetDstAlpha(GX_TRUE, 99);
         },
         true},
        {"texel x register, alpha a register, mixed by the frame's alpha",
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{40, 128, 255, 170});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_C1, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_DSTALPHA, GX_BL_INVDSTALPHA, GX_LO_CLEAR);
         },
         true},
        {"the texel subtracted",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetBlendMode(GX_BM_SUBTRACT, GX_BL_ONE, GX_BL_ZERO, GX_LO_CLEAR);
         },
         true},
        {"the texel alpha tested: not fused",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
         },
         false},
        {"the texel fogged: not fused",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_REPLACE);
             GXSetFog(GX_FOG_LIN, 1.5f, 5.0f, 0.5f, 10.0f, GXColor{90, 120, 200, 255});
         },
         false},
        {"texel + rasterized colour: not fused",
         [] {
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_RASC, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
         },
         false},
        // Without texels: the TEV's result of a batch's first pixel where the rasterized
        // colour is one over the primitive.
        {"rasterized colour blended by its alpha, without texels",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_CLEAR);
         },
         false, true},
        {"rasterized colour x register, added, alpha alone written, without texels",
         [] {
             GXSetTevColor(GX_TEVREG0, GXColor{200, 255, 90, 128});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_RASC, GX_CC_C0, GX_CC_ZERO);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_RASA, GX_CA_A0, GX_CA_ZERO);
             GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ONE, GX_LO_CLEAR);
             GXSetColorUpdate(GX_FALSE);
         },
         false, true},
        {"one colour written, depth tested, a destination alpha, without texels",
         [] {
             GXSetTevColor(GX_TEVREG1, GXColor{30, 60, 90, 140});
             GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_C1);
             GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_A1);
             GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
             GXSetDstAlpha(GX_TRUE, 21);
         },
         false, true},
        {"rasterized colour alpha tested, without texels: not fused",
         [] {
             GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
             GXSetAlphaCompare(GX_GREATER, 64, GX_AOP_AND, GX_ALWAYS, 0);
         },
         false, false},
    };
    struct Texture {
        GXTexFmt format;
        u16 w, h;
        bool mipmaps;
        GXTexFilter minFilter, magFilter;
    };
    const Texture textures[] = {
        {GX_TF_RGBA8, 64, 64, false, GX_LINEAR, GX_NEAR},  // a level of detail picks the filter
        {GX_TF_RGBA8, 32, 32, true, GX_LIN_MIP_LIN, GX_LINEAR},
        {GX_TF_RGBA8, 32, 32, false, GX_LINEAR, GX_LINEAR},
        {GX_TF_I8, 32, 16, false, GX_LINEAR, GX_LINEAR},
    };
    std::mt19937 rng(23);
    std::vector<u32> stored(FB::kWidth * FB::kHeight);
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = static_cast<u32>(rng());
    for (const Texture& tex : textures) {
        std::vector<u8> texels(GXTexLayout::LevelSize(tex.w, tex.h, tex.format) * 2);
        for (size_t i = 0; i < texels.size(); ++i)
            texels[i] = static_cast<u8>(i % 97 < 30 ? ((i / 97) % 2 ? 0 : 255) : rng());  // clear and solid runs too
        GXTexObj texture;
        GXInitTexObj(&texture, texels.data(), tex.w, tex.h, tex.format, GX_REPEAT, GX_REPEAT,
                     tex.mipmaps ? GX_TRUE : GX_FALSE);
        GXInitTexObjLOD(&texture, tex.minFilter, tex.magFilter, 0.0f, tex.mipmaps ? 5.0f : 0.0f, 0.0f, GX_FALSE,
                        GX_FALSE, GX_ANISO_1);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", format " + std::to_string(tex.format) + " " + std::to_string(tex.w) +
                         "x" + std::to_string(tex.h));
            // The general shader; the kernels; the kernels with the fused pass.
            std::vector<u32> pictures[3];
            for (int way = 0; way < 3; ++way) {
                GXInit(nullptr, 0);
                GXHost::SetSpanKernels(way != 0);
                GXSpanKernels::SetFusedTexels(way == 2);
                std::copy(stored.begin(), stored.end(), FB::Color());
                std::fill(FB::Depth(), FB::Depth() + FB::kWidth * FB::kHeight, 0xFFFFFFu);
                Mtx44 proj;
                C_MTXPerspective(proj, 70.0f, 640.0f / 480.0f, 0.5f, 20.0f);
                GXSetProjection(proj, GX_PERSPECTIVE);
                GXSetCullMode(GX_CULL_NONE);
                GXSetNumChans(1);
                GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
                GXSetNumTexGens(1);
                GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
                GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
                GXSetZMode(GX_FALSE, GX_ALWAYS, GX_FALSE);
                c.setUp();
                const u64 fused = GXSpanKernels::TexelBatchesFused();
                DrawTriangles(5, texture);
                DrawFlatQuads(9);
                EXPECT_EQ(GXRasterizer::Config().kernel.fusedTexels, way == 2 && c.fuses);
                EXPECT_EQ(GXRasterizer::Config().kernel.fusedFlat, way == 2 && c.fusesFlat);
                EXPECT_EQ(GXSpanKernels::TexelBatchesFused() > fused, way == 2 && (c.fuses || c.fusesFlat));
                const u32 pixels = FB::kWidth * FB::kHeight;
                pictures[way].assign(FB::Color(), FB::Color() + pixels);
                pictures[way].insert(pictures[way].end(), FB::Depth(), FB::Depth() + pixels);
            }
            EXPECT_FALSE(std::equal(stored.begin(), stored.end(), pictures[0].begin()));
            for (int way = 1; way < 3; ++way)
                for (size_t i = 0; i < pictures[0].size(); ++i)
                    if (pictures[0][i] != pictures[way][i]) {
                        ADD_FAILURE() << "first difference at " << (i % stored.size()) % FB::kWidth << ", "
                                      << (i % stored.size()) / FB::kWidth << (i >= stored.size() ? " (depth)" : "")
                                      << ": general 0x" << std::hex << pictures[0][i] << ", "
                                      << (way == 2 ? "fused 0x" : "kernels 0x") << pictures[way][i];
                        break;
                    }
        }
    }
}
