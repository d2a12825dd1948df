/*
 * Owns one aligned block that grows on demand and does not shrink until it is freed.
 */
#include "SaveGameLib/CSaveBuffer.h"

#include "Core/IAllocator.h"

namespace {
const unsigned long kAlign = 32;
}

CSaveBuffer::~CSaveBuffer() { Free(); }

bool CSaveBuffer::Reserve(u32 bytes) {
    if (bytes <= m_uiCapacity && m_pData) return true;
    // Above 0xFFFFFFE0 the rounding below would wrap round to a tiny capacity.
    if (bytes > 0xFFFFFFFFu - (kAlign - 1)) return false;
    // Rounds up to a multiple of 32: 33 bytes become 64. A request for 0 bytes still gets a block
    // of 32.
    u32 capacity = (bytes + kAlign - 1) & ~static_cast<u32>(kAlign - 1);
    if (capacity == 0) capacity = kAlign;
    void* block = m_pData ? NOX::IAllocator::Instance()->MemAlignRealloc(m_pData, capacity, kAlign, "", 0, "")
                          : NOX::IAllocator::Instance()->MemAlign(capacity, kAlign, "", 0, "", NOX::eAllocType_Aligned);
    if (!block) return false;
    m_pData = static_cast<u8*>(block);
    m_uiCapacity = capacity;
    return true;
}

void CSaveBuffer::Free() {
    if (m_pData) NOX::IAllocator::Instance()->MemAlignFree(m_pData, "", 0, "", NOX::eAllocType_Aligned);
    m_pData = nullptr;
    m_uiCapacity = 0;
}
