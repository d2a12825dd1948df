/*
 * Works out from the element's own pointers whether it is linked, and leaves or moves through the
 * list's methods so that head, tail and count stay right.
 */
#include "GenericLib/CQW_BiListElement.h"

#include "GenericLib/CQW_BiList.h"

CQW_BiListElement::~CQW_BiListElement() {
    if (IsLinked()) m_pList->UnlinkElement(this);
    m_pNext = m_pPrev = nullptr;
    m_pList = nullptr;
}

bool CQW_BiListElement::IsLinked() const {
    // A sole element has no neighbours; only being the head shows that it is linked.
    return m_pList != nullptr && (m_pPrev != nullptr || m_pNext != nullptr || m_pList->GetFirstElement() == this);
}

void CQW_BiListElement::MoveToTheListHead() {
    CQW_BiList* list = m_pList;
    if (list == nullptr) return;
    // Does nothing for an unlinked element, which is then simply put back in its last list.
    list->UnlinkElement(this);
    list->Push(this);
}

void CQW_BiListElement::MoveToTheListTail() {
    CQW_BiList* list = m_pList;
    if (list == nullptr) return;
    list->UnlinkElement(this);
    list->PushTail(this);
}
