// GXSpanSimdStages' positions, w, texture coordinates and rho2 of the levels of detail on
// eight lanes at a time: the same operations in the same order, lane for lane (no fused
// multiply-adds), so the same bits.
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXKernelsAvx2.h"

namespace GXImpl {
namespace GXKernelsAvx2 {

#if GX_SIMD_AVX2

namespace {

// a + b x + c y, in that order (GXSpanSimd::Plane), for 8 lanes.
GX_AVX2_INLINE __m256 Plane(f32 a, f32 b, f32 c, __m256 x, __m256 y) {
    // The grouping matters because float addition is not associative: (1e8 - 1e8) + 1 is 1, but
    // 1e8 + (-1e8 + 1) is 0. Another order could differ from the scalar stages in the last bits.
    return _mm256_add_ps(_mm256_add_ps(_mm256_set1_ps(a), _mm256_mul_ps(_mm256_set1_ps(b), x)),
                         _mm256_mul_ps(_mm256_set1_ps(c), y));
}

// Reads eight values whatever the batch's count, so the source has to be readable to the end of
// its last group. Zero extension keeps values from 32768 up positive.
GX_AVX2_INLINE __m256i Rows8(const u16* v) {
    return _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(v)));
}

}  // namespace

GX_AVX2 void Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, SpanPixels& px) {
    // groups covers n in whole groups of eight, so a batch of 13 is worked as 16 lanes. The lanes
    // past n hold leftovers; only the first n entries count.
    const u32 n = batch.n, groups = GXSpanSimd::Groups(n, 8);
    px.n = n;
    const __m256 x0 = _mm256_set1_ps(pl.x0), y0 = _mm256_set1_ps(pl.y0);
    for (u32 i = 0; i < groups; i += 8) {
        const __m256i x = Rows8(batch.x + i), y = Rows8(batch.y + i);
        _mm256_storeu_ps(px.fx + i, _mm256_sub_ps(_mm256_cvtepi32_ps(x), x0));
        _mm256_storeu_ps(px.fy + i, _mm256_sub_ps(_mm256_cvtepi32_ps(y), y0));
        static_assert(GXFrameBuffer::kWidth == 640, "rows of 512 + 128 pixels");
        // y * 640 as y * 512 + y * 128: for y = 2 and x = 5 that is 1024 + 256 + 5 = 1285, the
        // index the scalar form gets by multiplying.
        const __m256i at = _mm256_add_epi32(_mm256_add_epi32(_mm256_slli_epi32(y, 9), _mm256_slli_epi32(y, 7)), x);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px.at + i), at);
    }
    static_assert(kSpan % 32 == 0, "whole groups of live flags");
    // Flags past n are set as well, unlike in the scalar form, so the number of pixels has to be
    // taken from px.n and not from the flags.
    for (u32 i = 0; i < kSpan; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px.live + i), _mm256_set1_epi8(1));
    // The draw's own depth switch decides here, where the scalar form takes an argument; px.z is
    // left unwritten when it is off.
    if (!cfg.zEnable) return;
    const __m256d z0 = _mm256_set1_pd(pl.z0), dx = _mm256_set1_pd(pl.dzdx), dy = _mm256_set1_pd(pl.dzdy);
    const __m256d half = _mm256_set1_pd(0.5), top = _mm256_set1_pd(16777215.0), zero = _mm256_setzero_pd();
    const __m256i mask = _mm256_set1_epi32(cfg.z16 ? 0xFFFF00 : 0xFFFFFF);
    for (u32 i = 0; i < groups; i += 8) {
        const __m256 fx = _mm256_loadu_ps(px.fx + i), fy = _mm256_loadu_ps(px.fy + i);
        __m128i z[2];
        for (int h = 0; h < 2; ++h) {
            // Depth needs doubles, and only four fit a register, so each group of eight is worked
            // as a lower and an upper half.
            const __m256d x = _mm256_cvtps_pd(h ? _mm256_extractf128_ps(fx, 1) : _mm256_castps256_ps128(fx));
            const __m256d y = _mm256_cvtps_pd(h ? _mm256_extractf128_ps(fy, 1) : _mm256_castps256_ps128(fy));
            __m256d d =
                _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(z0, _mm256_mul_pd(dx, x)), _mm256_mul_pd(dy, y)), half);
            // The order of max's operands matters: it returns the second when either is NaN, so d
            // has to come first. The upper bound also keeps the value within what the conversion
            // to s32 can hold.
            d = _mm256_min_pd(_mm256_max_pd(d, zero), top);  // max gives 0 for a NaN
            z[h] = _mm256_cvttpd_epi32(d);
        }
        // z[1] goes in the upper half, so lanes 0 to 7 stay in pixel order. The mask clears the
        // low byte for 16-bit depths.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(px.z + i), _mm256_and_si256(_mm256_set_m128i(z[1], z[0]), mask));
    }
}

GX_AVX2 void InverseW(const Planes& pl, SpanPixels& px) {
    const u32 groups = GXSpanSimd::Groups(px.n, 8);
    const f32 v0 = pl.v0[0], dx = pl.dvdx[0], dy = pl.dvdy[0];
    const __m256 one = _mm256_set1_ps(1.0f);
    // The division would give the same 1.0 in each lane; this only saves doing it.
    if (v0 == 1.0f && dx == 0.0f && dy == 0.0f) {
        for (u32 i = 0; i < groups; i += 8) _mm256_storeu_ps(px.w + i, one);
        return;
    }
    for (u32 i = 0; i < groups; i += 8)
        _mm256_storeu_ps(px.w + i,
                         _mm256_div_ps(one, Plane(v0, dx, dy, _mm256_loadu_ps(px.fx + i), _mm256_loadu_ps(px.fy + i))));
}

GX_AVX2 void Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out) {
    // Sixteen s16 values fill a register, so this works in sixteens where InverseW works in
    // eights. For 5 pixels InverseW writes w for lanes 0 to 7 and this reads 0 to 15; what comes
    // out past n means nothing.
    const u32 groups = GXSpanSimd::Groups(px.n, 16);
    const __m256 half = _mm256_set1_ps(0.5f), zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f);
    // GXSpanSimdStages::Colour's flat channels: one value where 1/w is 1 everywhere.
    const bool flatW = pl.v0[0] == 1.0f && pl.dvdx[0] == 0.0f && pl.dvdy[0] == 0.0f;
    for (int c = 0; c < 4; ++c) {
        const f32 v0 = pl.v0[base + c], dx = pl.dvdx[base + c], dy = pl.dvdy[base + c];
        // A zero slope alone would not do: the plane is still multiplied by w, which can change
        // from pixel to pixel. With both flat the sum is v0 + 0.5 everywhere, so 99.7 gives 100
        // for the row.
        if (flatW && dx == 0.0f && dy == 0.0f) {
            const __m256 v = _mm256_min_ps(_mm256_max_ps(_mm256_add_ps(_mm256_set1_ps(v0), half), zero), top);
            // All eight lanes hold the same number, so reading the lowest is enough.
            const __m256i row = _mm256_set1_epi16(static_cast<s16>(_mm256_cvtsi256_si32(_mm256_cvttps_epi32(v))));
            for (u32 i = 0; i < groups; i += 16) _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[c] + i), row);
            continue;
        }
        for (u32 i = 0; i < groups; i += 16) {
            __m256i v[2];
            for (int h = 0; h < 2; ++h) {
                const u32 at = i + 8 * h;
                const __m256 p = Plane(v0, dx, dy, _mm256_loadu_ps(px.fx + at), _mm256_loadu_ps(px.fy + at));
                // Clamped to 0..255 (a NaN to 0: max gives its second operand), truncated.
                const __m256 k = _mm256_add_ps(_mm256_mul_ps(p, _mm256_loadu_ps(px.w + at)), half);
                v[h] = _mm256_cvttps_epi32(_mm256_min_ps(_mm256_max_ps(k, zero), top));
            }
            // Packed within each half, then the halves' quarters put back in order.
            const __m256i packed = _mm256_permute4x64_epi64(_mm256_packs_epi32(v[0], v[1]), _MM_SHUFFLE(3, 1, 2, 0));
            // The pack leaves the quarters as v[0] low, v[1] low, v[0] high, v[1] high; exchanging
            // the middle two restores pixels 0 to 15. Its signed saturation changes nothing, as
            // the values are already within 0 to 255.
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out[c] + i), packed);
        }
    }
}

// Gives coordinates only. The levels of detail start from LodRho2, which takes the same px and the
// base found here.
GX_AVX2 void TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s, f32* t) {
    const u32 groups = GXSpanSimd::Groups(px.n, 8);
    const u32 coord = cfg.samplerCoord[k];
    const s32 base = coord < 8 ? cfg.texAt[coord] : -1;
    // Without a coordinate every pixel samples at (0, 0), as in the scalar form; this also keeps a
    // negative base from indexing the planes.
    if (base < 0) {
        for (u32 i = 0; i < groups; i += 8) {
            _mm256_storeu_ps(s + i, _mm256_setzero_ps());
            _mm256_storeu_ps(t + i, _mm256_setzero_ps());
        }
        return;
    }
    // The planes' values in locals, as the SSE2 form keeps them.
    const f32 v0[3] = {pl.v0[base], pl.v0[base + 1], pl.v0[base + 2]};
    const f32 dx[3] = {pl.dvdx[base], pl.dvdx[base + 1], pl.dvdx[base + 2]};
    const f32 dy[3] = {pl.dvdy[base], pl.dvdy[base + 1], pl.dvdy[base + 2]};
    const __m256 one = _mm256_set1_ps(1.0f);
    const bool qIsW = cfg.texQIsW[coord];
    for (u32 i = 0; i < groups; i += 8) {
        const __m256 fx = _mm256_loadu_ps(px.fx + i), fy = _mm256_loadu_ps(px.fy + i);
        // Where q is 1 its interpolated form is 1/w, so px.w is already the reciprocal wanted and
        // InverseW has to have run. Otherwise each lane divides by its own q.
        const __m256 rq = qIsW ? _mm256_loadu_ps(px.w + i) : _mm256_div_ps(one, Plane(v0[2], dx[2], dy[2], fx, fy));
        _mm256_storeu_ps(s + i, _mm256_mul_ps(Plane(v0[0], dx[0], dy[0], fx, fy), rq));
        _mm256_storeu_ps(t + i, _mm256_mul_ps(Plane(v0[1], dx[1], dy[1], fx, fy), rq));
    }
}

// Stops at the squared step, before the logarithm, and bounds it by the float exponent fields of
// the batch. A field of 129 means rho2 from 4 up to but not including 8, so a level from 1 to
// below 1.5. The planes are indexed without a check, so base must not be negative.
GX_AVX2 void LodRho2(const Planes& pl, s32 base, u32 width, u32 height, const SpanPixels& px, f32* rho2, s32& least,
                     s32& greatest) {
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 8);
    const __m256 S0 = _mm256_set1_ps(pl.v0[base]), T0 = _mm256_set1_ps(pl.v0[base + 1]);
    const __m256 Q0 = _mm256_set1_ps(pl.v0[base + 2]);
    const __m256 Sx = _mm256_set1_ps(pl.dvdx[base]), Tx = _mm256_set1_ps(pl.dvdx[base + 1]);
    const __m256 Qx = _mm256_set1_ps(pl.dvdx[base + 2]);
    const __m256 Sy = _mm256_set1_ps(pl.dvdy[base]), Ty = _mm256_set1_ps(pl.dvdy[base + 1]);
    const __m256 Qy = _mm256_set1_ps(pl.dvdy[base + 2]);
    const __m256 W = _mm256_set1_ps(static_cast<f32>(width)), H = _mm256_set1_ps(static_cast<f32>(height));
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    // The shift below leaves nine bits, so 511 is the largest value possible and 0 the smallest:
    // the first group replaces both. With no group at all, least stays 511 and greatest 0.
    __m256i lo = _mm256_set1_epi32(511), hi = _mm256_setzero_si256();
    for (u32 i = 0; i < groups; i += 8) {
        const __m256 fx = _mm256_loadu_ps(px.fx + i), fy = _mm256_loadu_ps(px.fy + i);
        const __m256 q = _mm256_add_ps(_mm256_add_ps(Q0, _mm256_mul_ps(Qx, fx)), _mm256_mul_ps(Qy, fy));
        const __m256 S = _mm256_add_ps(_mm256_add_ps(S0, _mm256_mul_ps(Sx, fx)), _mm256_mul_ps(Sy, fy));
        const __m256 T = _mm256_add_ps(_mm256_add_ps(T0, _mm256_mul_ps(Tx, fx)), _mm256_mul_ps(Ty, fy));
        // The mask turns the quotient into 0 where q is 0, as the scalar conditional does. The
        // unordered comparison is true for a NaN, just as != is, so a NaN passes through alike.
        const __m256 rq2 = _mm256_and_ps(_mm256_cmp_ps(q, zero, _CMP_NEQ_UQ), _mm256_div_ps(one, _mm256_mul_ps(q, q)));
        const __m256 dudx =
            _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(Sx, q), _mm256_mul_ps(S, Qx)), rq2), W);
        const __m256 dvdx =
            _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(Tx, q), _mm256_mul_ps(T, Qx)), rq2), H);
        const __m256 dudy =
            _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(Sy, q), _mm256_mul_ps(S, Qy)), rq2), W);
        const __m256 dvdy =
            _mm256_mul_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(Ty, q), _mm256_mul_ps(T, Qy)), rq2), H);
        const __m256 rx = _mm256_add_ps(_mm256_mul_ps(dudx, dudx), _mm256_mul_ps(dvdx, dvdx));
        const __m256 ry = _mm256_add_ps(_mm256_mul_ps(dudy, dudy), _mm256_mul_ps(dvdy, dvdy));
        const __m256 r = _mm256_max_ps(rx, ry);  // rx > ry ? rx : ry, NaNs alike
        _mm256_storeu_ps(rho2 + i, r);
        // r is a sum of squares, so unless it is NaN its sign bit is clear and this is the plain
        // exponent: 0 for zero, 127 for 1.0, 255 for infinity.
        __m256i e = _mm256_srli_epi32(_mm256_castps_si256(r), 23);
        if (i + 8 > n) {
            // The last group: lanes past n stand for its first.
            const __m256i past = _mm256_cmpgt_epi32(laneIndex, _mm256_set1_epi32(static_cast<int>(n - i - 1)));
            // With n = 13 and i = 8 the limit is 4, so lanes 5 to 7 take lane 0's exponent.
            // Leftover positions there could otherwise widen the bounds, though rho2 itself keeps
            // their raw values.
            e = _mm256_blendv_epi8(e, _mm256_permutevar8x32_epi32(e, _mm256_setzero_si256()), past);
        }
        lo = _mm256_min_epi32(lo, e);
        hi = _mm256_max_epi32(hi, e);
    }
    alignas(32) s32 l[8], g[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(l), lo);
    _mm256_store_si256(reinterpret_cast<__m256i*>(g), hi);
    // The eight running lanes are folded into one value each, starting from lane 0.
    least = l[0];
    greatest = g[0];
    for (int k = 1; k < 8; ++k) {
        least = l[k] < least ? l[k] : least;
        greatest = g[k] > greatest ? g[k] : greatest;
    }
}

#endif

}  // namespace GXKernelsAvx2
}  // namespace GXImpl
