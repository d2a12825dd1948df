// Every engine thread that was launched, in launch order: a process-wide singleton made
// on first use (NOX::TSingleton<NOX::CThreadContainer>).
#pragma once
#include "Core/CGrowableArray.h"
#include "Platform/OS/OS.h"

namespace NOX {

class CThread;

class CThreadContainer {
public:
    CThreadContainer();
    virtual ~CThreadContainer();

    // Appends the thread unless it is there already.
    void Register(CThread* thread);
    // Removes every occurrence; the later entries move up.
    void Unregister(CThread* thread);
    bool Contains(const CThread* thread);
    unsigned long GetCount();
    // Cancels the OS thread of every registered thread but the calling one, in
    // container order; threads without an OS thread are skipped.
    void CancelAllButCaller();

    CThreadContainer(const CThreadContainer&) = delete;
    CThreadContainer& operator=(const CThreadContainer&) = delete;

private:
    CGrowableArray<CThread*> m_Threads;
    // Launches and destructions happen on the main thread; the exit step may read the
    // container from the disc-error thread.
    OSMutex m_oLock;
};

}  // namespace NOX
