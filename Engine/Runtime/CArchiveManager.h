// Archive memories handed back to the engine. Memory that holds a loaded archive image
// is never freed at the moment its user lets it go: the user hands it back here, from
// any thread, and the frame loop destroys everything handed back at the start of the
// next frame. The lock is recursive: a memory's destructor, run under it, may hand
// back other memories, which are destroyed in the same release.
#pragma once
#include <atomic>

#include "Core/CGrowableArray.h"
#include "Core/GArchiveMemory.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CArchiveManager {
public:
    typedef CGrowableArray<GArchiveMemory*> PendingList;

    CArchiveManager();
    // Releases whatever is still pending.
    ~CArchiveManager();

    // Hands one memory back (a null one is kept and skipped at release). The manager
    // destroys it, and frees it through the engine allocator, at the next ReleaseArchives.
    void HandBack(GArchiveMemory* memory);
    // Hands back every memory of the array and empties it.
    void HandBack(CGrowableArray<GArchiveMemory*>& memories);
    // Destroys every memory handed back since the last release, in the order they came.
    void ReleaseArchives();

    // For callers that hand back several memories as one step.
    void Lock() { OSLockMutex(&m_oLock); }
    void Unlock() { OSUnlockMutex(&m_oLock); }

    // False from any hand-back until the next release.
    bool IsReleased() const { return m_bReleased.load(std::memory_order_acquire); }
    unsigned long GetPendingCount();

    CArchiveManager(const CArchiveManager&) = delete;
    CArchiveManager& operator=(const CArchiveManager&) = delete;

private:
    std::atomic<bool> m_bReleased;
    PendingList m_Pending;
    OSMutex m_oLock;
    bool m_bLockInitialized;
};

}  // namespace NOX
