// The packed blends and depth tests of GXPixelKernels on eight pixels at a time: the same
// sums and compares, lane for lane (AVX2 works within each 128-bit half as SSE2 does over
// the whole register, so each half is the SSE2 form's group of 4).
#include <cstring>

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXKernelsAvx2.h"
#include "Platform/GX/GXPixelKernels.h"

namespace GXImpl {
namespace GXKernelsAvx2 {

#if GX_SIMD_AVX2

namespace {

// GXSpanSimd::Div255 for 8 lanes.
GX_AVX2_INLINE __m256i Div255(__m256i y) {
    const __m256 k = _mm256_set1_ps(1.0f / 255.0f);
    return _mm256_cvttps_epi32(_mm256_mul_ps(_mm256_add_ps(_mm256_cvtepi32_ps(y), _mm256_set1_ps(0.5f)), k));
}

// GXSpanSimd::Div255Short for 16 lanes.
GX_AVX2_INLINE __m256i Div255Short(__m256i y) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(y, _mm256_set1_epi16(1)), _mm256_srli_epi16(y, 8)), 8);
}

// The alphas of 4 pixels' channels (lanes 3, 7, 11 and 15) over their 4 lanes each.
GX_AVX2_INLINE __m256i Alphas(__m256i v) { return _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(v, 0xFF), 0xFF); }

// A blend factor for 16 lanes of 16 bits: four pixels' R, G, B, A.
template <u32 F, bool IsSrc>
GX_AVX2_INLINE __m256i Factor(__m256i s, __m256i d) {
    const __m256i full = _mm256_set1_epi16(255);
    if constexpr (F == GX_BL_ZERO) return _mm256_setzero_si256();
    else if constexpr (F == GX_BL_ONE) return full;
    else if constexpr (F == GX_BL_SRCCLR) return IsSrc ? d : s;  // the source's factor reads the destination's colour
    else if constexpr (F == GX_BL_INVSRCCLR) return _mm256_sub_epi16(full, IsSrc ? d : s);
    else if constexpr (F == GX_BL_SRCALPHA) return Alphas(s);
    else if constexpr (F == GX_BL_INVSRCALPHA) return _mm256_sub_epi16(full, Alphas(s));
    else if constexpr (F == GX_BL_DSTALPHA) return Alphas(d);
    else return _mm256_sub_epi16(full, Alphas(d));
}

// Blends 8 source colours over 8 destination colours (packed bytes), as Blend4 does 4.
template <u32 Src, u32 Dst>
GX_AVX2_INLINE __m256i Blend8(__m256i src, __m256i dst) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i half[2];
    for (int h = 0; h < 2; ++h) {
        const __m256i s = h ? _mm256_unpackhi_epi8(src, zero) : _mm256_unpacklo_epi8(src, zero);
        const __m256i d = h ? _mm256_unpackhi_epi8(dst, zero) : _mm256_unpacklo_epi8(dst, zero);
        const __m256i fs = Factor<Src, true>(s, d), fd = Factor<Dst, false>(s, d);
        if constexpr (kBlendSumFitsShort<Src, Dst>) {
            const __m256i sum = _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(s, fs), _mm256_mullo_epi16(d, fd)),
                                                 _mm256_set1_epi16(127));
            half[h] = Div255Short(sum);
            continue;
        }
        const __m256i r = _mm256_set1_epi32(127);
        const __m256i p0 = Div255(_mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpacklo_epi16(s, d), _mm256_unpacklo_epi16(fs, fd)), r));
        const __m256i p1 = Div255(_mm256_add_epi32(
            _mm256_madd_epi16(_mm256_unpackhi_epi16(s, d), _mm256_unpackhi_epi16(fs, fd)), r));
        half[h] = _mm256_packs_epi32(p0, p1);
    }
    return _mm256_packus_epi16(half[0], half[1]);  // saturates at 255
}

template <u32 Type, u32 Src, u32 Dst>
constexpr bool kTransparency = Type == GX_BM_BLEND && Src == GX_BL_SRCALPHA && Dst == GX_BL_INVSRCALPHA;

// GXPixelKernels' PackedBlendKernel, 8 colours a step. Its shortcuts over groups all clear
// or all solid give what blending gives, so taking them over 8 rather than 4 changes no
// pixel. colours is read in whole groups of 4 (8 where more than 4 are left).
template <u32 Type, u32 Src, u32 Dst>
GX_AVX2 void PackedBlendKernel(const GXDrawConfig& cfg, const u32* colours, const u32* at, u32 n, u32 keep) {
    u32* efb = GXFrameBuffer::RawColor();
    const __m256i daOr = _mm256_set1_epi32(cfg.hasAlpha ? 0 : static_cast<int>(0xFF000000u));
    const bool setAlpha = cfg.dstAlphaEnable;
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(static_cast<u32>(cfg.dstAlpha) << 24));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i keepMask = _mm256_set1_epi32(static_cast<int>(keep));
    const bool skipClear = kTransparency<Type, Src, Dst> && cfg.hasAlpha && !setAlpha;
    const bool writeSolid = kTransparency<Type, Src, Dst> && keep == 0 && !setAlpha;
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i laneIndex = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (u32 i = 0; i < n; i += 8) {
        const u32 lanes = n - i < 8 ? n - i : 8;
        const bool run = lanes == 8 && at[i + 7] - at[i] == 7;
        // Lanes past n: 0 (read where the group of 4 has them, as the SSE2 form reads them).
        const __m256i valid = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(lanes)), laneIndex);
        const __m256i s = lanes == 8 ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(colours + i))
                                     : _mm256_maskload_epi32(reinterpret_cast<const int*>(colours + i), valid);
        if ((skipClear || writeSolid) && lanes == 8) {
            const __m256i a = _mm256_and_si256(s, alphaBits);
            if (skipClear && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, _mm256_setzero_si256())) == -1) continue;
            if (writeSolid && run && _mm256_movemask_epi8(_mm256_cmpeq_epi32(a, alphaBits)) == -1) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(efb + at[i]), s);
                continue;
            }
        }
        // The stored colours: 0 in the lanes past n.
        __m256i stored;
        if (run) {
            stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(efb + at[i]));
        } else {
            const __m256i index = _mm256_maskload_epi32(reinterpret_cast<const int*>(at + i), valid);
            stored = _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(efb), index,
                                                 valid, 4);
        }
        __m256i r;
        if constexpr (Type == GX_BM_BLEND) r = Blend8<Src, Dst>(s, _mm256_or_si256(stored, daOr));
        else r = _mm256_subs_epu8(_mm256_or_si256(stored, daOr), s);
        if (setAlpha) r = _mm256_or_si256(_mm256_and_si256(r, rgb), alpha);
        r = _mm256_or_si256(_mm256_and_si256(stored, keepMask), _mm256_andnot_si256(keepMask, r));
        if (run) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(efb + at[i]), r);
        } else {
            alignas(32) u32 v[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(v), r);
            for (u32 k = 0; k < lanes; ++k) efb[at[i + k]] = v[k];
        }
    }
}

// Colours of 8 pixels from rows R, G, B, A of 0..255 at i, packed (GXSpanSimd::PackRows).
GX_AVX2_INLINE __m256i PackRows8(const ChannelRows& rows, u32 i) {
    __m128i lo, hi;
    GXSpanSimd::PackRows(rows, i, lo, hi);
    return _mm256_set_m128i(hi, lo);
}

// Whether the 8 pixels of a batch from i are neighbours in one row (GXPixelKernels' Run8).
inline bool Run8(const SpanPixels& px, u32 i) { return i + 8 <= px.n && px.at[i + 7] - px.at[i] == 7; }

// Writes the colours r of the live pixels among the 8 from i: one vector over a run that is
// all live, else one by one.
GX_AVX2_INLINE void StoreLive(u32* efb, const SpanPixels& px, u32 i, bool run, __m256i r) {
    u64 live;
    std::memcpy(&live, px.live + i, 8);
    if (run && live == 0x0101010101010101ull) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(efb + px.at[i]), r);
        return;
    }
    alignas(32) u32 v[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(v), r);
    const u32 end = px.n - i < 8 ? px.n - i : 8;
    for (u32 k = 0; k < end; ++k)
        if (px.live[i + k]) efb[px.at[i + k]] = v[k];
}

// GXPixelKernels' BlendKernel, its groups of 8 as they are (the same shortcuts over the
// same groups), each group's blending in one register.
template <u32 Type, u32 Src, u32 Dst>
GX_AVX2 void BlendKernel(const GXDrawConfig& cfg, const SpanPixels& px, const ChannelRows& out, u32 keep) {
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 8);
    u32* efb = GXFrameBuffer::RawColor();
    if (Type == GX_BM_NONE && keep == 0) {
        for (u32 i = 0; i < groups; i += 8) StoreLive(efb, px, i, Run8(px, i), PackRows8(out, i));
        return;
    }
    const __m256i daOr = _mm256_set1_epi32(cfg.hasAlpha ? 0 : static_cast<int>(0xFF000000u));
    const bool setAlpha = Type != GX_BM_NONE && cfg.dstAlphaEnable;
    const __m256i alpha = _mm256_set1_epi32(static_cast<int>(static_cast<u32>(cfg.dstAlpha) << 24));
    const __m256i rgb = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i keepMask = _mm256_set1_epi32(static_cast<int>(keep));
    for (u32 i = 0; i < groups; i += 8) {
        const bool run = Run8(px, i);
        const __m256i s = PackRows8(out, i);
        int alphas = 0;  // 1: every alpha 0; 2: every alpha 255
        if constexpr (kTransparency<Type, Src, Dst>) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out[3] + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_setzero_si128())) == 0xFFFF) alphas = 1;
            else if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_set1_epi16(255))) == 0xFFFF) alphas = 2;
        }
        if (alphas == 1 && cfg.hasAlpha && !setAlpha) continue;  // clear over anything, its alpha kept
        if (alphas == 2 && keep == 0 && !setAlpha) {
            StoreLive(efb, px, i, run, s);  // solid over anything, every bit written
            continue;
        }
        // The stored colours: 0 past the batch's end.
        __m256i stored;
        if (run) {
            stored = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(efb + px.at[i]));
        } else {
            alignas(32) u32 v[8];
            for (u32 k = 0; k < 8; ++k) v[k] = i + k < px.n ? efb[px.at[i + k]] : 0;
            stored = _mm256_load_si256(reinterpret_cast<const __m256i*>(v));
        }
        __m256i r = s;
        if (alphas == 1) r = _mm256_or_si256(stored, daOr);
        else if (alphas == 2) r = s;
        else if constexpr (Type == GX_BM_BLEND) r = Blend8<Src, Dst>(s, _mm256_or_si256(stored, daOr));
        else if constexpr (Type == GX_BM_SUBTRACT) r = _mm256_subs_epu8(_mm256_or_si256(stored, daOr), s);
        if (setAlpha) r = _mm256_or_si256(_mm256_and_si256(r, rgb), alpha);
        StoreLive(efb, px, i, run, _mm256_or_si256(_mm256_and_si256(stored, keepMask), _mm256_andnot_si256(keepMask, r)));
    }
}

// Whether z passes the compare with the stored depth, for 8 lanes (as unsigned words).
template <u32 Func>
GX_AVX2_INLINE __m256i Passes(__m256i z, __m256i stored) {
    const __m256i sign = _mm256_set1_epi32(static_cast<int>(0x80000000u)), all = _mm256_set1_epi32(-1);
    z = _mm256_xor_si256(z, sign);
    stored = _mm256_xor_si256(stored, sign);
    if constexpr (Func == GX_NEVER) return _mm256_setzero_si256();
    else if constexpr (Func == GX_LESS) return _mm256_cmpgt_epi32(stored, z);
    else if constexpr (Func == GX_EQUAL) return _mm256_cmpeq_epi32(z, stored);
    else if constexpr (Func == GX_LEQUAL) return _mm256_xor_si256(_mm256_cmpgt_epi32(z, stored), all);
    else if constexpr (Func == GX_GREATER) return _mm256_cmpgt_epi32(z, stored);
    else if constexpr (Func == GX_NEQUAL) return _mm256_xor_si256(_mm256_cmpeq_epi32(z, stored), all);
    else if constexpr (Func == GX_GEQUAL) return _mm256_xor_si256(_mm256_cmpgt_epi32(stored, z), all);
    else return all;
}

template <u32 Func>
inline bool PassesOne(u32 z, u32 stored) {
    if constexpr (Func == GX_NEVER) return false;
    else if constexpr (Func == GX_LESS) return z < stored;
    else if constexpr (Func == GX_EQUAL) return z == stored;
    else if constexpr (Func == GX_LEQUAL) return z <= stored;
    else if constexpr (Func == GX_GREATER) return z > stored;
    else if constexpr (Func == GX_NEQUAL) return z != stored;
    else if constexpr (Func == GX_GEQUAL) return z >= stored;
    else return true;
}

// GXPixelKernels' depth kernel, 8 pixels a step: each pixel passes where it is live and
// its depth passes the compare; with Update, a pixel that does not pass has its stored
// depth written back unchanged. Returns the count of pixels that pass.
template <u32 Func, bool Update>
GX_AVX2 u32 DepthKernel(SpanPixels& px) {
    u32* efbZ = GXFrameBuffer::RawDepth();
    u32 alive = 0, i = 0;
    for (; i + 8 <= px.n; i += 8) {
        const bool run = px.at[i + 7] - px.at[i] == 7;  // 8 neighbours of a row
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px.at + i));
        const __m256i stored = run ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(efbZ + px.at[i]))
                                   : _mm256_i32gather_epi32(reinterpret_cast<const int*>(efbZ), at, 4);
        const __m256i z = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px.z + i));
        const __m256i live = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(px.live + i)));
        const __m256i pass = _mm256_and_si256(Passes<Func>(z, stored), _mm256_cmpgt_epi32(live, _mm256_setzero_si256()));
        if constexpr (Update) {
            const __m256i result = _mm256_blendv_epi8(stored, z, pass);
            if (run) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(efbZ + px.at[i]), result);
            } else {
                alignas(32) u32 v[8];
                _mm256_store_si256(reinterpret_cast<__m256i*>(v), result);
                for (u32 k = 0; k < 8; ++k) efbZ[px.at[i + k]] = v[k];
            }
        }
        const __m256i flags = _mm256_srli_epi32(pass, 31);  // 1 where it passes
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(flags), _mm256_extracti128_si256(flags, 1));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(px.live + i), _mm_packus_epi16(words, words));
        alive += static_cast<u32>(__builtin_popcount(static_cast<u32>(_mm256_movemask_ps(_mm256_castsi256_ps(pass)))));
    }
    for (; i < px.n; ++i) {
        const u32 at = px.at[i], stored = efbZ[at], z = px.z[i];
        const u8 pass = static_cast<u8>(px.live[i] & static_cast<u8>(PassesOne<Func>(z, stored)));
        if constexpr (Update) efbZ[at] = pass ? z : stored;
        px.live[i] = pass;
        alive += pass;
    }
    return alive;
}

template <u32 Func>
DepthKernelFn DepthPair(bool update) {
    return update ? &DepthKernel<Func, true> : &DepthKernel<Func, false>;
}

}  // namespace

DepthKernelFn Depth(u32 func, bool update) {
    switch (func) {
    case GX_NEVER: return DepthPair<GX_NEVER>(update);
    case GX_LESS: return DepthPair<GX_LESS>(update);
    case GX_EQUAL: return DepthPair<GX_EQUAL>(update);
    case GX_LEQUAL: return DepthPair<GX_LEQUAL>(update);
    case GX_GREATER: return DepthPair<GX_GREATER>(update);
    case GX_NEQUAL: return DepthPair<GX_NEQUAL>(update);
    case GX_GEQUAL: return DepthPair<GX_GEQUAL>(update);
    default: return DepthPair<GX_ALWAYS>(update);
    }
}

// The blend factors (source, destination) that have AVX2 forms: those GXPixelKernels has
// packed forms of.
#define GX_AVX2_BLEND_FACTORS(X)                   \
    X(GX_BL_SRCALPHA, GX_BL_INVSRCALPHA)           \
    X(GX_BL_ONE, GX_BL_ONE)                        \
    X(GX_BL_SRCALPHA, GX_BL_ONE)                   \
    X(GX_BL_ONE, GX_BL_INVSRCALPHA)                \
    X(GX_BL_DSTCLR, GX_BL_ZERO)                    \
    X(GX_BL_ZERO, GX_BL_SRCCLR)                    \
    X(GX_BL_ZERO, GX_BL_ONE)                       \
    X(GX_BL_DSTALPHA, GX_BL_ONE)                   \
    X(GX_BL_DSTALPHA, GX_BL_INVDSTALPHA)

BlendKernelFn Blend(u32 type, u32 src, u32 dst) {
    if (type == GX_BM_NONE) return &BlendKernel<GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO>;
    if (type == GX_BM_SUBTRACT) return &BlendKernel<GX_BM_SUBTRACT, 0, 0>;
    if (type != GX_BM_BLEND) return nullptr;
#define GX_AVX2_BLEND(S, D) \
    if (src == S && dst == D) return &BlendKernel<GX_BM_BLEND, S, D>;
    GX_AVX2_BLEND_FACTORS(GX_AVX2_BLEND)
#undef GX_AVX2_BLEND
    return nullptr;
}

PackedBlendFn PackedBlend(u32 type, u32 src, u32 dst) {
    if (type == GX_BM_SUBTRACT) return &PackedBlendKernel<GX_BM_SUBTRACT, 0, 0>;
    if (type != GX_BM_BLEND) return nullptr;
#define GX_AVX2_BLEND(S, D) \
    if (src == S && dst == D) return &PackedBlendKernel<GX_BM_BLEND, S, D>;
    GX_AVX2_BLEND_FACTORS(GX_AVX2_BLEND)
#undef GX_AVX2_BLEND
    return nullptr;
}
#undef GX_AVX2_BLEND_FACTORS

#else

PackedBlendFn PackedBlend(u32, u32, u32) { return nullptr; }
BlendKernelFn Blend(u32, u32, u32) { return nullptr; }
DepthKernelFn Depth(u32, bool) { return nullptr; }

#endif

}  // namespace GXKernelsAvx2
}  // namespace GXImpl
