#include "Platform/GX/GXSpanSimdStages.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXKernelsAvx2.h"
#include "Platform/GX/GXSampleKernels.h"
#include "Platform/GX/GXSimdPath.h"

namespace GXImpl {

#if GX_SPAN_SIMD

void GXSpanSimdStages::Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, SpanPixels& px) {
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return GXKernelsAvx2::Positions(cfg, pl, batch, px);
#endif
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

void GXSpanSimdStages::InverseW(const Planes& pl, SpanPixels& px) {
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return GXKernelsAvx2::InverseW(pl, px);
#endif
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

void GXSpanSimdStages::Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out) {
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return GXKernelsAvx2::Colour(pl, base, px, out);
#endif
    const u32 groups = GXSpanSimd::Groups(px.n, 8);
    const __m128 half = _mm_set1_ps(0.5f);
    // 1/w the same everywhere (InverseW then gives exactly 1): a channel the same at every
    // vertex, as the flat colours of the menus' layers are, has one value. The terms of
    // the positions are zeros then, of either sign, which change neither v0 nor, after the
    // half is added, a zero v0.
    const bool flatW = pl.v0[0] == 1.0f && pl.dvdx[0] == 0.0f && pl.dvdy[0] == 0.0f;
    for (int c = 0; c < 4; ++c) {
        const f32 v0 = pl.v0[base + c], dx = pl.dvdx[base + c], dy = pl.dvdy[base + c];
        if (flatW && dx == 0.0f && dy == 0.0f) {
            const __m128i v = GXSpanSimd::ClampTruncate(_mm_add_ps(_mm_set1_ps(v0), half), 255.0f);
            const __m128i row = _mm_packs_epi32(v, v);
            for (u32 i = 0; i < groups; i += 8) _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + i), row);
            continue;
        }
        for (u32 i = 0; i < groups; i += 8) {
            __m128i v[2];
            for (int h = 0; h < 2; ++h) {
                const u32 at = i + 4 * h;
                const __m128 p = GXSpanSimd::Plane(v0, dx, dy, _mm_loadu_ps(px.fx + at), _mm_loadu_ps(px.fy + at));
                v[h] = GXSpanSimd::ClampTruncate(_mm_add_ps(_mm_mul_ps(p, _mm_loadu_ps(px.w + at)), half), 255.0f);
            }
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + i), _mm_packs_epi32(v[0], v[1]));
        }
    }
}

void GXSpanSimdStages::TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s,
                                 f32* t) {
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return GXKernelsAvx2::TexCoords(cfg, k, pl, px, s, t);
#endif
    const u32 groups = GXSpanSimd::Groups(px.n, 4);
    const u32 coord = cfg.samplerCoord[k];
    const s32 base = coord < 8 ? cfg.texAt[coord] : -1;
    if (base < 0) {
        for (u32 i = 0; i < groups; i += 4) {
            _mm_storeu_ps(s + i, _mm_setzero_ps());
            _mm_storeu_ps(t + i, _mm_setzero_ps());
        }
        return;
    }
    // The planes' values in locals: the stores to s and t (floats too) could otherwise
    // change them for all the compiler knows, and it would read them again every group.
    const f32 v0[3] = {pl.v0[base], pl.v0[base + 1], pl.v0[base + 2]};
    const f32 dx[3] = {pl.dvdx[base], pl.dvdx[base + 1], pl.dvdx[base + 2]};
    const f32 dy[3] = {pl.dvdy[base], pl.dvdy[base + 1], pl.dvdy[base + 2]};
    const __m128 one = _mm_set1_ps(1.0f);
    const bool qIsW = cfg.texQIsW[coord];
    for (u32 i = 0; i < groups; i += 4) {
        const __m128 fx = _mm_loadu_ps(px.fx + i), fy = _mm_loadu_ps(px.fy + i);
        // q is 1: s/q is s x w; otherwise s x 1/q.
        const __m128 rq = qIsW ? _mm_loadu_ps(px.w + i) : _mm_div_ps(one, GXSpanSimd::Plane(v0[2], dx[2], dy[2], fx, fy));
        _mm_storeu_ps(s + i, _mm_mul_ps(GXSpanSimd::Plane(v0[0], dx[0], dy[0], fx, fy), rq));
        _mm_storeu_ps(t + i, _mm_mul_ps(GXSpanSimd::Plane(v0[1], dx[1], dy[1], fx, fy), rq));
    }
}

namespace {

inline u32 Bits(f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline bool SamePick(const LevelPick& a, const LevelPick& b) {
    return a.level == b.level && a.frac == b.frac && a.linear == b.linear;
}

// GXSpanSimdStages::LodOf.
inline f32 LodAt(const SamplerSetup& sampler, f32 rho2, GXSpanSimdStages::LodCache& cache) {
    const u32 exponent = Bits(rho2) >> 23;  // the sign is 0 for a positive rho2
    // A normal, finite, positive rho2 in [2^e, 2^(e + 1)) has its level of detail within
    // [e / 2, (e + 1) / 2], widened by far more than the logarithm's rounding (a level of
    // detail below 64 is out by 2^-18 at most). The sampler's pick only ever moves on as
    // the level of detail grows (magnified, then each level and weight in turn, then the
    // last level): where both ends pick alike, so does every level of detail between them.
    if (exponent - 1u < 254u) {
        if (exponent != cache.exponent) {
            const f32 e = static_cast<f32>(static_cast<s32>(exponent) - 127);
            const f32 widen = 1.0f / 65536.0f;
            const f32 lo = 0.5f * e - widen, hi = 0.5f * (e + 1.0f) + widen;
            const LevelPick a = sampler.Pick(lo), b = sampler.Pick(hi);
            cache.exponent = exponent;
            cache.settled = SamePick(a, b);
            cache.pick = a;
            cache.lod = lo;
        }
        if (cache.settled) return cache.lod;
    }
    return rho2 > 0.0f ? 0.5f * std::log2(rho2) : -128.0f;
}

}  // namespace

namespace {

GX_SIMD_INLINE __m128i Least(__m128i a, __m128i b) {
    const __m128i below = _mm_cmplt_epi32(b, a);
    return _mm_or_si128(_mm_and_si128(below, b), _mm_andnot_si128(below, a));
}

GX_SIMD_INLINE __m128i Greatest(__m128i a, __m128i b) {
    const __m128i above = _mm_cmpgt_epi32(b, a);
    return _mm_or_si128(_mm_and_si128(above, b), _mm_andnot_si128(above, a));
}

bool SettledRange(const SamplerSetup& sampler, __m128i least, __m128i greatest, const f32* rho2, u32 n, f32* lod);

}  // namespace

bool GXSpanSimdStages::Lods(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* lod) {
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 4);
    const u32 coord = cfg.samplerCoord[k];
    const s32 base = coord < 8 ? cfg.texAt[coord] : -1;
    if (base < 0) {
        for (u32 i = 0; i < groups; i += 4) _mm_storeu_ps(lod + i, _mm_setzero_ps());
        return n != 0;
    }
    const SamplerSetup& sampler = cfg.samplers[k];
    // LodAt's steps in its order, 4 pixels at a time; the logarithm pixel by pixel.
    const __m128 S0 = _mm_set1_ps(pl.v0[base]), T0 = _mm_set1_ps(pl.v0[base + 1]), Q0 = _mm_set1_ps(pl.v0[base + 2]);
    const __m128 Sx = _mm_set1_ps(pl.dvdx[base]), Tx = _mm_set1_ps(pl.dvdx[base + 1]);
    const __m128 Qx = _mm_set1_ps(pl.dvdx[base + 2]);
    const __m128 Sy = _mm_set1_ps(pl.dvdy[base]), Ty = _mm_set1_ps(pl.dvdy[base + 1]);
    const __m128 Qy = _mm_set1_ps(pl.dvdy[base + 2]);
    const __m128 W = _mm_set1_ps(static_cast<f32>(sampler.width)), H = _mm_set1_ps(static_cast<f32>(sampler.height));
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    alignas(16) f32 rho2[kSpan];
    __m128i least = _mm_set1_epi32(511), greatest = _mm_setzero_si128();
    u32 sse2Groups = groups;  // the groups this form works out (none where the AVX2 form did)
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) {
        s32 lo, hi;
        GXKernelsAvx2::LodRho2(pl, base, sampler.width, sampler.height, px, rho2, lo, hi);
        least = _mm_set1_epi32(lo);
        greatest = _mm_set1_epi32(hi);
        sse2Groups = 0;
    }
#endif
    for (u32 i = 0; i < sse2Groups; i += 4) {
        const __m128 fx = _mm_loadu_ps(px.fx + i), fy = _mm_loadu_ps(px.fy + i);
        const __m128 q = _mm_add_ps(_mm_add_ps(Q0, _mm_mul_ps(Qx, fx)), _mm_mul_ps(Qy, fy));
        const __m128 S = _mm_add_ps(_mm_add_ps(S0, _mm_mul_ps(Sx, fx)), _mm_mul_ps(Sy, fy));
        const __m128 T = _mm_add_ps(_mm_add_ps(T0, _mm_mul_ps(Tx, fx)), _mm_mul_ps(Ty, fy));
        // 1 / q^2, 0 where q is 0 (a NaN q is not 0).
        const __m128 rq2 = _mm_and_ps(_mm_cmpneq_ps(q, zero), _mm_div_ps(one, _mm_mul_ps(q, q)));
        const __m128 dudx = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(Sx, q), _mm_mul_ps(S, Qx)), rq2), W);
        const __m128 dvdx = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(Tx, q), _mm_mul_ps(T, Qx)), rq2), H);
        const __m128 dudy = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(Sy, q), _mm_mul_ps(S, Qy)), rq2), W);
        const __m128 dvdy = _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(_mm_mul_ps(Ty, q), _mm_mul_ps(T, Qy)), rq2), H);
        const __m128 rx = _mm_add_ps(_mm_mul_ps(dudx, dudx), _mm_mul_ps(dvdx, dvdx));
        const __m128 ry = _mm_add_ps(_mm_mul_ps(dudy, dudy), _mm_mul_ps(dvdy, dvdy));
        const __m128 r = _mm_max_ps(rx, ry);  // rx > ry ? rx : ry, NaNs alike
        _mm_store_ps(rho2 + i, r);
        // SettledAlike's least and greatest sign and exponent bits, over the pixels.
        __m128i e = _mm_srli_epi32(_mm_castps_si128(r), 23);
        if (i + 4 > n) {
            // The last group: lanes past n stand for its first (those before n are its own).
            const __m128i past = _mm_cmpgt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(static_cast<int>(n - i - 1)));
            e = _mm_or_si128(_mm_and_si128(past, _mm_shuffle_epi32(e, 0)), _mm_andnot_si128(past, e));
        }
        least = Least(least, e);
        greatest = Greatest(greatest, e);
    }
    if (n && SettledRange(sampler, least, greatest, rho2, n, lod)) return true;
    LodCache cache;
    bool uniform = n != 0, picked = false;
    LevelPick first{0, 0, false};
    for (u32 i = 0; i < n; ++i) {
        const u32 exponent = Bits(rho2[i]) >> 23;
        if (exponent == cache.exponent && cache.settled) {
            lod[i] = cache.lod;  // the pick already looked at
            continue;
        }
        lod[i] = LodAt(sampler, rho2[i], cache);
        if (!uniform) continue;
        if (!cache.settled || cache.exponent != exponent) {
            uniform = false;  // worked out by the logarithm: not looked at further
        } else if (!picked) {
            first = cache.pick;
            picked = true;
        } else {
            uniform = SamePick(cache.pick, first);
        }
    }
    return uniform;
}

bool GXSpanSimdStages::SettledAlike(const SamplerSetup& sampler, f32* rho2, u32 n, f32* lod) {
    const u32 groups = GXSpanSimd::Groups(n, 4);
    for (u32 i = n; i < groups; ++i) rho2[i] = rho2[0];  // lanes past n stand for pixel 0
    // The sign and exponent bits, 0..511 (a negative rho2 at 256 and over): a normal,
    // finite, positive rho2 has 1..254.
    __m128i least = _mm_set1_epi32(511), greatest = _mm_setzero_si128();
    for (u32 i = 0; i < groups; i += 4) {
        const __m128i e = _mm_srli_epi32(_mm_castps_si128(_mm_load_ps(rho2 + i)), 23);
        least = Least(least, e);
        greatest = Greatest(greatest, e);
    }
    return SettledRange(sampler, least, greatest, rho2, n, lod);
}

namespace {

// SettledAlike from the least and greatest sign and exponent bits of the pixels' rho2 (in
// 4 lanes each), rho2 read in whole groups of 4 (lanes past n anything).
bool SettledRange(const SamplerSetup& sampler, __m128i least, __m128i greatest, const f32* rho2, u32 n, f32* lod) {
    const u32 groups = GXSpanSimd::Groups(n, 4);
    alignas(16) s32 lo4[4], hi4[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo4), least);
    _mm_store_si128(reinterpret_cast<__m128i*>(hi4), greatest);
    s32 lo = lo4[0], hi = hi4[0];
    for (int l = 1; l < 4; ++l) {
        lo = lo4[l] < lo ? lo4[l] : lo;
        hi = hi4[l] > hi ? hi4[l] : hi;
    }
    if (lo < 1 || hi > 254) return false;
    // LodAt's ends of the two powers' ranges, worked out as it works them out.
    const f32 widen = 1.0f / 65536.0f;
    const f32 eLo = static_cast<f32>(lo - 127), eHi = static_cast<f32>(hi - 127);
    if (!SamePick(sampler.Pick(0.5f * eLo - widen), sampler.Pick(0.5f * (eHi + 1.0f) + widen))) return false;
    const __m128 half = _mm_set1_ps(0.5f), widenV = _mm_set1_ps(widen);
    const __m128i bias = _mm_set1_epi32(127);
    for (u32 i = 0; i < groups; i += 4) {
        const __m128i e = _mm_sub_epi32(_mm_srli_epi32(_mm_castps_si128(_mm_load_ps(rho2 + i)), 23), bias);
        _mm_storeu_ps(lod + i, _mm_sub_ps(_mm_mul_ps(half, _mm_cvtepi32_ps(e)), widenV));
    }
    return true;
}

}  // namespace

f32 GXSpanSimdStages::LodOf(const SamplerSetup& sampler, f32 rho2, LodCache& cache) { return LodAt(sampler, rho2, cache); }

namespace {

// Where Texture's texels go: channel rows, or packed colours (bytes R, G, B, A, in whole
// groups of 4) for a TEV that passes the texel on as it is, sampled by a kernel's packed
// form where it has one, else into rows packed afterwards.
struct IntoRows {
    ChannelRows& rows;
    template <typename Sample>
    void Take(Sample&& sample, PackedSampleFn, const SamplerSetup&, const f32*, const f32*, u32) {
        sample(rows);
    }
};

struct IntoPacked {
    u32* colours;
    template <typename Sample>
    void Take(Sample&& sample, PackedSampleFn packed, const SamplerSetup& sampler, const f32* s, const f32* t, u32 n) {
        if (packed) {
            packed(sampler, s, t, n, colours);
            return;
        }
        ChannelRows rows;
        sample(rows);
        for (u32 i = 0; i < GXSpanSimd::Groups(n, 8); i += 8) {
            __m128i lo, hi;
            GXSpanSimd::PackRows(rows, i, lo, hi);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + i), lo);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(colours + i + 4), hi);
        }
    }
};

template <typename Into>
void TextureInto(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, Into into) {
    const SamplerSetup& sampler = cfg.samplers[k];
    const u32 n = px.n;
    f32 s[kSpan], t[kSpan];
    GXSpanSimdStages::TexCoords(cfg, k, pl, px, s, t);
    // A kernel's texels without a level of detail.
    const auto byKernel = [&](SampleFn fn) {
        into.Take([&](ChannelRows& rows) { fn(sampler, s, t, nullptr, n, rows); }, GXSampleKernels::Packed(fn), sampler,
                  s, t, n);
    };
    if (sampler.kernel) {
        byKernel(sampler.kernel);
        return;
    }
    if (!sampler.needLod) {
        into.Take([&](ChannelRows& rows) { sampler.Sample(s, t, nullptr, n, rows); }, nullptr, sampler, s, t, n);
        return;
    }
    // Flat drawing (a menu's picture, minified or not): one level of detail for the whole
    // batch, its levels sampled by their kernels rather than each pixel choosing.
    if (n && GXSpanStages::LodIsUniform(cfg, k, pl)) {
        const f32 lod = GXSpanStages::Lod(cfg, k, pl, px, 0);
        into.Take([&](ChannelRows& rows) { sampler.SampleUniform(s, t, lod, n, rows); }, nullptr, sampler, s, t, n);
        return;
    }
    f32 lod[kSpan];
    if (GXSpanSimdStages::Lods(cfg, k, pl, px, lod)) {
        // Every pixel picks what the first does. Level 0 alone (a surface close by,
        // magnified) is sampled by its kernel at once, as SampleUniform samples it; other
        // levels are set up anew for each use, which costs more than a batch saves.
        const LevelPick pick = sampler.Pick(lod[0]);
        const SampleFn level0 = sampler.level0[pick.linear ? 1 : 0];
        if (pick.level == 0 && pick.frac == 0 && level0) {
            byKernel(level0);
            return;
        }
    }
    const SampleFn fn = sampler.lodKernel ? sampler.lodKernel : sampler.fn;
    into.Take([&](ChannelRows& rows) { fn(sampler, s, t, lod, n, rows); }, nullptr, sampler, s, t, n);
}

}  // namespace

void GXSpanSimdStages::Texture(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    TextureInto(cfg, k, pl, px, IntoRows{out});
}

void GXSpanSimdStages::TexturePacked(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px,
                                     u32* colours) {
    TextureInto(cfg, k, pl, px, IntoPacked{colours});
}

namespace {

// The fog's share from FogAmount's value, as the fog stages round and clamp it.
inline s32 ShareOf(f32 amount) {
    const s32 k = static_cast<s32>(amount * 256.0f + 0.5f);
    return k < 0 ? 0 : (k > 256 ? 256 : k);
}

// The shares of the curves with a power of two (4 to 7) over t in 0..1, cut into kSlices
// slices of equal width: a slice's entry is the share of every t within it (either end
// included), or -1 where the share changes within it. Built without trusting the library's
// power of two to be monotonic: each curve's exponent, worked out in floats as FogAmount
// works it out, only moves one way as t grows (every rounding keeps the order), so over a
// slice it lies between its values at the slice's ends; the power of two of those, in
// double precision and widened by a few float steps, holds whatever the float function
// returns in between (it is out by less than a step); the share only moves one way with
// the power. Where the shares at both bounds agree, every t of the slice has that share.
struct FogShares {
    static constexpr u32 kSlices = 8192;
    s16 share[4][kSlices + 1];

    static f32 Exponent(u32 curve, f32 t) {
        switch (curve) {
        case 4: return -8.0f * t;
        case 5: return -8.0f * t * t;
        case 6: return -8.0f * (1.0f - t);
        default: return -8.0f * (1.0f - t) * (1.0f - t);
        }
    }
    static f32 Amount(u32 curve, f32 power) { return curve <= 5 ? 1.0f - power : power; }
    static f32 Widened(f64 v, f32 toward, int steps) {
        f32 f = static_cast<f32>(v);
        for (int i = 0; i < steps; ++i) f = std::nextafter(f, toward);
        return f;
    }

    FogShares() {
        const f32 inf = std::numeric_limits<f32>::infinity();
        for (u32 curve = 4; curve <= 7; ++curve)
            for (u32 j = 0; j <= kSlices; ++j) {
                const f32 t0 = static_cast<f32>(j) / kSlices;
                const f32 t1 = j < kSlices ? static_cast<f32>(j + 1) / kSlices : 1.0f;
                const f32 x0 = Exponent(curve, t0), x1 = Exponent(curve, t1);
                const f32 lo = Widened(std::exp2(static_cast<f64>(x0 < x1 ? x0 : x1)), -inf, 3);
                const f32 hi = Widened(std::exp2(static_cast<f64>(x0 < x1 ? x1 : x0)), inf, 3);
                const s32 a = ShareOf(Amount(curve, lo)), b = ShareOf(Amount(curve, hi));
                share[curve - 4][j] = static_cast<s16>(a == b ? a : -1);
            }
    }
};

const FogShares& Shares() {
    static const FogShares* const shares = new FogShares();
    return *shares;
}

// FogShare with the curve's row of the table (null for a curve without one).
inline s32 ShareFrom(const s16* row, u32 curve, f32 t) {
    if (row && t >= 0.0f && t <= 1.0f) {
        // t x kSlices is exact (a power of two); truncated, it numbers the slice.
        const s32 k = row[static_cast<u32>(t * static_cast<f32>(FogShares::kSlices))];
        if (k >= 0) return k;
    }
    return ShareOf(GXSpanStages::FogAmount(curve, t));
}

inline const s16* ShareRow(u32 curve) { return curve >= 4 && curve <= 7 ? Shares().share[curve - 4] : nullptr; }

}  // namespace

s32 GXSpanSimdStages::FogShare(u32 curve, f32 t) { return ShareFrom(ShareRow(curve), curve, t); }

void GXSpanSimdStages::Fog(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out) {
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 4);
    const f32 range = cfg.fogEnd - cfg.fogStart;
    const __m128 v0 = _mm_set1_ps(pl.v0[cfg.fogAt]), dx = _mm_set1_ps(pl.dvdx[cfg.fogAt]);
    const __m128 dy = _mm_set1_ps(pl.dvdy[cfg.fogAt]);
    const __m128 start = _mm_set1_ps(cfg.fogStart), zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // The fog's share of each pixel, in 1/256, as GXSpanStages::Fog works it out: the
    // distance into the fog's range in lanes, the curve (a power of two for most) pixel by
    // pixel.
    alignas(16) f32 t[kSpan];
    for (u32 i = 0; i < groups; i += 4) {
        const __m128 eye = _mm_mul_ps(_mm_add_ps(_mm_add_ps(v0, _mm_mul_ps(dx, _mm_loadu_ps(px.fx + i))),
                                                 _mm_mul_ps(dy, _mm_loadu_ps(px.fy + i))),
                                      _mm_loadu_ps(px.w + i));
        __m128 v;
        if (range != 0.0f) {
            v = _mm_div_ps(_mm_sub_ps(eye, start), _mm_set1_ps(range));
        } else {
            v = _mm_and_ps(_mm_cmpge_ps(eye, _mm_set1_ps(cfg.fogEnd)), one);  // 1 at or past the end, else 0
        }
        // t < 0 ? 0 : (t > 1 ? 1 : t), a NaN staying a NaN.
        v = _mm_or_ps(_mm_and_ps(_mm_cmplt_ps(v, zero), zero), _mm_andnot_ps(_mm_cmplt_ps(v, zero), v));
        v = _mm_or_ps(_mm_and_ps(_mm_cmpgt_ps(v, one), one), _mm_andnot_ps(_mm_cmpgt_ps(v, one), v));
        _mm_store_ps(t + i, v);
    }
    alignas(16) s16 f[kSpan];
    const s16* const row = ShareRow(cfg.fogCurve);
    for (u32 i = 0; i < n; ++i) f[i] = static_cast<s16>(ShareFrom(row, cfg.fogCurve, t[i]));
    for (u32 i = n; i < GXSpanSimd::Groups(n, 8); ++i) f[i] = 0;
    // (c (256 - f) + fog f + 128) / 256, at most 255 x 256 + 128: 16 unsigned bits.
    const __m128i whole = _mm_set1_epi16(256), round = _mm_set1_epi16(128);
    for (int c = 0; c < 3; ++c) {
        const __m128i colour = _mm_set1_epi16(cfg.fogColor[c]);
        for (u32 i = 0; i < GXSpanSimd::Groups(n, 8); i += 8) {
            const __m128i k = _mm_load_si128(reinterpret_cast<const __m128i*>(f + i));
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out[c] + i));
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(v, _mm_sub_epi16(whole, k)),
                                                            _mm_mullo_epi16(colour, k)),
                                              round);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + i), _mm_srli_epi16(sum, 8));
        }
    }
}

void GXSpanSimdStages::Clamp(const s16* const (&rows)[4], u32 n, ChannelRows& out) {
    const u32 groups = GXSpanSimd::Groups(n, 8);
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255);
    for (int c = 0; c < 4; ++c)
        for (u32 i = 0; i < groups; i += 8)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out[c] + i),
                             _mm_min_epi16(_mm_max_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[c] + i)), zero),
                                           full));
}

#endif

}  // namespace GXImpl
