// An intrusive doubly linked list of CQW_BiListElement objects. The list owns its
// elements: Clear and the destructor destroy them and return their memory (they must
// come from the engine allocator).
#pragma once
#include "GenericLib/CQW_BiListElement.h"

class CQW_BiList {
public:
    CQW_BiList() = default;
    CQW_BiList(const CQW_BiList&) = delete;
    CQW_BiList& operator=(const CQW_BiList&) = delete;
    virtual ~CQW_BiList();

    CQW_BiListElement* GetFirstElement() const { return m_pHead; }
    CQW_BiListElement* GetLastElement() const { return m_pTail; }
    int GetCount() const { return m_iCount; }

    // Puts e in front of the head (behind the tail); e's list becomes this one. An
    // element still linked somewhere is taken out of that list first.
    void Push(CQW_BiListElement* e);
    void PushTail(CQW_BiListElement* e);
    // Takes e out of this list (it keeps this list as its list); nothing when e is not
    // linked here.
    void UnlinkElement(CQW_BiListElement* e);
    // Destroys every element, from the head on, and frees its memory (not inside a
    // locked archive image).
    void Clear();

private:
    int m_iCount = 0;
    CQW_BiListElement* m_pHead = nullptr;
    CQW_BiListElement* m_pTail = nullptr;
};
