// The allocator policy of the engine's growable arrays: storage from the engine
// allocator (empty source tags; kind 0 for plain blocks, 3 for aligned ones).
//
// Storage that lies inside a locked archive image is never resized or freed: growing
// it allocates a fresh block and copies the old contents out, bounded by the size the
// archive recorded for the block and by the array's old capacity.
#pragma once

namespace NOX {

struct _FwAllocator {
    // Resizes p to bytes. oldBytes is the size of p as the caller knows it (its old
    // capacity); it bounds the copy out of a locked block.
    static void* FwRealloc(void* p, unsigned long bytes, unsigned long oldBytes = ~0ul);
    static void FwFree(void* p);
    static void* FwMalloc(unsigned long bytes);
    static void* FwAlignRealloc(void* p, unsigned long bytes, unsigned int align, unsigned long oldBytes = ~0ul);
    static void FwAlignFree(void* p);
    static void* FwAlignMalloc(unsigned long bytes, unsigned int align);
};

// How many bytes to copy out of a locked block p that is being grown to bytes.
unsigned long LockedCopySize(const void* p, unsigned long bytes, unsigned long oldBytes);

}  // namespace NOX
