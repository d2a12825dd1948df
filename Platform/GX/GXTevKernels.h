// The TEV part of the span kernels: one stage of a given shape of inputs, with the
// interpolation and sampling it needs, or the one colour of a TEV that reads nothing that
// varies over the primitive.
#pragma once
#include "Platform/GX/GXSpanKernel.h"

namespace GXImpl {

class GXTevKernels {
public:
    // A shape of the stage's inputs: colour a, b, c, d then alpha a, b, c, d.
    struct Form {
        TevSrc src[8];
        TevKernelFn fn;
        // The stage is followed by one adding a texel (GXSpanKey::addsTexel).
        bool addsTexel;
    };
    // The shapes that have a kernel.
    static const Form* Forms(u32& count);
    // The kernel of a key's TEV part, or null.
    static TevKernelFn Find(const GXSpanKey& key);
    // The TEV part of cfg's key, and what the kernel's inputs read; false when no shape
    // describes it (more than one stage reading varying inputs but for a second stage
    // adding a texel, a bias or a scale).
    static bool Describe(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel);
    // The colour of a TEV whose stages read no rasterized colour and no texel, as the
    // general shader's stages compute it.
    static void ConstantColour(const GXDrawConfig& cfg, s16 out[4]);
};

}  // namespace GXImpl
