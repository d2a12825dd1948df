// GXSampleKernels' RGBA8 kernels on eight pixels at a time: the same coordinates, texel
// indices and sums lane for lane. Texels are read one by one or in neighbouring pairs into
// the lanes, by AVX2's gathers only where a bilinear sample's corners are not neighbours.
#include <cstring>

#include "Platform/GX/GXKernelsAvx2.h"

namespace GXImpl {
namespace GXKernelsAvx2 {

#if GX_SIMD_AVX2

namespace {

// The general sampler's FloorToInt (GXSampleKernels' Floor) for 8 lanes.
GX_AVX2_INLINE __m256i Floor(__m256 v) {
    v = _mm256_min_ps(_mm256_max_ps(v, _mm256_set1_ps(-kCoordLimit)), _mm256_set1_ps(kCoordLimit));
    const __m256i i = _mm256_cvttps_epi32(v);
    return _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(_mm256_cvtepi32_ps(i), v, _CMP_GT_OQ)));
}

// A texel coordinate brought into 0..size - 1: masked (power-of-two repeat) or clamped.
GX_AVX2_INLINE __m256i Wrap(__m256i i, bool repeat, u32 size) {
    const __m256i last = _mm256_set1_epi32(static_cast<int>(size - 1));
    if (repeat) return _mm256_and_si256(i, last);
    return _mm256_min_epi32(_mm256_max_epi32(i, _mm256_setzero_si256()), last);
}

// The same for 4 lanes, as the SSE2 kernels work it out.
GX_AVX2_INLINE __m128i Floor4(__m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-kCoordLimit)), _mm_set1_ps(kCoordLimit));
    const __m128i i = _mm_cvttps_epi32(v);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));
}

GX_AVX2_INLINE __m128i Wrap4(__m128i i, bool repeat, u32 size) {
    const __m128i last = _mm_set1_epi32(static_cast<int>(size - 1));
    if (repeat) return _mm_and_si128(i, last);
    return _mm_min_epi32(_mm_max_epi32(i, _mm_setzero_si128()), last);
}

// 4 packed texels into the rows at i.
GX_AVX2_INLINE void Store4(__m128i texels, ChannelRows& out, u32 i) {
    const __m128i byte = _mm_set1_epi32(255);
    for (int c = 0; c < 4; ++c) {
        const __m128i v = _mm_and_si128(_mm_srli_epi32(texels, 8 * c), byte);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out[c] + i), _mm_packs_epi32(v, v));
    }
}

// 8 pixels' packed colours into the channel rows at i: bytes sorted into R, G, B, A
// within each half, then widened to a row of 8 each.
GX_AVX2_INLINE void Store8(__m256i texels, ChannelRows& out, u32 i) {
    const __m256i order = _mm256_setr_epi8(0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15,  //
                                           0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15);
    // Each half: R0..R3 G0..G3 B0..B3 A0..A3; then the halves' channels side by side.
    const __m256i sorted =
        _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(texels, order), _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
    const __m256i rg = _mm256_cvtepu8_epi16(_mm256_castsi256_si128(sorted));
    const __m256i ba = _mm256_cvtepu8_epi16(_mm256_extracti128_si256(sorted, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + i), _mm256_castsi256_si128(rg));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), _mm256_extracti128_si256(rg, 1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), _mm256_castsi256_si128(ba));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), _mm256_extracti128_si256(ba, 1));
}

GX_AVX2_INLINE void Put8(ChannelRows& out, u32 i, __m256i texels) { Store8(texels, out, i); }
GX_AVX2_INLINE void Put8(u32* out, u32 i, __m256i texels) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), texels);
}
GX_AVX2_INLINE void Put4(ChannelRows& out, u32 i, __m128i texels) { Store4(texels, out, i); }
GX_AVX2_INLINE void Put4(u32* out, u32 i, __m128i texels) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), texels);
}

// The texel at index i of a level, as the bytes are stored.
GX_AVX2_INLINE int TexelAt(const int* base, u32 i) {
    int v;
    std::memcpy(&v, base + i, sizeof v);
    return v;
}

// 8 RGBA8 texels at the texel indices index, read one by one into the lanes (gathers cost
// more than these reads on many processors).
GX_AVX2_INLINE __m256i Texels(const int* base, __m256i index) {
    alignas(32) u32 at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        const u32* a = at + 4 * h;
        const __m128i p0 = _mm_cvtsi32_si128(TexelAt(base, a[0])), p1 = _mm_cvtsi32_si128(TexelAt(base, a[1]));
        const __m128i p2 = _mm_cvtsi32_si128(TexelAt(base, a[2])), p3 = _mm_cvtsi32_si128(TexelAt(base, a[3]));
        half[h] = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p0, p1), _mm_unpacklo_epi32(p2, p3));
    }
    return _mm256_set_m128i(half[1], half[0]);
}

// Nearest RGBA8 (GXSampleKernels' RGBA8Near): every lane read, those past the batch's end
// having wrapped coordinates inside the level too.
template <typename Out>
GX_AVX2_INLINE void RGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, Out& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const int* base = reinterpret_cast<const int*>(st.data);
    const __m256 fw = _mm256_set1_ps(static_cast<f32>(w)), fh = _mm256_set1_ps(static_cast<f32>(h));
    const __m256i width = _mm256_set1_epi32(static_cast<int>(w));
    const u32 groups = GXSpanSimd::Groups(n, 4);  // the coordinates given
    u32 i = 0;
    for (; i + 8 <= groups; i += 8) {
        const __m256i x = Wrap(Floor(_mm256_mul_ps(_mm256_loadu_ps(s + i), fw)), repeatS, w);
        const __m256i y = Wrap(Floor(_mm256_mul_ps(_mm256_loadu_ps(t + i), fh)), repeatT, h);
        // y w + x: y and w below 2^15, paired with zeros in 16-bit halves.
        Put8(out, i, Texels(base, _mm256_add_epi32(_mm256_madd_epi16(y, width), x)));
    }
    if (i < groups) {
        // The last 4.
        const __m128i x = Wrap4(Floor4(_mm_mul_ps(_mm_loadu_ps(s + i), _mm256_castps256_ps128(fw))), repeatS, w);
        const __m128i y = Wrap4(Floor4(_mm_mul_ps(_mm_loadu_ps(t + i), _mm256_castps256_ps128(fh))), repeatT, h);
        Put4(out, i,
             _mm256_castsi256_si128(Texels(
                 base, _mm256_zextsi128_si256(_mm_add_epi32(_mm_madd_epi16(y, _mm256_castsi256_si128(width)), x)))));
    }
}

// The weight of the texel after the sample point's in 1/256 held to 0..256, in the low
// 16 bits of 32-bit lanes (GXSampleKernels' Weight: saturated to 16 bits, then held).
GX_AVX2_INLINE __m256i Weight(__m256 u, __m256i i0) {
    const __m256i f =
        _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_sub_ps(u, _mm256_cvtepi32_ps(i0)), _mm256_set1_ps(256.0f)));
    return _mm256_min_epi32(_mm256_max_epi32(f, _mm256_setzero_si256()), _mm256_set1_epi32(256));
}

// (a x b) / 256 for 16-bit lanes whose product may reach 65536 (GXSampleKernels' MulShift8).
GX_AVX2_INLINE __m256i MulShift8(__m256i a, __m256i b) {
    return _mm256_or_si256(_mm256_slli_epi16(_mm256_mulhi_epu16(a, b), 8),
                           _mm256_srli_epi16(_mm256_mullo_epi16(a, b), 8));
}

// Bilinear RGBA8 for 8 pixels (GXSampleKernels' Bilinear and BilinearSums): corners c (00,
// 10, 01, 11) of pixels 0..7, weights fx, fy of the texels after the sample point in the
// low 16 bits of 32-bit lanes. Per channel (128 + sum of texel x weight) / 256, packed.
GX_AVX2_INLINE __m256i Bilinear8(const __m256i (&c)[4], __m256i fx, __m256i fy) {
    // The weights in the low halves of the 32-bit lanes, the high halves staying 0.
    const __m256i full = _mm256_set1_epi32(256);
    __m256i w[4];
    w[3] = MulShift8(fx, fy);
    w[1] = MulShift8(fx, _mm256_sub_epi16(full, fy));
    w[2] = MulShift8(_mm256_sub_epi16(full, fx), fy);
    w[0] = _mm256_sub_epi16(_mm256_sub_epi16(_mm256_sub_epi16(full, w[1]), w[2]), w[3]);
    const __m256i zero = _mm256_setzero_si256();
    // Per 128-bit half, the low unpacking of the texels holds its pixels 0, 1 (of 4) and the
    // high one 2, 3: each pixel's weight over its 4 channels alike.
    __m256i lo = _mm256_set1_epi16(128), hi = lo;
    for (int k = 0; k < 4; ++k) {
        const __m256i both = _mm256_or_si256(w[k], _mm256_slli_epi32(w[k], 16));
        // At most 255 x 256 + 128 in all.
        lo = _mm256_add_epi16(lo,
                              _mm256_mullo_epi16(_mm256_unpacklo_epi8(c[k], zero), _mm256_unpacklo_epi32(both, both)));
        hi = _mm256_add_epi16(hi,
                              _mm256_mullo_epi16(_mm256_unpackhi_epi8(c[k], zero), _mm256_unpackhi_epi32(both, both)));
    }
    return _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
}

// 8 pixels' pairs of neighbouring RGBA8 texels, at the texel indices index and one past
// them: the first of each pair in first's lanes, the next in next's, one 64-bit read a
// pair (gathers cost more than these reads on many processors).
GX_AVX2_INLINE void TexelPairs(const int* base, __m256i index, __m256i& first, __m256i& next) {
    alignas(32) u32 at[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    __m128i f[2], x[2];
    for (int h = 0; h < 2; ++h) {
        const u32* a = at + 4 * h;
        const __m128 p01 =
            _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a[0])),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a[1]))));
        const __m128 p23 =
            _mm_castsi128_ps(_mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a[2])),
                                                _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + a[3]))));
        f[h] = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
        x[h] = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
    }
    first = _mm256_set_m128i(f[1], f[0]);
    next = _mm256_set_m128i(x[1], x[0]);
}

GX_AVX2_INLINE bool All(__m256i mask) { return _mm256_movemask_epi8(mask) == -1; }

// Bilinear RGBA8 (GXSampleKernels' RGBA8Linear) on 8 pixels a step; the last 4 of the
// coordinates given (in whole groups of 4) as a group of 8 whose other lanes sample at 0.
template <typename Out>
GX_AVX2_INLINE void RGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, u32 n, Out& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const int* base = reinterpret_cast<const int*>(st.data);
    const __m256 fw = _mm256_set1_ps(static_cast<f32>(w)), fh = _mm256_set1_ps(static_cast<f32>(h));
    const __m256 half = _mm256_set1_ps(0.5f);
    const __m256i width = _mm256_set1_epi32(static_cast<int>(w)), one = _mm256_set1_epi32(1);
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const u32 groups = GXSpanSimd::Groups(n, 4);
    for (u32 i = 0; i < groups; i += 8) {
        const bool eight = i + 8 <= groups;
        __m256 sv, tv;
        if (eight) {
            sv = _mm256_loadu_ps(s + i);
            tv = _mm256_loadu_ps(t + i);
        } else {
            const __m256i first4 = _mm256_setr_epi32(-1, -1, -1, -1, 0, 0, 0, 0);
            sv = _mm256_maskload_ps(s + i, first4);
            tv = _mm256_maskload_ps(t + i, first4);
        }
        const __m256 uh = _mm256_sub_ps(_mm256_mul_ps(sv, fw), half), vh = _mm256_sub_ps(_mm256_mul_ps(tv, fh), half);
        const __m256i x0 = Floor(uh), y0 = Floor(vh);
        const __m256i xa = Wrap(x0, repeatS, w), xb = Wrap(_mm256_add_epi32(x0, one), repeatS, w);
        const __m256i ya = Wrap(y0, repeatT, h), yb = Wrap(_mm256_add_epi32(y0, one), repeatT, h);
        // y w in 16-bit halves: the kernels take sides below 2^15.
        const __m256i rowA = _mm256_madd_epi16(ya, width), rowB = _mm256_madd_epi16(yb, width);
        __m256i c[4];
        const bool pairs = All(_mm256_cmpeq_epi32(xb, _mm256_add_epi32(xa, one)));
        const __m256i firstRowA = _mm256_permutevar8x32_epi32(rowA, _mm256_setzero_si256());
        const bool oneRow = pairs && All(_mm256_cmpeq_epi32(rowA, firstRowA)) &&
                            All(_mm256_cmpeq_epi32(rowB, _mm256_permutevar8x32_epi32(rowB, _mm256_setzero_si256())));
        const __m256i firstX = _mm256_permutevar8x32_epi32(xa, _mm256_setzero_si256());
        const u32 x = static_cast<u32>(_mm256_cvtsi256_si32(xa));
        const int* a = base + static_cast<u32>(_mm256_cvtsi256_si32(rowA)) + x;
        const int* b = base + static_cast<u32>(_mm256_cvtsi256_si32(rowB)) + x;
        if (oneRow && All(_mm256_cmpeq_epi32(xa, firstX))) {
            // A magnified picture: the 8 pixels lie under the same texels, read once.
            c[0] = _mm256_set1_epi32(TexelAt(a, 0));
            c[1] = _mm256_set1_epi32(TexelAt(a, 1));
            c[2] = _mm256_set1_epi32(TexelAt(b, 0));
            c[3] = _mm256_set1_epi32(TexelAt(b, 1));
        } else if (oneRow && All(_mm256_cmpeq_epi32(xa, _mm256_add_epi32(firstX, lanes)))) {
            // Texel for pixel along the row: two runs of 8 from each row.
            c[0] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a));
            c[1] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + 1));
            c[2] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b));
            c[3] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + 1));
        } else if (pairs) {
            // Corner 10 follows 00 (and 11 follows 01) in memory, as but at a clamped edge.
            // Every lane read: those past the batch's end have wrapped coordinates too.
            TexelPairs(base, _mm256_add_epi32(rowA, xa), c[0], c[1]);
            TexelPairs(base, _mm256_add_epi32(rowB, xa), c[2], c[3]);
        } else {
            c[0] = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowA, xa), 4);
            c[1] = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowA, xb), 4);
            c[2] = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowB, xa), 4);
            c[3] = _mm256_i32gather_epi32(base, _mm256_add_epi32(rowB, xb), 4);
        }
        __m256i texels;
        const __m256i fx = Weight(uh, x0), fy = Weight(vh, y0);
        if (All(_mm256_and_si256(_mm256_cmpeq_epi32(c[0], c[1]),
                                 _mm256_and_si256(_mm256_cmpeq_epi32(c[0], c[2]), _mm256_cmpeq_epi32(c[0], c[3])))) ||
            All(_mm256_cmpeq_epi32(_mm256_or_si256(fx, fy), _mm256_setzero_si256()))) {
            // Inside a patch of one colour, or every point on its first texel's centre: the
            // weights add up to 256 (corner 00 weighs it all), so every pixel is its texel.
            texels = c[0];
        } else {
            texels = Bilinear8(c, fx, fy);
        }
        if (eight)
            Put8(out, i, texels);
        else
            Put4(out, i, _mm256_castsi256_si128(texels));
    }
}

}  // namespace

GX_AVX2 void SampleRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n,
                               ChannelRows& out) {
    RGBA8Linear(st, s, t, n, out);
}

GX_AVX2 void PackedRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out) {
    RGBA8Linear(st, s, t, n, out);
}

GX_AVX2 void SampleRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    RGBA8Near(st, s, t, n, out);
}

GX_AVX2 void PackedRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out) {
    RGBA8Near(st, s, t, n, out);
}

#endif

}  // namespace GXKernelsAvx2
}  // namespace GXImpl
