// The engine's thread-synchronisation objects: a list ordered by priority, with lists
// of objects waiting to join and to leave it, applied by Transfer. The manager owns the
// objects in its list.
#pragma once
#include "Core/CGrowableArray.h"
#include "Engine/Runtime/ThreadSync.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CThreadManager {
public:
    typedef CGrowableArray<ThreadSync*> SyncList;

    CThreadManager();
    // Under the list lock: Transfer, then every object left is destroyed.
    ~CThreadManager();

    // The object joins the list at the next Transfer; the manager then owns it.
    void Add(ThreadSync* sync);
    // The object leaves the list (and is destroyed) at the next Transfer.
    void Remove(ThreadSync* sync);
    // Removals first (each destroys the first occurrence in the list, the rest keep
    // their order), then additions, then the list is sorted by ascending priority.
    void Transfer();

    // The frame loop's hooks.
    void OnFrameMoveSync();
    void OnFrameRenderSync();
    // After the frame move: Transfer; every object's frame words set to 0 and those
    // whose frame is done queued for removal; Transfer again.
    void EndFrame();
    // One teardown pass: Transfer; the two teardown words exchanged and handed to every
    // object; those done queued for removal; Transfer.
    void TerminatePass();

    const SyncList& GetSyncList() const { return m_Sync; }
    u32 GetTeardownWord(int i) const { return m_auiTeardown[i & 1]; }

    CThreadManager(const CThreadManager&) = delete;
    CThreadManager& operator=(const CThreadManager&) = delete;

private:
    static void Destroy(ThreadSync* sync);

    SyncList m_Sync;
    SyncList m_Adding;
    SyncList m_Removing;
    OSMutex m_oLock;
    bool m_bLockInitialized;
    u32 m_auiTeardown[2];
};

}  // namespace NOX
