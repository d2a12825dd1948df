// Clipping, projection to the screen and scan conversion of triangles, lines and points.
//
// Conventions (docs/formats/graphics.md): clip space keeps -w <= z <= 0 (both planes
// inclusive), depth = 1 + z/w through the viewport's near/far and the depth scale and
// offset into 24 bits; viewport y = +1 is the top row; front faces are clockwise on
// screen; pixel centres are sampled and edges follow the top-left rule, 1/16 pixel
// vertex precision.
#pragma once
#include "Platform/GX/GXDrawConfig.h"
#include "Platform/GX/GXVertex.h"

namespace GXImpl {

class GXRasterizer {
public:
    // A primitive begins: vertices projected for the last one are forgotten, and
    // triangles kept of an open draw are drawn.
    static void BeginPrimitive();
    // A primitive of the vertex stream begins (a GXBegin): with more than one drawing
    // thread its triangles are kept until EndDraw (or anything else that draws, or a change
    // of the pixel set-up) and drawn together, shared by the threads when they are enough.
    static void BeginDraw();
    // The draw's triangles are all in: drawn before this returns.
    static void EndDraw();
    // Triangles kept so far are drawn (something else is about to use the frame buffer).
    static void DrawKept();
    // Rows per band of a shared draw; 0 for the default (for tests).
    static void SetShareBandRows(u32 rows);
    static void Triangle(const TransformedVertex& a, const TransformedVertex& b, const TransformedVertex& c);
    static void Line(const TransformedVertex& a, const TransformedVertex& b);
    static void Point(const TransformedVertex& a);
    // The pixel set-up in force, rebuilt from the state when it changed.
    static const GXDrawConfig& Config();
};

}  // namespace GXImpl
