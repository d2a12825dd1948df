// Start-up, synchronisation and the graphics thread.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXFrameReuse.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXThreadOwner.h"

GXFifoObj* GXInit(void* base, u32 size) {
    // One static object serves every call, so a second GXInit returns the same pointer with base
    // and size overwritten.
    static GXFifoObj fifo;
    fifo.base = base;
    fifo.size = size;
    GXImpl::GXThreadOwner::SetCurrent();
    GXImpl::GXCommand::Reset();
    GXImpl::State().Reset();
    GXImpl::GXFrameBuffer::Clear();
    // The frame buffer has just been cleared, so a frame kept from before must not be matched
    // against it.
    GXImpl::GXFrameReuse::Reset();
    return &fifo;
}

// Drawing is synchronous: every command is complete when its call returns.
void GXFlush() { GXImpl::GXCommand::CheckThread(); }
void GXDrawDone() { GXImpl::GXCommand::CheckThread(); }
void GXSetDrawDone() { GXImpl::GXCommand::CheckThread(); }
void GXWaitDrawDone() { GXImpl::GXCommand::CheckThread(); }
void GXPixModeSync() { GXImpl::GXCommand::CheckThread(); }

// Changes the owning thread alone; unlike GXInit, it leaves graphics state and frame buffer as
// they are.
void GXSetCurrentGXThread() { GXImpl::GXThreadOwner::SetCurrent(); }
