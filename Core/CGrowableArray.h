// The engine's dynamic array: count, capacity and a storage pointer, nothing else, so
// that arrays can be stored inside archive images and used in place after loading.
//
// Elements are moved as plain bytes whenever the storage moves (growth reallocates the
// block as a whole and runs no copy constructors), so an element type must stay valid
// after a byte-wise move. The engine string is such a type; std::string is not.
//
// Storage inside a locked archive image belongs to the image: the array never frees it
// and copies its contents out into fresh storage the first time it has to grow.
#pragma once
#include <cassert>
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>

#include "Core/GrowableArrayWithAllocator.h"
#include "Platform/OS/OS.h"
#include "Platform/Types.h"

namespace NOX {

class GArchive;

// Align: storage alignment in bytes, 0 for the element type's own. Flags: reserved, 0.
// Policy: static storage operations (_FwAllocator for the engine allocator).
template <class T, unsigned int Align = 0, unsigned int Flags = 0, class Policy = _FwAllocator>
class CGrowableArray {
public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    CGrowableArray() : m_uiCount(0), m_uiCapacity(0), m_pData(nullptr) {}
    CGrowableArray(const CGrowableArray& other) : m_uiCount(0), m_uiCapacity(0), m_pData(nullptr) { *this = other; }
    // Capacity and storage pointer keep their values; the storage is freed unless it
    // lies in a locked image.
    ~CGrowableArray() {
        DestroyRange(0, m_uiCount);
        m_uiCount = 0;
        if (kUseAligned) {
            Policy::FwAlignFree(m_pData);
        } else {
            Policy::FwFree(m_pData);
        }
    }

    CGrowableArray& operator=(const CGrowableArray& other) {
        if (this == &other) return *this;
        clear();
        if (other.m_uiCount > m_uiCapacity && !Reallocate(other.m_uiCount)) return *this;
        for (u32 i = 0; i < other.m_uiCount; ++i) new (m_pData + i) T(other.m_pData[i]);
        m_uiCount = other.m_uiCount;
        return *this;
    }

    unsigned long size() const { return m_uiCount; }
    unsigned long capacity() const { return m_uiCapacity; }
    bool empty() const { return m_uiCount == 0; }
    T* begin() { return m_pData; }
    const T* begin() const { return m_pData; }
    T* end() { return m_pData + m_uiCount; }
    const T* end() const { return m_pData + m_uiCount; }

    T& operator[](unsigned long i) {
        assert(i < m_uiCount);
        return m_pData[i];
    }
    const T& operator[](unsigned long i) const {
        assert(i < m_uiCount);
        return m_pData[i];
    }
    // Checked access: an index past the end stops the program.
    T& at(unsigned long i) {
        if (i >= m_uiCount) OutOfRange(i);
        return m_pData[i];
    }
    const T& at(unsigned long i) const {
        if (i >= m_uiCount) OutOfRange(i);
        return m_pData[i];
    }

    // A full array grows to twice its count, at least 16 elements. The value may be an
    // element of this array: it is read from where growth moved it.
    void push_back(const T& value) {
        if (m_uiCount == m_uiCapacity) {
            long index = IndexOf(&value);
            u32 grown = m_uiCount > 0x7FFFFFFFu ? 0xFFFFFFFFu : 2 * m_uiCount;
            if (grown < 16) grown = 16;
            if (grown <= m_uiCapacity || !Reallocate(grown)) return;
            new (m_pData + m_uiCount) T(index >= 0 ? m_pData[index] : value);
        } else {
            new (m_pData + m_uiCount) T(value);
        }
        ++m_uiCount;
    }

    // Room for exactly n elements when there is less.
    void reserve(unsigned long n) {
        if (n > m_uiCapacity) Reallocate(n);
    }

    // New elements are default-initialised (plain types keep whatever the storage held).
    void resize(unsigned long n) {
        if (n < m_uiCount) {
            DestroyRange(n, m_uiCount);
            m_uiCount = static_cast<u32>(n);
            return;
        }
        if (n == m_uiCount) return;
        if (n > m_uiCapacity && !Reallocate(n)) return;
        for (unsigned long i = m_uiCount; i < n; ++i) new (m_pData + i) T;
        m_uiCount = static_cast<u32>(n);
    }

    // New elements are copies of value, which may be an element of this array.
    void resize(unsigned long n, const T& value) {
        if (n < m_uiCount) {
            DestroyRange(n, m_uiCount);
            m_uiCount = static_cast<u32>(n);
            return;
        }
        if (n == m_uiCount) return;
        long index = IndexOf(&value);
        if (n > m_uiCapacity && !Reallocate(n)) return;
        const T& source = index >= 0 ? m_pData[index] : value;
        for (unsigned long i = m_uiCount; i < n; ++i) new (m_pData + i) T(source);
        m_uiCount = static_cast<u32>(n);
    }

    // Storage and capacity remain.
    void clear() {
        DestroyRange(0, m_uiCount);
        m_uiCount = 0;
    }

    // Moves the elements after pos one place down and destroys the vacated last one.
    // A position outside the elements changes nothing.
    T* erase(T* pos) {
        if (IndexOf(pos) < 0) return pos;
        T* last = m_pData + m_uiCount - 1;
        for (T* p = pos; p < last; ++p) *p = *(p + 1);
        last->~T();
        --m_uiCount;
        return pos;
    }

    // The array's step of the archive walk (defined with the walk, Core/GArchiveWalk.h):
    // count, capacity, and the storage, which is visited when the elements have a walk.
    unsigned int Serialize(GArchive& archive);

private:
    static constexpr unsigned long kAlign = Align ? Align : alignof(T);
    // The standard heap already gives this much; only larger alignments need the
    // aligned operations.
    static constexpr bool kUseAligned = kAlign > alignof(std::max_align_t);

    // Index of the element at p, or -1 when p is not one of the live elements.
    long IndexOf(const T* p) const {
        std::less<const T*> before;
        if (!m_pData || before(p, m_pData) || !before(p, m_pData + m_uiCount)) return -1;
        return static_cast<long>(p - m_pData);
    }

    void DestroyRange(unsigned long from, unsigned long to) {
        if constexpr (!std::is_trivially_destructible<T>::value) {
            for (unsigned long i = from; i < to; ++i) m_pData[i].~T();
        }
    }

    // Moves the storage to room for exactly n elements. On failure the array keeps its
    // storage, capacity and elements, and the caller's change is not made.
    bool Reallocate(unsigned long n) {
        if (n > 0xFFFFFFFFul || n > ~0ul / sizeof(T)) return false;
        unsigned long bytes = n * sizeof(T);
        unsigned long oldBytes = static_cast<unsigned long>(m_uiCapacity) * sizeof(T);
        void* fresh = kUseAligned ? Policy::FwAlignRealloc(m_pData, bytes, static_cast<unsigned int>(kAlign), oldBytes)
                                  : Policy::FwRealloc(m_pData, bytes, oldBytes);
        if (!fresh && bytes) return false;
        m_pData = static_cast<T*>(fresh);
        m_uiCapacity = static_cast<u32>(n);
        return true;
    }

    [[noreturn]] static void OutOfRange(unsigned long i) {
        OSPanic(__FILE__, __LINE__, "CGrowableArray: index %lu out of range\n", i);
    }

    u32 m_uiCount;
    u32 m_uiCapacity;
    T* m_pData;
};

// The element size of an array, for byte counts of tables read into its storage.
template <class A>
unsigned long get_elem_size(const A&) {
    return sizeof(typename A::value_type);
}

}  // namespace NOX
