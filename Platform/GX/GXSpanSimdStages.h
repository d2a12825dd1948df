// The SSE2 forms of the span stages (GXSpanStages) that the span kernels run, and the
// general shader too while the kernels are on: each gives exactly what its scalar form
// gives. Rows are written in whole groups of 4 or 8 lanes (up to kSpan); what lies past
// the batch's end means nothing. The scalar forms stay the reference the kernels are
// compared with when they are switched off.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSpanSimd.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

#if GX_SPAN_SIMD

class GXSpanSimdStages {
public:
    // Positions and frame-buffer indices, every pixel live; depths when the depth test is on.
    static void Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, SpanPixels& px);
    static void InverseW(const Planes& pl, SpanPixels& px);
    static void Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out);
    // The coordinates of sampler k at the pixels (no level of detail).
    static void TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s, f32* t);
    // The texels of sampler k: by its kernel where it has one, once per batch for a level
    // of detail the whole batch shares, else as GXSpanStages::Texture.
    static void Texture(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, ChannelRows& out);
    // The same texels as packed colours (bytes R, G, B, A; written in whole groups of 8,
    // kSpan at most), for a TEV that passes the texel on as it is: the RGBA8 kernels write
    // them so at once rather than in rows.
    static void TexturePacked(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, u32* colours);
    // The levels of detail of sampler k at the pixels, or values from which the sampler
    // picks as it does from those GXSpanStages::TexCoords gives. True when every pixel
    // picks the same (the magnified pixels of a surface close by, most often).
    static bool Lods(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* lod);
    // A level of detail from which the sampler picks the same level, weight and filter as
    // from 0.5 log2(rho2) (-128 for no positive rho2), the logarithm skipped where the
    // power of two of rho2 settles the pick alone. The last power and its answer are kept
    // in the cache, as neighbouring pixels mostly share it.
    struct LodCache {
        u32 exponent = ~0u;  // rho2's exponent bits, or none
        bool settled = false;  // whether the power settles the pick
        LevelPick pick{0, 0, false};  // the pick it settles
        f32 lod = 0.0f;        // the level of detail standing for the power's pick
    };
    static f32 LodOf(const SamplerSetup& sampler, f32 rho2, LodCache& cache);
    // Whether every one of n pixels (n > 0) picks alike by its power of two of rho2 alone,
    // as Lods asks first: when each power lies in LodOf's settled range, the pixels whose
    // powers lie between the least and the greatest pick what those two ends pick, so where
    // the ends' picks agree every pixel's pick is settled and the same (the magnified
    // pixels of a surface close by, most often) and lod gets each pixel's level of detail
    // as LodOf gives it. Else false, lod unset. rho2 is read, and past n written, in whole
    // groups of 4.
    static bool SettledAlike(const SamplerSetup& sampler, f32* rho2, u32 n, f32* lod);
    // The fog's share of a pixel in 1/256 at distance t into its range, 0..256, as
    // GXSpanStages::Fog works it out from FogAmount; read from a table for the curves with
    // a power of two where the table settles it.
    static s32 FogShare(u32 curve, f32 t);
    // Fog over the colours of the pixels (alpha unchanged).
    static void Fog(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out);
    // The colours clamped to 0..255 into out.
    static void Clamp(const s16* const (&rows)[4], u32 n, ChannelRows& out);
};

#endif

}  // namespace GXImpl
