/*
 * Keeps the frame's cars sorted as they arrive by linking entries of a fixed array into a doubly
 * linked list; entries never move in the array, and Reset must come before each new round of Add.
 */
#include "GameLib/CarGraphics/CQW_GCPriorityManager.h"

CQW_GCPriorityManager::CQW_GCPriorityManager()
    : m_aoEntries(), m_poFirst(nullptr), m_poForcedFirst(nullptr), m_iCount(0) {}

void CQW_GCPriorityManager::Reset(CQW_GraphicsComponent* first) {
    m_poFirst = nullptr;
    m_poForcedFirst = first;
    m_iCount = 0;
}

void CQW_GCPriorityManager::Add(CQW_GraphicsComponent* component, float distance) {
    if (m_iCount >= kMaxEntries) return;
    SEntry* entry = &m_aoEntries[m_iCount++];
    entry->m_fDistance = distance;
    entry->m_poComponent = component;
    entry->m_poNext = nullptr;
    entry->m_poPrev = nullptr;
    if (!m_poFirst) {
        m_poFirst = entry;
        return;
    }
    // The followed car goes to the head; anything else goes before the first farther car
    // that is not the followed one.
    SEntry* before = m_poFirst;
    SEntry* last = nullptr;
    // With A at 10 and B at 30 listed, the followed car at 50 skips this search and becomes the
    // head. A car at 20 then passes it and A and stops at B; one at 40 runs off the end, where
    // last becomes its predecessor.
    if (component != m_poForcedFirst || !component) {
        while (before && (before->m_fDistance <= distance ||
                          (m_poForcedFirst && before->m_poComponent == m_poForcedFirst))) {
            last = before;
            before = before->m_poNext;
        }
    }
    entry->m_poNext = before;
    entry->m_poPrev = before ? before->m_poPrev : last;
    if (before) before->m_poPrev = entry;
    if (entry->m_poPrev)
        entry->m_poPrev->m_poNext = entry;
    else
        m_poFirst = entry;
}
