/*
 * Sends array storage requests to the engine allocator unless the block lies in locked memory. The
 * free calls leave such a block alone, and the resize calls replace it with a new block filled up
 * to LockedCopySize. Plain and aligned storage have separate calls, and a block must stay with the
 * family that allocated it.
 */
#include "Core/GrowableArrayWithAllocator.h"

#include <cstring>

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"

namespace NOX {

// The smallest size wins: growing to 64 bytes with 32 old and 20 recorded copies 20. With no
// recorded size, only oldBytes can keep the copy inside the old block.
unsigned long LockedCopySize(const void* p, unsigned long bytes, unsigned long oldBytes) {
    unsigned long copy = bytes < oldBytes ? bytes : oldBytes;
    u32 recorded = GetMemoryLockedSize(p);
    if (recorded != kMemoryLockedSizeUnknown && recorded < copy) copy = recorded;
    return copy;
}

void* _FwAllocator::FwRealloc(void* p, unsigned long bytes, unsigned long oldBytes) {
    if (!p || !IsMemoryLocked(p)) return IAllocator::Instance()->Realloc(p, bytes, "", 0, "");
    if (bytes == 0) return nullptr;
    void* fresh = IAllocator::Instance()->Alloc(bytes, "", 0, "", eAllocType_Container);
    // If the allocation fails, null is returned and p keeps its contents, so the caller still
    // needs its old pointer.
    if (fresh) std::memcpy(fresh, p, LockedCopySize(p, bytes, oldBytes));
    return fresh;
}

void _FwAllocator::FwFree(void* p) {
    if (p && !IsMemoryLocked(p)) IAllocator::Instance()->Dealloc(p, "", 0, "", eAllocType_Container);
}

void* _FwAllocator::FwMalloc(unsigned long bytes) {
    return IAllocator::Instance()->Alloc(bytes, "", 0, "", eAllocType_Container);
}

void* _FwAllocator::FwAlignRealloc(void* p, unsigned long bytes, unsigned int align, unsigned long oldBytes) {
    if (!p || !IsMemoryLocked(p)) return IAllocator::Instance()->MemAlignRealloc(p, bytes, align, "", 0, "");
    if (bytes == 0) return nullptr;
    void* fresh = IAllocator::Instance()->MemAlign(bytes, align, "", 0, "", eAllocType_Aligned);
    if (fresh) std::memcpy(fresh, p, LockedCopySize(p, bytes, oldBytes));
    return fresh;
}

void _FwAllocator::FwAlignFree(void* p) {
    if (p && !IsMemoryLocked(p)) IAllocator::Instance()->MemAlignFree(p, "", 0, "", eAllocType_Aligned);
}

void* _FwAllocator::FwAlignMalloc(unsigned long bytes, unsigned int align) {
    return IAllocator::Instance()->MemAlign(bytes, align, "", 0, "", eAllocType_Aligned);
}

}  // namespace NOX
