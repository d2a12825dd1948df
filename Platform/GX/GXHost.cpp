#include "Platform/GX/GXHost.h"

#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXThreadOwner.h"

namespace GXHost {

GXColor ReadColor(u32 x, u32 y) {
    if (x >= kEfbWidth || y >= kEfbHeight) return GXColor{0, 0, 0, 0};
    u32 c = GXImpl::GXFrameBuffer::Color()[static_cast<size_t>(y) * kEfbWidth + x];
    return GXColor{static_cast<u8>(c), static_cast<u8>(c >> 8), static_cast<u8>(c >> 16), static_cast<u8>(c >> 24)};
}

u32 ReadDepth(u32 x, u32 y) {
    if (x >= kEfbWidth || y >= kEfbHeight) return 0;
    return GXImpl::GXFrameBuffer::Depth()[static_cast<size_t>(y) * kEfbWidth + x];
}

void SetSpanKernels(bool on) {
    GXImpl::GXSpanKernels::SetEnabled(on);
    GXImpl::State().pixelConfigDirty = true;
}

bool SpanKernels() { return GXImpl::GXSpanKernels::Enabled(); }

u32 ForeignThreadCalls() { return GXImpl::GXThreadOwner::ForeignCalls(); }

}  // namespace GXHost
