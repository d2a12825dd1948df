// The steps of shading a batch that the general shader and the specialised kernels share,
// so that both give the same values: pixel positions and depths, w, interpolated colours,
// texture coordinates and sampling, and fog.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSpan.h"

namespace GXImpl {

// A batch's pixels as the stages see them.
struct SpanPixels {
    u32 n = 0;
    f32 fx[kSpan], fy[kSpan];  // pixel centre relative to the planes' origin
    u32 at[kSpan];             // index into the embedded frame buffer
    u32 z[kSpan];              // depth in the buffer's precision
    f32 w[kSpan];              // w, from the interpolated 1/w
    u8 live[kSpan];            // not yet killed by a depth or alpha test
};

class GXSpanStages {
public:
    // Positions, frame-buffer indices, every pixel live; depths too when asked.
    static void Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, bool depth,
                          SpanPixels& px);
    // The pixels still live moved to the front in their order, n their count: every
    // stage works a pixel out from its own position alone, so the rest of the batch
    // shades only what can still be drawn.
    static void Compact(SpanPixels& px);
    // Drops the live pixels that the write leaves as they are (GXDrawConfig::leaveAlone),
    // so that they are not shaded; returns how many stay live. For after the depth test
    // (or its compare alone), on the pixels it leaves.
    static u32 LeaveAlone(const GXDrawConfig& cfg, SpanPixels& px, u32 alive);
    // Pixels dropped so far by LeaveAlone: for the tests.
    static u64 PixelsLeftAlone();
    // LeaveAlone drops pixels unless switched off (for the tests, which compare the
    // pixels with every pixel shaded).
    static void SetLeavingAlone(bool enabled);
    // Whether the depth test can come before the texturing with the same pixels: when the
    // graphics processor tests there, or when no alpha test stands between.
    static bool DepthFirst(const GXDrawConfig& cfg);
    // w of every pixel (perspective: varyings are interpolated divided by w).
    static void InverseW(const Planes& pl, SpanPixels& px);
    // The four rows of a colour whose R, G, B, A varyings start at base.
    static void Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out);
    // The coordinates of sampler k at the pixels, and their levels of detail when the
    // sampler needs them.
    static void TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s, f32* t,
                          f32* lod);
    // Whether TexCoords gives sampler k the same level of detail at every pixel: its q is
    // the same everywhere (flat 2D drawing) and its s and t stay finite, so that the terms
    // that follow the pixel are zeros.
    static bool LodIsUniform(const GXDrawConfig& cfg, u32 k, const Planes& pl);
    // The level of detail TexCoords gives sampler k at pixel i (one with a coordinate).
    static f32 Lod(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, u32 i);
    // The texels of sampler k at the pixels.
    static void Texture(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, ChannelRows& out);
    // Fog over the colours of the pixels (alpha unchanged).
    static void Fog(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out);
    // The fog's density at t (0 to 1) through the fog's range, for the curve of its type.
    static f32 FogAmount(u32 curve, f32 t);
};

}  // namespace GXImpl
