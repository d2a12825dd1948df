// GXSampleKernels' RGBA8 kernels on eight pixels at a time: the same coordinates, texel
// indices and sums lane for lane, the texels fetched by AVX2's gathers.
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
    const __m256i sorted = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(texels, order),
                                                       _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7));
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
        Put8(out, i, _mm256_i32gather_epi32(base, _mm256_add_epi32(_mm256_madd_epi16(y, width), x), 4));
    }
    if (i < groups) {
        // The last 4.
        const __m128i x = Wrap4(Floor4(_mm_mul_ps(_mm_loadu_ps(s + i), _mm256_castps256_ps128(fw))), repeatS, w);
        const __m128i y = Wrap4(Floor4(_mm_mul_ps(_mm_loadu_ps(t + i), _mm256_castps256_ps128(fh))), repeatT, h);
        Put4(out, i, _mm_i32gather_epi32(base, _mm_add_epi32(_mm_madd_epi16(y, _mm256_castsi256_si128(width)), x), 4));
    }
}

}  // namespace

GX_AVX2 void SampleRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    RGBA8Near(st, s, t, n, out);
}

GX_AVX2 void PackedRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out) {
    RGBA8Near(st, s, t, n, out);
}

#endif

}  // namespace GXKernelsAvx2
}  // namespace GXImpl
