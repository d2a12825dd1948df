// Shades a batch of pixels of one primitive: depth test (before or after texturing),
// interpolation, texture sampling, the TEV stages, alpha test, fog, blending and the writes
// into the embedded frame buffer. Batches gather up to kSpan pixels from any rows of the
// primitive, so that the per-batch set-up is shared even by small triangles.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSpan.h"

namespace GXImpl {

class GXSpanShader {
public:
    // Prepares the TEV programme of a freshly built configuration.
    static void Prepare(const GXDrawConfig& cfg);
    static void Shade(const GXDrawConfig& cfg, const Planes& planes, const PixelBatch& batch);
};

}  // namespace GXImpl
