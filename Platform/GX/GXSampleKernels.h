// The span kernels' texture sampling: SSE2 forms of the general sampler for the set-ups
// drawn most (level 0 without a level of detail, each axis clamped or repeated over a
// power-of-two size, nearest or bilinear, any format but the compressed one), four pixels
// at a time, giving exactly the general sampler's texels.
#pragma once
#include "Platform/GX/GXTexSampler.h"

namespace GXImpl {

// A kernel's texels as packed colours (bytes R, G, B, A) rather than channel rows, written
// in whole groups of 4.
typedef void (*PackedSampleFn)(const SamplerSetup& setup, const f32* s, const f32* t, u32 n, u32* out);

class GXSampleKernels {
public:
    // The form of kernel (one Find gives) that writes the same texels packed, or null.
    static PackedSampleFn Packed(SampleFn kernel);
    // The kernel that samples as setup does, or null.
    static SampleFn Find(const SamplerSetup& setup);
    // For a setup with a level of detail: the kernel that samples as its general sampler
    // does with a level of detail at each pixel, or null.
    static SampleFn FindLod(const SamplerSetup& setup);
    // Whether setup is sampled by the bilinear RGBA8 kernel (level 0, no level of detail).
    static bool IsRGBA8Linear(const SamplerSetup& setup);
    // For such a setup: whether each of the n points (s, t) lies on its first texel's centre
    // exactly as the kernel works it out (both weights 0), where the kernel gives that texel
    // alone; then at[i] is point i's texel, counted in texels from the level's start. s and t
    // are read up to n rounded up to 4.
    static bool OnTexelCentres(const SamplerSetup& setup, const f32* s, const f32* t, u32 n, u32* at);
    // Where OnTexelCentres holds, the kernel's rows for the n points (each its texel), read
    // without the bilinear sums; false, setting nothing, otherwise.
    static bool SampleOnTexelCentres(const SamplerSetup& setup, const f32* s, const f32* t, u32 n, ChannelRows& out);
    // The kernel's rows for the n texels at (counted from the level's start), as
    // SampleOnTexelCentres reads them. at is read up to n rounded up to 8.
    static void SampleTexels(const SamplerSetup& setup, const u32* at, u32 n, ChannelRows& out);
    // OnTexelCentres along one axis, for a primitive whose coordinate on it follows that
    // axis alone: at the pixels p = first .. first + count - 1 (count a multiple of 4), the
    // coordinate v0 + step (p - origin) worked out in floats as the span stages work out a
    // plane whose step across is a zero (the zero changes no value), then scaled by the
    // level's size (size texels, repeated or clamped) as OnTexelCentres scales it. texel[k]
    // is pixel first + k's first texel where it lies on that texel's centre, else -1.
    static void AxisTexels(u32 size, bool repeat, f32 v0, f32 step, f32 origin, u32 first, u32 count, s32* texel);
};

}  // namespace GXImpl
