/*
 * Serves the allocator interface from the standard heap, with aligned blocks coming from
 * align_alloc. Results pass through Checked, which has the heap checked and dumped when a block is
 * null, then still returns the null to the caller.
 */
#include "Core/CDefaultAllocator.h"

#include <cstdlib>

#include "Core/AlignAlloc.h"
#include "Platform/OS/OS.h"

namespace NOX {

namespace {
// An exhausted heap is worth a look at the heap's state before the caller sees null.
void* Checked(void* block) {
    if (!block) {
        OSCheckHeap(__OSCurrHeap);
        OSDumpHeap(__OSCurrHeap);
    }
    return block;
}
}  // namespace

void* CDefaultAllocator::Alloc(unsigned long size, const char*, unsigned int, const char*, eAllocType) {
    return Checked(std::malloc(size));
}

void* CDefaultAllocator::Calloc(unsigned long count, unsigned long size, const char*, unsigned int, const char*) {
    // The product could wrap, so it is tested by division first; the zero test keeps that from
    // dividing by zero.
    if (size != 0 && count > ~0ul / size) return Checked(nullptr);
    return Checked(std::calloc(count, size));
}

void* CDefaultAllocator::Realloc(void* p, unsigned long size, const char*, unsigned int, const char*) {
    if (p && size == 0) {
        // Shrinking to nothing frees; not a failure, so no heap report.
        std::free(p);
        return nullptr;
    }
    // On failure the old block is still allocated, so the caller must not overwrite its only
    // pointer with the result.
    return Checked(std::realloc(p, size));
}

void CDefaultAllocator::Dealloc(void* p, const char*, unsigned int, const char*, eAllocType) { std::free(p); }

void* CDefaultAllocator::MemAlign(unsigned long size, unsigned long align, const char*, unsigned int, const char*,
                                  eAllocType) {
    return Checked(align_alloc(size, align));
}

void* CDefaultAllocator::MemAlignRealloc(void* p, unsigned long size, unsigned long align, const char*,
                                         unsigned int, const char*) {
    // Null is the expected answer when a block is freed this way, so it bypasses Checked and
    // causes no heap report.
    if (p && size == 0) return align_realloc(p, 0, align);
    return Checked(align_realloc(p, size, align));
}

// Aligned blocks must come here and not to Dealloc, since their address is not the one malloc
// returned.
void CDefaultAllocator::MemAlignFree(void* p, const char*, unsigned int, const char*, eAllocType) { align_free(p); }

void CDefaultAllocator::AddBreakpoint(void*) {}

}  // namespace NOX
