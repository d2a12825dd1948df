// SSE2 forms of the span stages the kernels run most (x86-64 baseline, nothing newer):
// positions, w, colour interpolation, the TEV's formula and blending, each giving exactly
// what the scalar stages give. Rows are processed in groups of 8 (or 4) lanes, so they are
// read past the batch's end up to kSpan; lanes past the end are never stored.
#pragma once
#include "Platform/GX/GXSpan.h"

#if defined(__SSE2__) && !defined(GX_NO_SPAN_SIMD)
#define GX_SPAN_SIMD 1
#include <emmintrin.h>
#else
#define GX_SPAN_SIMD 0
#endif

// The helpers below are a few instructions each: inlined even in unoptimised builds, where
// the tests spend most of their time drawing.
#if defined(__GNUC__)
#define GX_SIMD_INLINE inline __attribute__((always_inline))
#else
#define GX_SIMD_INLINE inline
#endif

#if GX_SPAN_SIMD
namespace GXImpl {
namespace GXSpanSimd {

// Pixel count rounded up to whole groups of lanes.
GX_SIMD_INLINE u32 Groups(u32 n, u32 lanes) { return (n + lanes - 1) & ~(lanes - 1); }

// a + b x + c y, in that order, for 4 lanes.
GX_SIMD_INLINE __m128 Plane(f32 a, f32 b, f32 c, __m128 x, __m128 y) {
    return _mm_add_ps(_mm_add_ps(_mm_set1_ps(a), _mm_mul_ps(_mm_set1_ps(b), x)), _mm_mul_ps(_mm_set1_ps(c), y));
}

// Clamps to 0..hi, NaN to 0, and truncates: max returns its second operand for a NaN.
GX_SIMD_INLINE __m128i ClampTruncate(__m128 v, f32 hi) {
    return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(v, _mm_setzero_ps()), _mm_set1_ps(hi)));
}

// floor(y / 255) for 0 <= y <= 2 x 255 x 255 + 127: (y + 1/2) / 255 in single precision
// stays at least 1/510 away from the next integer, far beyond its rounding.
GX_SIMD_INLINE __m128i Div255(__m128i y) {
    const __m128 k = _mm_set1_ps(1.0f / 255.0f);
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(_mm_cvtepi32_ps(y), _mm_set1_ps(0.5f)), k));
}

// floor(y / 255) for 8 unsigned 16-bit lanes 0 <= y <= 65534 (one colour times a factor,
// or two whose factors add up to 255, plus 127): exact in integers.
GX_SIMD_INLINE __m128i Div255Short(__m128i y) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(y, _mm_set1_epi16(1)), _mm_srli_epi16(y, 8)), 8);
}

// Colours of 4 pixels from rows R, G, B, A of 0..255 at i, as R | G << 8 | B << 16 | A << 24;
// lo holds pixels i..i+3, hi pixels i+4..i+7.
GX_SIMD_INLINE void PackRows(const ChannelRows& rows, u32 i, __m128i& lo, __m128i& hi) {
    const __m128i r = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[0] + i));
    const __m128i g = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[1] + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2] + i));
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[3] + i));
    const __m128i rg = _mm_unpacklo_epi8(_mm_packus_epi16(r, r), _mm_packus_epi16(g, g));  // R0 G0 R1 G1 ...
    const __m128i ba = _mm_unpacklo_epi8(_mm_packus_epi16(b, b), _mm_packus_epi16(a, a));
    lo = _mm_unpacklo_epi16(rg, ba);
    hi = _mm_unpackhi_epi16(rg, ba);
}

}  // namespace GXSpanSimd
}  // namespace GXImpl
#endif
