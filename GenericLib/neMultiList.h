// Pooled lists: many short doubly linked lists whose nodes all come from one pool of
// fixed capacity, taken once when the pool is built. A user takes a list handle from
// the pool, fills it, and gives it back; nothing is allocated while the game runs and
// the capacities are hard limits (running out answers null).
//
// neListElem is one node, neMultiList one list handle, neMultiListMng the pool. They
// only make sense together, so they live in one header. Every node is in exactly one
// list at a time: a given-out handle's or the pool's free list.
#pragma once
#include <cstdint>

#include "Core/NoxNew.h"

template <class T>
class neMultiListMng;

template <class T>
struct neListElem {
    T m_Value{};
    neListElem* m_pPrev = nullptr;
    neListElem* m_pNext = nullptr;
};

template <class T>
class neMultiList {
public:
    typedef neListElem<T> Elem;

    neMultiList() = default;
    neMultiList(const neMultiList&) = delete;
    neMultiList& operator=(const neMultiList&) = delete;

    // Cursor walk: SetHead puts the cursor on the head (position 0) and returns it;
    // SetNext moves it one node on and returns that node, or returns null and leaves
    // the cursor where it is at the end; GetElem returns the cursor node.
    Elem* SetHead() {
        m_pCursor = m_pHead;
        m_iPosition = 0;
        return m_pHead;
    }
    Elem* SetNext() {
        if (m_pCursor == nullptr || m_pCursor->m_pNext == nullptr) return nullptr;
        m_pCursor = m_pCursor->m_pNext;
        ++m_iPosition;
        return m_pCursor;
    }
    Elem* GetElem() const { return m_pCursor; }

    Elem* GetHead() const { return m_pHead; }
    Elem* GetTail() const { return m_pTail; }
    unsigned int GetCount() const { return m_uCount; }
    int GetPosition() const { return m_iPosition; }
    neMultiListMng<T>* GetManager() const { return m_pManager; }

    // The first node whose value equals value. With self false, a node whose own value
    // is the very object value refers to is passed over.
    Elem* Find(const T& value, bool self = true) const {
        Elem* node = m_pHead;
        for (unsigned int i = 0; i < m_uCount && node != nullptr; ++i, node = node->m_pNext) {
            if (!self && &node->m_Value == &value) continue;
            if (node->m_Value == value) return node;
        }
        return nullptr;
    }

    // Moves a free node of the pool to the tail and stores value in it; null when the
    // pool has no free node.
    Elem* Insert(const T& value) {
        Elem* node = Acquire();
        if (node != nullptr) node->m_Value = value;
        return node;
    }

    // Moves a free node of the pool to the tail without touching its value (for element
    // types that are filled in place); null when the pool has no free node.
    Elem* Acquire();

    // Gives the node holding value back to the pool. A cursor standing on that node
    // moves to the node's successor (null at the tail). False when value is absent.
    bool Remove(const T& value) { return Remove(Find(value, true)); }
    // The same for a node of this list; false for null or a node of another list.
    bool Remove(Elem* node);

    // Hands every node back to the pool (values are left in the nodes) and empties
    // the list.
    void Reset();

private:
    friend class neMultiListMng<T>;

    // Index of node in this list, or -1.
    int IndexOf(const Elem* node) const {
        const Elem* n = m_pHead;
        for (unsigned int i = 0; i < m_uCount && n != nullptr; ++i, n = n->m_pNext) {
            if (n == node) return static_cast<int>(i);
        }
        return -1;
    }
    // Unlinks node, mending neighbours, head and tail; the cursor goes to the head.
    void Unlink(Elem* node) {
        if (node->m_pPrev != nullptr) node->m_pPrev->m_pNext = node->m_pNext;
        else m_pHead = node->m_pNext;
        if (node->m_pNext != nullptr) node->m_pNext->m_pPrev = node->m_pPrev;
        else m_pTail = node->m_pPrev;
        node->m_pPrev = node->m_pNext = nullptr;
        --m_uCount;
        m_pCursor = m_pHead;
        m_iPosition = 0;
    }
    // Links node behind where (after) or in front of where; with no where, at the tail.
    void Link(Elem* node, Elem* where, bool after) {
        if (where == nullptr) {
            node->m_pPrev = m_pTail;
            node->m_pNext = nullptr;
            if (m_pTail != nullptr) m_pTail->m_pNext = node;
            else m_pHead = m_pCursor = node;
            m_pTail = node;
        } else if (after) {
            node->m_pPrev = where;
            node->m_pNext = where->m_pNext;
            if (where->m_pNext != nullptr) where->m_pNext->m_pPrev = node;
            else m_pTail = node;
            where->m_pNext = node;
        } else {
            node->m_pNext = where;
            node->m_pPrev = where->m_pPrev;
            if (where->m_pPrev != nullptr) where->m_pPrev->m_pNext = node;
            else m_pHead = node;
            where->m_pPrev = node;
        }
        ++m_uCount;
    }
    void Clear() {
        m_uCount = 0;
        m_iPosition = 0;
        m_pHead = m_pTail = m_pCursor = nullptr;
    }

    unsigned int m_uCount = 0;
    int m_iPosition = 0;
    Elem* m_pHead = nullptr;
    Elem* m_pTail = nullptr;
    Elem* m_pCursor = nullptr;
    neMultiListMng<T>* m_pManager = nullptr;
};

template <class T>
class neMultiListMng {
public:
    typedef neListElem<T> Elem;

    // lists handles and nodes, taken once from the engine allocator. When that fails the
    // pool has no capacity and every request answers null.
    neMultiListMng(unsigned int lists, unsigned int nodes) : m_uNodeCapacity(nodes), m_uListCapacity(lists) {
        m_pLists = NOX::NoxNewA<neMultiList<T>>(lists, "", 0, "", 32);
        m_pNodes = NOX::NoxNewA<Elem>(nodes, "", 0, "", 32);
        m_pInUse = NOX::NoxNewA<unsigned char>(lists, "", 0, "", 32);
        if (m_pLists == nullptr || m_pNodes == nullptr || m_pInUse == nullptr) {
            FreeArrays();
        }
        for (unsigned int i = 0; i < m_uListCapacity; ++i) m_pLists[i].m_pManager = this;
        m_FreeList.m_pManager = this;
        Reset();
    }
    ~neMultiListMng() {
        Reset();
        FreeArrays();
    }
    neMultiListMng(const neMultiListMng&) = delete;
    neMultiListMng& operator=(const neMultiListMng&) = delete;

    // Empties every handle and rebuilds the free list from the nodes in index order;
    // every handle becomes free.
    void Reset() {
        for (unsigned int i = 0; i < m_uListCapacity; ++i) {
            m_pLists[i].Clear();
            m_pInUse[i] = 0;
        }
        m_uListsInUse = 0;
        m_FreeList.Clear();
        for (unsigned int i = 0; i < m_uNodeCapacity; ++i) {
            m_pNodes[i].m_pPrev = i > 0 ? &m_pNodes[i - 1] : nullptr;
            m_pNodes[i].m_pNext = i + 1 < m_uNodeCapacity ? &m_pNodes[i + 1] : nullptr;
        }
        if (m_uNodeCapacity > 0) {
            m_FreeList.m_pHead = m_FreeList.m_pCursor = &m_pNodes[0];
            m_FreeList.m_pTail = &m_pNodes[m_uNodeCapacity - 1];
            m_FreeList.m_uCount = m_uNodeCapacity;
        }
    }

    // The lowest-numbered free handle, or null when all are given out.
    neMultiList<T>* GetNewList() {
        if (m_uListsInUse >= m_uListCapacity) return nullptr;
        for (unsigned int i = 0; i < m_uListCapacity; ++i) {
            if (m_pInUse[i] == 0) {
                m_pInUse[i] = 1;
                ++m_uListsInUse;
                return &m_pLists[i];
            }
        }
        return nullptr;
    }

    // Gives a handle back (its nodes go to the free list). False, changing nothing, for
    // a handle that is not given out or not one of this pool's.
    bool RemoveList(neMultiList<T>* list) {
        if (!list) return false;
        const int index = IndexOfList(list);
        if (m_uListsInUse == 0 || index < 0 || m_pInUse[index] == 0) return false;
        list->Reset();
        --m_uListsInUse;
        m_pInUse[index] = 0;
        return true;
    }

    // Moves node from one list to another: at the tail of to without where, otherwise
    // behind (after) or in front of where. The cursor of from goes to its head.
    void Move(neMultiList<T>* to, neMultiList<T>* from, Elem* node, Elem* where, bool after) {
        from->Unlink(node);
        to->Link(node, where, after);
    }

    unsigned int GetListCapacity() const { return m_uListCapacity; }
    unsigned int GetNodeCapacity() const { return m_uNodeCapacity; }
    unsigned int GetListsInUse() const { return m_uListsInUse; }
    unsigned int GetFreeCount() const { return m_FreeList.m_uCount; }
    neMultiList<T>* GetFreeList() { return &m_FreeList; }
    // Handle i (0 to list capacity - 1) and whether it is given out.
    neMultiList<T>* GetList(unsigned int i) { return i < m_uListCapacity ? &m_pLists[i] : nullptr; }
    bool IsListInUse(unsigned int i) const { return i < m_uListCapacity && m_pInUse[i] != 0; }

private:
    // The handle's index from its address; -1 for an address that is not a handle.
    int IndexOfList(const neMultiList<T>* list) const {
        const uintptr_t base = reinterpret_cast<uintptr_t>(m_pLists);
        const uintptr_t at = reinterpret_cast<uintptr_t>(list);
        if (m_pLists == nullptr || at < base) return -1;
        const uintptr_t offset = at - base;
        if (offset % sizeof(neMultiList<T>) != 0 || offset / sizeof(neMultiList<T>) >= m_uListCapacity) return -1;
        return static_cast<int>(offset / sizeof(neMultiList<T>));
    }
    void FreeArrays() {
        NOX::NOX_SAFE_DELETE_A(m_pLists);
        NOX::NOX_SAFE_DELETE_A(m_pNodes);
        NOX::NOX_SAFE_DELETE_A(m_pInUse);
        m_uListCapacity = m_uNodeCapacity = 0;
        m_uListsInUse = 0;
        m_FreeList.Clear();
    }

    NOX::GMem m_Mem;  // the allocator outlives the pool
    unsigned int m_uNodeCapacity;
    unsigned int m_uListCapacity;
    unsigned int m_uListsInUse = 0;
    neMultiList<T>* m_pLists = nullptr;
    Elem* m_pNodes = nullptr;
    neMultiList<T> m_FreeList;
    unsigned char* m_pInUse = nullptr;
};

template <class T>
neListElem<T>* neMultiList<T>::Acquire() {
    if (m_pManager == nullptr) return nullptr;
    neMultiList<T>* free = m_pManager->GetFreeList();
    if (free == this || free->m_pHead == nullptr) return nullptr;
    Elem* node = free->m_pHead;
    m_pManager->Move(this, free, node, nullptr, false);
    return node;
}

template <class T>
bool neMultiList<T>::Remove(Elem* node) {
    if (node == nullptr || m_pManager == nullptr) return false;
    const int index = IndexOf(node);
    if (index < 0) return false;
    Elem* cursor = m_pCursor;
    int position = m_iPosition;
    if (cursor == node) {
        cursor = node->m_pNext;
    } else if (index < position) {
        --position;
    }
    m_pManager->Move(m_pManager->GetFreeList(), this, node, nullptr, false);
    m_pCursor = cursor;
    m_iPosition = cursor != nullptr ? position : 0;
    return true;
}

template <class T>
void neMultiList<T>::Reset() {
    if (m_pManager == nullptr || m_pHead == nullptr) {
        Clear();
        return;
    }
    neMultiList<T>* free = m_pManager->GetFreeList();
    if (free == this) return;
    if (free->m_pTail != nullptr) {
        free->m_pTail->m_pNext = m_pHead;
        m_pHead->m_pPrev = free->m_pTail;
    } else {
        free->m_pHead = free->m_pCursor = m_pHead;
    }
    free->m_pTail = m_pTail;
    free->m_uCount += m_uCount;
    Clear();
}
