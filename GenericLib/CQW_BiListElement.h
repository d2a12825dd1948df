// An element of an intrusive doubly linked list (CQW_BiList). Classes derive from it to
// be kept in such a list; one object is in at most one list at a time.
#pragma once

class CQW_BiList;

class CQW_BiListElement {
public:
    CQW_BiListElement() = default;
    CQW_BiListElement(const CQW_BiListElement&) = delete;
    CQW_BiListElement& operator=(const CQW_BiListElement&) = delete;
    // An element still linked takes itself out of its list first, so the list never
    // keeps a pointer to a destroyed element.
    virtual ~CQW_BiListElement();

    CQW_BiListElement* GetNext() const { return m_pNext; }
    CQW_BiListElement* GetPrev() const { return m_pPrev; }
    // The list the element was last put in (kept after it is unlinked).
    CQW_BiList* GetList() const { return m_pList; }
    // Is the element currently linked into its list?
    bool IsLinked() const;

    // Unlinks the element from its list and pushes it at that list's head (or tail).
    void MoveToTheListHead();
    void MoveToTheListTail();

private:
    friend class CQW_BiList;

    CQW_BiListElement* m_pNext = nullptr;
    CQW_BiListElement* m_pPrev = nullptr;
    CQW_BiList* m_pList = nullptr;
};
