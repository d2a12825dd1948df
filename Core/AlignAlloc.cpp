/*
 * Over-allocates from the standard heap, rounds the address up and stores the raw pointer just
 * below the result. Resizing and freeing read that word back, so they accept only pointers that
 * came from align_alloc or align_realloc.
 */
#include "Core/AlignAlloc.h"

#include <malloc.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace NOX {

namespace {

constexpr unsigned long kHeader = sizeof(void*);

// Rounds up to a power of two, as the mask in align_alloc needs: 24 becomes 32.
unsigned long EffectiveAlign(unsigned long align) {
    if (align < kHeader) return kHeader;
    unsigned long a = kHeader;
    while (a < align && a <= (~0ul >> 1)) a <<= 1;  // next power of two
    return a;
}

void* RawOf(void* p) {
    void* raw;
    std::memcpy(&raw, static_cast<char*>(p) - kHeader, sizeof raw);
    return raw;
}

}  // namespace

void* align_alloc(unsigned long size, unsigned long align) {
    align = EffectiveAlign(align);
    unsigned long extra = align + kHeader - 1;
    if (size > ~0ul - extra) return nullptr;
    void* raw = std::malloc(size + extra);
    if (!raw) return nullptr;
    // With 8-byte pointers and align 16, extra is 23: raw 992 gives 1015, masked to 1008, which
    // leaves room for the raw pointer at 1000.
    uintptr_t p = (reinterpret_cast<uintptr_t>(raw) + extra) & ~static_cast<uintptr_t>(align - 1);
    std::memcpy(reinterpret_cast<char*>(p) - kHeader, &raw, sizeof raw);
    return reinterpret_cast<void*>(p);
}

void* align_realloc(void* p, unsigned long size, unsigned long align) {
    if (p && size == 0) {
        align_free(p);
        return nullptr;
    }
    void* fresh = align_alloc(size, align);
    if (p && fresh) {
        void* raw = RawOf(p);
        unsigned long offset = static_cast<unsigned long>(static_cast<char*>(p) - static_cast<char*>(raw));
        // The old size is not recorded, so the heap's usable size, less the offset, limits the
        // copy.
        unsigned long usable = malloc_usable_size(raw);
        unsigned long available = usable > offset ? usable - offset : 0;
        std::memcpy(fresh, p, size < available ? size : available);
        std::free(raw);
    }
    return fresh;
}

void align_free(void* p) {
    if (p) std::free(RawOf(p));
}

}  // namespace NOX
