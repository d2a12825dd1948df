// The allocator policy of growable arrays whose storage lives in the external-memory
// heap (CExtMemAllocatorBase): the same operations as _FwAllocator, with every block
// 32-byte aligned. Storage inside a locked archive image is never resized or freed;
// growing it copies the contents out, bounded as for engine-heap arrays.
#pragma once

namespace NOX {

struct ExtMemoryAllocator {
    static void* FwRealloc(void* p, unsigned long bytes, unsigned long oldBytes = ~0ul);
    static void FwFree(void* p);
    static void* FwMalloc(unsigned long bytes);
    static void* FwAlignRealloc(void* p, unsigned long bytes, unsigned int align, unsigned long oldBytes = ~0ul);
    static void FwAlignFree(void* p);
    static void* FwAlignMalloc(unsigned long bytes, unsigned int align);
};

}  // namespace NOX
