#include "Platform/GX/GXSpanKernels.h"

#include <atomic>
#include <cstring>

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXPixelKernels.h"
#include "Platform/GX/GXSampleKernels.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanSimdStages.h"
#include "Platform/GX/GXSpanStages.h"
#include "Platform/GX/GXTevKernels.h"

namespace GXImpl {

namespace {

bool g_enabled = true;
bool g_straightEnabled = true;
bool g_axesEnabled = true;
bool g_fusedEnabled = true;
bool g_addedEnabled = true;
std::atomic<u64> g_straight{0};
std::atomic<u64> g_byAxes{0};
std::atomic<u64> g_fused{0};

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

namespace {

// What a kernel's TEV makes of its sampler's texel (GXSpanKernel::texelTev): each colour
// channel passes through as it is when the texel is d alone, or b times a constant c of 255
// (c' = 256, so b c' / 256 = b), read in its own channel order; the alpha passes through so
// too, or is a constant (d alone).
u8 TexelTevOf(const GXSpanKey& key, const GXSpanKernel& kernel) {
    if (key.constant || key.addsTexel) return GXSpanKernel::kTexelNone;
    const TevSrc z = TevSrc::kZero, k = TevSrc::kConst, t = TevSrc::kTex;
    const auto passes = [&](const TevSrc (&in)[4], int first, int last) {
        const bool replace = in[0] == z && in[1] == z && in[2] == z && in[3] == t;
        const bool times = in[0] == z && in[1] == t && in[2] == k && in[3] == z;
        if (!replace && !times) return false;
        for (int c = first; c < last; ++c) {
            if (kernel.row[replace ? 3 : 1][c] != c) return false;
            if (times && kernel.value[2][c] != 255) return false;
        }
        return true;
    };
    if (!passes(key.color, 0, 3)) return GXSpanKernel::kTexelNone;
    if (passes(key.alpha, 3, 4)) return GXSpanKernel::kTexelAll;
    const bool constantAlpha = key.alpha[0] == z && key.alpha[1] == z && key.alpha[2] == z && key.alpha[3] == k;
    return constantAlpha ? GXSpanKernel::kTexelColour : GXSpanKernel::kTexelNone;
}

// Whether the texel's TEV (texelTev) can read its texels straight: an RGBA8 level sampled
// bilinear, by coordinates whose q is 1.
bool ReadsTexelsStraight(const GXDrawConfig& cfg, const GXSpanKernel& kernel) {
    if (kernel.texelTev == GXSpanKernel::kTexelNone || kernel.sampler >= static_cast<u32>(kMaxTevStages)) return false;
    const u32 coord = cfg.samplerCoord[kernel.sampler];
    if (coord >= 8 || cfg.texAt[coord] < 0 || !cfg.texQIsW[coord]) return false;
    return GXSampleKernels::IsRGBA8Linear(cfg.samplers[kernel.sampler]);
}

bool CopiesTexels(const GXDrawConfig& cfg, const GXSpanKey& key, const GXSpanKernel& kernel) {
    return kernel.texelTev == GXSpanKernel::kTexelAll && !cfg.zEnable && !cfg.alphaTest &&
           !(cfg.fogCurve && cfg.fogAt >= 0) && (cfg.colorUpdate || cfg.alphaUpdate) && key.blendType == GX_BM_NONE;
}

// Whether a set-up's TEV scales its texel's channels or sets the alpha, and the result is
// written or blended with nothing between (GXSpanKernel::fusedTexels): no alpha test, no
// fog, some channel written, a plain write or a blend with a packed form. Sets the
// kernel's fused scales then.
bool FusesTexels(const GXDrawConfig& cfg, const GXSpanKey& key, GXSpanKernel& kernel) {
    if (key.constant || key.addsTexel || kernel.sampler >= cfg.numSamplers || cfg.alphaTest ||
        (cfg.fogCurve && cfg.fogAt >= 0) || !(cfg.colorUpdate || cfg.alphaUpdate) ||
        (key.blendType != GX_BM_NONE && !kernel.packedBlend))
        return false;
    const TevSrc z = TevSrc::kZero, k = TevSrc::kConst, t = TevSrc::kTex, r = TevSrc::kRas;
    // Channel c of the stage d + (a (256 - c') + b c') / 256: the texel's own channel
    // alone (d), or times a constant or the rasterized colour (b and c).
    const auto scales = [&](const TevSrc (&in)[4], int c) {
        if (in[0] == z && in[1] == z && in[2] == z && in[3] == t && kernel.row[3][c] == c) {
            kernel.fusedScale[c] = 256;
            return true;
        }
        if (in[0] != z || in[1] != t || in[3] != z || kernel.row[1][c] != c) return false;
        if (in[2] == k) {
            const s16 v = kernel.value[2][c];  // 0..255, as the TEV reads it
            kernel.fusedScale[c] = static_cast<s16>(v + (v >> 7));
            return true;
        }
        if (in[2] != r) return false;
        kernel.fusedScale[c] = GXSpanKernel::kScaleByRas;
        kernel.fusedRasRow[c] = kernel.row[2][c];
        return true;
    };
    for (int c = 0; c < 3; ++c)
        if (!scales(key.color, c)) return false;
    if (key.alpha[0] == z && key.alpha[1] == z && key.alpha[2] == z && key.alpha[3] == k) {
        const s16 v = kernel.value[3][3];  // d alone, clamped as the stage's result is
        kernel.fusedAlpha = v < 0 ? 0 : (v > 255 ? 255 : v);
        kernel.fusedScale[3] = 256;
        return true;
    }
    return scales(key.alpha, 3);
}

// Whether a set-up's TEV reads no texel and its result is written or blended with nothing
// between (GXSpanKernel::fusedFlat), as FusesTexels asks.
bool FusesFlat(const GXDrawConfig& cfg, const GXSpanKey& key, const GXSpanKernel& kernel) {
    if (key.addsTexel || cfg.alphaTest || (cfg.fogCurve && cfg.fogAt >= 0) || !(cfg.colorUpdate || cfg.alphaUpdate) ||
        (key.blendType != GX_BM_NONE && !kernel.packedBlend))
        return false;
    for (int in = 0; in < 4; ++in)
        if (!key.constant && (key.color[in] == TevSrc::kTex || key.alpha[in] == TevSrc::kTex)) return false;
    return true;
}

// Whether a set-up with a texel TEV blends the texels over the frame with nothing else
// between (GXSpanKernel::blendsTexels).
bool BlendsTexels(const GXDrawConfig& cfg, const GXSpanKey& key, const GXSpanKernel& kernel) {
    return kernel.texelTev != GXSpanKernel::kTexelNone && kernel.packedBlend && !cfg.zEnable && !cfg.alphaTest &&
           !(cfg.fogCurve && cfg.fogAt >= 0) && (cfg.colorUpdate || cfg.alphaUpdate) && key.blendType != GX_BM_NONE;
}

inline bool FlatW(const Planes& pl) { return pl.v0[0] == 1.0f && pl.dvdx[0] == 0.0f && pl.dvdy[0] == 0.0f; }

#if GX_SPAN_SIMD
// The texel-centre check of a primitive whose s follows x alone and t y alone (the planes'
// cross steps are zeros, as a picture drawn square to the screen has them), worked out
// once per primitive for each column and row its batches reach rather than for each pixel
// (GXSampleKernels::AxisTexels): a pixel lies on its texel's centre exactly where its
// column and its row do, and its texel is the column's in the row's line of the level.
class CentreAxes {
public:
    // Whether a primitive's coordinates follow one axis each.
    static bool Apply(const Planes& pl, s32 base) {
        return FlatW(pl) && pl.dvdy[base] == 0.0f && pl.dvdx[base + 1] == 0.0f;
    }
    // The check for the n pixels (x[i], y[i]) of a batch of such a primitive: 1 where every
    // pixel lies on its texel's centre, with at[i] its texel (at written up to n), 0 where
    // one does not (the check fails as well), -1 where a pixel is
    // beyond the tables (the batch is checked pixel by pixel).
    static int TexelsAt(const SamplerSetup& sampler, const Planes& pl, s32 base, const u16* x, const u16* y, u32 n,
                        u32* at) {
        Tables& tables = Local();
        const u32 loY = y[0], hiY = y[n - 1];  // a batch's pixels come in raster order
        if (hiY >= kSide || loY > hiY) return -1;
        Axis& columns = tables.axis[0];
        const s32* column = columns.Key(sampler.width, sampler.wrapS == GX_REPEAT, pl.v0[base], pl.dvdx[base], pl.x0);
        const s32* row = tables.axis[1].Key(sampler.height, sampler.wrapT == GX_REPEAT, pl.v0[base + 1],
                                            pl.dvdy[base + 1], pl.y0);
        tables.axis[1].Cover(loY, hiY);
        const s32 width = static_cast<s32>(sampler.width);
        s32 off = 0;  // negative once a pixel is off its texel's centre
        u32 i = 0;
        const u32 first = x[0], whole = n & ~3u;
        if (loY == hiY && x[n - 1] - first == n - 1 && first + whole < kSide) {
            // One run of a row (a batch's pixels rise, each once): the row's texel line
            // once, the columns' texels a vector at a time.
            const s32 r = row[loY];
            if (r < 0) return 0;
            columns.Cover(first, first + n - 1);
            const __m128i line = _mm_set1_epi32(r * width);
            __m128i any = _mm_setzero_si128();
            for (; i < whole; i += 4) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + first + i));
                any = _mm_or_si128(any, c);
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_add_epi32(c, line));
            }
            if (_mm_movemask_ps(_mm_castsi128_ps(any))) return 0;
            for (; i < n; ++i) {
                const s32 c = column[first + i];
                off |= c;
                at[i] = static_cast<u32>(r * width + c);
            }
            return off < 0 ? 0 : 1;
        }
        for (; i + 4 <= n; i += 4) {
            const s32 r = row[y[i]];
            const u32 x0 = x[i];
            if (y[i + 3] == y[i] && x[i + 3] - x0 == 3) {
                // Four neighbours in a row (a batch's pixels rise, each once): their
                // columns in one vector.
                if (x0 + 3 >= kSide) return -1;
                columns.Cover(x0, x0 + 3);
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(column + x0));
                if (_mm_movemask_ps(_mm_castsi128_ps(c)) | (r < 0)) return 0;
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_add_epi32(c, _mm_set1_epi32(r * width)));
                continue;
            }
            for (u32 k = i; k < i + 4; ++k) {
                if (x[k] >= kSide) return -1;
                columns.Cover(x[k], x[k]);
                const s32 c = column[x[k]], rk = row[y[k]];
                off |= c | rk;
                at[k] = static_cast<u32>(rk * width + c);
            }
        }
        for (; i < n; ++i) {
            if (x[i] >= kSide) return -1;
            columns.Cover(x[i], x[i]);
            const s32 c = column[x[i]], r = row[y[i]];
            off |= c | r;
            at[i] = static_cast<u32>(r * width + c);
        }
        return off < 0 ? 0 : 1;
    }

private:
    // Columns and rows of the frame, with room for a group of 4 read from the last one.
    static constexpr u32 kSide = 1024;
    struct Axis {
        u32 size = 0;
        bool repeat = false;
        u32 v0 = 0, step = 0, origin = 0;  // the floats' bits
        u32 lo = 0, hi = 0;                // texel[lo .. hi - 1] worked out
        alignas(16) s32 texel[kSide + 4];

        static u32 Bits(f32 v) {
            u32 b;
            std::memcpy(&b, &v, sizeof b);
            return b;
        }
        // The table for a primitive's axis: kept while the axis is the same, else emptied.
        const s32* Key(u32 sz, bool rep, f32 fv0, f32 fstep, f32 forigin) {
            if (sz != size || rep != repeat || Bits(fv0) != v0 || Bits(fstep) != step || Bits(forigin) != origin) {
                size = sz;
                repeat = rep;
                v0 = Bits(fv0);
                step = Bits(fstep);
                origin = Bits(forigin);
                lo = hi = 0;
            }
            return texel;
        }
        // The texels of pixels from .. to (inclusive, below kSide) worked out where not yet.
        void Cover(u32 from, u32 to) {
            if (from >= lo && to < hi) return;
            Extend(from, to);
        }
        // In whole groups of 4 from a multiple of 4.
        void Extend(u32 from, u32 to) {
            const f32 fv0 = Float(v0), fstep = Float(step), forigin = Float(origin);
            from &= ~3u;
            to = (to + 4) & ~3u;  // past the last, a whole group
            if (lo == hi) lo = hi = from;
            if (from < lo) {
                GXSampleKernels::AxisTexels(size, repeat, fv0, fstep, forigin, from, lo - from, texel + from);
                lo = from;
            }
            if (to > hi) {
                GXSampleKernels::AxisTexels(size, repeat, fv0, fstep, forigin, hi, to - hi, texel + hi);
                hi = to;
            }
        }
        static f32 Float(u32 b) {
            f32 v;
            std::memcpy(&v, &b, sizeof v);
            return v;
        }
    };
    struct Tables {
        Axis axis[2];
    };
    // Each drawing thread its own: threads draw bands of one primitive at once.
    static Tables& Local() {
        thread_local Tables tables;
        return tables;
    }
};
#endif

#if GX_SPAN_SIMD
// A batch of a set-up that copies texels (GXSpanKernel::copiesTexels) drawn as the copy:
// the texture coordinates worked out as Positions, InverseW and TexCoords work them out
// (1/w is 1 over the primitive, so w is exactly 1 and s, t are their planes' values), and
// when every pixel sits on a texel's centre, each pixel's texel stored, or blended over
// the frame for a set-up that blends texels (GXSpanKernel::blendsTexels). False, drawing
// nothing, otherwise.
bool CopyTexels(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
    if (!FlatW(pl)) return false;
    const SamplerSetup& sampler = cfg.samplers[cfg.kernel.sampler];
    const s32 base = cfg.texAt[cfg.samplerCoord[cfg.kernel.sampler]];
    const u32 n = batch.n, groups = GXSpanSimd::Groups(n, 4);
    const __m128i zero = _mm_setzero_si128();
    alignas(16) u32 at[kSpan];
    const int byAxes = g_axesEnabled && CentreAxes::Apply(pl, base)
                           ? CentreAxes::TexelsAt(sampler, pl, base, batch.x, batch.y, n, at)
                           : -1;
    if (byAxes == 0) return false;
    if (byAxes > 0) {
        g_byAxes.fetch_add(1, std::memory_order_relaxed);
    } else {
        const __m128 x0 = _mm_set1_ps(pl.x0), y0 = _mm_set1_ps(pl.y0);
        const f32 sv = pl.v0[base], sx = pl.dvdx[base], sy = pl.dvdy[base];
        const f32 tv = pl.v0[base + 1], tx = pl.dvdx[base + 1], ty = pl.dvdy[base + 1];
        alignas(16) f32 s[kSpan], t[kSpan];
        for (u32 i = 0; i < groups; i += 4) {
            const __m128i x = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.x + i)), zero);
            const __m128i y = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.y + i)), zero);
            const __m128 fx = _mm_sub_ps(_mm_cvtepi32_ps(x), x0), fy = _mm_sub_ps(_mm_cvtepi32_ps(y), y0);
            _mm_store_ps(s + i, GXSpanSimd::Plane(sv, sx, sy, fx, fy));
            _mm_store_ps(t + i, GXSpanSimd::Plane(tv, tx, ty, fx, fy));
        }
        if (!GXSampleKernels::OnTexelCentres(sampler, s, t, n, at)) return false;
    }
    u32* efb = GXFrameBuffer::RawColor();
    const u8* texels = sampler.data;
    if (cfg.kernel.blendsTexels) {
        // The TEV's colours as the blend reads them: the texel, its alpha the TEV's
        // constant where it is one, a destination alpha in its place where one is set.
        const GXSpanKernel& k = cfg.kernel;
        const s16 v = k.value[3][3];
        const u32 constant = static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v));
        const bool setAlpha = cfg.dstAlphaEnable || k.texelTev == GXSpanKernel::kTexelColour;
        const u32 mask = setAlpha ? 0x00FFFFFFu : 0xFFFFFFFFu;
        const u32 alpha = cfg.dstAlphaEnable ? static_cast<u32>(cfg.dstAlpha) << 24 : (setAlpha ? constant << 24 : 0u);
        alignas(16) u32 colours[kSpan], to[kSpan];
        for (u32 i = n; i < groups; ++i) at[i] = at[0];  // lanes past n: the first texel
        const __m128i maskV = _mm_set1_epi32(static_cast<int>(mask)), alphaV = _mm_set1_epi32(static_cast<int>(alpha));
        for (u32 i = 0; i < groups; i += 4) {
            const u32* a = at + i;
            __m128i c;
            if (a[3] - a[0] == 3 && a[2] - a[0] == 2 && a[1] - a[0] == 1) {
                // Four texels in a row of the level, as a picture drawn texel for pixel has them.
                c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4 * static_cast<size_t>(a[0])));
            } else {
                u32 v[4];
                for (int l = 0; l < 4; ++l) std::memcpy(&v[l], texels + 4 * static_cast<size_t>(a[l]), 4);
                c = _mm_setr_epi32(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                                   static_cast<int>(v[3]));
            }
            _mm_store_si128(reinterpret_cast<__m128i*>(colours + i), _mm_or_si128(_mm_and_si128(c, maskV), alphaV));
            const __m128i x = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.x + i)), zero);
            const __m128i y = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(batch.y + i)), zero);
            static_assert(GXFrameBuffer::kWidth == 640, "rows of 512 + 128 pixels");
            _mm_store_si128(reinterpret_cast<__m128i*>(to + i),
                            _mm_add_epi32(_mm_add_epi32(_mm_slli_epi32(y, 9), _mm_slli_epi32(y, 7)), x));
        }
        const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
        k.packedBlend(cfg, colours, to, n, keep);
        return true;
    }
    // Shade's steps after the TEV: a destination alpha replaces the texel's, and the write
    // masks keep the stored bits they leave alone.
    const u32 alphaMask = cfg.dstAlphaEnable ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const u32 alpha = cfg.dstAlphaEnable ? static_cast<u32>(cfg.dstAlpha) << 24 : 0u;
    const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
    const __m128i keepV = _mm_set1_epi32(static_cast<int>(keep)), alphaMaskV = _mm_set1_epi32(static_cast<int>(alphaMask));
    const __m128i alphaV = _mm_set1_epi32(static_cast<int>(alpha));
    u32 i = 0;
    for (; i + 4 <= n; i += 4) {
        const u32* a = at + i;
        const u32 to = batch.y[i] * GXFrameBuffer::kWidth + batch.x[i];
        // Four neighbouring pixels of a row (a batch's pixels rise, each once) from four
        // neighbouring texels, as a picture drawn texel for pixel has them: one vector.
        if (batch.y[i + 3] == batch.y[i] && batch.x[i + 3] - batch.x[i] == 3 && a[3] - a[0] == 3 && a[2] - a[0] == 2 &&
            a[1] - a[0] == 1) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(texels + 4 * static_cast<size_t>(a[0])));
            __m128i* dst = reinterpret_cast<__m128i*>(efb + to);
            const __m128i src = _mm_or_si128(_mm_and_si128(v, alphaMaskV), alphaV);
            _mm_storeu_si128(dst, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(dst), keepV), _mm_andnot_si128(keepV, src)));
            continue;
        }
        for (u32 k = i; k < i + 4; ++k) {
            u32 v;
            std::memcpy(&v, texels + 4 * static_cast<size_t>(at[k]), 4);
            u32& stored = efb[batch.y[k] * GXFrameBuffer::kWidth + batch.x[k]];
            stored = (stored & keep) | (((v & alphaMask) | alpha) & ~keep);
        }
    }
    for (; i < n; ++i) {
        u32 v;
        std::memcpy(&v, texels + 4 * static_cast<size_t>(at[i]), 4);
        u32& stored = efb[batch.y[i] * GXFrameBuffer::kWidth + batch.x[i]];
        stored = (stored & keep) | (((v & alphaMask) | alpha) & ~keep);
    }
    return true;
}

// The TEV of a set-up with a texel TEV (GXSpanKernel::texelTev) for the live pixels of a
// flat primitive whose pixels sit on texel centres: each pixel's texel into the rows, its
// alpha the TEV's constant where it is one, as the sampler and the TEV kernel give them.
// False, setting nothing, where the primitive is not flat or a pixel is off its centre.
bool TexelsStraight(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    if (!FlatW(pl)) return false;
    const GXSpanKernel& k = cfg.kernel;
    const SamplerSetup& sampler = cfg.samplers[k.sampler];
    const s32 base = cfg.texAt[cfg.samplerCoord[k.sampler]];
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 4);
    if (n == 0) return false;
    if (g_axesEnabled && CentreAxes::Apply(pl, base)) {
        // The pixels' columns and rows from their places in the frame.
        u16 x[kSpan + kSpanSlack], y[kSpan + kSpanSlack];
        for (u32 i = 0; i < n; ++i) {
            y[i] = static_cast<u16>(px.at[i] / GXFrameBuffer::kWidth);
            x[i] = static_cast<u16>(px.at[i] - y[i] * GXFrameBuffer::kWidth);
        }
        alignas(16) u32 at[kSpan + 8];
        const int byAxes = CentreAxes::TexelsAt(sampler, pl, base, x, y, n, at);
        if (byAxes == 0) return false;
        if (byAxes > 0) {
            g_byAxes.fetch_add(1, std::memory_order_relaxed);
            GXSampleKernels::SampleTexels(sampler, at, n, out);
            if (k.texelTev == GXSpanKernel::kTexelColour) {
                const s16 v = k.value[3][3], alpha = v < 0 ? 0 : (v > 255 ? 255 : v);
                for (u32 i = 0; i < n; ++i) out[3][i] = alpha;
            }
            return true;
        }
    }
    const f32 sv = pl.v0[base], sx = pl.dvdx[base], sy = pl.dvdy[base];
    const f32 tv = pl.v0[base + 1], tx = pl.dvdx[base + 1], ty = pl.dvdy[base + 1];
    alignas(16) f32 s[kSpan], t[kSpan];
    for (u32 i = 0; i < groups; i += 4) {
        const __m128 fx = _mm_loadu_ps(px.fx + i), fy = _mm_loadu_ps(px.fy + i);
        _mm_store_ps(s + i, GXSpanSimd::Plane(sv, sx, sy, fx, fy));
        _mm_store_ps(t + i, GXSpanSimd::Plane(tv, tx, ty, fx, fy));
    }
    if (!GXSampleKernels::SampleOnTexelCentres(sampler, s, t, n, out)) return false;
    if (k.texelTev == GXSpanKernel::kTexelColour) {
        // The TEV's d alone, clamped to 0..255 as its kernel clamps it.
        const s16 v = k.value[3][3], alpha = v < 0 ? 0 : (v > 255 ? 255 : v);
        for (u32 i = 0; i < n; ++i) out[3][i] = alpha;
    }
    return true;
}
// The TEV's packed colours of a batch's pixels (all live) written or blended as the fused
// passes do it (GXSpanKernel::fusedTexels and fusedFlat): colours read in whole groups of 4.
void WriteColours(const GXDrawConfig& cfg, const SpanPixels& px, const u32* colours, u32 keep) {
    const GXSpanKernel& k = cfg.kernel;
    const u32 n = px.n;
    if (k.packedBlend) {
        k.packedBlend(cfg, colours, px.at, n, keep);
        return;
    }
    // A plain write: four neighbours of a row (the indices rise, each once) in one vector.
    u32* efb = GXFrameBuffer::RawColor();
    const __m128i keepV = _mm_set1_epi32(static_cast<int>(keep));
    u32 i = 0;
    for (; i + 4 <= n; i += 4) {
        if (px.at[i + 3] - px.at[i] == 3) {
            __m128i* dst = reinterpret_cast<__m128i*>(efb + px.at[i]);
            const __m128i src = _mm_load_si128(reinterpret_cast<const __m128i*>(colours + i));
            if (keep) {
                const __m128i kept = _mm_and_si128(_mm_loadu_si128(dst), keepV);
                _mm_storeu_si128(dst, _mm_or_si128(kept, _mm_andnot_si128(keepV, src)));
            } else {
                _mm_storeu_si128(dst, src);
            }
            continue;
        }
        for (u32 j = i; j < i + 4; ++j) efb[px.at[j]] = (efb[px.at[j]] & keep) | (colours[j] & ~keep);
    }
    for (; i < n; ++i) efb[px.at[i]] = (efb[px.at[i]] & keep) | (colours[i] & ~keep);
}

// A batch of a set-up that fuses texels (GXSpanKernel::fusedTexels), its pixels all live
// (after the depth test and Compact), from the sampler to the frame: the TEV's colours
// from the texels as the stage's kernel works them out, then Shade's steps after the TEV
// (a destination alpha in place of the source's, the write masks) and the write or the
// packed form of the blend kernel. False, drawing nothing, where a scale by the rasterized
// colour meets a colour that varies over the primitive.
bool FusedTexels(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px) {
    const GXSpanKernel& k = cfg.kernel;
    const u32 n = px.n;
    // The scales of R, G, B, A, twice over (two pixels' channels in 16-bit lanes).
    alignas(16) s16 scale[8];
    bool scaled = false;
    const bool flatW = FlatW(pl);
    for (int c = 0; c < 4; ++c) {
        s16 v = k.fusedScale[c];
        if (v == GXSpanKernel::kScaleByRas) {
            // The rasterized colour's channel where it is one over the primitive, as the
            // colour stage works it out there.
            const s32 at = k.rasAt + k.fusedRasRow[c];
            if (!flatW || pl.dvdx[at] != 0.0f || pl.dvdy[at] != 0.0f) return false;
            const __m128 half = _mm_set1_ps(0.5f);
            const __m128i ras = GXSpanSimd::ClampTruncate(_mm_add_ps(_mm_set1_ps(pl.v0[at]), half), 255.0f);
            const s16 value = static_cast<s16>(_mm_cvtsi128_si32(ras));
            v = static_cast<s16>(value + (value >> 7));
        }
        scale[c] = scale[c + 4] = v;
        scaled = scaled || v != 256;
    }
    alignas(16) u32 colours[kSpan];
    GXSpanSimdStages::TexturePacked(cfg, k.sampler, pl, px, colours);
    const u32 groups = GXSpanSimd::Groups(n, 4);
    const bool setAlpha = cfg.dstAlphaEnable || k.fusedAlpha >= 0;
    const u32 alpha = cfg.dstAlphaEnable ? static_cast<u32>(cfg.dstAlpha) << 24 : static_cast<u32>(k.fusedAlpha) << 24;
    const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
    if (scaled || setAlpha) {
        // (texel x scale) / 256 per channel (at most 255 x 256: 16 unsigned bits), then the
        // alpha set.
        const __m128i zero = _mm_setzero_si128(), factors = _mm_load_si128(reinterpret_cast<const __m128i*>(scale));
        const __m128i kept = _mm_set1_epi32(setAlpha ? 0x00FFFFFF : -1);
        const __m128i a = _mm_set1_epi32(static_cast<int>(setAlpha ? alpha : 0u));
        for (u32 i = 0; i < groups; i += 4) {
            __m128i* c = reinterpret_cast<__m128i*>(colours + i);
            __m128i v = _mm_load_si128(c);
            if (scaled) {
                const __m128i lo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), factors), 8);
                const __m128i hi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), factors), 8);
                v = _mm_packus_epi16(lo, hi);
            }
            _mm_store_si128(c, _mm_or_si128(_mm_and_si128(v, kept), a));
        }
    }
    WriteColours(cfg, px, colours, keep);
    return true;
}

// A batch of a set-up that fuses a TEV without texels (GXSpanKernel::fusedFlat), its pixels
// all live: where the rasterized colour the TEV reads is one over the primitive (so that
// the colour stage gives each pixel the same), the TEV kernel's result for the first pixel
// stands for every pixel; then Shade's steps after the TEV as in FusedTexels. False,
// drawing nothing, where that colour varies.
bool FusedFlat(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px) {
    const GXSpanKernel& k = cfg.kernel;
    if (k.rasAt >= 0) {
        if (!FlatW(pl)) return false;
        for (int c = 0; c < 4; ++c)
            if (pl.dvdx[k.rasAt + c] != 0.0f || pl.dvdy[k.rasAt + c] != 0.0f) return false;
    }
    SpanPixels first;
    first.n = 1;
    first.fx[0] = px.fx[0];
    first.fy[0] = px.fy[0];
    first.w[0] = 1.0f;  // as InverseW gives it over a flat primitive; the colour stage's flat form reads none
    first.at[0] = px.at[0];
    first.live[0] = 1;
    ChannelRows out;
    k.tev(cfg, pl, first, out);
    // Packed as the blend kernels pack the rows (saturated to 0..255).
    u32 colour = 0;
    for (int c = 0; c < 4; ++c) {
        const s32 v = out[c][0];
        colour |= static_cast<u32>(v < 0 ? 0 : (v > 255 ? 255 : v)) << (8 * c);
    }
    if (cfg.dstAlphaEnable) colour = (colour & 0x00FFFFFFu) | static_cast<u32>(cfg.dstAlpha) << 24;
    alignas(16) u32 colours[kSpan];
    const __m128i v = _mm_set1_epi32(static_cast<int>(colour));
    for (u32 i = 0; i < GXSpanSimd::Groups(px.n, 4); i += 4) _mm_store_si128(reinterpret_cast<__m128i*>(colours + i), v);
    const u32 keep = (cfg.colorUpdate ? 0u : 0x00FFFFFFu) | (cfg.alphaUpdate ? 0u : 0xFF000000u);
    WriteColours(cfg, px, colours, keep);
    return true;
}
#endif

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
        if (KeyOf(cfg, key, kernel) && (g_addedEnabled || !key.addsTexel)) {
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
        if (kernel.tev && g_straightEnabled) kernel.texelTev = TexelTevOf(key, kernel);
        if (!ReadsTexelsStraight(cfg, kernel)) kernel.texelTev = GXSpanKernel::kTexelNone;
        kernel.copiesTexels = CopiesTexels(cfg, key, kernel);
        if (kernel.tev && !kernel.copiesTexels) kernel.packedBlend = GXPixelKernels::PackedBlend(key);
        kernel.blendsTexels = BlendsTexels(cfg, key, kernel);
        if (kernel.tev && g_fusedEnabled) {
            kernel.fusedTexels = FusesTexels(cfg, key, kernel);
            kernel.fusedFlat = FusesFlat(cfg, key, kernel);
        }
    }
    cfg.key = key;
    cfg.kernel = kernel;
}

void GXSpanKernels::Shade(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch) {
#if GX_SPAN_SIMD
    if (batch.n == 0 || batch.n > kSpan) return;
    const GXSpanKernel& k = cfg.kernel;
    if ((k.copiesTexels || k.blendsTexels) && CopyTexels(cfg, pl, batch)) {
        g_straight.fetch_add(1, std::memory_order_relaxed);
        return;
    }

    SpanPixels px;
    GXSpanSimdStages::Positions(cfg, pl, batch, px);
    // The depth test first where it gives the same pixels there (GXSpanShader::Shade),
    // else its compare alone; the pixels it rules out are not shaded.
    const bool depthFirst = cfg.zEnable && GXSpanStages::DepthFirst(cfg);
    u32 alive = px.n;
    if (cfg.zEnable) alive = depthFirst ? k.depth(px) : k.depthProbe(px);
    // Pixels the write would leave as they are are not shaded.
    alive = GXSpanStages::LeaveAlone(cfg, px, alive);
    if (!alive) return;
    if (alive < px.n) GXSpanStages::Compact(px);
    const u32 n = px.n;
    if (k.needW) GXSpanSimdStages::InverseW(pl, px);
    ChannelRows out;
    if (k.texelTev != GXSpanKernel::kTexelNone && TexelsStraight(cfg, pl, px, out)) {
        g_straight.fetch_add(1, std::memory_order_relaxed);
    } else if ((k.fusedTexels && FusedTexels(cfg, pl, px)) || (k.fusedFlat && FusedFlat(cfg, pl, px))) {
        g_fused.fetch_add(1, std::memory_order_relaxed);
        return;
    } else {
        k.tev(cfg, pl, px, out);
    }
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
void GXSpanKernels::SetAddedTexels(bool enabled) { g_addedEnabled = enabled; }

void GXSpanKernels::SetFusedTexels(bool enabled) { g_fusedEnabled = enabled; }
u64 GXSpanKernels::TexelBatchesFused() { return g_fused.load(std::memory_order_relaxed); }
bool GXSpanKernels::Enabled() { return g_enabled; }
void GXSpanKernels::SetTexelsStraight(bool enabled) { g_straightEnabled = enabled; }
u64 GXSpanKernels::TexelBatchesReadStraight() { return g_straight.load(std::memory_order_relaxed); }
void GXSpanKernels::SetCentresByAxes(bool enabled) { g_axesEnabled = enabled; }
u64 GXSpanKernels::TexelBatchesCheckedByAxes() { return g_byAxes.load(std::memory_order_relaxed); }

}  // namespace GXImpl
