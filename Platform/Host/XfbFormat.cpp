#include "Platform/Host/XfbFormat.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Host {

namespace {

inline int Clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Integer full-range conversions; each coefficient row of the chroma sums to 0 and the
// luma row to 256, so greys convert exactly both ways.
inline int Luma(int r, int g, int b) { return (77 * r + 150 * g + 29 * b + 128) >> 8; }
inline int ChromaU(int r, int g, int b) { return Clamp8(((-43 * r - 85 * g + 128 * b + 128) >> 8) + 128); }
inline int ChromaV(int r, int g, int b) { return Clamp8(((128 * r - 107 * g - 21 * b + 128) >> 8) + 128); }

// One pair of pixels (the second the first again at the end of an odd line) into Y0, U, Y1, V.
inline void EncodePair(int r0, int g0, int b0, int r1, int g1, int b1, uint8_t* q) {
    int r = (r0 + r1 + 1) >> 1, g = (g0 + g1 + 1) >> 1, b = (b0 + b1 + 1) >> 1;
    q[0] = static_cast<uint8_t>(Luma(r0, g0, b0));
    q[1] = static_cast<uint8_t>(ChromaU(r, g, b));
    q[2] = static_cast<uint8_t>(Luma(r1, g1, b1));
    q[3] = static_cast<uint8_t>(ChromaV(r, g, b));
}

#if defined(__SSE2__)
// Eight pixels packed R | G << 8 | B << 16 into 16 bytes of a line: the scalar formulas
// in 16-bit lanes. The chroma sums would pass 16 bits only at their top (128 x 255 + 128),
// so the channel weighted 128 goes in as 128 x its low bit, its halves added after the
// shift: floor((t + 256 (c >> 1)) / 256) = (t >> 8) + (c >> 1).
inline void EncodeEight(const uint32_t* pixels, uint8_t* q) {
    const __m128i byte = _mm_set1_epi32(255);
    const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + 4));
    const __m128i r = _mm_packs_epi32(_mm_and_si128(lo, byte), _mm_and_si128(hi, byte));
    const __m128i g = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 8), byte), _mm_and_si128(_mm_srli_epi32(hi, 8), byte));
    const __m128i b = _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(lo, 16), byte), _mm_and_si128(_mm_srli_epi32(hi, 16), byte));
    // Luma of every pixel: at most 256 x 255 + 128, unsigned 16 bits.
    const __m128i y = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(r, _mm_set1_epi16(77)), _mm_mullo_epi16(g, _mm_set1_epi16(150))),
                      _mm_add_epi16(_mm_mullo_epi16(b, _mm_set1_epi16(29)), _mm_set1_epi16(128))),
        8);
    // Channel averages of the pairs (even and odd pixels), rounded up: in lanes 0..3.
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    auto pairs = [&](__m128i c) {
        const __m128i avg = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(_mm_and_si128(c, low16), _mm_srli_epi32(c, 16)),
                                                         _mm_set1_epi32(1)),
                                           1);
        return _mm_packs_epi32(avg, avg);
    };
    const __m128i ra = pairs(r), ga = pairs(g), ba = pairs(b);
    const __m128i one = _mm_set1_epi16(1), base = _mm_set1_epi16(128);
    const __m128i tu = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(ra, _mm_set1_epi16(-43)), _mm_mullo_epi16(ga, _mm_set1_epi16(-85))),
        _mm_add_epi16(_mm_slli_epi16(_mm_and_si128(ba, one), 7), base));
    const __m128i u = _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(tu, 8), _mm_srli_epi16(ba, 1)), base);
    const __m128i tv = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(ga, _mm_set1_epi16(-107)), _mm_mullo_epi16(ba, _mm_set1_epi16(-21))),
        _mm_add_epi16(_mm_slli_epi16(_mm_and_si128(ra, one), 7), base));
    const __m128i v = _mm_add_epi16(_mm_add_epi16(_mm_srai_epi16(tv, 8), _mm_srli_epi16(ra, 1)), base);
    // Chroma held to 0..255, then U0 V0 U1 V1 ... beside the lumas: bytes Y0 U0 Y1 V0 ...
    const __m128i zero = _mm_setzero_si128(), top = _mm_set1_epi16(255);
    const __m128i uv = _mm_unpacklo_epi16(_mm_min_epi16(_mm_max_epi16(u, zero), top),
                                          _mm_min_epi16(_mm_max_epi16(v, zero), top));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(q), _mm_or_si128(y, _mm_slli_epi16(uv, 8)));
}
#endif

}  // namespace

void EncodeXfbLine(const uint8_t* rgb, uint32_t width, uint8_t* line) {
    for (uint32_t x = 0; x < width; x += 2) {
        const uint8_t* p0 = rgb + 3 * x;
        const uint8_t* p1 = x + 1 < width ? p0 + 3 : p0;
        EncodePair(p0[0], p0[1], p0[2], p1[0], p1[1], p1[2], line + 2 * x);
    }
}

void EncodeXfbPixels(const uint32_t* pixels, uint32_t width, uint8_t* line) {
    uint32_t x = 0;
#if defined(__SSE2__)
    for (; x + 8 <= width; x += 8) EncodeEight(pixels + x, line + 2 * x);
#endif
    for (; x < width; x += 2) {
        const uint32_t c0 = pixels[x], c1 = x + 1 < width ? pixels[x + 1] : c0;
        EncodePair(c0 & 255, (c0 >> 8) & 255, (c0 >> 16) & 255, c1 & 255, (c1 >> 8) & 255, (c1 >> 16) & 255,
                   line + 2 * x);
    }
}

void DecodeXfbLine(const uint8_t* line, uint32_t width, uint8_t* rgb) {
    for (uint32_t x = 0; x < width; ++x) {
        const uint8_t* q = line + 2 * (x & ~1u);
        int y = (x & 1) ? q[2] : q[0];
        int u = q[1] - 128, v = q[3] - 128;
        uint8_t* p = rgb + 3 * x;
        p[0] = static_cast<uint8_t>(Clamp8(y + ((359 * v + 128) >> 8)));
        p[1] = static_cast<uint8_t>(Clamp8(y - ((88 * u + 183 * v + 128) >> 8)));
        p[2] = static_cast<uint8_t>(Clamp8(y + ((454 * u + 128) >> 8)));
    }
}

void DecodeXfb(const uint8_t* xfb, uint32_t width, uint32_t height, uint8_t* rgb) {
    uint32_t stride = XfbStride(width);
    for (uint32_t y = 0; y < height; ++y) DecodeXfbLine(xfb + y * stride, width, rgb + 3 * width * y);
}

}  // namespace Host
