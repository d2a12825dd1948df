#include <gtest/gtest.h>

#include <vector>

#include "FSMTestStates.h"
#include "GenericLib/CVariantMng.h"
#include "GenericLib/IObject.h"

using namespace FSMTest;

namespace {

// Every list handle and every node of a pool can be taken; one more is refused with
// null, and after one is given back it can be taken again. The pool ends as it began.
template <class T>
void ExpectHardLimits(neMultiListMng<T>& pool, unsigned lists, unsigned nodes) {
    ASSERT_EQ(pool.GetListCapacity(), lists);
    ASSERT_EQ(pool.GetNodeCapacity(), nodes);
    ASSERT_EQ(pool.GetListsInUse(), 0u) << "pool not idle";

    std::vector<neMultiList<T>*> taken;
    for (unsigned i = 0; i < lists; ++i) {
        taken.push_back(pool.GetNewList());
        ASSERT_NE(taken.back(), nullptr) << i;
    }
    EXPECT_EQ(pool.GetNewList(), nullptr);
    EXPECT_TRUE(pool.RemoveList(taken[lists / 2]));
    EXPECT_EQ(pool.GetNewList(), taken[lists / 2]);

    neMultiList<T>* list = taken.front();
    std::vector<neListElem<T>*> used;
    for (unsigned i = 0; i < nodes; ++i) {
        used.push_back(list->Acquire());
        ASSERT_NE(used.back(), nullptr) << i;
    }
    EXPECT_EQ(list->Acquire(), nullptr);
    EXPECT_EQ(taken.back()->Acquire(), nullptr);
    EXPECT_TRUE(list->Remove(used[nodes / 3]));
    EXPECT_EQ(taken.back()->Acquire(), used[nodes / 3]);

    for (neMultiList<T>* l : taken) EXPECT_TRUE(pool.RemoveList(l));
    EXPECT_EQ(pool.GetListsInUse(), 0u);
    EXPECT_EQ(pool.GetFreeCount(), nodes);
}

}  // namespace

TEST(PoolCapacity, EveryFixedPoolRefusesOneMoreAndRecovers) {
    ExpectHardLimits(IObject::s_oListenersMng, 60, 60);
    ExpectHardLimits(CFSMState::s_oTransitionsMng, 700, 2100);
    ExpectHardLimits(CFSMStateList::s_oStateMng, 150, 700);
    ASSERT_TRUE(CVariantMng::CreateManager());
    CVariantMng::s_poVariantListMng->RemoveList(CVariantMng::s_poDefaultVariantList);
    ExpectHardLimits(*CVariantMng::s_poVariantListMng, CVariantMng::kDefaultLists, CVariantMng::kDefaultNodes);
    CVariantMng::ReleaseManager();
}

// The same limits seen through the state machine's building calls.
TEST(PoolCapacity, StateMachineBuildingStopsCleanlyAtThePoolLimits) {
    Log log;
    CFSMMachine* machine = NewMachine();
    CLogState* hub = NewState(&log, "Hub");
    ASSERT_TRUE(machine->AddState(hub));

    for (unsigned i = 0; i < CFSMState::kTransitionNodes; ++i) {
        ASSERT_TRUE(hub->AddNormalTransition("E", nullptr, hub)) << i;
    }
    EXPECT_FALSE(hub->AddNormalTransition("F", nullptr, hub));
    CLogState* other = NewState(&log, "Other");
    ASSERT_TRUE(machine->AddState(other));
    EXPECT_FALSE(other->AddGroupTransition("G", nullptr, "X"));
    // Replacing "E" gives every node back.
    EXPECT_TRUE(hub->AddNormalTransition("E", nullptr, other, true));
    EXPECT_EQ(hub->GetTransitions()->GetCount(), 1u);
    EXPECT_TRUE(other->AddGroupTransition("G", nullptr, "X"));

    // Sub-state nodes: the machine already holds 2 of the 700.
    std::vector<CLogState*> children;
    for (unsigned i = 2; i < CFSMStateList::kStateNodes; ++i) {
        children.push_back(NewState(&log, "C"));
        ASSERT_TRUE(hub->AddState(children.back())) << i;
    }
    CLogState* extra = NewState(&log, "Extra");
    EXPECT_FALSE(hub->AddState(extra));
    EXPECT_EQ(extra->GetParent(), nullptr);
    children.back()->Release();  // not through its list: it must still leave the list
    machine->Release();
    extra->Release();
    EXPECT_EQ(CFSMStateList::s_oStateMng.GetFreeCount(), CFSMStateList::kStateNodes);
}
