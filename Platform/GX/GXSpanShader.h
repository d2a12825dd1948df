// Shades a batch of pixels of one primitive: depth test (before or after texturing),
// interpolation, texture sampling, the TEV stages, alpha test, fog, blending and the writes
// into the embedded frame buffer. Batches gather up to kSpan pixels from any rows of the
// primitive, so that the per-batch set-up is shared even by small triangles.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSpan.h"

namespace GXImpl {

// The primitive's interpolation planes: value(x, y) = v0 + dvdx (x - x0) + dvdy (y - y0)
// for the pixel (x, y), (x0, y0) chosen so that pixel centres are sampled.
struct Planes {
    f32 x0 = 0.0f, y0 = 0.0f;
    f32 v0[kMaxVaryings];      // 0: 1/w; the others are varyings x 1/w
    f32 dvdx[kMaxVaryings];
    f32 dvdy[kMaxVaryings];
    f64 z0 = 0.0, dzdx = 0.0, dzdy = 0.0;  // depth in 24-bit units
};

struct PixelBatch {
    u32 n = 0;
    u16 x[kSpan];
    u16 y[kSpan];
};

class GXSpanShader {
public:
    // Prepares the TEV programme of a freshly built configuration.
    static void Prepare(const GXDrawConfig& cfg);
    static void Shade(const GXDrawConfig& cfg, const Planes& planes, const PixelBatch& batch);
};

}  // namespace GXImpl
