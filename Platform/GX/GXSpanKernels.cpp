#include "Platform/GX/GXSpanKernels.h"

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXPixelKernels.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXTevKernels.h"

namespace GXImpl {

namespace {

bool g_enabled = true;

#if GX_SPAN_SIMD

// GXSpanStages::Positions, 4 pixels at a time.
void Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, SpanPixels& px) {
    const u32 n = batch.n, groups = GXSpanSimd::Groups(n, 4);
    px.n = n;
    const __m128i zero = _mm_setzero_si128();
    const __m128 x0 = _mm_set1_ps(pl.x0), y0 = _mm_set1_ps(pl.y0);
    for (u32 i = 0; i < groups; i += 4) {
        const __m128i x = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.x + i)), zero);
        const __m128i y = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.y + i)), zero);
        _mm_storeu_ps(px.fx + i, _mm_sub_ps(_mm_cvtepi32_ps(x), x0));
        _mm_storeu_ps(px.fy + i, _mm_sub_ps(_mm_cvtepi32_ps(y), y0));
        static_assert(GXFrameBuffer::kWidth == 640, "rows of 512 + 128 pixels");
        const __m128i at = _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(y, 9), _mm_slli_epi32(y, 7)), x);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px.at + i), at);
    }
    static_assert(kSpan % 16 == 0, "whole groups of live flags");
    for (u32 i = 0; i < kSpan; i += 16) _mm_storeu_si128(reinterpret_cast<__m128i*>(px.live + i), _mm_set1_epi8(1));
    if (!cfg.zEnable) return;
    const __m128d z0 = _mm_set1_pd(pl.z0), dx = _mm_set1_pd(pl.dzdx), dy = _mm_set1_pd(pl.dzdy);
    const __m128d half = _mm_set1_pd(0.5), top = _mm_set1_pd(16777215.0), zero64 = _mm_setzero_pd();
    const __m128i mask = _mm_set1_epi32(cfg.z16 ? 0xFFFF00 : 0xFFFFFF);
    for (u32 i = 0; i < groups; i += 4) {
        const __m128 fx = _mm_loadu_ps(px.fx + i), fy = _mm_loadu_ps(px.fy + i);
        __m128i z[2];
        for (int h = 0; h < 2; ++h) {
            const __m128d x = _mm_cvtps_pd(h ? _mm_movehl_ps(fx, fx) : fx);
            const __m128d y = _mm_cvtps_pd(h ? _mm_movehl_ps(fy, fy) : fy);
            __m128d d = _mm_add_pd(_mm_add_pd(_mm_add_pd(z0, _mm_mul_pd(dx, x)), _mm_mul_pd(dy, y)), half);
            d = _mm_min_pd(_mm_max_pd(d, zero64), top);  // max gives 0 for a NaN
            z[h] = _mm_cvttpd_epi32(d);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(px.z + i), _mm_and_si128(_mm_unpacklo_epi64(z[0], z[1]), mask));
    }
}

// GXSpanStages::InverseW, 4 pixels at a time.
void InverseW(const Planes& pl, SpanPixels& px) {
    const u32 groups = GXSpanSimd::Groups(px.n, 4);
    const f32 v0 = pl.v0[0], dx = pl.dvdx[0], dy = pl.dvdy[0];
    if (v0 == 1.0f && dx == 0.0f && dy == 0.0f) {
        for (u32 i = 0; i < groups; i += 4) _mm_storeu_ps(px.w + i, _mm_set1_ps(1.0f));
        return;
    }
    const __m128 one = _mm_set1_ps(1.0f);
    for (u32 i = 0; i < groups; i += 4)
        _mm_storeu_ps(px.w + i,
                      _mm_div_ps(one, GXSpanSimd::Plane(v0, dx, dy, _mm_loadu_ps(px.fx + i), _mm_loadu_ps(px.fy + i))));
}

#endif

}  // namespace

bool GXSpanKernels::KeyOf(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel) {
    key = GXSpanKey();
    kernel = GXSpanKernel();
    if (!GXTevKernels::Describe(cfg, key, kernel)) return false;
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
    if (cfg.fogCurve && cfg.fogAt >= 0) kernel.needW = true;
    return true;
}

void GXSpanKernels::Choose(GXDrawConfig& cfg) {
    GXSpanKey key;
    GXSpanKernel kernel;
    // Without SSE2 there are no kernels: the general shader draws everything.
    if (GX_SPAN_SIMD && g_enabled && KeyOf(cfg, key, kernel)) {
        kernel.tev = GXTevKernels::Find(key);
        kernel.depth = key.depth ? GXPixelKernels::Depth(key.zFunc, key.zUpdate) : nullptr;
        kernel.blend = GXPixelKernels::Blend(key);
        if (!kernel.blend) kernel.tev = nullptr;
    }
    cfg.key = key;
    cfg.kernel = kernel;
}

void GXSpanKernels::Shade(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
#if GX_SPAN_SIMD
    const u32 n = batch.n;
    if (n == 0 || n > kSpan) return;
    const GXSpanKernel& k = cfg.kernel;
    SpanPixels px;
    Positions(cfg, pl, batch, px);
    if (cfg.zEnable && cfg.zBeforeTex && !k.depth(px)) return;
    if (k.needW) InverseW(pl, px);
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
    if (cfg.zEnable && !cfg.zBeforeTex && !k.depth(px)) return;
    if (cfg.fogCurve && cfg.fogAt >= 0) GXSpanStages::Fog(cfg, pl, px, out);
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
