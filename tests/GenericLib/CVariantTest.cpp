/*
 * Checks variants taken from a fixed pool that the fixture creates before a test and releases
 * after it. A variant holds one value at a time, plus a flag that says whether clearing it also
 * frees that value. Variants can be chained, and destroying the head returns the whole chain to
 * the pool, which the tests measure by comparing free node counts. Ownership is observed through
 * an object that counts its destructions.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Core/NoxNew.h"
#include "GenericLib/CVariant.h"
#include "GenericLib/CVariantMng.h"
#include "GenericLib/IObject.h"

namespace {

class CCounted : public IObject {
public:
    explicit CCounted(int* destroyed) : m_pDestroyed(destroyed) {}
    ~CCounted() override { ++*m_pDestroyed; }

private:
    int* m_pDestroyed;
};

class CVariantTest : public ::testing::Test {
protected:
    // The 8 is the number of variants that can exist at once across all lists, which
    // PoolRunsOutAndVariantsLiveInTheirList counts out.
    void SetUp() override { ASSERT_TRUE(CVariantMng::CreateManager(4, 8)); }
    void TearDown() override {
        // Variants that a test leaves behind go here too, so tests need not destroy each one.
        CVariantMng::ReleaseManager();
        EXPECT_EQ(CVariantMng::s_poVariantListMng, nullptr);
        EXPECT_EQ(CVariantMng::s_poDefaultVariantList, nullptr);
    }
    // Needs a live manager: it reads through the static pointer, which is null after
    // ReleaseManager.
    static unsigned FreeNodes() { return CVariantMng::s_poVariantListMng->GetFreeCount(); }
};

}  // namespace

TEST_F(CVariantTest, ValuesOfEveryType) {
    CVariant* v = CVariantMng::NewVar();
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetType(), CVariant::eTYPE_EMPTY);
    v->SetInt(-5);
    EXPECT_EQ(v->GetType(), CVariant::eTYPE_INT);
    EXPECT_EQ(v->GetInt(), -5);
    v->SetReal(2.5);
    EXPECT_EQ(v->GetType(), CVariant::eTYPE_REAL);
    EXPECT_EQ(v->GetReal(), 2.5);
    // Reading the wrong type does not convert: the real 2.5 reads as integer 0, not 2.
    EXPECT_EQ(v->GetInt(), 0);
    ASSERT_TRUE(v->SetTextCopy("PROCEED"));
    EXPECT_EQ(v->GetType(), CVariant::eTYPE_TEXT);
    EXPECT_STREQ(v->GetText(), "PROCEED");
    EXPECT_TRUE(v->IsOwned());
    v->SetInt(1);  // frees the owned copy (LeakSanitizer watches)
    v->DestroyVar();
}

TEST_F(CVariantTest, GetAtFollowsTheChain) {
    CVariant* a = CVariantMng::NewVar();
    CVariant* b = CVariantMng::NewVar();
    CVariant* c = CVariantMng::NewVar();
    a->SetNext(b);
    b->SetNext(c);
    EXPECT_EQ(a->GetAt(0), a);
    EXPECT_EQ(a->GetAt(2), c);
    EXPECT_EQ(a->GetAt(3), nullptr);
    EXPECT_EQ(a->GetAt(5), nullptr);
    EXPECT_EQ(a->GetAt(-1), nullptr);

    // Taken while the three are still in use, so the difference counts just what the chain
    // returns.
    const unsigned before = FreeNodes();
    a->DestroyVar();  // the whole chain gives its nodes back
    EXPECT_EQ(FreeNodes(), before + 3);
}

TEST_F(CVariantTest, ClearValueFreesOnlyWhatIsOwned) {
    char text[] = "kept";
    CVariant* v = CVariantMng::NewVar();
    // The text is a local array, so it must be passed as not owned; freeing it would hand the heap
    // a stack address.
    v->SetText(text, false);
    v->ClearValue();
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(v->GetType(), CVariant::eTYPE_EMPTY);
    EXPECT_EQ(v->GetText(), nullptr);

    void* block = NOX::IAllocator::Instance()->Alloc(64, "", 0, "", NOX::eAllocType_Object);
    v->SetBlock(block, true);
    v->ClearValue();
    EXPECT_TRUE(v->IsOwned());  // the flag stays

    int destroyed = 0;
    v->SetObject(new (NOX::gmem, "", 0, "") CCounted(&destroyed), true);
    v->ClearValue();
    EXPECT_EQ(destroyed, 1);

    // Not owned, so destroying the variant leaves the count at 1 and the test has to release the
    // object itself.
    CCounted* kept = new (NOX::gmem, "", 0, "") CCounted(&destroyed);
    v->SetObject(kept, false);
    v->DestroyVar();
    EXPECT_EQ(destroyed, 1);
    kept->Release();
}

TEST_F(CVariantTest, OwnedBlockInLockedImageIsNotFreed) {
    alignas(16) static unsigned char image[128];
    NOX::MemoryLockArchive(nullptr, image, sizeof image);
    CVariant* v = CVariantMng::NewVar();
    v->SetBlock(image + 16, true);
    v->ClearValue();  // a free of image memory would be reported by ASan
    v->DestroyVar();
    NOX::MemoryUnlock(image);
}

TEST_F(CVariantTest, PoolRunsOutAndVariantsLiveInTheirList) {
    neMultiList<CVariant>* own = CVariantMng::s_poVariantListMng->GetNewList();
    CVariant* inOwn = CVariantMng::NewVar(own);
    EXPECT_EQ(inOwn->GetList(), own);
    EXPECT_EQ(own->GetCount(), 1u);
    // Starts at 1 because inOwn already took a node from the shared pool; the loop gets seven more
    // before NewVar returns null.
    int made = 1;
    while (CVariantMng::NewVar() != nullptr) ++made;
    EXPECT_EQ(made, 8);
    // Destroying through the wrong list changes nothing.
    CVariantMng::DestroyVar(inOwn, nullptr);
    EXPECT_EQ(own->GetCount(), 1u);
    inOwn->DestroyVar();
    EXPECT_EQ(own->GetCount(), 0u);
    EXPECT_NE(CVariantMng::NewVar(), nullptr);
}

TEST_F(CVariantTest, ReleaseManagerDestroysOwnedValues) {
    int destroyed = 0;
    CVariant* a = CVariantMng::NewVar();
    a->SetObject(new (NOX::gmem, "", 0, "") CCounted(&destroyed), true);
    CVariant* b = CVariantMng::NewVar();
    ASSERT_TRUE(b->SetTextCopy("text"));
    CVariantMng::ReleaseManager();
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(CVariantMng::NewVar(), nullptr);  // no pool
    // Puts back the state that SetUp left, so TearDown has a manager to release.
    ASSERT_TRUE(CVariantMng::CreateManager(4, 8));
}

TEST_F(CVariantTest, ChainThatLoopsBackIsDestroyedOnce) {
    CVariant* a = CVariantMng::NewVar();
    CVariant* b = CVariantMng::NewVar();
    a->SetNext(b);
    b->SetNext(a);
    // With a and b pointing at each other, a plain walk to a null link would never end. Exactly 2
    // more free nodes shows that neither was returned twice.
    const unsigned before = FreeNodes();
    a->DestroyVar();
    EXPECT_EQ(FreeNodes(), before + 2);
}
