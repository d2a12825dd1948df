// Tagged allocation of engine objects and counted arrays, and the matching deletes.
//
// Memory inside an archive image loaded in place must never go back to the heap
// block by block: every delete asks the archive memory lock first, runs the
// destructors either way, and frees only memory that is not locked.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "Core/CMemLocker.h"
#include "Core/GMem.h"
#include "Core/IAllocator.h"

// One engine object from the engine allocator (kind 1). Null when the heap has no
// room; the new-expression then constructs nothing.
void* operator new(std::size_t size, const NOX::GMem& holder, const char* file, unsigned int line,
                   const char* function) noexcept;
// Frees the block if the object's constructor throws.
void operator delete(void* p, const NOX::GMem& holder, const char* file, unsigned int line,
                     const char* function) noexcept;

// new-expression with this file, line and function as the source tag.
#define NOX_NEW new (NOX::gmem, __FILE__, __LINE__, __func__)

namespace NOX {

namespace detail {

// A counted array keeps two pointer-sized words in front of its first element: the
// element count at p - 2 words and the raw block's address at p - 1 word.
constexpr unsigned long kArrayHeaderWord = sizeof(void*);
constexpr unsigned long kArrayHeader = 2 * kArrayHeaderWord;

inline unsigned long ArrayAlign(unsigned long align, unsigned long elementAlign) {
    unsigned long wanted = align > elementAlign ? align : elementAlign;
    unsigned long a = kArrayHeaderWord;
    while (a < wanted && a <= (~0ul >> 1)) a <<= 1;  // a power of two, at least a word
    return a;
}

inline unsigned long ArrayCount(const void* p) {
    unsigned long count;
    std::memcpy(&count, static_cast<const char*>(p) - kArrayHeader, sizeof count);
    return count;
}

inline void* ArrayRaw(const void* p) {
    void* raw;
    std::memcpy(&raw, static_cast<const char*>(p) - kArrayHeaderWord, sizeof raw);
    return raw;
}

// The address of the whole object (a polymorphic base may sit inside it).
template <class T>
inline void* CompleteObject(T* p) {
    if constexpr (std::is_polymorphic<T>::value) {
        return const_cast<void*>(dynamic_cast<const volatile void*>(p));
    } else {
        return const_cast<void*>(static_cast<const volatile void*>(p));
    }
}

}  // namespace detail

// count default-constructed elements, the first at a multiple of align (a power of
// two). Null, with nothing constructed, when the heap has no room or the size of the
// request does not fit in memory.
template <class T>
T* NoxNewA(unsigned long count, const char* file, unsigned int line, const char* function, unsigned long align) {
    align = detail::ArrayAlign(align, alignof(T));
    unsigned long extra = align + detail::kArrayHeader - 1;
    if (count > (~0ul - extra) / sizeof(T)) return nullptr;
    void* raw = IAllocator::Instance()->Alloc(count * sizeof(T) + extra, file, line, function, eAllocType_Array);
    if (!raw) return nullptr;
    uintptr_t first = (reinterpret_cast<uintptr_t>(raw) + extra) & ~static_cast<uintptr_t>(align - 1);
    char* p = reinterpret_cast<char*>(first);
    std::memcpy(p - detail::kArrayHeader, &count, sizeof count);
    std::memcpy(p - detail::kArrayHeaderWord, &raw, sizeof raw);
    T* elements = reinterpret_cast<T*>(p);
    // Elements that need no construction are left as they are: a byte buffer of a few
    // hundred kilobytes costs no loop over every byte.
    if constexpr (!std::is_trivially_default_constructible<T>::value) {
        for (unsigned long i = 0; i < count; ++i) new (elements + i) T;
    }
    return elements;
}

// Destroys one object; frees it (kind 1) unless it lies in a locked image.
template <class T>
void NoxDelete(T* p, const GMem&, const char* file, unsigned int line, const char* function) {
    if (!p) return;
    void* block = detail::CompleteObject(p);
    p->~T();
    if (!IsMemoryLocked(block)) IAllocator::Instance()->Dealloc(block, file, line, function, eAllocType_Object);
}

// Destroys a counted array. Unlocked: the count comes from the array's header and the
// raw block is freed (kind 2). Inside a locked image there is no header: the count is
// the size the archive recorded for the block divided by the element size, and
// nothing is freed; a block whose size is not recorded is left alone entirely.
template <class T>
void NoxDeleteA(T* p, const GMem&, const char* file, unsigned int line, const char* function) {
    if (!p) return;
    if (!IsMemoryLocked(p)) {
        unsigned long count = detail::ArrayCount(p);
        void* raw = detail::ArrayRaw(p);
        if constexpr (!std::is_trivially_destructible<T>::value) {
            for (unsigned long i = 0; i < count; ++i) p[i].~T();
        }
        IAllocator::Instance()->Dealloc(raw, file, line, function, eAllocType_Array);
        return;
    }
    if constexpr (!std::is_trivially_destructible<T>::value) {
        u32 bytes = GetMemoryLockedSize(p);
        if (bytes == kMemoryLockedSizeUnknown) return;
        unsigned long count = bytes / sizeof(T);
        for (unsigned long i = 0; i < count; ++i) p[i].~T();
    }
}

// NoxDelete with an empty source tag; the pointer is null afterwards.
template <class T>
void NOX_SAFE_DELETE(T*& p) {
    NoxDelete(p, gmem, "", 0, "");
    p = nullptr;
}

// NoxDeleteA with an empty source tag; the pointer is null afterwards.
template <class T>
void NOX_SAFE_DELETE_A(T*& p) {
    NoxDeleteA(p, gmem, "", 0, "");
    p = nullptr;
}

}  // namespace NOX
