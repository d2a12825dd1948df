#include "Platform/GX/GXPixelKernels.h"

#include <cstring>

#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXKernelsAvx2.h"
#include "Platform/GX/GXSimdPath.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

namespace {

template <u32 Func>
GX_SIMD_INLINE bool Passes(u32 z, u32 stored) {
    if constexpr (Func == GX_NEVER) return false;
    else if constexpr (Func == GX_LESS) return z < stored;
    else if constexpr (Func == GX_EQUAL) return z == stored;
    else if constexpr (Func == GX_LEQUAL) return z <= stored;
    else if constexpr (Func == GX_GREATER) return z > stored;
    else if constexpr (Func == GX_NEQUAL) return z != stored;
    else if constexpr (Func == GX_GEQUAL) return z >= stored;
    else return true;
}

// Without branches: whether a pixel passes comes irregularly wherever surfaces cross. A
// pixel that does not pass has its stored depth written back unchanged.
template <u32 Func, bool Update>
u32 DepthKernel(SpanPixels& px) {
    u32* efbZ = GXFrameBuffer::RawDepth();
    u32 alive = 0;
    for (u32 i = 0; i < px.n; ++i) {
        const u32 at = px.at[i], stored = efbZ[at], z = px.z[i];
        const u8 pass = static_cast<u8>(px.live[i] & static_cast<u8>(Passes<Func>(z, stored)));
        if constexpr (Update) efbZ[at] = pass ? z : stored;
        px.live[i] = pass;
        alive += pass;
    }
    return alive;
}

template <u32 Func>
constexpr DepthKernelFn DepthPair(bool update) {
    return update ? &DepthKernel<Func, true> : &DepthKernel<Func, false>;
}

#if GX_SPAN_SIMD

// A blend factor for 8 lanes of 16 bits: two pixels' R, G, B, A. s and d are the source
// and destination channels; the alphas are broadcast from lanes 3 and 7.
template <u32 F, bool IsSrc>
GX_SIMD_INLINE __m128i Factor(__m128i s, __m128i d) {
    const __m128i full = _mm_set1_epi16(255);
    if constexpr (F == GX_BL_ZERO) return _mm_setzero_si128();
    else if constexpr (F == GX_BL_ONE) return full;
    else if constexpr (F == GX_BL_SRCCLR) return IsSrc ? d : s;  // the source's factor reads the destination's colour
    else if constexpr (F == GX_BL_INVSRCCLR) return _mm_sub_epi16(full, IsSrc ? d : s);
    else if constexpr (F == GX_BL_SRCALPHA) return _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    else if constexpr (F == GX_BL_INVSRCALPHA)
        return _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF));
    else if constexpr (F == GX_BL_DSTALPHA) return _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF);
    else return _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(d, 0xFF), 0xFF));
}

// (s x source factor + d x destination factor + 127) / 255 for one pixel's four channels,
// s and d interleaved with their factors so that one multiply-add makes each sum.
GX_SIMD_INLINE __m128i BlendSum(__m128i sd, __m128i factors) {
    return GXSpanSimd::Div255(_mm_add_epi32(_mm_madd_epi16(sd, factors), _mm_set1_epi32(127)));
}

// Blends 4 source colours over 4 destination colours (packed bytes); at most 255 each.
template <u32 Src, u32 Dst>
GX_SIMD_INLINE __m128i Blend4(__m128i src, __m128i dst) {
    const __m128i zero = _mm_setzero_si128();
    __m128i half[2];
    for (int h = 0; h < 2; ++h) {
        const __m128i s = h ? _mm_unpackhi_epi8(src, zero) : _mm_unpacklo_epi8(src, zero);
        const __m128i d = h ? _mm_unpackhi_epi8(dst, zero) : _mm_unpacklo_epi8(dst, zero);
        const __m128i fs = Factor<Src, true>(s, d), fd = Factor<Dst, false>(s, d);
        if constexpr (kBlendSumFitsShort<Src, Dst>) {
            // The same sums in 16-bit lanes, 8 channels at a time.
            const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, fs), _mm_mullo_epi16(d, fd)),
                                              _mm_set1_epi16(127));
            half[h] = GXSpanSimd::Div255Short(sum);
            continue;
        }
        const __m128i p0 = BlendSum(_mm_unpacklo_epi16(s, d), _mm_unpacklo_epi16(fs, fd));
        const __m128i p1 = BlendSum(_mm_unpackhi_epi16(s, d), _mm_unpackhi_epi16(fs, fd));
        half[h] = _mm_packs_epi32(p0, p1);
    }
    return _mm_packus_epi16(half[0], half[1]);  // saturates at 255
}

// Whether the 8 pixels of a batch from i are neighbours in one row: a batch's pixels come
// in raster order, each once, so their indices rise, and 8 rising indices that span 7 are
// consecutive.
GX_SIMD_INLINE bool Run8(const SpanPixels& px, u32 i) { return i + 8 <= px.n && px.at[i + 7] - px.at[i] == 7; }

// Whether the 8 pixels from i are all live.
GX_SIMD_INLINE bool Live8(const SpanPixels& px, u32 i) {
    u64 live;
    std::memcpy(&live, px.live + i, 8);
    return live == 0x0101010101010101ull;
}

// The stored colours of the 8 pixels from i (0 past the batch's end): read as two vectors
// from a run, else one by one.
GX_SIMD_INLINE void LoadStored(const u32* efb, const SpanPixels& px, u32 i, bool run, __m128i (&stored)[2]) {
    if (run) {
        stored[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(efb + px.at[i]));
        stored[1] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(efb + px.at[i] + 4));
        return;
    }
    u32 v[8];
    for (u32 k = 0; k < 8; ++k) v[k] = i + k < px.n ? efb[px.at[i + k]] : 0;
    stored[0] = _mm_setr_epi32(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                               static_cast<int>(v[3]));
    stored[1] = _mm_setr_epi32(static_cast<int>(v[4]), static_cast<int>(v[5]), static_cast<int>(v[6]),
                               static_cast<int>(v[7]));
}

// Writes the colours r of the live pixels among the 8 from i: two vectors over a run that
// is all live, else one by one.
GX_SIMD_INLINE void StoreLive(u32* efb, const SpanPixels& px, u32 i, bool run, const __m128i (&r)[2]) {
    if (run && Live8(px, i)) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(efb + px.at[i]), r[0]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(efb + px.at[i] + 4), r[1]);
        return;
    }
    alignas(16) u32 v[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(v), r[0]);
    _mm_store_si128(reinterpret_cast<__m128i*>(v + 4), r[1]);
    const u32 end = px.n - i < 8 ? px.n - i : 8;
    for (u32 k = 0; k < end; ++k)
        if (px.live[i + k]) efb[px.at[i + k]] = v[k];
}

// Blending by the source's alpha over the destination.
template <u32 Type, u32 Src, u32 Dst>
constexpr bool kTransparency = Type == GX_BM_BLEND && Src == GX_BL_SRCALPHA && Dst == GX_BL_INVSRCALPHA;

template <u32 Type, u32 Src, u32 Dst>
void BlendKernel(const GXDrawConfig& cfg, const SpanPixels& px, const ChannelRows& out, u32 keep) {
    const u32 n = px.n, groups = GXSpanSimd::Groups(n, 8);
    u32* efb = GXFrameBuffer::RawColor();
    if (Type == GX_BM_NONE && keep == 0) {
        // A plain write of every bit: the stored colours are not needed.
        for (u32 i = 0; i < groups; i += 8) {
            __m128i s[2];
            GXSpanSimd::PackRows(out, i, s[0], s[1]);
            StoreLive(efb, px, i, Run8(px, i), s);
        }
        return;
    }
    // Destination alpha reads as 255 in the formats without alpha; a kept destination
    // alpha is set over the blend's.
    const __m128i daOr = _mm_set1_epi32(cfg.hasAlpha ? 0 : static_cast<int>(0xFF000000u));
    const bool setAlpha = Type != GX_BM_NONE && cfg.dstAlphaEnable;
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(static_cast<u32>(cfg.dstAlpha) << 24));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i keepMask = _mm_set1_epi32(static_cast<int>(keep));
    // Each group of 8 reads its stored colours before it writes: the batch's pixels are
    // distinct, so no group reads what another writes.
    for (u32 i = 0; i < groups; i += 8) {
        const bool run = Run8(px, i);
        __m128i s[2], stored[2], result[2];
        GXSpanSimd::PackRows(out, i, s[0], s[1]);
        // Transparency over 8 pixels all clear or all solid (a picture's empty and opaque
        // areas) gives the destination or the source as they are: (0 s + 255 d + 127) / 255
        // = d and (255 s + 0 d + 127) / 255 = s.
        int alphas = 0;  // 1: every alpha 0; 2: every alpha 255
        if constexpr (kTransparency<Type, Src, Dst>) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(out[3] + i));
            if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_setzero_si128())) == 0xFFFF) alphas = 1;
            else if (_mm_movemask_epi8(_mm_cmpeq_epi16(a, _mm_set1_epi16(255))) == 0xFFFF) alphas = 2;
        }
        if (alphas == 1 && cfg.hasAlpha && !setAlpha) {
            // Clear over anything, its alpha kept as it is: every stored colour stays, not
            // read nor written (a picture's empty areas).
            continue;
        }
        if (alphas == 2 && keep == 0 && !setAlpha) {
            // Solid over anything, every bit written (a lit model drawn with transparency
            // on): the stored colours are not read.
            StoreLive(efb, px, i, run, s);
            continue;
        }
        LoadStored(efb, px, i, run, stored);
        for (int h = 0; h < 2; ++h) {
            __m128i r = s[h];
            if (alphas == 1) r = _mm_or_si128(stored[h], daOr);
            else if (alphas == 2) r = s[h];
            else if constexpr (Type == GX_BM_BLEND) r = Blend4<Src, Dst>(s[h], _mm_or_si128(stored[h], daOr));
            else if constexpr (Type == GX_BM_SUBTRACT) r = _mm_subs_epu8(_mm_or_si128(stored[h], daOr), s[h]);
            if (setAlpha) r = _mm_or_si128(_mm_and_si128(r, rgb), alpha);
            result[h] = _mm_or_si128(_mm_and_si128(stored[h], keepMask), _mm_andnot_si128(keepMask, r));
        }
        StoreLive(efb, px, i, run, result);
    }
}

// BlendKernel's blending from packed source colours, 4 at a time, with its shortcuts for
// transparency over whole groups all clear or all solid (which give what blending gives).
template <u32 Type, u32 Src, u32 Dst>
void PackedBlendKernel(const GXDrawConfig& cfg, const u32* colours, const u32* at, u32 n, u32 keep) {
    u32* efb = GXFrameBuffer::RawColor();
    const __m128i daOr = _mm_set1_epi32(cfg.hasAlpha ? 0 : static_cast<int>(0xFF000000u));
    const bool setAlpha = cfg.dstAlphaEnable;
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(static_cast<u32>(cfg.dstAlpha) << 24));
    const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
    const __m128i keepMask = _mm_set1_epi32(static_cast<int>(keep));
    // Clear groups leave the frame as it is where its alpha is kept; solid ones write the
    // source where every bit is written.
    const bool skipClear = kTransparency<Type, Src, Dst> && cfg.hasAlpha && !setAlpha;
    const bool writeSolid = kTransparency<Type, Src, Dst> && keep == 0 && !setAlpha;
    const __m128i alphaBits = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    for (u32 i = 0; i < n; i += 4) {
        const u32 lanes = n - i < 4 ? n - i : 4;
        const bool run = lanes == 4 && at[i + 3] - at[i] == 3;
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(colours + i));
        if ((skipClear || writeSolid) && lanes == 4) {
            const __m128i a = _mm_and_si128(s, alphaBits);
            if (skipClear && _mm_movemask_epi8(_mm_cmpeq_epi32(a, _mm_setzero_si128())) == 0xFFFF) continue;
            if (writeSolid && run && _mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaBits)) == 0xFFFF) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(efb + at[i]), s);
                continue;
            }
        }
        alignas(16) u32 v[4] = {0, 0, 0, 0};
        __m128i stored;
        if (run) {
            stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(efb + at[i]));
        } else {
            for (u32 k = 0; k < lanes; ++k) v[k] = efb[at[i + k]];
            stored = _mm_load_si128(reinterpret_cast<const __m128i*>(v));
        }
        __m128i r;
        if constexpr (Type == GX_BM_BLEND) r = Blend4<Src, Dst>(s, _mm_or_si128(stored, daOr));
        else r = _mm_subs_epu8(_mm_or_si128(stored, daOr), s);
        if (setAlpha) r = _mm_or_si128(_mm_and_si128(r, rgb), alpha);
        r = _mm_or_si128(_mm_and_si128(stored, keepMask), _mm_andnot_si128(keepMask, r));
        if (run) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(efb + at[i]), r);
        } else {
            _mm_store_si128(reinterpret_cast<__m128i*>(v), r);
            for (u32 k = 0; k < lanes; ++k) efb[at[i + k]] = v[k];
        }
    }
}

template <u32 Src, u32 Dst>
constexpr GXPixelKernels::BlendForm Blend() {
    return GXPixelKernels::BlendForm{GX_BM_BLEND, Src, Dst, &BlendKernel<GX_BM_BLEND, Src, Dst>,
                                     &PackedBlendKernel<GX_BM_BLEND, Src, Dst>};
}

// The blends the game's set-ups use, counted over its runs and image tests, and the usual
// others of the render states.
const GXPixelKernels::BlendForm kBlends[] = {
    {GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO, &BlendKernel<GX_BM_NONE, GX_BL_ONE, GX_BL_ZERO>, nullptr},
    Blend<GX_BL_SRCALPHA, GX_BL_INVSRCALPHA>(),  // transparency
    Blend<GX_BL_ONE, GX_BL_ONE>(),               // adding light
    Blend<GX_BL_SRCALPHA, GX_BL_ONE>(),          // adding by alpha
    Blend<GX_BL_ONE, GX_BL_INVSRCALPHA>(),       // premultiplied transparency
    Blend<GX_BL_DSTCLR, GX_BL_ZERO>(),           // multiplying
    Blend<GX_BL_ZERO, GX_BL_SRCCLR>(),           // multiplying
    Blend<GX_BL_ZERO, GX_BL_ONE>(),              // depth only
    Blend<GX_BL_DSTALPHA, GX_BL_ONE>(),          // adding where the frame's alpha lets it (a sky's shine)
    Blend<GX_BL_DSTALPHA, GX_BL_INVDSTALPHA>(),  // the frame's alpha mixing (heat haze, reflections)
    {GX_BM_SUBTRACT, 0, 0, &BlendKernel<GX_BM_SUBTRACT, 0, 0>, &PackedBlendKernel<GX_BM_SUBTRACT, 0, 0>},
};

#endif

#if GX_SPAN_SIMD
// The same forms with the blends' AVX2 forms where they have one.
struct Avx2Blends {
    GXPixelKernels::BlendForm forms[sizeof kBlends / sizeof kBlends[0]];
    Avx2Blends() {
        for (u32 k = 0; k < sizeof kBlends / sizeof kBlends[0]; ++k) {
            forms[k] = kBlends[k];
            if (const PackedBlendFn packed = GXKernelsAvx2::PackedBlend(forms[k].type, forms[k].src, forms[k].dst))
                forms[k].packed = packed;
            if (const BlendKernelFn fn = GXKernelsAvx2::Blend(forms[k].type, forms[k].src, forms[k].dst)) forms[k].fn = fn;
        }
    }
};
#endif

}  // namespace

const GXPixelKernels::BlendForm* GXPixelKernels::BlendForms(u32& count) {
#if GX_SPAN_SIMD
    count = sizeof kBlends / sizeof kBlends[0];
    if (GXSimdPath::Avx2()) {
        static const Avx2Blends avx2;
        return avx2.forms;
    }
    return kBlends;
#else
    count = 0;
    return nullptr;
#endif
}

DepthKernelFn GXPixelKernels::Depth(u32 func, bool update) {
#if GX_SIMD_AVX2
    if (GXSimdPath::Avx2()) return GXKernelsAvx2::Depth(func, update);
#endif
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

namespace {

const GXPixelKernels::BlendForm* FormOf(const GXSpanKey& key) {
    u32 count;
    const GXPixelKernels::BlendForm* forms = GXPixelKernels::BlendForms(count);
    for (u32 k = 0; k < count; ++k) {
        const GXPixelKernels::BlendForm& f = forms[k];
        if (f.type == key.blendType && (f.type != GX_BM_BLEND || (f.src == key.blendSrc && f.dst == key.blendDst)))
            return &f;
    }
    return nullptr;
}

}  // namespace

BlendKernelFn GXPixelKernels::Blend(const GXSpanKey& key) {
    const BlendForm* f = FormOf(key);
    return f ? f->fn : nullptr;
}

PackedBlendFn GXPixelKernels::PackedBlend(const GXSpanKey& key) {
    const BlendForm* f = FormOf(key);
    return f ? f->packed : nullptr;
}

}  // namespace GXImpl
