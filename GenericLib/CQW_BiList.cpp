/*
 * Links and unlinks elements by rewriting their neighbour pointers, with head, tail and count kept
 * in step. Elements leave through UnlinkElement, the one place that lowers the count, whether for
 * a push, for Clear or from an element's own destructor.
 */
#include "GenericLib/CQW_BiList.h"

#include "Core/NoxNew.h"

CQW_BiList::~CQW_BiList() { Clear(); }

void CQW_BiList::Push(CQW_BiListElement* e) {
    if (e == nullptr) return;
    // This also covers an element already in this list: its old neighbours are joined before
    // m_pHead is read below, and the count ends unchanged.
    if (e->IsLinked()) e->m_pList->UnlinkElement(e);
    e->m_pList = this;
    e->m_pPrev = nullptr;
    e->m_pNext = m_pHead;
    if (m_pHead != nullptr) m_pHead->m_pPrev = e;
    else m_pTail = e;
    m_pHead = e;
    ++m_iCount;
}

void CQW_BiList::PushTail(CQW_BiListElement* e) {
    if (e == nullptr) return;
    if (e->IsLinked()) e->m_pList->UnlinkElement(e);
    e->m_pList = this;
    e->m_pNext = nullptr;
    e->m_pPrev = m_pTail;
    if (m_pTail != nullptr) m_pTail->m_pNext = e;
    else m_pHead = e;
    m_pTail = e;
    ++m_iCount;
}

void CQW_BiList::UnlinkElement(CQW_BiListElement* e) {
    if (e == nullptr || e->m_pList != this || !e->IsLinked()) return;
    if (e->m_pPrev != nullptr) e->m_pPrev->m_pNext = e->m_pNext;
    else m_pHead = e->m_pNext;
    if (e->m_pNext != nullptr) e->m_pNext->m_pPrev = e->m_pPrev;
    else m_pTail = e->m_pPrev;
    e->m_pNext = e->m_pPrev = nullptr;
    --m_iCount;
}

void CQW_BiList::Clear() {
    while (m_pHead != nullptr) {
        CQW_BiListElement* e = m_pHead;
        UnlinkElement(e);
        // With no list set, IsLinked answers false in the destructor, which then does not unlink
        // again.
        e->m_pList = nullptr;
        NOX::NoxDelete(e, NOX::gmem, "", 0, "");
    }
    m_iCount = 0;
}
