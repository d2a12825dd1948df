/*
 * Serves MEM2 requests from a single expanded heap held in a static handle. Malloc runs Init
 * itself, so the first request creates the heap, and Realloc is built from Malloc, a byte copy and
 * Free.
 */
#include "Core/CExtMemAllocatorBase.h"

#include <cstring>

#include "Platform/OS/OS.h"

namespace NOX {

MEMHeapHandle CExtMemAllocatorBase::s_ExtMemHandle = nullptr;

namespace {
constexpr unsigned long kBlockGrain = 32;
}

void CExtMemAllocatorBase::Init() {
    if (s_ExtMemHandle) return;
    char* lo = static_cast<char*>(OSGetMEM2ArenaLo());
    char* hi = static_cast<char*>(OSGetMEM2ArenaHi());
    s_ExtMemHandle = MEMCreateExpHeapEx(lo, static_cast<u32>(hi - lo), 0);
    if (!s_ExtMemHandle) OSPanic("ExtMemAllocator", 46, "MEM2 heap allocation error.\n");
    // Raising the arena's low end to its high end leaves the arena empty, so nobody else can claim
    // the heap's memory.
    OSSetMEM2ArenaLo(hi);
}

void* CExtMemAllocatorBase::Malloc(unsigned long size, unsigned long, const char*, unsigned int, const char*) {
    // Larger sizes would round up past 32 bits; 0xFFFFFFE0 is the largest accepted.
    if (size > 0xFFFFFFFFul - (kBlockGrain - 1)) return nullptr;
    Init();
    // For example 33 + 31 = 64 stays 64, while 32 + 31 = 63 drops to 32.
    unsigned long rounded = (size + kBlockGrain - 1) & ~(kBlockGrain - 1);
    return MEMAllocFromExpHeapEx(s_ExtMemHandle, static_cast<u32>(rounded), static_cast<int>(kBlockGrain));
}

void* CExtMemAllocatorBase::Realloc(void* p, unsigned long size, unsigned long alignment, const char* file,
                                    unsigned int line, const char* function) {
    if (p && size == 0) {
        Free(p, file, line, function);
        return nullptr;
    }
    void* fresh = Malloc(size, alignment, file, line, function);
    if (p && fresh) {
        unsigned long old = MEMGetSizeForMBlockExpHeap(p);
        std::memcpy(fresh, p, old < size ? old : size);
        Free(p, file, line, function);
    }
    return fresh;
}

void CExtMemAllocatorBase::Free(void* p, const char*, unsigned int, const char*) {
    if (p) MEMFreeToExpHeap(s_ExtMemHandle, p);
}

}  // namespace NOX
