#include "Platform/GX/GXSpanKernels.h"

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXPixelKernels.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXTevKernels.h"

namespace GXImpl {

namespace {

bool g_enabled = true;

}  // namespace

namespace {

// The pixel engine's part of cfg's key (depth and blending); false when blending has no
// kernel form (logic operations, unknown factors).
bool PixelKeyOf(const GXDrawConfig& cfg, GXSpanKey& key) {
    key.depth = cfg.zEnable;
    if (key.depth) {
        key.zFunc = static_cast<u8>(cfg.zFunc > static_cast<u32>(GX_ALWAYS) ? static_cast<u32>(GX_ALWAYS) : cfg.zFunc);
        key.zUpdate = cfg.zUpdate;
    }
    // A blend of one and zero and the copy logic operation write the source as it is.
    const bool copy = cfg.blendType == GX_BM_NONE ||
                      (cfg.blendType == GX_BM_BLEND && cfg.blendSrc == GX_BL_ONE && cfg.blendDst == GX_BL_ZERO) ||
                      (cfg.blendType != GX_BM_BLEND && cfg.blendType != GX_BM_SUBTRACT && cfg.logicOp == GX_LO_COPY);
    if (copy) {
        key.blendType = GX_BM_NONE;
    } else if (cfg.blendType == GX_BM_BLEND) {
        if (cfg.blendSrc > 7 || cfg.blendDst > 7) return false;
        key.blendType = GX_BM_BLEND;
        key.blendSrc = static_cast<u8>(cfg.blendSrc);
        key.blendDst = static_cast<u8>(cfg.blendDst);
    } else if (cfg.blendType == GX_BM_SUBTRACT) {
        key.blendType = GX_BM_SUBTRACT;
    } else {
        return false;  // logic operations
    }
    return true;
}

}  // namespace

bool GXSpanKernels::KeyOf(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel) {
    key = GXSpanKey();
    kernel = GXSpanKernel();
    if (!GXTevKernels::Describe(cfg, key, kernel) || !PixelKeyOf(cfg, key)) return false;
    if (cfg.fogCurve && cfg.fogAt >= 0) kernel.needW = true;
    return true;
}

void GXSpanKernels::Choose(GXDrawConfig& cfg) {
    GXSpanKey key;
    GXSpanKernel kernel;
    // Without SSE2 there are no kernels: the general shader draws everything with its
    // scalar stages.
    if (GX_SPAN_SIMD && g_enabled) {
        bool pixels = true;
        if (KeyOf(cfg, key, kernel)) {
            kernel.tev = GXTevKernels::Find(key);
        } else {
            // No kernel for the TEV: the general shader takes the depth and blend kernels
            // that fit.
            key = GXSpanKey();
            kernel = GXSpanKernel();
            pixels = PixelKeyOf(cfg, key);
        }
        kernel.depth = key.depth ? GXPixelKernels::Depth(key.zFunc, key.zUpdate) : nullptr;
        kernel.depthProbe = key.depth ? GXPixelKernels::Depth(key.zFunc, false) : nullptr;
        kernel.blend = pixels ? GXPixelKernels::Blend(key) : nullptr;
        if (!kernel.blend) kernel.tev = nullptr;
        kernel.simdStages = true;
    }
    cfg.key = key;
    cfg.kernel = kernel;
}

void GXSpanKernels::Shade(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
#if GX_SPAN_SIMD
    if (batch.n == 0 || batch.n > kSpan) return;
    const GXSpanKernel& k = cfg.kernel;
    SpanPixels px;
    GXSpanSimdStages::Positions(cfg, pl, batch, px);
    // The depth test first where it gives the same pixels there (GXSpanShader::Shade),
    // else its compare alone; the pixels it rules out are not shaded.
    const bool depthFirst = cfg.zEnable && GXSpanStages::DepthFirst(cfg);
    if (cfg.zEnable) {
        const u32 alive = depthFirst ? k.depth(px) : k.depthProbe(px);
        if (!alive) return;
        if (alive < px.n) GXSpanStages::Compact(px);
    }
    const u32 n = px.n;
    if (k.needW) GXSpanSimdStages::InverseW(pl, px);
    ChannelRows out;
    k.tev(cfg, pl, px, out);
    if (cfg.alphaTest) {
        u32 alive = 0;
        for (u32 i = 0; i < n; ++i) {
            if (px.live[i] && !cfg.alphaPass[out[3][i]]) px.live[i] = 0;
            alive += px.live[i];
        }
        if (!alive) return;
    }
    if (cfg.zEnable && !depthFirst && !k.depth(px)) return;
    if (cfg.fogCurve && cfg.fogAt >= 0) GXSpanSimdStages::Fog(cfg, pl, px, out);
    if (cfg.dstAlphaEnable)
        for (u32 i = 0; i < n; ++i) out[3][i] = cfg.dstAlpha;
    // Write masks: the bits of the stored colour the result leaves alone.
    const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
    if (keep == 0xFFFFFFFFu) return;
    k.blend(cfg, px, out, keep);
#else
    (void)cfg;
    (void)pl;
    (void)batch;
#endif
}

void GXSpanKernels::SetEnabled(bool enabled) { g_enabled = enabled; }
bool GXSpanKernels::Enabled() { return g_enabled; }

}  // namespace GXImpl
