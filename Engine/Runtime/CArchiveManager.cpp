#include "Engine/Runtime/CArchiveManager.h"

#include "Core/NoxNew.h"

namespace NOX {

CArchiveManager::CArchiveManager() : m_bReleased(true), m_bLockInitialized(false) {
    OSInitMutex(&m_oLock);
    m_bLockInitialized = true;
}

CArchiveManager::~CArchiveManager() {
    ReleaseArchives();
    m_bLockInitialized = false;
}

// Every pointer is kept, null ones too: the release skips them. Any hand-back, even of
// nothing, marks the list as waiting, so that the next release runs.
void CArchiveManager::HandBack(GArchiveMemory* memory) {
    Lock();
    m_Pending.push_back(memory);
    m_bReleased.store(false, std::memory_order_release);
    Unlock();
}

void CArchiveManager::HandBack(CGrowableArray<GArchiveMemory*>& memories) {
    Lock();
    for (unsigned long i = 0; i < memories.size(); ++i) m_Pending.push_back(memories[i]);
    m_bReleased.store(false, std::memory_order_release);
    Unlock();
    memories.clear();
}

void CArchiveManager::ReleaseArchives() {
    Lock();
    if (!m_bReleased.load(std::memory_order_acquire)) {
        // By index, reading the count afresh: a destructor may hand back more memories,
        // which may move the list's storage.
        for (unsigned long i = 0; i < m_Pending.size(); ++i) {
            GArchiveMemory* memory = m_Pending[i];
            m_Pending[i] = nullptr;
            if (memory) NoxDelete(memory, gmem, "", 0, "");
        }
        m_Pending.clear();
        m_bReleased.store(true, std::memory_order_release);
    }
    Unlock();
}

unsigned long CArchiveManager::GetPendingCount() {
    Lock();
    unsigned long n = m_Pending.size();
    Unlock();
    return n;
}

}  // namespace NOX
