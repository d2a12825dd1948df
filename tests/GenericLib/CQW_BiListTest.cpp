/*
 * Exercises a linked list whose elements carry the links themselves and remember the list they
 * belong to. A push hands an item to a list, which from then on destroys it in Clear or in its own
 * destructor, while an unlinked item keeps its memory and can be put back. The order is checked by
 * walking the links from the head, and destruction by ids that items write to a vector as they
 * die.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Core/NoxNew.h"
#include "GenericLib/CQW_BiList.h"

namespace {

class CItem : public CQW_BiListElement {
public:
    CItem(int id, std::vector<int>* destroyed = nullptr) : m_iId(id), m_pDestroyed(destroyed) {}
    ~CItem() override {
        if (m_pDestroyed != nullptr) m_pDestroyed->push_back(m_iId);
    }
    int m_iId;

private:
    // Not owned. The vector has to outlive the item, because the destructor writes to it.
    std::vector<int>* m_pDestroyed;
};

// A class that puts another base first, so its list element is not at its start.
struct SOtherBase {
    virtual ~SOtherBase() = default;
    double m_dPadding[3] = {};
};
class CShifted : public SOtherBase, public CItem {
public:
    using CItem::CItem;
};

CItem* NewItem(int id, std::vector<int>* destroyed = nullptr) { return new (NOX::gmem, "", 0, "") CItem(id, destroyed); }

// The cast inside needs a list that holds only CItem objects. It also suits CShifted, since
// static_cast adjusts the address from the element base.
std::vector<int> Ids(const CQW_BiList& list) {
    std::vector<int> out;
    for (CQW_BiListElement* e = list.GetFirstElement(); e != nullptr; e = e->GetNext())
        out.push_back(static_cast<CItem*>(e)->m_iId);
    return out;
}

}  // namespace

TEST(CQW_BiList, PushAndMove) {
    CQW_BiList list;
    CItem* a = NewItem(1);
    CItem* b = NewItem(2);
    CItem* c = NewItem(3);
    list.Push(a);
    list.PushTail(b);
    list.Push(c);
    EXPECT_EQ(Ids(list), std::vector<int>({3, 1, 2}));
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(a->GetList(), &list);

    b->MoveToTheListHead();
    EXPECT_EQ(Ids(list), std::vector<int>({2, 3, 1}));
    b->MoveToTheListTail();
    EXPECT_EQ(Ids(list), std::vector<int>({3, 1, 2}));
    EXPECT_EQ(list.GetLastElement(), b);

    list.UnlinkElement(a);
    EXPECT_EQ(Ids(list), std::vector<int>({3, 2}));
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(a->GetList(), &list);  // keeps its list
    EXPECT_EQ(a->GetNext(), nullptr);
    EXPECT_FALSE(a->IsLinked());
    list.UnlinkElement(a);  // not linked: nothing changes
    EXPECT_EQ(list.GetCount(), 2);
    // The remembered list is what lets an unlinked element go back without naming a target: 3, 2
    // becomes 1, 3, 2.
    a->MoveToTheListHead();
    EXPECT_EQ(Ids(list), std::vector<int>({1, 3, 2}));
}

TEST(CQW_BiList, ClearDestroysEveryElement) {
    std::vector<int> destroyed;
    CQW_BiList list;
    for (int i = 1; i <= 3; ++i) list.PushTail(NewItem(i, &destroyed));
    // Here the element's address lies inside the heap block, so Clear must free from the start of
    // the whole object, not from the element pointer.
    list.PushTail(new (NOX::gmem, "", 0, "") CShifted(4, &destroyed));
    list.Clear();
    EXPECT_EQ(destroyed, std::vector<int>({1, 2, 3, 4}));
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetFirstElement(), nullptr);
    EXPECT_EQ(list.GetLastElement(), nullptr);

    list.PushTail(NewItem(5, &destroyed));
    {
        // The inner list dies at the closing brace and takes 6 with it, while 5 in the outer list
        // lives on, so 6 is the last id logged.
        CQW_BiList scoped;
        scoped.Push(NewItem(6, &destroyed));
    }
    EXPECT_EQ(destroyed.back(), 6);
    list.Clear();
}

// Pushing an element that still sits in another list used to leave both lists pointing
// at it; destroying a linked element left the list pointing at freed memory.
TEST(CQW_BiList, ElementIsNeverInTwoListsNorLeftBehindWhenDestroyed) {
    CQW_BiList first, second;
    CItem* a = NewItem(1);
    CItem* b = NewItem(2);
    first.PushTail(a);
    first.PushTail(b);
    second.Push(a);
    EXPECT_EQ(Ids(first), std::vector<int>({2}));
    EXPECT_EQ(Ids(second), std::vector<int>({1}));
    EXPECT_EQ(a->GetList(), &second);

    NOX::NoxDelete(b, NOX::gmem, "", 0, "");
    EXPECT_EQ(first.GetCount(), 0);
    EXPECT_EQ(first.GetFirstElement(), nullptr);
}
