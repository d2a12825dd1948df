/*
 * Lets tests and tools read single pixels of the embedded frame buffer and switch the renderer's
 * faster paths on or off. Both pixel readers settle the frame-reuse layer before they touch the
 * raw buffer. The kernel switches also mark the pixel configuration dirty, while the frame-reuse
 * switches are plain forwards.
 */
#include "Platform/GX/GXHost.h"

#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXFrameReuse.h"
#include "Platform/GX/GXSimdPath.h"
#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXThreadOwner.h"

namespace GXHost {

GXColor ReadColor(u32 x, u32 y) {
    // Primitives left undrawn as repeats must reach the buffer first, or the raw read would return
    // stale pixels.
    GXImpl::GXFrameReuse::Settle(true);
    if (x >= kEfbWidth || y >= kEfbHeight) return GXColor{0, 0, 0, 0};
    // Red sits in the low byte: 0x80402010 reads as r 0x10, g 0x20, b 0x40, a 0x80.
    u32 c = GXImpl::GXFrameBuffer::RawColor()[static_cast<size_t>(y) * kEfbWidth + x];
    return GXColor{static_cast<u8>(c), static_cast<u8>(c >> 8), static_cast<u8>(c >> 16), static_cast<u8>(c >> 24)};
}

u32 ReadDepth(u32 x, u32 y) {
    GXImpl::GXFrameReuse::Settle(true);
    if (x >= kEfbWidth || y >= kEfbHeight) return 0;
    return GXImpl::GXFrameBuffer::RawDepth()[static_cast<size_t>(y) * kEfbWidth + x];
}

void SetSpanKernels(bool on) {
    GXImpl::GXSpanKernels::SetEnabled(on);
    GXImpl::State().pixelConfigDirty = true;
}

bool SpanKernels() { return GXImpl::GXSpanKernels::Enabled(); }

bool SetSimdAvx2(bool on) {
    GXImpl::GXSimdPath::Set(on ? GXImpl::SimdPath::kAvx2 : GXImpl::SimdPath::kSse2);
    GXImpl::State().pixelConfigDirty = true;
    // The path in force, which may differ from the one asked for.
    return GXImpl::GXSimdPath::Avx2();
}

bool SimdAvx2() { return GXImpl::GXSimdPath::Avx2(); }

void SetFrameReuse(bool on) { GXImpl::GXFrameReuse::SetEnabled(on); }
bool FrameReuse() { return GXImpl::GXFrameReuse::Enabled(); }
u64 CopiesKept() { return GXImpl::GXFrameReuse::CopiesKept(); }
void SetFramePartsReuse(bool on) { GXImpl::GXFrameReuse::SetPartsEnabled(on); }
bool FramePartsReuse() { return GXImpl::GXFrameReuse::PartsEnabled(); }
u64 FramePartsRestored() { return GXImpl::GXFrameReuse::PartsRestored(); }

u32 ForeignThreadCalls() { return GXImpl::GXThreadOwner::ForeignCalls(); }

}  // namespace GXHost
