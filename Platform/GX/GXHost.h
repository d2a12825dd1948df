// The stand-in's own access to the graphics processor, for tests and tools: the embedded
// frame buffer's pixels and the count of commands sent from the wrong thread.
#pragma once
#include "Platform/GX/GXStruct.h"

namespace GXHost {

constexpr u32 kEfbWidth = 640;
constexpr u32 kEfbHeight = 528;

// Colour of an embedded-frame-buffer pixel (0, 0, 0, 0 outside it).
GXColor ReadColor(u32 x, u32 y);
// Depth of a pixel, 24 bits (0 outside it).
u32 ReadDepth(u32 x, u32 y);
// Graphics commands counted from threads other than the graphics thread.
u32 ForeignThreadCalls();

}  // namespace GXHost
