#include "Platform/GX/GXSampleKernels.h"

#include <cstring>
#include <type_traits>

#include "Platform/GX/GXKernelsAvx2.h"
#include "Platform/GX/GXSimdPath.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXTexelFetch.h"

namespace GXImpl {

namespace {

// Texel indices are worked out in 16-bit halves: the kernels take levels up to this side.
constexpr u32 kMaxSide = 32767;

#if GX_SPAN_SIMD

// The general sampler's FloorToInt: limited to the coordinate range (a NaN to its low end),
// then rounded down.
GX_SIMD_INLINE __m128i Floor(__m128 v) {
    v = _mm_min_ps(_mm_max_ps(v, _mm_set1_ps(-kCoordLimit)), _mm_set1_ps(kCoordLimit));
    const __m128i i = _mm_cvttps_epi32(v);
    return _mm_add_epi32(i, _mm_castps_si128(_mm_cmpgt_ps(_mm_cvtepi32_ps(i), v)));  // -1 where truncation rounded up
}

// The weight of the texel after the sample point's in 1/256, as 32-bit lanes not yet held
// to 0..256.
GX_SIMD_INLINE __m128i WeightBits(__m128 u, __m128i i0) {
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(u, _mm_cvtepi32_ps(i0)), _mm_set1_ps(256.0f)));
}

// The same weight held to 0..256, as 16-bit lanes.
GX_SIMD_INLINE __m128i Weight(__m128 u, __m128i i0) {
    const __m128i f = WeightBits(u, i0);
    const __m128i f16 = _mm_packs_epi32(f, f);  // saturating, so out-of-range values stay out of range
    return _mm_min_epi16(_mm_max_epi16(f16, _mm_setzero_si128()), _mm_set1_epi16(256));
}

// A texel coordinate brought into 0..size - 1: masked (power-of-two repeat) or clamped.
GX_SIMD_INLINE __m128i Wrap(__m128i i, bool repeat, u32 size) {
    const __m128i last = _mm_set1_epi32(static_cast<int>(size - 1));
    if (repeat) return _mm_and_si128(i, last);
    i = _mm_andnot_si128(_mm_srai_epi32(i, 31), i);  // below 0: 0
    const __m128i over = _mm_cmpgt_epi32(i, last);
    return _mm_or_si128(_mm_and_si128(over, last), _mm_andnot_si128(over, i));
}

// (a x b) / 256 for 16-bit lanes whose product may reach 65536.
GX_SIMD_INLINE __m128i MulShift8(__m128i a, __m128i b) {
    return _mm_or_si128(_mm_slli_epi16(_mm_mulhi_epu16(a, b), 8), _mm_srli_epi16(_mm_mullo_epi16(a, b), 8));
}

// Each of 4 pixels' 16-bit weight repeated over its 4 channel lanes: pixels 0, 1 and 2, 3.
GX_SIMD_INLINE void Spread(__m128i w, __m128i& lo, __m128i& hi) {
    const __m128i pairs = _mm_unpacklo_epi16(w, w);
    lo = _mm_unpacklo_epi32(pairs, pairs);
    hi = _mm_unpackhi_epi32(pairs, pairs);
}

// The general sampler's bilinear weights of the texels 00, 10, 01, 11 from the weights fx,
// fy of the texels after the sample point, as 16-bit lanes.
GX_SIMD_INLINE void Weights(__m128i fx, __m128i fy, __m128i (&w)[4]) {
    const __m128i full = _mm_set1_epi16(256);
    w[3] = MulShift8(fx, fy);
    w[1] = MulShift8(fx, _mm_sub_epi16(full, fy));
    w[2] = MulShift8(_mm_sub_epi16(full, fx), fy);
    w[0] = _mm_sub_epi16(_mm_sub_epi16(_mm_sub_epi16(full, w[1]), w[2]), w[3]);
}

// The general sampler's Bilinear for 4 pixels: per channel (sum of texel x weight + 128) / 256.
GX_SIMD_INLINE __m128i Bilinear(const __m128i (&c)[4], __m128i fx, __m128i fy) {
    __m128i weights[4];  // in the order of c: 00, 10, 01, 11
    Weights(fx, fy, weights);
    const __m128i zero = _mm_setzero_si128();
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        __m128i sum = _mm_set1_epi16(128);
        for (int k = 0; k < 4; ++k) {
            __m128i lo, hi;
            Spread(weights[k], lo, hi);
            const __m128i texels = h ? _mm_unpackhi_epi8(c[k], zero) : _mm_unpacklo_epi8(c[k], zero);
            sum = _mm_add_epi16(sum, _mm_mullo_epi16(texels, h ? hi : lo));  // at most 255 x 256 + 128 in all
        }
        half[h] = _mm_srli_epi16(sum, 8);
    }
    return _mm_packus_epi16(half[0], half[1]);
}

// 4 packed texels into the rows at i.
GX_SIMD_INLINE void Store(__m128i texels, ChannelRows& out, u32 i) {
    const __m128i byte = _mm_set1_epi32(255);
    for (int c = 0; c < 4; ++c) {
        const __m128i v = _mm_and_si128(_mm_srli_epi32(texels, 8 * c), byte);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out[c] + i), _mm_packs_epi32(v, v));
    }
}

// 8 pixels' rows R, G, B, A (16-bit lanes) into the rows at i.
GX_SIMD_INLINE void StoreRows(ChannelRows& out, u32 i, __m128i r, __m128i g, __m128i b, __m128i a) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[0] + i), r);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[1] + i), g);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[2] + i), b);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out[3] + i), a);
}

// Eight RGB565 words in 16-bit lanes as their channels 0..255 (GXTexelDecode::FromRGB565).
GX_SIMD_INLINE void DecodeRGB565(__m128i words, __m128i& r, __m128i& g, __m128i& b) {
    const __m128i r5 = _mm_srli_epi16(words, 11);
    const __m128i g6 = _mm_and_si128(_mm_srli_epi16(words, 5), _mm_set1_epi16(63));
    const __m128i b5 = _mm_and_si128(words, _mm_set1_epi16(31));
    r = _mm_or_si128(_mm_slli_epi16(r5, 3), _mm_srli_epi16(r5, 2));
    g = _mm_or_si128(_mm_slli_epi16(g6, 2), _mm_srli_epi16(g6, 4));
    b = _mm_or_si128(_mm_slli_epi16(b5, 3), _mm_srli_epi16(b5, 2));
}

// y w + x for texel coordinates inside a level of at most kMaxSide texels a side: x and y
// paired in 16-bit halves, multiplied and added by (1, w) in one step.
GX_SIMD_INLINE __m128i Index(__m128i x, __m128i y, __m128i rowStep) {
    return _mm_madd_epi16(_mm_or_si128(y, _mm_slli_epi32(x, 16)), rowStep);
}

template <u32 Fmt, bool Linear>
void Sample(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 fw = _mm_set1_ps(static_cast<f32>(w)), fh = _mm_set1_ps(static_cast<f32>(h));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i one = _mm_set1_epi32(1);
    const u8* base = st.data;
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>(w | (1u << 16)));  // (w, 1) per lane
    for (u32 i = 0; i < n; i += 4) {
        const __m128 u = _mm_mul_ps(_mm_loadu_ps(s + i), fw), v = _mm_mul_ps(_mm_loadu_ps(t + i), fh);
        const u32 lanes = n - i < 4 ? n - i : 4;
        alignas(16) u32 texels[4][4] = {};
        if constexpr (!Linear) {
            alignas(16) u32 x[4], y[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(x), Wrap(Floor(u), repeatS, w));
            _mm_store_si128(reinterpret_cast<__m128i*>(y), Wrap(Floor(v), repeatT, h));
            for (u32 k = 0; k < lanes; ++k) texels[0][k] = TexelAt<Fmt>(st, base, y[k] * w + x[k]);
            Store(_mm_load_si128(reinterpret_cast<const __m128i*>(texels[0])), out, i);
        } else {
            const __m128 uh = _mm_sub_ps(u, half), vh = _mm_sub_ps(v, half);
            const __m128i x0 = Floor(uh), y0 = Floor(vh);
            const __m128i xa = Wrap(x0, repeatS, w), xb = Wrap(_mm_add_epi32(x0, one), repeatS, w);
            const __m128i ya = Wrap(y0, repeatT, h), yb = Wrap(_mm_add_epi32(y0, one), repeatT, h);
            // Texel indices y w + x of the corners 00, 10, 01, 11, four lanes each.
            alignas(16) u32 at[4][4];
            _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), Index(xa, ya, rowStep));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), Index(xb, ya, rowStep));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), Index(xa, yb, rowStep));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), Index(xb, yb, rowStep));
            __m128i c[4];
            for (int k = 0; k < 4; ++k) {
                for (u32 l = 0; l < lanes; ++l) texels[k][l] = TexelAt<Fmt>(st, base, at[k][l]);
                c[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(texels[k]));
            }
            Store(Bilinear(c, Weight(uh, x0), Weight(vh, y0)), out, i);
        }
    }
}

// Lane L's four colour words (corners 00, 10, 01, 11 at the byte offsets at) into the
// 16-bit lanes L and L + 4 of top and bottom.
template <int L>
GX_SIMD_INLINE void GatherLane(const u8* base, const u32 (&at)[4][4], __m128i& top, __m128i& bottom) {
    top = _mm_insert_epi16(top, GXTexelDecode::Load16(base + at[0][L]), L);
    top = _mm_insert_epi16(top, GXTexelDecode::Load16(base + at[1][L]), L + 4);
    bottom = _mm_insert_epi16(bottom, GXTexelDecode::Load16(base + at[2][L]), L);
    bottom = _mm_insert_epi16(bottom, GXTexelDecode::Load16(base + at[3][L]), L + 4);
}

// Four pixels' pairs of neighbouring colour words, the word at byte offset at[L] and the
// next, into the 16-bit lanes L (the first) and L + 4 (the next), as GatherLane places
// corners 00 and 10: one 32-bit read per pair, then the words sorted apart.
GX_SIMD_INLINE __m128i Pairs(const u8* base, const u32 (&at)[4]) {
    __m128i p[4];
    for (int l = 0; l < 4; ++l) {
        u32 v;
        std::memcpy(&v, base + at[l], 4);
        p[l] = _mm_cvtsi32_si128(static_cast<int>(v));
    }
    __m128i v = _mm_unpacklo_epi64(_mm_unpacklo_epi32(p[0], p[1]), _mm_unpacklo_epi32(p[2], p[3]));
    v = _mm_shufflelo_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));  // a0 a1 b0 b1 | a2 b2 a3 b3
    v = _mm_shufflehi_epi16(v, _MM_SHUFFLE(3, 1, 2, 0));  // a0 a1 b0 b1 | a2 a3 b2 b3
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 1, 2, 0));  // a0 a1 a2 a3 | b0 b1 b2 b3
}

// Bilinear RGB565, the most drawn texture: the colour words are gathered straight into
// registers (four pixels' corners 00 and 10 in one, 01 and 11 in another), decoded there
// into channel lanes and blended per channel, so that no texel is packed and unpacked
// again. The same sums as Bilinear: (128 + sum of channel x weight) / 256 per channel; the
// weights add up to 256, so alpha (255 in every texel) stays 255.
void SampleRGB565Linear(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 fw = _mm_set1_ps(static_cast<f32>(w)), fh = _mm_set1_ps(static_cast<f32>(h));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i one = _mm_set1_epi32(1), round = _mm_set1_epi16(128), opaque = _mm_set1_epi16(255);
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>(w | (1u << 16)));
    const u8* base = st.data;
    for (u32 i = 0; i < n; i += 4) {
        const __m128 uh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(s + i), fw), half);
        const __m128 vh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(t + i), fh), half);
        const __m128i x0 = Floor(uh), y0 = Floor(vh);
        const __m128i xa = Wrap(x0, repeatS, w), xb = Wrap(_mm_add_epi32(x0, one), repeatS, w);
        const __m128i ya = Wrap(y0, repeatT, h), yb = Wrap(_mm_add_epi32(y0, one), repeatT, h);
        // Byte offsets of the corners 00, 10, 01, 11: twice the texel indices, doubled here
        // so that each lane's read takes its offset as it is.
        alignas(16) u32 at[4][4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_slli_epi32(Index(xa, ya, rowStep), 1));
        _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_slli_epi32(Index(xa, yb, rowStep), 1));
        // All four lanes: those past n have wrapped coordinates inside the level too.
        __m128i top, bottom;
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(xb, _mm_add_epi32(xa, one))) == 0xFFFF) {
            // Corner 10 follows 00 (and 11 follows 01) in the same row: read together.
            top = Pairs(base, at[0]);
            bottom = Pairs(base, at[2]);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_slli_epi32(Index(xb, ya, rowStep), 1));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_slli_epi32(Index(xb, yb, rowStep), 1));
            top = _mm_setzero_si128();
            bottom = _mm_setzero_si128();
            GatherLane<0>(base, at, top, bottom);
            GatherLane<1>(base, at, top, bottom);
            GatherLane<2>(base, at, top, bottom);
            GatherLane<3>(base, at, top, bottom);
        }
        __m128i weights[4];
        Weights(Weight(uh, x0), Weight(vh, y0), weights);
        const __m128i wTop = _mm_unpacklo_epi64(weights[0], weights[1]);
        const __m128i wBottom = _mm_unpacklo_epi64(weights[2], weights[3]);
        __m128i topC[3], bottomC[3];
        DecodeRGB565(top, topC[0], topC[1], topC[2]);
        DecodeRGB565(bottom, bottomC[0], bottomC[1], bottomC[2]);
        for (int c = 0; c < 3; ++c) {
            // At most 255 x 256 + 128 in all: unsigned 16 bits.
            const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(topC[c], wTop), _mm_mullo_epi16(bottomC[c], wBottom));
            const __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(sum, _mm_srli_si128(sum, 8)), round), 8);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[c] + i), v);
        }
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out[3] + i), opaque);
    }
}

// Four pixels' pairs of neighbouring RGBA8 texels, at byte offsets at[L] and 4 past them:
// the first of each pair in first's lanes, the next in next's, one 64-bit read a pair.
GX_SIMD_INLINE void TexelPairs(const u8* base, const u32 (&at)[4], __m128i& first, __m128i& next) {
    const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[0])),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[1]))));
    const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[2])),
        _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + at[3]))));
    first = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)));
    next = _mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)));
}

// Four RGBA8 texels at byte offsets at[0..3] in the lanes of one register, read straight
// into registers: lanes stored one by one and read back whole would wait for the stores.
GX_SIMD_INLINE __m128i Texels(const u8* base, const u32 (&at)[4]) {
    __m128i p[4];
    for (int l = 0; l < 4; ++l) {
        u32 v;
        std::memcpy(&v, base + at[l], 4);
        p[l] = _mm_cvtsi32_si128(static_cast<int>(v));
    }
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(p[0], p[1]), _mm_unpacklo_epi32(p[2], p[3]));
}

// The texel rows of 4 pixels of a bilinear sampling: the first of each pixel's two rows
// times the level's width (rowA) and the second's (rowB), and the weights of the second
// as WeightBits gives them.
struct TexelRows {
    __m128i rowA, rowB, fy;
};

GX_SIMD_INLINE void RowsAt(const SamplerSetup& st, const f32* t, TexelRows& r) {
    const u32 h = st.height;
    const bool repeatT = st.wrapT == GX_REPEAT;
    const __m128 vh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(t), _mm_set1_ps(static_cast<f32>(h))), _mm_set1_ps(0.5f));
    const __m128i y0 = Floor(vh);
    const __m128i ya = Wrap(y0, repeatT, h), yb = Wrap(_mm_add_epi32(y0, _mm_set1_epi32(1)), repeatT, h);
    // y w in 16-bit halves (Index with x = 0): the kernels take sides up to kMaxSide.
    const __m128i width = _mm_set1_epi32(static_cast<int>(st.width));
    r.rowA = _mm_madd_epi16(ya, width);
    r.rowB = _mm_madd_epi16(yb, width);
    r.fy = WeightBits(vh, y0);
}

// The corners 00, 10, 01, 11 of 4 RGBA8 pixels in the rows r (oneRow: the same for the 4),
// read into registers, corners 00 and 10 (and 01 and 11) together where they are
// neighbours in memory, as they are but at a clamped edge; uh and x0 are the sample points
// along the rows and their first texels.
struct Corners {
    __m128 uh;
    __m128i x0;
    __m128i c[4];
};

GX_SIMD_INLINE void RGBA8Corners(const SamplerSetup& st, const f32* s, const TexelRows& r, bool oneRow, Corners& k) {
    const u32 w = st.width;
    const bool repeatS = st.wrapS == GX_REPEAT;
    const __m128i one = _mm_set1_epi32(1);
    const u8* base = st.data;
    k.uh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(s), _mm_set1_ps(static_cast<f32>(w))), _mm_set1_ps(0.5f));
    k.x0 = Floor(k.uh);
    const __m128i xa = Wrap(k.x0, repeatS, w), xb = Wrap(_mm_add_epi32(k.x0, one), repeatS, w);
    const bool pairs = _mm_movemask_epi8(_mm_cmpeq_epi32(xb, _mm_add_epi32(xa, one))) == 0xFFFF;
    if (oneRow && pairs && _mm_movemask_epi8(_mm_cmpeq_epi32(xa, _mm_shuffle_epi32(xa, 0))) == 0xFFFF) {
        // A magnified picture: the 4 pixels lie under the same texels, read once.
        const u32 x = static_cast<u32>(_mm_cvtsi128_si32(xa));
        const u32 rowA = static_cast<u32>(_mm_cvtsi128_si32(r.rowA)), rowB = static_cast<u32>(_mm_cvtsi128_si32(r.rowB));
        const __m128i top = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + 4 * (rowA + x)));
        const __m128i bottom = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(base + 4 * (rowB + x)));
        k.c[0] = _mm_shuffle_epi32(top, _MM_SHUFFLE(0, 0, 0, 0));
        k.c[1] = _mm_shuffle_epi32(top, _MM_SHUFFLE(1, 1, 1, 1));
        k.c[2] = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(0, 0, 0, 0));
        k.c[3] = _mm_shuffle_epi32(bottom, _MM_SHUFFLE(1, 1, 1, 1));
        return;
    }
    if (oneRow && pairs &&
        _mm_movemask_epi8(_mm_cmpeq_epi32(xa, _mm_add_epi32(_mm_shuffle_epi32(xa, 0), _mm_setr_epi32(0, 1, 2, 3)))) ==
            0xFFFF) {
        // A picture drawn texel for pixel along the row: the 4 pixels' first texels follow
        // one another, as do their next ones, inside the level (all four lanes wrapped to
        // it): read as two runs of 4 from each row.
        const u32 x = static_cast<u32>(_mm_cvtsi128_si32(xa));
        const u8* a = base + 4 * (static_cast<u32>(_mm_cvtsi128_si32(r.rowA)) + x);
        const u8* b = base + 4 * (static_cast<u32>(_mm_cvtsi128_si32(r.rowB)) + x);
        k.c[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a));
        k.c[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + 4));
        k.c[2] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b));
        k.c[3] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + 4));
        return;
    }
    // Byte offsets of the corners 00, 10, 01, 11. All four lanes are read: those past the
    // batch's end have wrapped coordinates inside the level too.
    alignas(16) u32 at[4][4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_slli_epi32(_mm_add_epi32(r.rowA, xa), 2));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_slli_epi32(_mm_add_epi32(r.rowB, xa), 2));
    if (pairs) {
        TexelPairs(base, at[0], k.c[0], k.c[1]);
        TexelPairs(base, at[2], k.c[2], k.c[3]);
    } else {
        _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_slli_epi32(_mm_add_epi32(r.rowA, xb), 2));
        _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_slli_epi32(_mm_add_epi32(r.rowB, xb), 2));
        for (int c = 0; c < 4; ++c) k.c[c] = Texels(base, at[c]);
    }
}

// Bilinear's sums of 4 pixels before they are packed: pixels 0, 1 in sums[0] and 2, 3 in
// sums[1], each R, G, B, A in 16-bit lanes; weights as Weights gives them, the 4 pixels'
// in lanes 4..7 when high, else in lanes 0..3.
GX_SIMD_INLINE void BilinearSums(const __m128i (&c)[4], const __m128i (&weights)[4], bool high, __m128i (&sums)[2]) {
    const __m128i zero = _mm_setzero_si128();
    sums[0] = sums[1] = _mm_set1_epi16(128);
    for (int k = 0; k < 4; ++k) {
        const __m128i pairs = high ? _mm_unpackhi_epi16(weights[k], weights[k]) : _mm_unpacklo_epi16(weights[k], weights[k]);
        const __m128i lo = _mm_unpacklo_epi32(pairs, pairs), hi = _mm_unpackhi_epi32(pairs, pairs);
        // At most 255 x 256 + 128 in all.
        sums[0] = _mm_add_epi16(sums[0], _mm_mullo_epi16(_mm_unpacklo_epi8(c[k], zero), lo));
        sums[1] = _mm_add_epi16(sums[1], _mm_mullo_epi16(_mm_unpackhi_epi8(c[k], zero), hi));
    }
    sums[0] = _mm_srli_epi16(sums[0], 8);
    sums[1] = _mm_srli_epi16(sums[1], 8);
}

// Whether each of 4 pixels' four corners are the same texel colour.
GX_SIMD_INLINE bool AllCornersAlike(const __m128i (&c)[4]) {
    const __m128i same = _mm_and_si128(_mm_and_si128(_mm_cmpeq_epi32(c[0], c[1]), _mm_cmpeq_epi32(c[0], c[2])),
                                       _mm_cmpeq_epi32(c[0], c[3]));
    return _mm_movemask_epi8(same) == 0xFFFF;
}

// 8 pixels' packed colours (pixels 0..3 in a, 4..7 in b) into the channel rows at i.
GX_SIMD_INLINE void StoreBytes8(ChannelRows& out, u32 i, __m128i a, __m128i b) {
    // Bytes R G B A of pixels 0..3 and 4..7, into r0 r4 g0 g4 ..., then r0 r2 r4 r6 ...,
    // then whole rows of 8 bytes widened to 16 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i t0 = _mm_unpacklo_epi8(a, b), t1 = _mm_unpackhi_epi8(a, b);
    const __m128i u0 = _mm_unpacklo_epi8(t0, t1), u1 = _mm_unpackhi_epi8(t0, t1);
    const __m128i rg = _mm_unpacklo_epi8(u0, u1), ba = _mm_unpackhi_epi8(u0, u1);
    StoreRows(out, i, _mm_unpacklo_epi8(rg, zero), _mm_unpackhi_epi8(rg, zero), _mm_unpacklo_epi8(ba, zero),
              _mm_unpackhi_epi8(ba, zero));
}

// The sampled colours of 8 pixels (0..3 in a, 4..7 in b) or of 4 into the channel rows at
// i, or kept packed (bytes R, G, B, A; in whole groups of 4) for a TEV that passes the
// texel on as it is, where splitting them into rows only for the blend to pack them again
// would be wasted.
GX_SIMD_INLINE void Put8(ChannelRows& out, u32 i, __m128i a, __m128i b) { StoreBytes8(out, i, a, b); }
GX_SIMD_INLINE void Put8(u32* out, u32 i, __m128i a, __m128i b) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4), b);
}
GX_SIMD_INLINE void Put4(ChannelRows& out, u32 i, __m128i a) { Store(a, out, i); }
GX_SIMD_INLINE void Put4(u32* out, u32 i, __m128i a) { _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), a); }

// Bilinear RGBA8, the format of the full-screen pictures: Sample<GX_TF_RGBA8, true> with
// the texels read into registers (RGBA8Corners) and 8 pixels a step, so that the weights
// fill their registers and the 8 colours go into the channel rows by a transposition of
// their 16-bit sums rather than being packed and split up again. A flat picture's
// pixels along a screen row share t, the same bits: their texel rows are worked out once
// and kept while t stays. Written into channel rows, or packed for a TEV that passes the
// texel on as it is (Put8).

template <typename Out>
GX_SIMD_INLINE void RGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, u32 n, Out& out) {
    const u32 groups = GXSpanSimd::Groups(n, 4);  // the coordinates given
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(256);
    // The rows of the last 8 pixels whose t were all the same, and those bits.
    TexelRows kept = {zero, zero, zero};
    __m128i keptFy = zero, keptT = zero;
    bool keeping = false;
    u32 i = 0;
    for (; i + 8 <= groups; i += 8) {
        const __m128i ta = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i));
        const __m128i tb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t + i + 4));
        const __m128i first = _mm_shuffle_epi32(ta, 0);
        const bool same = _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi32(ta, first), _mm_cmpeq_epi32(tb, first))) == 0xFFFF;
        TexelRows ra, rb;
        __m128i fy;
        if (same && keeping && _mm_movemask_epi8(_mm_cmpeq_epi32(first, keptT)) == 0xFFFF) {
            ra = rb = kept;
            fy = keptFy;
        } else {
            RowsAt(st, t + i, ra);
            RowsAt(st, t + i + 4, rb);
            fy = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(ra.fy, rb.fy), zero), full);
            keeping = same;
            kept = ra;
            keptFy = fy;
            keptT = first;
        }
        Corners a, b;
        RGBA8Corners(st, s + i, ra, same, a);
        RGBA8Corners(st, s + i + 4, rb, same, b);
        if (AllCornersAlike(a.c) && AllCornersAlike(b.c)) {
            // Inside a patch of one colour (a checked floor's square, a flat picture's
            // area): the weights add up to 256, so every pixel is its texel.
            Put8(out, i, a.c[0], b.c[0]);
            continue;
        }
        const __m128i fx = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(WeightBits(a.uh, a.x0), WeightBits(b.uh, b.x0)), zero), full);
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_or_si128(fx, fy), zero)) == 0xFFFF) {
            // Every sample point on its first texel's centre (a picture copied texel for
            // pixel): corner 00 weighs the whole 256, each pixel is that texel.
            Put8(out, i, a.c[0], b.c[0]);
            continue;
        }
        __m128i weights[4];
        Weights(fx, fy, weights);
        __m128i p[2], q[2];  // pixels 0 1, 2 3 and 4 5, 6 7: R, G, B, A each
        BilinearSums(a.c, weights, false, p);
        BilinearSums(b.c, weights, true, q);
        if constexpr (std::is_same<Out, ChannelRows>::value) {
            // Into rows: r0 r2 g0 g2 ..., then r0 r1 r2 r3 g0 g1 g2 g3 ..., then whole rows.
            const __m128i t0 = _mm_unpacklo_epi16(p[0], p[1]), t1 = _mm_unpackhi_epi16(p[0], p[1]);
            const __m128i t2 = _mm_unpacklo_epi16(q[0], q[1]), t3 = _mm_unpackhi_epi16(q[0], q[1]);
            const __m128i rg0 = _mm_unpacklo_epi16(t0, t1), ba0 = _mm_unpackhi_epi16(t0, t1);
            const __m128i rg1 = _mm_unpacklo_epi16(t2, t3), ba1 = _mm_unpackhi_epi16(t2, t3);
            StoreRows(out, i, _mm_unpacklo_epi64(rg0, rg1), _mm_unpackhi_epi64(rg0, rg1), _mm_unpacklo_epi64(ba0, ba1),
                      _mm_unpackhi_epi64(ba0, ba1));
        } else {
            Put8(out, i, _mm_packus_epi16(p[0], p[1]), _mm_packus_epi16(q[0], q[1]));  // sums within 0..255
        }
    }
    if (i < groups) {
        // The last 4.
        TexelRows r;
        RowsAt(st, t + i, r);
        Corners a;
        RGBA8Corners(st, s + i, r, false, a);
        const __m128i fx = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(WeightBits(a.uh, a.x0), zero), zero), full);
        const __m128i fy = _mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(r.fy, zero), zero), full);
        Put4(out, i, Bilinear(a.c, fx, fy));
    }
}

void SampleRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    RGBA8Linear(st, s, t, n, out);
}

void PackedRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out) {
    RGBA8Linear(st, s, t, n, out);
}

// Nearest RGBA8, the format of the full-screen pictures blitted as they are:
// Sample<GX_TF_RGBA8, false> with the texels read straight into registers and the bytes of
// 8 pixels sorted into the channel rows together.
template <typename Out>
GX_SIMD_INLINE void RGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, Out& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 fw = _mm_set1_ps(static_cast<f32>(w)), fh = _mm_set1_ps(static_cast<f32>(h));
    const __m128i width = _mm_set1_epi32(static_cast<int>(w));
    const u8* base = st.data;
    // The 4 texels of the pixels from i, packed (all four lanes read: those past the
    // batch's end have wrapped coordinates inside the level too).
    const auto texels = [&](u32 i) {
        const __m128i x = Wrap(Floor(_mm_mul_ps(_mm_loadu_ps(s + i), fw)), repeatS, w);
        const __m128i y = Wrap(Floor(_mm_mul_ps(_mm_loadu_ps(t + i), fh)), repeatT, h);
        alignas(16) u32 at[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_slli_epi32(_mm_add_epi32(_mm_madd_epi16(y, width), x), 2));
        return Texels(base, at);
    };
    const u32 groups = GXSpanSimd::Groups(n, 4);  // the coordinates given
    u32 i = 0;
    for (; i + 8 <= groups; i += 8) Put8(out, i, texels(i), texels(i + 4));
    if (i < groups) Put4(out, i, texels(i));  // the last 4
}

void SampleRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    RGBA8Near(st, s, t, n, out);
}

void PackedRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out) {
    RGBA8Near(st, s, t, n, out);
}

// Nearest RGB565, the car models' format magnified: Sample<GX_TF_RGB565, false> with the
// colour words of 8 pixels gathered into one register and decoded there into the channel
// rows (alpha 255), rather than each texel looked up, packed and split up again.
void SampleRGB565Near(const SamplerSetup& st, const f32* s, const f32* t, const f32*, u32 n, ChannelRows& out) {
    const u32 w = st.width, h = st.height;
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 fw = _mm_set1_ps(static_cast<f32>(w)), fh = _mm_set1_ps(static_cast<f32>(h));
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>(w | (1u << 16)));
    const __m128i opaque = _mm_set1_epi16(255);
    const u8* base = st.data;
    // Byte offsets of the words of the 4 pixels from i (all four lanes: those past the
    // batch's end have wrapped coordinates inside the level too).
    const auto offsets = [&](u32 i, u32 (&at)[4]) {
        const __m128i x = Wrap(Floor(_mm_mul_ps(_mm_loadu_ps(s + i), fw)), repeatS, w);
        const __m128i y = Wrap(Floor(_mm_mul_ps(_mm_loadu_ps(t + i), fh)), repeatT, h);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_slli_epi32(Index(x, y, rowStep), 1));
    };
    const u32 groups = GXSpanSimd::Groups(n, 4);  // the coordinates given
    for (u32 i = 0; i < groups; i += 8) {
        const bool eight = i + 8 <= groups;
        alignas(16) u32 a[4], b[4] = {0, 0, 0, 0};
        offsets(i, a);
        if (eight) offsets(i + 4, b);
        __m128i words = _mm_setzero_si128();
        words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + a[0]), 0);
        words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + a[1]), 1);
        words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + a[2]), 2);
        words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + a[3]), 3);
        if (eight) {
            words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + b[0]), 4);
            words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + b[1]), 5);
            words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + b[2]), 6);
            words = _mm_insert_epi16(words, GXTexelDecode::Load16(base + b[3]), 7);
        }
        __m128i r, g, bl;
        DecodeRGB565(words, r, g, bl);
        if (eight) {
            StoreRows(out, i, r, g, bl, opaque);
        } else {
            // The last 4.
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[0] + i), r);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[1] + i), g);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[2] + i), bl);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(out[3] + i), opaque);
        }
    }
}

// 4 pixels' texels of one level (base, w x h texels), nearest or bilinear, packed, as
// SampleLevel gives them: the same steps as Sample's for its level.
template <u32 Fmt>
GX_SIMD_INLINE __m128i LevelTexels(const SamplerSetup& st, const u8* base, u32 w, u32 h, bool linear, __m128 s,
                                   __m128 t) {
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 u = _mm_mul_ps(s, _mm_set1_ps(static_cast<f32>(w))), v = _mm_mul_ps(t, _mm_set1_ps(static_cast<f32>(h)));
    const __m128i rowStep = _mm_set1_epi32(static_cast<int>(w | (1u << 16)));
    alignas(16) u32 texels[4][4];
    if (!linear) {
        alignas(16) u32 at[4];
        const __m128i index = Index(Wrap(Floor(u), repeatS, w), Wrap(Floor(v), repeatT, h), rowStep);
        if constexpr (Fmt == GX_TF_RGBA8) {
            // Texels as they are stored: read straight into the register.
            _mm_store_si128(reinterpret_cast<__m128i*>(at), _mm_slli_epi32(index, 2));
            return Texels(base, at);
        }
        _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
        for (int k = 0; k < 4; ++k) texels[0][k] = TexelAt<Fmt>(st, base, at[k]);
        return _mm_load_si128(reinterpret_cast<const __m128i*>(texels[0]));
    }
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i one = _mm_set1_epi32(1);
    const __m128 uh = _mm_sub_ps(u, half), vh = _mm_sub_ps(v, half);
    const __m128i x0 = Floor(uh), y0 = Floor(vh);
    const __m128i xa = Wrap(x0, repeatS, w), xb = Wrap(_mm_add_epi32(x0, one), repeatS, w);
    const __m128i ya = Wrap(y0, repeatT, h), yb = Wrap(_mm_add_epi32(y0, one), repeatT, h);
    alignas(16) u32 at[4][4];
    __m128i c[4];
    if constexpr (Fmt == GX_TF_RGBA8) {
        // Byte offsets, the texels read straight into registers: corners 00 and 10 (and
        // 01 and 11) together where they are neighbours in memory.
        _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), _mm_slli_epi32(Index(xa, ya, rowStep), 2));
        _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), _mm_slli_epi32(Index(xa, yb, rowStep), 2));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(xb, _mm_add_epi32(xa, one))) == 0xFFFF) {
            TexelPairs(base, at[0], c[0], c[1]);
            TexelPairs(base, at[2], c[2], c[3]);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), _mm_slli_epi32(Index(xb, ya, rowStep), 2));
            _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), _mm_slli_epi32(Index(xb, yb, rowStep), 2));
            for (int k = 0; k < 4; ++k) c[k] = Texels(base, at[k]);
        }
        return Bilinear(c, Weight(uh, x0), Weight(vh, y0));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(at[0]), Index(xa, ya, rowStep));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[1]), Index(xb, ya, rowStep));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[2]), Index(xa, yb, rowStep));
    _mm_store_si128(reinterpret_cast<__m128i*>(at[3]), Index(xb, yb, rowStep));
    for (int k = 0; k < 4; ++k) {
        for (int l = 0; l < 4; ++l) texels[k][l] = TexelAt<Fmt>(st, base, at[k][l]);
        c[k] = _mm_load_si128(reinterpret_cast<const __m128i*>(texels[k]));
    }
    return Bilinear(c, Weight(uh, x0), Weight(vh, y0));
}

// The general sampler's Mix of 4 pixels' packed colours a and b, each by its own weight
// of b (frac, 0..256, in 32-bit lanes): per channel (a (256 - f) + b f + 128) / 256.
GX_SIMD_INLINE __m128i MixLanes(__m128i a, __m128i b, __m128i frac) {
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256), round = _mm_set1_epi16(128);
    const __m128i f16 = _mm_packs_epi32(frac, frac);
    __m128i lo, hi;
    Spread(f16, lo, hi);
    const __m128i alo = _mm_unpacklo_epi8(a, zero), ahi = _mm_unpackhi_epi8(a, zero);
    const __m128i blo = _mm_unpacklo_epi8(b, zero), bhi = _mm_unpackhi_epi8(b, zero);
    // At most 255 x 256 + 128: 16 unsigned bits.
    const __m128i rlo = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(alo, _mm_sub_epi16(whole, lo)), _mm_mullo_epi16(blo, lo)), round), 8);
    const __m128i rhi = _mm_srli_epi16(
        _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(ahi, _mm_sub_epi16(whole, hi)), _mm_mullo_epi16(bhi, hi)), round), 8);
    return _mm_packus_epi16(rlo, rhi);
}

// The general sampler with a level of detail at each pixel (SampleSpan's), 4 pixels at a
// time where the 4 pick the same level and filter (the next level blended in by each
// pixel's own weight), else pixel by pixel through the general sampler.
template <u32 Fmt>
void SampleLod(const SamplerSetup& st, const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out) {
    for (u32 i = 0; i < n; i += 4) {
        const u32 lanes = n - i < 4 ? n - i : 4;
        LevelPick pick[4];
        for (u32 k = 0; k < 4; ++k) pick[k] = st.Pick(lod[i + (k < lanes ? k : 0)]);
        bool same = true;
        s32 anyFrac = 0;
        for (u32 k = 0; k < 4; ++k) {
            same = same && pick[k].level == pick[0].level && pick[k].linear == pick[0].linear;
            anyFrac |= pick[k].frac;
        }
        if (!same) {
            // Pixel by pixel, as the general sampler; a group of its own.
            ChannelRows one;
            for (u32 k = 0; k < lanes; ++k) {
                st.fn(st, s + i + k, t + i + k, lod + i + k, 1, one);
                for (int c = 0; c < 4; ++c) out[c][i + k] = one[c][0];
            }
            continue;
        }
        const u32 level = pick[0].level;
        // Lanes past n sample where lane 0 does: inside the level.
        alignas(16) f32 ls[4], lt[4];
        for (u32 k = 0; k < 4; ++k) {
            ls[k] = s[i + (k < lanes ? k : 0)];
            lt[k] = t[i + (k < lanes ? k : 0)];
        }
        const __m128 sv = _mm_load_ps(ls), tv = _mm_load_ps(lt);
        const auto at = [&](u32 l, u32 size) { return size >> l ? size >> l : 1u; };
        __m128i c = LevelTexels<Fmt>(st, st.data + st.levelOffset[level], at(level, st.width), at(level, st.height),
                                     pick[0].linear, sv, tv);
        if (anyFrac > 0) {
            const __m128i next = LevelTexels<Fmt>(st, st.data + st.levelOffset[level + 1], at(level + 1, st.width),
                                                  at(level + 1, st.height), pick[0].linear, sv, tv);
            c = MixLanes(c, next, _mm_setr_epi32(pick[0].frac, pick[1].frac, pick[2].frac, pick[3].frac));
        }
        Store(c, out, i);
    }
}

template <u32 Fmt>
SampleFn Filtered(bool linear) {
    return linear ? &Sample<Fmt, true> : &Sample<Fmt, false>;
}

inline bool IsPow2(u32 v) { return v && !(v & (v - 1)); }

#endif

}  // namespace

SampleFn GXSampleKernels::FindLod(const SamplerSetup& st) {
#if GX_SPAN_SIMD
    if (!st.data || !st.needLod) return nullptr;
    if (st.width > kMaxSide || st.height > kMaxSide) return nullptr;
    // Every level wraps as level 0 does: a power of two halves into powers of two.
    if (st.wrapS == GX_MIRROR || st.wrapT == GX_MIRROR) return nullptr;
    if ((st.wrapS == GX_REPEAT && !IsPow2(st.width)) || (st.wrapT == GX_REPEAT && !IsPow2(st.height))) return nullptr;
    switch (st.format) {
    case GX_TF_I4: return &SampleLod<GX_TF_I4>;
    case GX_TF_I8: return &SampleLod<GX_TF_I8>;
    case GX_TF_IA4: return &SampleLod<GX_TF_IA4>;
    case GX_TF_IA8: return &SampleLod<GX_TF_IA8>;
    case GX_TF_RGB565: return &SampleLod<GX_TF_RGB565>;
    case GX_TF_RGB5A3: return &SampleLod<GX_TF_RGB5A3>;
    case GX_TF_RGBA8: return &SampleLod<GX_TF_RGBA8>;
    case GX_TF_C4: return &SampleLod<GX_TF_C4>;
    case GX_TF_C8: return &SampleLod<GX_TF_C8>;
    case GX_TF_C14X2: return &SampleLod<GX_TF_C14X2>;
    default: return nullptr;
    }
#else
    (void)st;
    return nullptr;
#endif
}

PackedSampleFn GXSampleKernels::Packed(SampleFn kernel) {
#if GX_SPAN_SIMD
    if (kernel == &SampleRGBA8Linear) return &PackedRGBA8Linear;
    if (kernel == &SampleRGBA8Near) return &PackedRGBA8Near;
#endif
#if GX_SIMD_AVX2
    if (kernel == &GXKernelsAvx2::SampleRGBA8Linear) return &GXKernelsAvx2::PackedRGBA8Linear;
    if (kernel == &GXKernelsAvx2::SampleRGBA8Near) return &GXKernelsAvx2::PackedRGBA8Near;
#endif
    (void)kernel;
    return nullptr;
}

bool GXSampleKernels::IsRGBA8Linear(const SamplerSetup& st) {
#if GX_SIMD_AVX2
    if (st.kernel == &GXKernelsAvx2::SampleRGBA8Linear) return true;
#endif
#if GX_SPAN_SIMD
    return st.kernel == &SampleRGBA8Linear;
#else
    (void)st;
    return false;
#endif
}

bool GXSampleKernels::OnTexelCentres(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* at) {
#if GX_SPAN_SIMD
    // RGBA8Corners' and RowsAt's steps: the sample points, their first texels and weights.
    const u32 groups = GXSpanSimd::Groups(n, 4);
    const bool repeatS = st.wrapS == GX_REPEAT, repeatT = st.wrapT == GX_REPEAT;
    const __m128 fw = _mm_set1_ps(static_cast<f32>(st.width)), fh = _mm_set1_ps(static_cast<f32>(st.height));
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128i width = _mm_set1_epi32(static_cast<int>(st.width));
    for (u32 i = 0; i < groups; i += 4) {
        const __m128 uh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(s + i), fw), half);
        const __m128 vh = _mm_sub_ps(_mm_mul_ps(_mm_loadu_ps(t + i), fh), half);
        const __m128i x0 = Floor(uh), y0 = Floor(vh);
        const __m128i weights = _mm_or_si128(WeightBits(uh, x0), WeightBits(vh, y0));
        // Lanes past n are not looked at.
        const int lanes = n - i >= 4 ? 0xFFFF : (1 << (4 * (n - i))) - 1;
        if ((_mm_movemask_epi8(_mm_cmpeq_epi32(weights, _mm_setzero_si128())) & lanes) != lanes) return false;
        const __m128i xa = Wrap(x0, repeatS, st.width), ya = Wrap(y0, repeatT, st.height);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(at + i), _mm_add_epi32(_mm_madd_epi16(ya, width), xa));
    }
    return true;
#else
    (void)st;
    (void)s;
    (void)t;
    (void)n;
    (void)at;
    return false;
#endif
}

bool GXSampleKernels::SampleOnTexelCentres(const SamplerSetup& st, const f32* s, const f32* t, u32 n, ChannelRows& out) {
#if GX_SPAN_SIMD
    alignas(16) u32 at[kSpan + 8];
    if (n > kSpan || !OnTexelCentres(st, s, t, n, at)) return false;
    SampleTexels(st, at, n, out);
    return true;
#else
    (void)st;
    (void)s;
    (void)t;
    (void)n;
    (void)out;
    return false;
#endif
}

void GXSampleKernels::SampleTexels(const SamplerSetup& st, const u32* texelAt, u32 n, ChannelRows& out) {
#if GX_SPAN_SIMD
    alignas(16) u32 at[kSpan + 8];
    if (n > kSpan) return;
    std::memcpy(at, texelAt, sizeof(u32) * n);
    // Texels past n: the first one, inside the level.
    for (u32 i = n; i < GXSpanSimd::Groups(n, 8); ++i) at[i] = at[0];
    const u8* base = st.data;
    for (u32 i = 0; i < n; i += 8) {
        __m128i texels[2];
        for (int h = 0; h < 2; ++h) {
            const u32* a = at + i + 4 * h;
            if (a[3] - a[0] == 3 && a[2] - a[0] == 2 && a[1] - a[0] == 1) {
                // Four texels in a row of the level, as a picture drawn texel for pixel has them.
                texels[h] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + 4 * static_cast<size_t>(a[0])));
            } else {
                const u32 offsets[4] = {4 * a[0], 4 * a[1], 4 * a[2], 4 * a[3]};
                texels[h] = Texels(base, offsets);
            }
        }
        StoreBytes8(out, i, texels[0], texels[1]);
    }
#else
    (void)st;
    (void)texelAt;
    (void)n;
    (void)out;
#endif
}

void GXSampleKernels::AxisTexels(u32 size, bool repeat, f32 v0, f32 step, f32 origin, u32 first, u32 count,
                                 s32* texel) {
#if GX_SPAN_SIMD
    // The span stages' fx = p - origin and v0 + step fx, then OnTexelCentres' steps.
    const __m128 fsize = _mm_set1_ps(static_cast<f32>(size)), half = _mm_set1_ps(0.5f);
    const __m128 v = _mm_set1_ps(v0), dv = _mm_set1_ps(step), o = _mm_set1_ps(origin);
    const __m128i lanes = _mm_setr_epi32(0, 1, 2, 3), none = _mm_set1_epi32(-1);
    for (u32 k = 0; k < count; k += 4) {
        const __m128i p = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(first + k)), lanes);
        const __m128 coord = _mm_add_ps(v, _mm_mul_ps(dv, _mm_sub_ps(_mm_cvtepi32_ps(p), o)));
        const __m128 uh = _mm_sub_ps(_mm_mul_ps(coord, fsize), half);
        const __m128i i0 = Floor(uh);
        const __m128i off = _mm_cmpeq_epi32(_mm_cmpeq_epi32(WeightBits(uh, i0), _mm_setzero_si128()), _mm_setzero_si128());
        const __m128i at = Wrap(i0, repeat, size);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(texel + k), _mm_or_si128(_mm_and_si128(off, none), _mm_andnot_si128(off, at)));
    }
#else
    for (u32 k = 0; k < count; ++k) texel[k] = -1;
    (void)size;
    (void)repeat;
    (void)v0;
    (void)step;
    (void)origin;
    (void)first;
#endif
}

SampleFn GXSampleKernels::Find(const SamplerSetup& st) {
#if GX_SPAN_SIMD
    if (!st.data || st.needLod) return nullptr;
    if (st.width > kMaxSide || st.height > kMaxSide) return nullptr;
    // Repeating wraps by a mask only over a power of two; mirroring has no kernel.
    if (st.wrapS == GX_MIRROR || st.wrapT == GX_MIRROR) return nullptr;
    if ((st.wrapS == GX_REPEAT && !IsPow2(st.width)) || (st.wrapT == GX_REPEAT && !IsPow2(st.height))) return nullptr;
    const bool linear = (st.magFilter & 1) != 0;
    switch (st.format) {
    case GX_TF_I4: return Filtered<GX_TF_I4>(linear);
    case GX_TF_I8: return Filtered<GX_TF_I8>(linear);
    case GX_TF_IA4: return Filtered<GX_TF_IA4>(linear);
    case GX_TF_IA8: return Filtered<GX_TF_IA8>(linear);
    case GX_TF_RGB565: return linear ? &SampleRGB565Linear : &SampleRGB565Near;
    case GX_TF_RGB5A3: return Filtered<GX_TF_RGB5A3>(linear);
    case GX_TF_RGBA8:
#if GX_SIMD_AVX2
        if (GXSimdPath::Avx2()) return linear ? &GXKernelsAvx2::SampleRGBA8Linear : &GXKernelsAvx2::SampleRGBA8Near;
#endif
        return linear ? &SampleRGBA8Linear : &SampleRGBA8Near;
    case GX_TF_C4: return Filtered<GX_TF_C4>(linear);
    case GX_TF_C8: return Filtered<GX_TF_C8>(linear);
    case GX_TF_C14X2: return Filtered<GX_TF_C14X2>(linear);
    default: return nullptr;
    }
#else
    (void)st;
    return nullptr;
#endif
}

}  // namespace GXImpl
