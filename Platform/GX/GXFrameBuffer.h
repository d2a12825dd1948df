// The embedded frame buffer: colour (8 bits per channel R, G, B, A) and 24-bit depth for
// every pixel of the largest frame the video modes draw.
#pragma once
#include "Platform/Types.h"

namespace GXImpl {

class GXFrameBuffer {
public:
    static constexpr u32 kWidth = 640;
    static constexpr u32 kHeight = 528;

    // Colour words hold R in bits 0-7, G 8-15, B 16-23, A 24-31. The pixels as every
    // primitive sent so far leaves them, for whoever reads or writes them outside the
    // graphics commands: primitives that repeat a kept frame (GXFrameReuse.h) are drawn
    // first, and the frame is not kept.
    static u32* Color();
    static u32* Depth();
    // The same store as it stands, for the drawing and copying code, which keeps
    // GXFrameReuse informed itself.
    static u32* RawColor();
    static u32* RawDepth();
    static u32 PackColor(u32 r, u32 g, u32 b, u32 a) { return r | (g << 8) | (b << 16) | (a << 24); }
    // Every pixel to colour 0 and depth 0xFFFFFF.
    static void Clear();
};

}  // namespace GXImpl
