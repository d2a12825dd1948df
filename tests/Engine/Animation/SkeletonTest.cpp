// Skeletons: the copy into a world (order, hierarchy, placement, parents outside the
// skeleton, a target that held bones) and the skin palette the skinned model compiles.
#include <gtest/gtest.h>

#include "Core/NoxNew.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/CWorld.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/SkeletonTestSupport.h"

using namespace NOX;
using namespace SkeletonTest;

namespace {

class SkeletonCopy : public ::testing::Test {
protected:
    void SetUp() override {
        m_world = NOX_NEW CWorld;
        m_target = CSkeletonManager::Create();
    }
    void TearDown() override {
        Release(m_target);
        Release(m_world);
        for (CObject3d*& node : m_nodes) Release(node);
    }

    // Keeps a node made by the test until the end.
    template <class T>
    T* Keep(T* node) {
        m_nodes.push_back(node);
        return node;
    }

    // Bone a turned and moved, b and c its children, each with its own bone matrix: the
    // copy must keep each bone's world placement, which a doubled parent transform breaks.
    CSkeleton* SkeletonABC() {
        CSkeleton* skeleton = CSkeletonManager::Create();
        m_a = Keep(NewBone(Placement(Turn(GVector3(0, 1, 0), 0.6f), GVector3(1, 2, 3)),
                           Placement(Turn(GVector3(1, 0, 0), 0.2f), GVector3(0, -1, 0))));
        m_b = Keep(NewBone(Placement(Turn(GVector3(0, 0, 1), -0.4f), GVector3(0, 2, 0))));
        m_c = Keep(NewBone(Placement(Turn(GVector3(1, 1, 0), 1.1f), GVector3(0.5f, 0, -3)),
                           Placement(Turn(GVector3(0, 1, 0), -0.3f), GVector3(2, 0, 0))));
        m_a->AddChild(m_b);
        m_a->AddChild(m_c);
        m_a->SetName("a");
        m_b->SetName("b");
        m_c->SetName("c");
        skeleton->AddBone(m_a);
        skeleton->AddBone(m_b);
        skeleton->AddBone(m_c);
        return skeleton;
    }

    CWorld* m_world = nullptr;
    CSkeleton* m_target = nullptr;
    CBone* m_a = nullptr;
    CBone* m_b = nullptr;
    CBone* m_c = nullptr;
    std::vector<CObject3d*> m_nodes;
    AnimationClassesScope m_classes;
};

}  // namespace

TEST_F(SkeletonCopy, TheCopiesAreListedInOrderWithTheSourceHierarchyAndPlacement) {
    CSkeleton* source = SkeletonABC();
    source->Copy(*m_target, m_world);

    ASSERT_EQ(m_target->GetBoneCount(), 3u);
    const CObjects3dManager& listed = *m_world->GetObjects3dManager();
    ASSERT_EQ(listed.GetSize(), 3u);
    CBone* copies[3];
    const CBone* sources[3] = {m_a, m_b, m_c};
    for (unsigned int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        copies[i] = m_target->GetBone(i);
        EXPECT_EQ(listed.GetAt(i), copies[i]);
        EXPECT_NE(copies[i], sources[i]);
        EXPECT_EQ(copies[i]->GetClassId(), CBone::kClassId);
        EXPECT_EQ(copies[i]->GetSkeleton(), m_target);
        EXPECT_TRUE(Near(copies[i]->GetWorldMatrix(), sources[i]->GetWorldMatrix()));
        EXPECT_TRUE(Near(copies[i]->GetBoneMatrix(), sources[i]->GetBoneMatrix(), 0.0f));
        EXPECT_EQ(copies[i]->GetId(), sources[i]->GetId());  // the name
        EXPECT_NE(copies[i]->GetId().GetUniqueId(), sources[i]->GetId().GetUniqueId());
    }
    EXPECT_EQ(copies[0]->GetParent(), nullptr);
    EXPECT_EQ(copies[1]->GetParent(), copies[0]);
    EXPECT_EQ(copies[2]->GetParent(), copies[0]);
    // The children keep their own placement under the copied parent.
    EXPECT_TRUE(Near(copies[1]->GetLocalMatrix(), m_b->GetLocalMatrix()));
    // One reference each from the world, the skeleton and (b', c') the parent.
    EXPECT_EQ(copies[0]->GetRefCount(), 2);
    EXPECT_EQ(copies[1]->GetRefCount(), 3);
    EXPECT_EQ(copies[2]->GetRefCount(), 3);
    // Moving a' carries b' and c' with it, as the source hierarchy would.
    copies[0]->SetLocalMatrix(Placement(Turn(GVector3(0, 0, 1), 0.5f), GVector3(-4, 0, 1)));
    EXPECT_TRUE(Near(copies[1]->GetWorldMatrix(), m_b->GetLocalMatrix() * copies[0]->GetWorldMatrix()));
    Release(source);
}

TEST_F(SkeletonCopy, ABoneUnderABoneOutsideTheSkeletonGetsANewParentThatTheWorldHolds) {
    CBone* outside = Keep(NewBone(Placement(Turn(GVector3(1, 0, 0), 0.8f), GVector3(5, 0, 0))));
    CBone* inside = Keep(NewBone(Placement(Turn(GVector3(0, 1, 0), 0.3f), GVector3(0, 1, 0))));
    outside->AddChild(inside);
    CSkeleton* source = CSkeletonManager::Create();
    source->AddBone(inside);
    source->Copy(*m_target, m_world);

    ASSERT_EQ(m_target->GetBoneCount(), 1u);
    CBone* copy = m_target->GetBone(0);
    const CObjects3dManager& listed = *m_world->GetObjects3dManager();
    ASSERT_EQ(listed.GetSize(), 2u);
    EXPECT_EQ(listed.GetAt(0), copy);
    CObject3d* parent = copy->GetParent();
    ASSERT_NE(parent, nullptr);
    EXPECT_EQ(listed.GetAt(1), parent);
    EXPECT_NE(parent, outside);
    EXPECT_EQ(parent->GetClassId(), CBone::kClassId);
    EXPECT_EQ(static_cast<CBone*>(parent)->GetSkeleton(), nullptr);
    // The world's list is the parent's one holder; the copy is held by the world, the
    // skeleton and its parent.
    EXPECT_EQ(parent->GetRefCount(), 1);
    EXPECT_EQ(copy->GetRefCount(), 3);
    EXPECT_TRUE(Near(parent->GetWorldMatrix(), outside->GetWorldMatrix()));
    EXPECT_TRUE(Near(copy->GetWorldMatrix(), inside->GetWorldMatrix()));
    Release(source);
    // The world goes first, and the parent with it; the copy stays in the skeleton.
    Release(m_world);
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetRefCount(), 1);
}

TEST_F(SkeletonCopy, ABoneUnderAPlainNodeBecomesARootWhereItsSourceIs) {
    CObject3d* locator = Keep(CNullObject::Create());
    locator->SetLocalMatrix(Placement(Turn(GVector3(0, 0, 1), 1.2f), GVector3(0, 0, 7)));
    CBone* bone = Keep(NewBone(Placement(Turn(GVector3(0, 1, 0), 0.1f), GVector3(3, 0, 0))));
    locator->AddChild(bone);
    CSkeleton* source = CSkeletonManager::Create();
    source->AddBone(bone);
    source->Copy(*m_target, m_world);
    ASSERT_EQ(m_target->GetBoneCount(), 1u);
    EXPECT_EQ(m_target->GetBone(0)->GetParent(), nullptr);
    EXPECT_EQ(m_world->GetObjects3dManager()->GetSize(), 1u);
    EXPECT_TRUE(Near(m_target->GetBone(0)->GetWorldMatrix(), bone->GetWorldMatrix()));
    Release(source);
}

TEST_F(SkeletonCopy, ATargetThatHeldBonesGivesThemBackAndListsOnlyTheNewOnes) {
    CBone* old1 = Keep(NewBone(GMatrix(GMatrix::IdentityFlag)));
    CBone* old2 = Keep(NewBone(GMatrix(GMatrix::IdentityFlag)));
    m_target->AddBone(old1);
    m_target->AddBone(old2);
    ASSERT_EQ(old1->GetRefCount(), 2);
    CSkeleton* source = SkeletonABC();
    source->Copy(*m_target, m_world);
    EXPECT_EQ(old1->GetRefCount(), 1);
    EXPECT_EQ(old2->GetRefCount(), 1);
    EXPECT_EQ(old1->GetSkeleton(), nullptr);
    EXPECT_EQ(old2->GetSkeleton(), nullptr);
    ASSERT_EQ(m_target->GetBoneCount(), 3u);
    for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(m_target->GetBone(i), m_world->GetObjects3dManager()->GetAt(i));
    // A second copy replaces the first one's bones in the skeleton; the world keeps both.
    source->Copy(*m_target, m_world);
    EXPECT_EQ(m_target->GetBoneCount(), 3u);
    EXPECT_EQ(m_world->GetObjects3dManager()->GetSize(), 6u);
    EXPECT_EQ(m_target->GetBone(0), m_world->GetObjects3dManager()->GetAt(3));
    Release(source);
}

// Everything a copy makes goes with the world and the target skeleton.
TEST_F(SkeletonCopy, EverythingTheCopyMadeGoesWithTheWorldAndTheSkeleton) {
    CSkeleton* source = SkeletonABC();
    CBone* outside = Keep(NewBone(Placement(Turn(GVector3(1, 0, 0), 0.8f), GVector3(5, 0, 0))));
    CBone* under = Keep(NewBone(GMatrix(GMatrix::IdentityFlag)));
    outside->AddChild(under);
    source->AddBone(under);
    {
        EngineTest::HeapWatch heaps;
        CWorld* world = NOX_NEW CWorld;
        CSkeleton* target = CSkeletonManager::Create();
        source->Copy(*target, world);
        EXPECT_EQ(world->GetObjects3dManager()->GetSize(), 5u);
        Release(target);
        Release(world);
        EXPECT_TRUE(heaps.Balanced());
    }
    Release(source);
}

TEST(SkeletonPalette, EachEntryIsTheBoneMatrixTimesTheUpToDateWorldMatrix) {
    AnimationClassesScope classes;
    const GMatrix boneA = Placement(Turn(GVector3(1, 0, 0), 0.25f), GVector3(0, -2, 0));
    const GMatrix boneB = Placement(Turn(GVector3(0, 1, 1), -0.5f), GVector3(1, 1, 0));
    CBone* a = NewBone(Placement(Turn(GVector3(0, 1, 0), 0.7f), GVector3(1, 0, 0)), boneA);
    CBone* b = NewBone(Placement(Turn(GVector3(0, 0, 1), 0.2f), GVector3(0, 3, 0)), boneB);
    CBone* c = NewBone(Placement(Turn(GVector3(1, 1, 1), 0.9f), GVector3(2, 2, 2)));
    a->AddChild(b);
    CSkeleton* skeleton = CSkeletonManager::Create();
    skeleton->AddBone(a);
    skeleton->AddBone(b);
    skeleton->AddBone(c);
    (void)b->GetWorldMatrix();
    // a moves after b's world matrix was cached: the palette must see b through a's new place.
    const GMatrix localA = Placement(Turn(GVector3(0, 1, 0), -1.1f), GVector3(0, 0, 4));
    a->SetLocalMatrix(localA);
    ASSERT_FALSE(b->IsWorldMatrixValid());

    CSkeleton::Palette palette;
    palette.push_back(Placement(Turn(GVector3(1, 0, 0), 3.0f), GVector3(9, 9, 9)));
    const GMatrix untouched = palette[0];
    skeleton->CompileSkinMatrixPalette(palette, 1);
    ASSERT_EQ(palette.size(), 4u);
    EXPECT_TRUE(Near(palette[0], untouched, 0.0f));
    EXPECT_TRUE(Near(palette[1], boneA * localA));
    EXPECT_TRUE(Near(palette[2], boneB * (b->GetLocalMatrix() * localA)));
    // An identity bone matrix gives the world matrix itself.
    EXPECT_TRUE(Near(palette[3], c->GetWorldMatrix(), 0.0f));
    Release(skeleton);
    Release(c);
    Release(b);
    Release(a);
}
