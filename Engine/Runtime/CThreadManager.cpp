/*
 * Keeps the synchronisation objects the frame loop calls, and delays every change to their list.
 * Add and Remove only queue a pointer; Transfer, run at both ends of EndFrame and TerminatePass,
 * applies the queues. So the list never changes size while a pass walks it.
 */
#include "Engine/Runtime/CThreadManager.h"

#include <algorithm>

#include "Core/NoxNew.h"

namespace NOX {

CThreadManager::CThreadManager() : m_bLockInitialized(false), m_auiTeardown{0, 1} {
    OSInitMutex(&m_oLock);
    m_bLockInitialized = true;
}

CThreadManager::~CThreadManager() {
    OSLockMutex(&m_oLock);
    Transfer();
    for (unsigned long i = 0; i < m_Sync.size(); ++i) Destroy(m_Sync[i]);
    m_Sync.clear();
    OSUnlockMutex(&m_oLock);
    m_bLockInitialized = false;
}

void CThreadManager::Destroy(ThreadSync* sync) { NoxDelete(sync, gmem, "", 0, ""); }

void CThreadManager::Add(ThreadSync* sync) {
    if (sync) m_Adding.push_back(sync);
}

void CThreadManager::Remove(ThreadSync* sync) {
    if (sync) m_Removing.push_back(sync);
}

// A pointer queued twice for removal is destroyed once, as the second search no longer finds it.
// Removal of an object still waiting in m_Adding finds nothing, and the object then joins.
void CThreadManager::Transfer() {
    for (unsigned long r = 0; r < m_Removing.size(); ++r) {
        for (unsigned long i = 0; i < m_Sync.size(); ++i) {
            if (m_Sync[i] == m_Removing[r]) {
                ThreadSync* gone = m_Sync[i];
                m_Sync.erase(m_Sync.begin() + i);
                Destroy(gone);
                break;
            }
        }
    }
    m_Removing.clear();
    for (unsigned long i = 0; i < m_Adding.size(); ++i) m_Sync.push_back(m_Adding[i]);
    m_Adding.clear();
    // The stable sort keeps objects of equal priority in the order they joined.
    std::stable_sort(m_Sync.begin(), m_Sync.end(),
                     [](const ThreadSync* a, const ThreadSync* b) { return a->GetPriority() < b->GetPriority(); });
}

void CThreadManager::OnFrameMoveSync() {
    for (unsigned long i = 0; i < m_Sync.size(); ++i) m_Sync[i]->OnFrameMoveSync();
}

void CThreadManager::OnFrameRenderSync() {
    for (unsigned long i = 0; i < m_Sync.size(); ++i) m_Sync[i]->OnFrameRenderSync();
}

void CThreadManager::EndFrame() {
    Transfer();
    for (unsigned long i = 0; i < m_Sync.size(); ++i) {
        m_Sync[i]->SetFrameWords(0, 0);
        if (m_Sync[i]->IsFrameDone()) Remove(m_Sync[i]);
    }
    Transfer();
}

void CThreadManager::TerminatePass() {
    Transfer();
    // The words start as 0, 1, so the first pass hands out 1, 0 and the next 0, 1.
    std::swap(m_auiTeardown[0], m_auiTeardown[1]);
    for (unsigned long i = 0; i < m_Sync.size(); ++i) {
        m_Sync[i]->SetFrameWords(m_auiTeardown[0], m_auiTeardown[1]);
        if (m_Sync[i]->IsTerminateDone()) Remove(m_Sync[i]);
    }
    Transfer();
}

}  // namespace NOX
