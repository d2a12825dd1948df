// The unit of pixel work: up to kSpan pixels of one primitive, shaded together stage by
// stage (structure of arrays, one row per colour channel), and what the rasterizer hands
// over with them.
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

constexpr u32 kSpan = 64;

// Varying 0 is 1/w; the others are colours, texture coordinates and the eye depth for fog,
// multiplied by 1/w.
constexpr u32 kMaxVaryings = 1 + 2 * 4 + 8 * 3 + 1;

// Four channel rows R, G, B, A of one value per pixel.
typedef s16 ChannelRows[4][kSpan];

// The primitive's interpolation planes: value(x, y) = v0 + dvdx (x - x0) + dvdy (y - y0)
// for the pixel (x, y), (x0, y0) chosen so that pixel centres are sampled.
struct Planes {
    f32 x0 = 0.0f, y0 = 0.0f;
    f32 v0[kMaxVaryings];      // 0: 1/w; the others are varyings x 1/w
    f32 dvdx[kMaxVaryings];
    f32 dvdy[kMaxVaryings];
    f64 z0 = 0.0, dzdx = 0.0, dzdy = 0.0;  // depth in 24-bit units
};

// Room after a batch's last pixel: the rasterizer writes a row's coordinates 8 at a time.
constexpr u32 kSpanSlack = 8;

// Pixels gathered from any rows of one primitive, in raster order, each once (the kernels
// read every stored pixel of a batch before they write any). Entries from n on mean nothing.
struct PixelBatch {
    u32 n = 0;
    u16 x[kSpan + kSpanSlack];
    u16 y[kSpan + kSpanSlack];
};

}  // namespace GXImpl
