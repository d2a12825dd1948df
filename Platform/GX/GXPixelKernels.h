// The pixel-engine part of the span kernels: the depth test for each compare and write
// switch, and blending for the set-ups the game uses.
#pragma once
#include "Platform/GX/GXSpanKernel.h"

namespace GXImpl {

// Whether a blend's sum s x source factor + d x destination factor + 127 stays within 16
// bits: one factor is zero, or the two add up to 255 (transparency). The SSE2 and AVX2
// blends then sum in 16-bit lanes.
template <u32 Src, u32 Dst>
constexpr bool kBlendSumFitsShort = Src == GX_BL_ZERO || Dst == GX_BL_ZERO ||
                                    (Src == GX_BL_SRCALPHA && Dst == GX_BL_INVSRCALPHA) ||
                                    (Src == GX_BL_INVSRCALPHA && Dst == GX_BL_SRCALPHA) ||
                                    (Src == GX_BL_DSTALPHA && Dst == GX_BL_INVDSTALPHA) ||
                                    (Src == GX_BL_INVDSTALPHA && Dst == GX_BL_DSTALPHA);

class GXPixelKernels {
public:
    // A blend set-up that has a kernel: GX_BM_NONE (a plain write), GX_BM_BLEND with its
    // source and destination factors, or GX_BM_SUBTRACT.
    struct BlendForm {
        u8 type, src, dst;
        BlendKernelFn fn;
        PackedBlendFn packed;  // null for the plain write
    };
    static const BlendForm* BlendForms(u32& count);
    // The depth kernel of a compare (GXCompare) and write switch.
    static DepthKernelFn Depth(u32 func, bool update);
    // The blend kernel of a key, or null.
    static BlendKernelFn Blend(const GXSpanKey& key);
    // The packed form of a key's blend kernel (blending or subtracting), or null.
    static PackedBlendFn PackedBlend(const GXSpanKey& key);
};

}  // namespace GXImpl
