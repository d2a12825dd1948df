/*
 * Keeps plain pointers to launched threads, owning none of them. CThread adds itself at launch and
 * removes itself at the start of its destructor, so listed objects are still alive. Every access
 * to the list holds the mutex for its whole walk.
 */
#include "Engine/Base/CThreadContainer.h"

#include "Engine/Base/CThread.h"

namespace NOX {

CThreadContainer::CThreadContainer() { OSInitMutex(&m_oLock); }

CThreadContainer::~CThreadContainer() {}

void CThreadContainer::Register(CThread* thread) {
    OSLockMutex(&m_oLock);
    bool present = false;
    for (unsigned long i = 0; i < m_Threads.size() && !present; ++i) present = m_Threads[i] == thread;
    if (!present) m_Threads.push_back(thread);
    OSUnlockMutex(&m_oLock);
}

void CThreadContainer::Unregister(CThread* thread) {
    OSLockMutex(&m_oLock);
    // The index advances only when nothing was erased, because an erase moves the next entry into
    // the current place: removing B from A, B, B erases twice at index 1.
    for (unsigned long i = 0; i < m_Threads.size();) {
        if (m_Threads[i] == thread) {
            m_Threads.erase(m_Threads.begin() + i);
        } else {
            ++i;
        }
    }
    OSUnlockMutex(&m_oLock);
}

bool CThreadContainer::Contains(const CThread* thread) {
    OSLockMutex(&m_oLock);
    bool present = false;
    for (unsigned long i = 0; i < m_Threads.size() && !present; ++i) present = m_Threads[i] == thread;
    OSUnlockMutex(&m_oLock);
    return present;
}

unsigned long CThreadContainer::GetCount() {
    OSLockMutex(&m_oLock);
    unsigned long n = m_Threads.size();
    OSUnlockMutex(&m_oLock);
    return n;
}

void CThreadContainer::CancelAllButCaller() {
    OSThread* self = OSGetCurrentThread();
    OSLockMutex(&m_oLock);
    for (unsigned long i = 0; i < m_Threads.size(); ++i) {
        OSThread* os = m_Threads[i]->GetOSThread();
        // The caller is skipped because cancelling itself would end the walk with the mutex held.
        if (!os || os == CThread::kNoThread || os == self) continue;
        OSCancelThread(os);
    }
    OSUnlockMutex(&m_oLock);
}

}  // namespace NOX
