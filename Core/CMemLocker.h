// The archive memory lock. An archive image loaded in place is one heap block holding
// many objects and arrays; none of them may be handed back to the heap one at a time.
// Every loaded image is recorded here as a locked address range with the load memory
// that owns it, and every delete, container free and array resize asks first.
#pragma once
#include <cstdint>
#include <map>

#include "Core/GSTDAllocator.h"
#include "Platform/OS/OS.h"
#include "Platform/Types.h"

namespace NOX {

class GLoadArchiveMemory;

// One locked image: [start, end).
struct SArchiveLock {
    GLoadArchiveMemory* owner;
    const void* start;
    const void* end;
    unsigned long size;
};

// The lock manager. Its own memory comes from the standard heap, never the engine
// allocator. Reach it through the free functions below.
class CMemLocker {
public:
    typedef std::map<uintptr_t, SArchiveLock, std::less<uintptr_t>,
                     GSTDAllocator<std::pair<const uintptr_t, SArchiveLock>>>
        LockMap;

    // The slot holding the process-wide manager; filled on first use (and again if
    // something asks after the last reference released it at exit).
    static CMemLocker*& Instance();

    CMemLocker();
    ~CMemLocker();
    CMemLocker(const CMemLocker&) = delete;
    CMemLocker& operator=(const CMemLocker&) = delete;

    s32 GetRefCount() const { return m_iRefCount; }

private:
    friend void MemoryManagerAddRef();
    friend void MemoryManagerRelease();
    friend void MemoryLockArchive(GLoadArchiveMemory*, const void*, unsigned long);
    friend bool IsMemoryLocked(const void*);
    friend u32 GetMemoryLockedSize(const void*);
    friend void MemoryUnlock(const void*);

    // The range holding p, or null. Call with the mutex held.
    const SArchiveLock* FindRange(const void* p) const;

    s32 m_iRefCount = 0;
    LockMap m_Locks;
    OSMutex m_Mutex;
    bool m_bMutexReady = false;
};

// Reference count of the manager (GMem holders, long-lived registries).
void MemoryManagerAddRef();
// At zero the manager and every range it still holds are discarded.
void MemoryManagerRelease();
// Records the image [start, start + size) loaded by owner. A start already recorded
// keeps its first registration.
void MemoryLockArchive(GLoadArchiveMemory* owner, const void* start, unsigned long size);
// Is p inside a locked image?
bool IsMemoryLocked(const void* p);
// The byte size the owner recorded for the managed block starting exactly at p, or
// 0xFFFFFFFF when p is in no image or starts none of its owner's managed blocks.
u32 GetMemoryLockedSize(const void* p);
// Forgets the image starting exactly at p. Frees nothing.
void MemoryUnlock(const void* p);

constexpr u32 kMemoryLockedSizeUnknown = 0xFFFFFFFFu;

}  // namespace NOX
