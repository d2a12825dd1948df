// Shades one span: depth test (before or after texturing), interpolation, texture
// sampling, the TEV stages, alpha test, fog, blending and the writes into the embedded
// frame buffer.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXSpan.h"

namespace GXImpl {

struct SpanInput {
    u32 x = 0, y = 0, n = 0;
    f64 z = 0.0, dz = 0.0;           // depth at the first pixel (24-bit units) and per pixel
    f32 v[kMaxVaryings];             // varyings at the first pixel centre (0: 1/w, others x 1/w)
    const f32* dvdx = nullptr;       // varying change per pixel to the right
    const f32* dvdy = nullptr;       // varying change per row down
};

class GXSpanShader {
public:
    static void Shade(const GXDrawConfig& cfg, const SpanInput& in);
};

}  // namespace GXImpl
