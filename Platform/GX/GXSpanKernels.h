// Chooses, once per change of the pixel set-up, the span kernel that shades it (the TEV
// part from GXTevKernels, depth and blending from GXPixelKernels) and runs it on batches in
// the general shader's order. A set-up with no kernel for one of its parts is shaded by
// the general shader, which stays the reference the kernels are tested against.
#pragma once
#include "Platform/GX/GXSpanKernel.h"

namespace GXImpl {

class GXSpanKernels {
public:
    // The key of cfg (built but for its kernel); false when some part of it has no kernel form.
    static bool KeyOf(const GXDrawConfig& cfg, GXSpanKey& key, GXSpanKernel& kernel);
    // Sets cfg's key and kernel; the kernel's TEV part stays null when there is none.
    static void Choose(GXDrawConfig& cfg);
    // Shades a batch with cfg's kernel, which must have been chosen.
    static void Shade(const GXDrawConfig& cfg, const Planes& pl, const PixelBatch& batch);
    // Kernels are chosen unless switched off (for comparisons with the general shader);
    // the switch applies from the next change of the set-up.
    static void SetEnabled(bool enabled);
    static bool Enabled();
    // Batches whose texels were read from the texture straight (GXSpanKernel::texelTev) so
    // far: for the tests, which check that the pictures meant to be are.
    static u64 TexelBatchesReadStraight();
    // Texels are read straight where they can be unless switched off (for the benchmark
    // that times both ways); the switch applies from the next change of the set-up.
    static void SetTexelsStraight(bool enabled);
    // Batches of pictures square to the screen whose texel-centre check was read from the
    // primitive's columns and rows (worked out once each) rather than pixel by pixel, so
    // far: for the tests.
    static u64 TexelBatchesCheckedByAxes();
    // The columns and rows stand for the pixels unless switched off (for the tests and the
    // benchmark, which compare with the check pixel by pixel); applies at once.
    static void SetCentresByAxes(bool enabled);
    // Batches drawn from the sampler's packed colours, or from one colour, to the frame in
    // one pass (GXSpanKernel::fusedTexels, fusedFlat) so far: for the tests.
    static u64 TexelBatchesFused();
    // Such batches are drawn so unless switched off (for the tests and the benchmark, which
    // compare with the TEV and blend kernels); applies from the next change of the set-up.
    static void SetFusedTexels(bool enabled);
    // A second stage adding a texel (GXSpanKey::addsTexel) has its kernel unless switched
    // off (for the benchmark, which times the general shader beside it); applies from the
    // next change of the set-up.
    static void SetAddedTexels(bool enabled);
};

}  // namespace GXImpl
