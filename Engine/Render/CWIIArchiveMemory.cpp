/*
 * Keeps the list of block addresses current: releasing the image empties it, and forgetting a
 * block is a linear search by address.
 */
#include "Engine/Render/CWIIArchiveMemory.h"

namespace NOX {

CWIIArchiveMemory::CWIIArchiveMemory(IAllocator* allocator) : GLoadArchiveMemory(allocator) {}

CWIIArchiveMemory::~CWIIArchiveMemory() { CWIIArchiveMemory::ReleaseMemory(); }

void CWIIArchiveMemory::ReleaseMemory() {
    m_ResourceBlocks.clear();
    GLoadArchiveMemory::ReleaseMemory();
}

void CWIIArchiveMemory::ForgetResourceBlock(const void* block) {
    for (unsigned long i = 0; i < m_ResourceBlocks.size(); ++i) {
        if (m_ResourceBlocks[i] == block) {
            m_ResourceBlocks.erase(m_ResourceBlocks.begin() + i);
            // Only the first match is removed, and the loop stops before its index meets the
            // shifted entries.
            return;
        }
    }
}

}  // namespace NOX
