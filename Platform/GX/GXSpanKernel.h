// A span kernel: the pieces that shade a batch in place of the general shader for one kind
// of draw set-up, chosen once per state change (GXSpanKernels), and the key that decides
// which. Every piece gives, bit for bit, what the general shader gives for the set-ups it
// is chosen for.
#pragma once
#include "Platform/GX/GXSpan.h"
#include "Platform/GX/GXTexSampler.h"

namespace GXImpl {

class GXDrawConfig;
struct SpanPixels;

// Where one input of the TEV's formula comes from: nothing, a value the whole draw shares
// (a register, a konstant, one, a half), the rasterized colour or the texel.
enum class TevSrc : u8 { kZero, kConst, kRas, kTex };

// What a kernel is chosen by.
struct GXSpanKey {
    // No input of any stage varies over the primitive: the TEV gives one colour, worked out
    // at set-up, whatever its stages.
    bool constant = false;
    // Otherwise one stage computing d + (a (256 - c') + b c') / 256, without bias or scale:
    // inputs a, b, c, d of the colour (its three channels alike) and of the alpha.
    TevSrc color[4] = {TevSrc::kZero, TevSrc::kZero, TevSrc::kZero, TevSrc::kZero};
    TevSrc alpha[4] = {TevSrc::kZero, TevSrc::kZero, TevSrc::kZero, TevSrc::kZero};
    // That stage (its results clamped) followed by a second that adds a texel times a
    // constant to its colour and passes its alpha on: d + b c' / 256 with d the first
    // stage's colour, b a texel and c a constant; the alpha d alone, the first's.
    bool addsTexel = false;
    // Depth compare (GXCompare) and write, when the depth test is on.
    bool depth = false;
    u8 zFunc = 0;
    bool zUpdate = false;
    // GX_BM_NONE for a plain write (also a blend of one and zero, or the copy logic
    // operation), else GX_BM_BLEND with its factors or GX_BM_SUBTRACT.
    u8 blendType = 0, blendSrc = 0, blendDst = 0;
};

// The TEV part: the pixels' colours before the alpha test.
typedef void (*TevKernelFn)(const GXDrawConfig& cfg, const Planes& pl, const SpanPixels& px, ChannelRows& out);
// The depth test (and write) of the live pixels; returns how many stay live.
typedef u32 (*DepthKernelFn)(SpanPixels& px);
// Blending and the writes of the live pixels' colours; keep holds the stored bits that
// the write masks leave alone.
typedef void (*BlendKernelFn)(const GXDrawConfig& cfg, const SpanPixels& px, const ChannelRows& out, u32 keep);
// The same blending of n packed source colours (bytes R, G, B, A, the source alpha as the
// blend reads it) over the stored colours at frame indices at, which rise, each once.
// colours is read in whole groups of 4.
typedef void (*PackedBlendFn)(const GXDrawConfig& cfg, const u32* colours, const u32* at, u32 n, u32 keep);

struct GXSpanKernel {
    TevKernelFn tev = nullptr;  // null: the general shader draws
    DepthKernelFn depth = nullptr;
    DepthKernelFn depthProbe = nullptr;  // the same compare, writing nothing
    BlendKernelFn blend = nullptr;
    bool needW = false;          // the TEV or fog reads interpolated values
    // What the TEV makes of a bilinear RGBA8 texel read by coordinates whose q is 1: nothing
    // of note, the texel as it is, or its colour with a constant alpha. Where a flat
    // primitive's pixels sit on texel centres, the TEV's result is then read from the
    // texture straight.
    enum : u8 { kTexelNone, kTexelAll, kTexelColour };
    u8 texelTev = kTexelNone;
    // The texel as it is, written without blending, depth, alpha test or fog: such a batch
    // is a copy of texels (under the write masks).
    bool copiesTexels = false;
    // The texel (or its colour with the TEV's constant alpha) blended over the frame by
    // packedBlend, without depth, alpha test or fog: such a batch on texel centres is
    // blended from the texels straight (a kept frame faded over the frame).
    bool blendsTexels = false;
    PackedBlendFn packedBlend = nullptr;
    // The TEV scales each channel of its sampler's texel (any format, filter or level of
    // detail) by a constant or by the rasterized colour, or sets the alpha, and the result
    // is written or blended (packedBlend) with nothing between (no alpha test, no fog; a
    // depth test comes before): such a batch goes from the sampler's packed colours to the
    // frame in one pass, without the TEV's and the blend's channel rows. Channel c is the
    // texel's c times fusedScale[c] / 256 (256: as it is), or where fusedScale[c] is
    // kScaleByRas, times c' / 256 for the rasterized colour's row fusedRasRow[c] (c' = c +
    // c / 128, as the TEV weighs it), which must then be one value over the primitive (else
    // the TEV kernel shades the batch); the alpha is fusedAlpha instead where that is 0..255.
    bool fusedTexels = false;
    static constexpr s16 kScaleByRas = -1;
    s16 fusedScale[4] = {256, 256, 256, 256};
    u8 fusedRasRow[4] = {0, 1, 2, 3};
    s16 fusedAlpha = -1;
    // No input of the TEV is a texel, and its result is written or blended as for
    // fusedTexels: where the rasterized colour (if read) is one over the primitive, every
    // pixel of a batch has the TEV's result of its first, worked out once and blended or
    // written from packed colours.
    bool fusedFlat = false;
    // What the TEV's inputs a, b, c, d read for R, G, B and A: a constant (a, b and c
    // clamped to 0..255 as the TEV reads them, d as stored), or the row of the rasterized
    // colour or the texel (after the stage's swap table). For a constant TEV, d is the colour.
    s16 value[4][4] = {};
    u8 row[4][4] = {};
    s32 rasAt = -1;              // first varying of the rasterized colour
    u32 sampler = 0;             // sampler of the texel
    // Where the key adds a texel in a second stage: its sampler, the texel's rows (after
    // the second stage's swap table) and the constant weights c' (0..256) of R, G and B.
    u32 addSampler = 0;
    u8 addRow[3] = {};
    s16 addScale[3] = {};
    // The kernels are on: the general shader, where it shades, runs the SSE2 forms of the
    // stages (GXSpanSimdStages) and the depth and blend kernels above when they are set.
    bool simdStages = false;
};

}  // namespace GXImpl
