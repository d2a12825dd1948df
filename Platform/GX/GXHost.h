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

// Whether draws are shaded by the kernels specialised for their set-up (on by default) or
// all by the general shader they are checked against; takes effect at the next draw.
// For benchmarks and comparisons: the pixels are the same either way.
void SetSpanKernels(bool on);
bool SpanKernels();

// Whether the per-pixel kernels run their AVX2 forms (chosen at start-up where the processor
// has AVX2, unless RR_GX_SIMD=sse2) or their SSE2 ones; takes effect at the next draw. For
// benchmarks and comparisons: the pixels are the same either way. Without AVX2 the SSE2
// forms stay; returns whether the AVX2 ones are in force.
bool SetSimdAvx2(bool on);
bool SimdAvx2();

// Whether a frame that repeats the last one is left undrawn and its display copy written
// from the last one's (on by default; GXFrameReuse.h), and how many copies were so far.
// Takes effect at once; the pixels are the same either way.
void SetFrameReuse(bool on);
bool FrameReuse();
u64 CopiesKept();
// Whether a frame that repeats only the start of the last one is kept in part, the frame
// buffer put back where it departs (on by default; GXFrameReuse.h), and how many times it
// was put back so far. Takes effect at once; the pixels are the same either way.
void SetFramePartsReuse(bool on);
bool FramePartsReuse();
u64 FramePartsRestored();

// Calls observer(user, name, arguments) for every graphics command the program sends,
// run or recorded, before it takes effect; null stops it. name is the command's own
// (for example "SetZMode", "LoadPosMtx" for GXLoadPosMtxImm); the arguments are given
// as text separated by ", " (integers in decimal, floats in the shortest form that
// reads back exactly, colours "(r g b a)", matrices "[...]" row by row, addresses %p).
// Drawing and vertex data are not reported here (SetDrawObserver below).
typedef void (*CommandObserver)(void* user, const char* name, const char* args);
void SetCommandObserver(CommandObserver observer, void* user);

// Calls observer(user, primitive, format, count, data, size) for every drawing the program
// sends (run or recorded; a replayed display list is not reported), once it ends (GXEnd,
// or the next GXBegin): the arguments of GXBegin and the vertex bytes written after it,
// as the writers gave them. Null stops it.
typedef void (*DrawObserver)(void* user, u32 primitive, u32 format, u32 count, const u8* data, u32 size);
void SetDrawObserver(DrawObserver observer, void* user);

}  // namespace GXHost
