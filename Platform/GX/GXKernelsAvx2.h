// The AVX2 forms of the per-pixel kernels that carry most of a menu frame's cost (texels
// read from RGBA8 levels, blending, the depth test, the positions, colours,
// coordinates and levels of detail of a batch), eight lanes of 32 bits or sixteen of 16 at
// a time: each gives exactly what its SSE2 form gives, byte for byte, and is used only
// where GXSimdPath chose AVX2.
#pragma once
#include "Platform/GX/GXSampleKernels.h"
#include "Platform/GX/GXSimdAvx2.h"
#include "Platform/GX/GXSpanKernel.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

class GXDrawConfig;

namespace GXKernelsAvx2 {

// The blend from packed colours (PackedBlendFn) of a blend form (type, source and destination factors
// as GXPixelKernels::BlendForm has them), or null where there is no AVX2 form.
PackedBlendFn PackedBlend(u32 type, u32 src, u32 dst);
// The blend kernel (BlendKernelFn) of a blend form, or null.
BlendKernelFn Blend(u32 type, u32 src, u32 dst);
// The depth kernel (DepthKernelFn) of a compare and write switch, or null.
DepthKernelFn Depth(u32 func, bool update);

// The sampler kernels of GXSampleKernels for bilinear and nearest RGBA8, rows and packed.
void SampleRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out);
void PackedRGBA8Linear(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out);
void SampleRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, const f32* lod, u32 n, ChannelRows& out);
void PackedRGBA8Near(const SamplerSetup& st, const f32* s, const f32* t, u32 n, u32* out);

// GXSpanSimdStages' Positions, InverseW, Colour and TexCoords (Colour's rows written in
// whole groups of 16).
void Positions(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch, SpanPixels& px);
void InverseW(const Planes& pl, SpanPixels& px);
void Colour(const Planes& pl, s32 base, const SpanPixels& px, ChannelRows& out);
void TexCoords(const GXDrawConfig& cfg, u32 k, const Planes& pl, const SpanPixels& px, f32* s, f32* t);
// Lods' rho2 of the pixels (into rho2, in whole groups of 8) for the texture coordinate
// planes from base and a level of width x height, and the least and greatest of their sign
// and exponent bits (rho2's bits >> 23, lanes past n standing for the first of their group).
void LodRho2(const Planes& pl, s32 base, u32 width, u32 height, const SpanPixels& px, f32* rho2, s32& least,
             s32& greatest);

}  // namespace GXKernelsAvx2
}  // namespace GXImpl
