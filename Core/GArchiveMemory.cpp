/*
 * Keeps one growable byte block: shrinking or emptying it touches only the size, so the block is
 * reused until a larger size needs another or the destructor frees it.
 */
#include "Core/GArchiveMemory.h"

#include <cstring>
#include <utility>

#include "Core/CMemLocker.h"
#include "Core/GrowableArrayWithAllocator.h"

namespace NOX {

GArchiveMemory::GArchiveMemory(IAllocator* allocator)
    : m_uiSize(0), m_uiCapacity(0), m_pData(nullptr), m_pAllocator(allocator) {}

GArchiveMemory::~GArchiveMemory() {
    GArchiveMemory::ReleaseMemory();
    if (m_pData && !IsMemoryLocked(m_pData)) Allocator()->MemAlignFree(m_pData, "", 0, "", eAllocType_Aligned);
}

void GArchiveMemory::ReleaseMemory() { m_uiSize = 0; }

void GArchiveMemory::swap(GArchiveMemory& other) {
    std::swap(m_uiSize, other.m_uiSize);
    std::swap(m_uiCapacity, other.m_uiCapacity);
    std::swap(m_pData, other.m_pData);
    // The allocator travels with its block, so each block is later freed through the allocator it
    // came from.
    std::swap(m_pAllocator, other.m_pAllocator);
}

void GArchiveMemory::resize(unsigned long n) {
    if (n <= m_uiCapacity) {
        m_uiSize = static_cast<u32>(n);
        return;
    }
    // Size and capacity are 32-bit fields, so a larger n would be cut when stored: 0x100000001
    // would become 1.
    if (n > 0xFFFFFFFFul) return;
    void* fresh;
    if (m_pData && IsMemoryLocked(m_pData)) {
        fresh = Allocator()->MemAlign(n, kAlignment, "", 0, "", eAllocType_Aligned);
        if (fresh) std::memcpy(fresh, m_pData, LockedCopySize(m_pData, n, m_uiCapacity));
    } else {
        fresh = Allocator()->MemAlignRealloc(m_pData, n, kAlignment, "", 0, "");
    }
    if (!fresh) return;
    m_pData = static_cast<unsigned char*>(fresh);
    m_uiSize = m_uiCapacity = static_cast<u32>(n);
}

}  // namespace NOX
