/*
 * Holds one colour and one depth array, built on first use; the raw accessors hand them out
 * directly, the others settle GXFrameReuse first.
 */
#include "Platform/GX/GXFrameBuffer.h"

#include <algorithm>
#include <vector>

#include "Platform/GX/GXFrameReuse.h"

namespace GXImpl {

namespace {

struct Storage {
    std::vector<u32> color = std::vector<u32>(GXFrameBuffer::kWidth * GXFrameBuffer::kHeight, 0);
    std::vector<u32> depth = std::vector<u32>(GXFrameBuffer::kWidth * GXFrameBuffer::kHeight, 0xFFFFFF);
};

Storage& Store() {
    // Never deleted, so pointers into it outlive the destruction of other statics at exit.
    static Storage* s = new Storage();
    return *s;
}

}  // namespace

u32* GXFrameBuffer::RawColor() { return Store().color.data(); }
u32* GXFrameBuffer::RawDepth() { return Store().depth.data(); }

u32* GXFrameBuffer::Color() {
    // Passing false counts as a write: even a caller that only reads stops the frame being
    // recorded.
    GXFrameReuse::Settle(false);
    return RawColor();
}

u32* GXFrameBuffer::Depth() {
    GXFrameReuse::Settle(false);
    return RawDepth();
}

void GXFrameBuffer::Clear() {
    Storage& s = Store();
    // Filled in place without resizing, so pointers handed out earlier stay valid.
    std::fill(s.color.begin(), s.color.end(), 0u);
    std::fill(s.depth.begin(), s.depth.end(), 0xFFFFFFu);
}

}  // namespace GXImpl
