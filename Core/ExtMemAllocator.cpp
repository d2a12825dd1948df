/*
 * Gives growable arrays their storage from the external-memory heap, and asks the memory locker
 * about each old block before the heap may resize or free it.
 */
#include "Core/ExtMemAllocator.h"

#include <cstring>

#include "Core/CExtMemAllocatorBase.h"
#include "Core/CMemLocker.h"
#include "Core/GrowableArrayWithAllocator.h"

namespace NOX {

namespace {
constexpr unsigned int kExtAlign = 32;
}

void* ExtMemoryAllocator::FwRealloc(void* p, unsigned long bytes, unsigned long oldBytes) {
    return FwAlignRealloc(p, bytes, kExtAlign, oldBytes);
}

void ExtMemoryAllocator::FwFree(void* p) { FwAlignFree(p); }

void* ExtMemoryAllocator::FwMalloc(unsigned long bytes) { return FwAlignMalloc(bytes, kExtAlign); }

void* ExtMemoryAllocator::FwAlignRealloc(void* p, unsigned long bytes, unsigned int align, unsigned long oldBytes) {
    // A null block skips the locker and goes to the heap's Realloc like an unlocked one.
    if (!p || !IsMemoryLocked(p)) return CExtMemAllocatorBase::Realloc(p, bytes, align, "", 0, "");
    // Nothing has to be copied out here, and p is left as it was.
    if (bytes == 0) return nullptr;
    void* fresh = CExtMemAllocatorBase::Malloc(bytes, align, "", 0, "");
    // The old block is not released; if the allocation fails the caller gets null and p still
    // holds its contents.
    if (fresh) std::memcpy(fresh, p, LockedCopySize(p, bytes, oldBytes));
    return fresh;
}

void ExtMemoryAllocator::FwAlignFree(void* p) {
    if (p && !IsMemoryLocked(p)) CExtMemAllocatorBase::Free(p, "", 0, "");
}

void* ExtMemoryAllocator::FwAlignMalloc(unsigned long bytes, unsigned int align) {
    return CExtMemAllocatorBase::Malloc(bytes, align, "", 0, "");
}

}  // namespace NOX
