/*
 * Runs the destructors registered for objects in the image while its bytes are still in place,
 * then unlocks it, drops the pointer records and empties the buffer.
 */
#include "Core/GLoadArchiveMemory.h"

#include "Core/CMemLocker.h"

namespace NOX {

GLoadArchiveMemory::GLoadArchiveMemory(IAllocator* allocator) : GArchiveMemory(allocator) {}

GLoadArchiveMemory::~GLoadArchiveMemory() { GLoadArchiveMemory::ReleaseMemory(); }

void GLoadArchiveMemory::ReleaseMemory() {
    for (DataDestructorMap::iterator it = m_DataDestructors.begin(); it != m_DataDestructors.end(); ++it) {
        if (it->first && it->second) it->second(it->first);
    }
    m_DataDestructors.clear();
    // Must precede the base call, which zeroes the size tested here.
    if (begin() && size() != 0) MemoryUnlock(begin());
    m_ManagedPointers.clear();
    m_ManagedSizes.clear();
    GArchiveMemory::ReleaseMemory();
}

}  // namespace NOX
