// Standard-container allocator over the standard library heap's malloc and free. The
// memory lock manager keeps its table with it, so that it never depends on the
// engine allocator (either may be created or destroyed first).
#pragma once
#include <cstddef>
#include <cstdlib>
#include <new>

#include "Platform/OS/OS.h"

namespace NOX {

template <class T>
class GSTDAllocator {
public:
    typedef T value_type;

    GSTDAllocator() noexcept = default;
    template <class U>
    GSTDAllocator(const GSTDAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) OSPanic(__FILE__, __LINE__, "GSTDAllocator: size overflow\n");
        void* p = std::malloc(n * sizeof(T));
        if (!p) OSPanic(__FILE__, __LINE__, "GSTDAllocator: out of memory\n");
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { std::free(p); }

    template <class U>
    bool operator==(const GSTDAllocator<U>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const GSTDAllocator<U>&) const noexcept { return false; }
};

}  // namespace NOX
