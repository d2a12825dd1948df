/*
 * Records loaded archive images as address ranges in a map keyed by start address, and answers
 * whether a pointer lies inside one. The free functions fetch the manager through Instance, take
 * its mutex with a guard and then search or change the map. GetMemoryLockedSize goes on from the
 * range to its owner's block tables.
 */
#include "Core/CMemLocker.h"

#include <cstdlib>
#include <new>

#include "Core/GLoadArchiveMemory.h"

namespace NOX {

namespace {
CMemLocker* s_pLocker = nullptr;
bool s_bLockerInitialised = false;

// Scope of the manager's mutex.
class CMemLockerGuard {
public:
    explicit CMemLockerGuard(OSMutex* mutex) : m_pMutex(mutex) { OSLockMutex(m_pMutex); }
    ~CMemLockerGuard() { OSUnlockMutex(m_pMutex); }
    CMemLockerGuard(const CMemLockerGuard&) = delete;
    CMemLockerGuard& operator=(const CMemLockerGuard&) = delete;

private:
    OSMutex* m_pMutex;
};
}  // namespace

// Returns a reference to the slot itself, so that MemoryManagerRelease can null it and a later
// call builds a new manager.
CMemLocker*& CMemLocker::Instance() {
    if (!s_pLocker) {
        void* block = std::malloc(sizeof(CMemLocker));
        if (!block) OSPanic(__FILE__, __LINE__, "memory lock manager: out of memory\n");
        s_pLocker = new (block) CMemLocker();
        s_bLockerInitialised = true;
    }
    return s_pLocker;
}

CMemLocker::CMemLocker() {
    OSInitMutex(&m_Mutex);
    m_bMutexReady = true;
}

CMemLocker::~CMemLocker() = default;

// Finds the last range starting at or below p, then checks its end. With images at 0x1000-0x2000
// and 0x3000-0x3800, 0x1800 makes upper_bound give 0x3000; one step back gives 0x1000, and 0x1800
// is below 0x2000, so it matches. 0x2000 takes the same path but fails, as the end is exclusive.
// This relies on ranges not overlapping.
const SArchiveLock* CMemLocker::FindRange(const void* p) const {
    if (m_Locks.empty()) return nullptr;
    uintptr_t address = reinterpret_cast<uintptr_t>(p);
    LockMap::const_iterator next = m_Locks.upper_bound(address);
    if (next == m_Locks.begin()) return nullptr;
    --next;
    const SArchiveLock& range = next->second;
    return address < reinterpret_cast<uintptr_t>(range.end) ? &range : nullptr;
}

void MemoryManagerAddRef() { ++CMemLocker::Instance()->m_iRefCount; }

void MemoryManagerRelease() {
    CMemLocker*& locker = CMemLocker::Instance();
    if (--locker->m_iRefCount == 0) {
        // The manager was placed in a malloc block, so it takes an explicit destructor call and
        // free, not delete.
        locker->~CMemLocker();
        std::free(locker);
        locker = nullptr;
    }
}

void MemoryLockArchive(GLoadArchiveMemory* owner, const void* start, unsigned long size) {
    CMemLocker* locker = CMemLocker::Instance();
    CMemLockerGuard guard(&locker->m_Mutex);
    uintptr_t first = reinterpret_cast<uintptr_t>(start);
    // A range that would run past the end of the address space ends there.
    uintptr_t end = size > UINTPTR_MAX - first ? UINTPTR_MAX : first + size;
    SArchiveLock lock = {owner, start, reinterpret_cast<const void*>(end), size};
    locker->m_Locks.emplace(first, lock);
}

bool IsMemoryLocked(const void* p) {
    CMemLocker* locker = CMemLocker::Instance();
    CMemLockerGuard guard(&locker->m_Mutex);
    return locker->FindRange(p) != nullptr;
}

u32 GetMemoryLockedSize(const void* p) {
    CMemLocker* locker = CMemLocker::Instance();
    CMemLockerGuard guard(&locker->m_Mutex);
    const SArchiveLock* range = locker->FindRange(p);
    if (!range || !range->owner) return kMemoryLockedSizeUnknown;
    const GLoadArchiveMemory::ManagedPointerArray& blocks = range->owner->GetManagedPointers();
    const GLoadArchiveMemory::ManagedSizeArray& sizes = range->owner->GetManagedSizes();
    for (unsigned long i = 0; i < blocks.size(); ++i) {
        // The two tables are parallel: entry i of sizes belongs to entry i of blocks. Only an
        // exact block start matches, not a pointer into its middle.
        if (blocks[i] == p) return i < sizes.size() ? sizes[i] : kMemoryLockedSizeUnknown;
    }
    return kMemoryLockedSizeUnknown;
}

void MemoryUnlock(const void* p) {
    CMemLocker* locker = CMemLocker::Instance();
    CMemLockerGuard guard(&locker->m_Mutex);
    locker->m_Locks.erase(reinterpret_cast<uintptr_t>(p));
}

}  // namespace NOX
