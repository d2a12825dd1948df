/*
 * Keeps one external-heap block with its count and capacity; shrinking leaves the block in place,
 * so growing again within the capacity needs no allocation.
 */
#include "Engine/Render/CExtMemBytes.h"

#include "Core/CExtMemAllocatorBase.h"
#include "Core/GArchive.h"

namespace NOX {

bool CExtMemBytes::Resize(u32 n) {
    if (n <= m_uiCapacity) {
        m_uiCount = n;
        return true;
    }
    void* fresh = CExtMemAllocatorBase::Realloc(m_pData, n, 32, __FILE__, __LINE__, __func__);
    if (!fresh) return false;
    m_pData = static_cast<unsigned char*>(fresh);
    m_uiCount = m_uiCapacity = n;
    return true;
}

void CExtMemBytes::Adopt(void* block, u32 size) {
    // The held block is freed first, so the caller must not pass that same block in.
    Free();
    m_pData = static_cast<unsigned char*>(block);
    m_uiCount = m_uiCapacity = block ? size : 0;
}

void CExtMemBytes::Free() {
    CExtMemAllocatorBase::Free(m_pData, __FILE__, __LINE__, __func__);
    m_pData = nullptr;
    m_uiCount = m_uiCapacity = 0;
}

unsigned int CExtMemBytes::Serialize(GArchive& archive) {
    const unsigned int size = static_cast<unsigned int>(sizeof(CExtMemBytes));
    if (!archive.IsWalking()) return size;
    unsigned int total = archive.AlignReadingPosition(*this);
    total += archive >> m_uiCount;
    total += archive >> m_uiCapacity;
    total += archive.ReserveRawMemory(0, m_pData);
    // The counts just read describe bytes that are not in the image; kept, they would let Resize
    // succeed without storage.
    if (archive.IsReading()) m_uiCount = m_uiCapacity = 0;
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX
