// The byte buffer of one archive image: size, capacity and a 256-byte-aligned block,
// taken from its own allocator when it has one, else from the engine allocator.
#pragma once
#include "Core/IAllocator.h"
#include "Platform/Types.h"

namespace NOX {

class GArchiveMemory {
public:
    typedef unsigned char value_type;
    static constexpr unsigned long kAlignment = 256;

    explicit GArchiveMemory(IAllocator* allocator = nullptr);
    // Releases the memory, then frees the buffer unless it lies in a locked image.
    virtual ~GArchiveMemory();
    // Empties the buffer: size 0, the block is kept.
    virtual void ReleaseMemory();

    unsigned long size() const { return m_uiSize; }
    unsigned long capacity() const { return m_uiCapacity; }
    unsigned char* begin() { return m_pData; }
    const unsigned char* begin() const { return m_pData; }
    IAllocator* GetAllocator() const { return m_pAllocator; }

    void clear() { m_uiSize = 0; }
    // Exchanges size, capacity, block and allocator.
    void swap(GArchiveMemory& other);
    // Within the capacity only the size changes. Beyond it the buffer moves to a block
    // of exactly n bytes keeping its contents; a buffer in a locked image is copied
    // out, never resized. When no block can be had nothing changes, so the size then
    // differs from n.
    void resize(unsigned long n);

    GArchiveMemory(const GArchiveMemory&) = delete;
    GArchiveMemory& operator=(const GArchiveMemory&) = delete;

private:
    IAllocator* Allocator() const { return m_pAllocator ? m_pAllocator : IAllocator::Instance(); }

    u32 m_uiSize;
    u32 m_uiCapacity;
    unsigned char* m_pData;
    IAllocator* m_pAllocator;
};

inline unsigned long get_elem_size(const GArchiveMemory&) { return 1; }

}  // namespace NOX
