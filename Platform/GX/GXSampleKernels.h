// The span kernels' texture sampling: SSE2 forms of the general sampler for the set-ups
// drawn most (level 0 without a level of detail, each axis clamped or repeated over a
// power-of-two size, nearest or bilinear, any format but the compressed one), four pixels
// at a time, giving exactly the general sampler's texels.
#pragma once
#include "Platform/GX/GXTexSampler.h"

namespace GXImpl {

class GXSampleKernels {
public:
    // The kernel that samples as setup does, or null.
    static SampleFn Find(const SamplerSetup& setup);
    // For a setup with a level of detail: the kernel that samples as its general sampler
    // does with a level of detail at each pixel, or null.
    static SampleFn FindLod(const SamplerSetup& setup);
};

}  // namespace GXImpl
