// The reference-counting object list behind every engine manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Core/TManager.h"

namespace {

// Names in the order of destruction. It has to live outside the items, because it is read after
// they are gone.
std::vector<std::string> g_destroyed;

// The class id is set per object, so one C++ type can stand in for several engine classes when the
// type predicates are tested.
class Item : public NOX::Object {
public:
    Item(const char* name, u64 id = 0, u32 classId = 0x11u) : m_sName(name), m_uiId(id), m_uiClassId(classId) {}
    ~Item() override { g_destroyed.push_back(m_sName); }
    unsigned int GetClassId() const override { return m_uiClassId; }
    u64 GetId() const { return m_uiId; }
    std::string m_sName;
    u64 m_uiId;
    u32 m_uiClassId;
};

// The new item carries one reference that belongs to the caller, who must Release it even after
// adding it to a list.
Item* Make(const char* name, u64 id = 0, u32 classId = 0x11u) { return NOX_NEW Item(name, id, classId); }

std::vector<std::string> Names(const NOX::TManager<Item>& list) {
    std::vector<std::string> out;
    for (unsigned i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->m_sName);
    return out;
}

class TManagerTest : public ::testing::Test {
protected:
    // The record is global, so names left by an earlier test would otherwise show up in the next
    // one.
    void SetUp() override { g_destroyed.clear(); }
};

}  // namespace

TEST_F(TManagerTest, EachHeldPointerOwnsOneReference) {
    Item* a = Make("a");
    {
        // The inner scope ends the list's life before the checks below. Its destructor gives back
        // one reference per slot, taking the count from 3 to 1.
        NOX::TManager<Item> list;
        list.Add(a);
        EXPECT_EQ(a->GetRefCount(), 2);
        list.Add(a);  // no duplicate check: held twice, two references
        EXPECT_EQ(a->GetRefCount(), 3);
        EXPECT_EQ(list.GetSize(), 2u);
    }
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_TRUE(g_destroyed.empty());
    NOX::Release(a);
    EXPECT_EQ(g_destroyed, std::vector<std::string>{"a"});
}

TEST_F(TManagerTest, StorageStartsAtSixteenAndDoublesWhenFull) {
    NOX::TManager<Item> list;
    std::vector<Item*> items;
    // The first Add allocates 16 slots, the sixteenth (i == 15) fills them without growth, and the
    // seventeenth doubles the storage to 32.
    for (int i = 0; i < 17; ++i) {
        Item* item = Make(std::to_string(i).c_str());
        list.Add(item);
        // Drops the creator's reference, leaving the list as sole owner.
        NOX::Release(item);
        if (i == 0 || i == 15) {
            EXPECT_EQ(list.GetList().capacity(), 16u) << i;
        }
    }
    EXPECT_EQ(list.GetList().capacity(), 32u);
    EXPECT_EQ(list.GetSize(), 17u);
}

TEST_F(TManagerTest, RemoveAllDestroysWhatOnlyTheListHeldAndKeepsTheStorage) {
    NOX::TManager<Item> list;
    const char* names[] = {"a", "b", "c"};
    for (const char* name : names) {
        Item* item = Make(name);
        list.Add(item);
        NOX::Release(item);
    }
    Item* kept = Make("kept");
    list.Add(kept);
    // Remembered so that the Add after RemoveAll can be shown to use the same block, not merely
    // one of equal capacity.
    const Item* const* storage = list.GetList().begin();
    // The first three items drop from 1 to 0 and die in list order. "kept" goes from 2 to 1 and
    // survives through the test's own reference.
    list.RemoveAll();
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(list.GetSize(), 0u);
    EXPECT_EQ(list.GetList().capacity(), 16u);
    EXPECT_EQ(kept->GetRefCount(), 1);
    // A later Add reuses the storage.
    list.Add(kept);
    EXPECT_EQ(list.GetList().begin(), storage);
    NOX::Release(kept);
}

TEST_F(TManagerTest, RemoveTakesTheFirstSlotAndKeepsTheOrderOfTheRest) {
    NOX::TManager<Item> list;
    Item* a = Make("a");
    Item* b = Make("b");
    Item* c = Make("c");
    Item* stranger = Make("stranger");
    // "a" goes in twice, so its count is 3: one for the test and one for each slot.
    for (Item* item : {a, b, a, c}) list.Add(item);
    list.Remove(b);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "a", "c"}));
    EXPECT_EQ(b->GetRefCount(), 1);
    // Only one of the two slots is given up, so the count falls from 3 to 2 and the other slot
    // still holds the object.
    list.Remove(a);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(a->GetRefCount(), 2);
    list.Remove(stranger);  // not held: nothing changes
    EXPECT_EQ(Names(list), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(stranger->GetRefCount(), 1);
    EXPECT_TRUE(list.Contains(c));
    EXPECT_FALSE(list.Contains(b));
    // The list still holds "a" and "c", so only the two items outside it die here. The others
    // follow when the list goes out of scope, after the check.
    for (Item* item : {a, b, c, stranger}) NOX::Release(item);
    EXPECT_EQ(g_destroyed, (std::vector<std::string>{"b", "stranger"}));
}

TEST_F(TManagerTest, CopiesAndAssignmentsKeepTheCountsOfSharedObjects) {
    Item* shared = Make("shared");
    Item* mine = Make("mine");
    Item* theirs = Make("theirs");
    NOX::TManager<Item> first;
    NOX::TManager<Item> second;
    first.Add(shared);
    first.Add(mine);
    second.Add(theirs);
    second.Add(shared);
    // From here on the lists are the only owners: "shared" has two references, "mine" and "theirs"
    // one each.
    for (Item* item : {shared, mine, theirs}) NOX::Release(item);
    EXPECT_EQ(shared->GetRefCount(), 2);

    // "mine" has a single reference, held by this very list, so releasing the old contents before
    // taking the new would destroy it.
    first = first;  // itself: no count changes
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(mine->GetRefCount(), 1);

    // "shared" loses the reference of the old slot and gains one for the new, so it stays at 2,
    // while "theirs" rises from 1 to 2.
    first = second;  // "mine" was held by first only; "shared" survives through second
    EXPECT_EQ(g_destroyed, std::vector<std::string>{"mine"});
    EXPECT_EQ(Names(first), (std::vector<std::string>{"theirs", "shared"}));
    EXPECT_EQ(shared->GetRefCount(), 2);
    EXPECT_EQ(theirs->GetRefCount(), 2);

    // The copy allocates exactly its two elements, not the 16 slots of its source, and adds one
    // reference to each object.
    NOX::TManager<Item> copy(second);
    EXPECT_EQ(Names(copy), Names(second));
    EXPECT_EQ(copy.GetList().capacity(), 2u);
    EXPECT_EQ(shared->GetRefCount(), 3);
}

TEST_F(TManagerTest, FindAnswersTheFirstMatchInListOrder) {
    NOX::TManager<Item> list;
    Item* a = Make("a", 7, 0x20u);
    // "b" and "c" share id 9, and "a" and "c" share type 0x20. A search by id alone stops at "b",
    // while type and id together fit only "c".
    Item* b = Make("b", 9, 0x30u);
    Item* c = Make("c", 9, 0x20u);
    for (Item* item : {a, b, c}) {
        list.Add(item);
        NOX::Release(item);
    }
    EXPECT_EQ(list.Find(NOX::HasName(9)), b);
    EXPECT_EQ(list.Find(NOX::HasName(8)), nullptr);
    EXPECT_EQ(list.Find(NOX::HasTypeAndName(0x20u, 9)), c);
    // Type 0x30 and id 7 both occur, but on different items; one item has to match both.
    EXPECT_EQ(list.Find(NOX::HasTypeAndName(0x30u, 7)), nullptr);
    // The comparison puts greater names first, hence the descending order.
    list.Sort([](const Item* x, const Item* y) { return x->m_sName > y->m_sName; });
    EXPECT_EQ(Names(list), (std::vector<std::string>{"c", "b", "a"}));
}

// Objects whose GetId answers a name id (scene nodes, textures) are found by its hash.
TEST_F(TManagerTest, NamePredicatesTakeTheHashOfANameId) {
    // GetId answers a CObjectId here instead of a plain number, so the same predicates have to
    // work with both forms.
    struct Named : public NOX::Object {
        explicit Named(const char* name, u32 classId) : m_uiClassId(classId) { m_Id.SetName(NOX::GString(name)); }
        const NOX::CObjectId& GetId() const { return m_Id; }
        unsigned int GetClassId() const override { return m_uiClassId; }
        NOX::CObjectId m_Id;
        u32 m_uiClassId;
    };
    Named* glow = NOX_NEW Named("Front_Lights@Car", 0x40u);
    Named* other = NOX_NEW Named("Back_Lights@Car", 0x40u);
    NOX::TManager<Named> list;
    // "other" goes in first, so a predicate that accepted anything would return it instead of
    // "glow".
    list.Add(other);
    list.Add(glow);
    EXPECT_EQ(list.Find(NOX::HasName(NOX::Hash64("Front_Lights@Car"))), glow);
    EXPECT_EQ(list.Find(NOX::HasTypeAndName(0x40u, NOX::Hash64("Back_Lights@Car"))), other);
    // The name matches but the type differs by one, which is enough for no result.
    EXPECT_EQ(list.Find(NOX::HasTypeAndName(0x41u, NOX::Hash64("Back_Lights@Car"))), nullptr);
    NOX::Release(glow);
    NOX::Release(other);
}
