/*
 * Tests a pool that hands out list handles and lends all of its lists nodes from one shared, fixed
 * supply. Insert takes a node from the free list, and Remove, Reset or giving back a handle
 * returns nodes to it, so one list can starve or relieve another. Each list also carries a cursor,
 * moved by SetHead and SetNext, which has to stay valid while nodes are removed. Running out gives
 * null, and a refused removal gives false.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GenericLib/neMultiList.h"

namespace {

// Follows the node links rather than SetHead and SetNext, so a test can look at the contents
// without using the list's cursor.
std::vector<int> Values(const neMultiList<int>* list) {
    std::vector<int> out;
    for (const neListElem<int>* n = list->GetHead(); n != nullptr; n = n->m_pNext) out.push_back(n->m_Value);
    return out;
}

}  // namespace

TEST(neMultiList, HandlesAreGivenOutLowestFirstAndTakenBack) {
    // Two handles and four nodes; the nodes belong to the pool as a whole, not to each list.
    neMultiListMng<int> pool(2, 4);
    neMultiList<int>* a = pool.GetNewList();
    neMultiList<int>* b = pool.GetNewList();
    EXPECT_EQ(a, pool.GetList(0));
    EXPECT_EQ(b, pool.GetList(1));
    EXPECT_EQ(pool.GetNewList(), nullptr);
    EXPECT_EQ(pool.GetListsInUse(), 2u);

    EXPECT_TRUE(pool.RemoveList(a));
    // A second return must be refused, or the in-use count would drop twice for one list.
    EXPECT_FALSE(pool.RemoveList(a));  // twice
    EXPECT_EQ(pool.GetNewList(), pool.GetList(0));

    // Addresses that are not handles of this pool change nothing.
    neMultiListMng<int> other(1, 1);
    EXPECT_FALSE(pool.RemoveList(other.GetNewList()));
    // One byte past a handle still lies within that handle's memory, so a range check alone would
    // accept it; the address must be exactly that of a handle.
    EXPECT_FALSE(pool.RemoveList(reinterpret_cast<neMultiList<int>*>(reinterpret_cast<char*>(a) + 1)));
    EXPECT_FALSE(pool.RemoveList(nullptr));
    EXPECT_EQ(pool.GetListsInUse(), 2u);
}

TEST(neMultiList, NodesRunOutAndComeBack) {
    neMultiListMng<int> pool(2, 3);
    neMultiList<int>* a = pool.GetNewList();
    neMultiList<int>* b = pool.GetNewList();
    EXPECT_NE(a->Insert(1), nullptr);
    EXPECT_NE(a->Insert(2), nullptr);
    EXPECT_NE(b->Insert(3), nullptr);
    // Two nodes in a and one in b use up all three, so both lists are refused although neither
    // holds three itself.
    EXPECT_EQ(a->Insert(4), nullptr);
    EXPECT_EQ(b->Insert(4), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0u);

    EXPECT_TRUE(a->Remove(1));
    EXPECT_FALSE(a->Remove(1));
    EXPECT_FALSE(a->Remove(3));  // lives in b
    // The node that a gave up now serves b.
    EXPECT_NE(b->Insert(4), nullptr);
    EXPECT_EQ(Values(a), std::vector<int>({2}));
    EXPECT_EQ(Values(b), std::vector<int>({3, 4}));
}

TEST(neMultiList, FreedNodesAreReusedLast) {
    neMultiListMng<int> pool(1, 3);
    neMultiList<int>* list = pool.GetNewList();
    neListElem<int>* first = list->Insert(1);
    list->Remove(1);
    neListElem<int>* second = list->Insert(2);
    // Two unused nodes were still waiting when the first was freed, so values 2 and 3 take those
    // and only value 4 gets the first one again.
    EXPECT_NE(second, first);
    list->Insert(3);
    EXPECT_EQ(list->Insert(4), first);  // the freed node went to the back of the free list
}

TEST(neMultiList, CursorWalkAndRemovalUnderTheCursor) {
    neMultiListMng<int> pool(1, 8);
    neMultiList<int>* list = pool.GetNewList();
    EXPECT_EQ(list->SetHead(), nullptr);
    EXPECT_EQ(list->SetNext(), nullptr);
    for (int v : {10, 20, 30}) list->Insert(v);

    EXPECT_EQ(list->SetHead()->m_Value, 10);
    EXPECT_EQ(list->SetNext()->m_Value, 20);
    EXPECT_EQ(list->GetPosition(), 1);
    // Removing the node under the cursor moves the cursor to its successor.
    EXPECT_TRUE(list->Remove(20));
    EXPECT_EQ(list->GetElem()->m_Value, 30);
    // The index stays 1 because 30 moves up into the place of 20.
    EXPECT_EQ(list->GetPosition(), 1);
    // On the tail: the cursor becomes null.
    EXPECT_TRUE(list->Remove(30));
    EXPECT_EQ(list->GetElem(), nullptr);

    list->Insert(40);
    // The cursor became null above, so it is set to the head again before walking on to 40.
    list->SetHead();
    EXPECT_EQ(list->SetNext()->m_Value, 40);
    EXPECT_EQ(list->SetNext(), nullptr);
    EXPECT_EQ(list->GetElem()->m_Value, 40);  // stays on the last node

    // Removing a node in front of the cursor keeps the cursor on its node.
    list->Insert(50);
    list->SetHead();
    list->SetNext();
    list->SetNext();
    EXPECT_TRUE(list->Remove(10));
    EXPECT_EQ(list->GetElem()->m_Value, 50);
    // The list was 10, 40, 50 with the cursor at index 2. The node stays the same, but its index
    // drops to 1 as 10 leaves.
    EXPECT_EQ(list->GetPosition(), 1);
}

TEST(neMultiList, ResetHandsEveryNodeBack) {
    neMultiListMng<int> pool(2, 6);
    neMultiList<int>* a = pool.GetNewList();
    neMultiList<int>* b = pool.GetNewList();
    for (int v : {1, 2, 3}) a->Insert(v);
    b->Insert(9);
    // Four of the six nodes are in use. Resetting a returns three, making 5 free, and removing b
    // returns its last one, making 6.
    EXPECT_EQ(pool.GetFreeCount(), 2u);
    a->Reset();
    EXPECT_EQ(a->GetCount(), 0u);
    EXPECT_EQ(a->GetHead(), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 5u);
    pool.RemoveList(b);
    EXPECT_EQ(pool.GetFreeCount(), pool.GetNodeCapacity());
    // Every node can be taken again.
    for (int i = 0; i < 6; ++i) EXPECT_NE(a->Insert(i), nullptr);
    EXPECT_EQ(a->Insert(7), nullptr);
}

TEST(neMultiList, FindSkipsItsOwnValueWhenAsked) {
    neMultiListMng<int> pool(1, 4);
    neMultiList<int>* list = pool.GetNewList();
    neListElem<int>* a = list->Insert(5);
    neListElem<int>* b = list->Insert(5);
    EXPECT_EQ(list->Find(5), a);
    EXPECT_EQ(list->Find(a->m_Value, true), a);
    // Both nodes hold 5, so the value cannot tell them apart. The argument is the value inside
    // node a itself, and with false that node is passed over in favour of b.
    EXPECT_EQ(list->Find(a->m_Value, false), b);
    EXPECT_EQ(list->Find(6), nullptr);
}

TEST(neMultiList, MoveBeforeAndAfter) {
    neMultiListMng<int> pool(2, 6);
    neMultiList<int>* a = pool.GetNewList();
    neMultiList<int>* b = pool.GetNewList();
    neListElem<int>* n1 = a->Insert(1);
    neListElem<int>* n2 = a->Insert(2);
    neListElem<int>* n3 = a->Insert(3);
    neListElem<int>* n9 = b->Insert(9);

    // The arguments are target list, source list, node, anchor in the target, and whether to go
    // behind the anchor. List b grows from 9 to 9 1, then 2 9 1, then 2 9 3 1.
    pool.Move(b, a, n1, n9, true);    // behind the tail: becomes the tail
    pool.Move(b, a, n2, n9, false);   // in front of the head: becomes the head
    pool.Move(b, a, n3, n9, true);    // between 9 and 1
    EXPECT_EQ(Values(b), std::vector<int>({2, 9, 3, 1}));
    // The same nodes are relinked, not copied, so pointers from before the move still hold.
    EXPECT_EQ(b->GetHead(), n2);
    EXPECT_EQ(b->GetTail(), n1);
    EXPECT_EQ(b->GetCount(), 4u);
    EXPECT_EQ(a->GetCount(), 0u);
    EXPECT_EQ(a->GetHead(), nullptr);
    EXPECT_EQ(a->GetTail(), nullptr);
    // The links hold both ways.
    std::vector<int> backwards;
    for (neListElem<int>* n = b->GetTail(); n != nullptr; n = n->m_pPrev) backwards.push_back(n->m_Value);
    EXPECT_EQ(backwards, std::vector<int>({1, 3, 9, 2}));
}

TEST(neMultiList, RemovingANodeOfAnotherListIsRefused) {
    neMultiListMng<int> pool(2, 4);
    neMultiList<int>* a = pool.GetNewList();
    neMultiList<int>* b = pool.GetNewList();
    neListElem<int>* inB = b->Insert(1);
    // Removal by pointer checks that the node belongs to this list. Unlinking it through a would
    // upset the counts of both lists, so b must keep its node and the pool its three free ones.
    EXPECT_FALSE(a->Remove(inB));
    EXPECT_FALSE(a->Remove(static_cast<neListElem<int>*>(nullptr)));
    EXPECT_EQ(b->GetCount(), 1u);
    EXPECT_EQ(pool.GetFreeCount(), 3u);
}
