// Standard-container allocator for the engine's ordered maps and sets: nodes come from
// the engine allocator (kind 0, empty source tag) and are never freed while they lie
// inside a locked archive image.
#pragma once
#include <cstddef>

#include "Core/CMemLocker.h"
#include "Core/IAllocator.h"
#include "Platform/OS/OS.h"

namespace NOX {

template <class T>
class GSTLAllocator {
public:
    typedef T value_type;

    GSTLAllocator() noexcept = default;
    template <class U>
    GSTLAllocator(const GSTLAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) OSPanic(__FILE__, __LINE__, "GSTLAllocator: size overflow\n");
        void* p = IAllocator::Instance()->Alloc(n * sizeof(T), "", 0, "", eAllocType_Container);
        // A standard container cannot go on without its node.
        if (!p) OSPanic(__FILE__, __LINE__, "GSTLAllocator: out of memory\n");
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept {
        if (!p || IsMemoryLocked(p)) return;
        IAllocator::Instance()->Dealloc(p, "", 0, "", eAllocType_Container);
    }

    template <class U>
    bool operator==(const GSTLAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const GSTLAllocator<U>&) const noexcept { return false; }
};

}  // namespace NOX
