// The scene node: cached world matrices and their change notification, the hierarchy
// and its refusals, copies, ids, flags, scale factors, bounding spheres and visibility.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "tests/Engine/Support/SceneTestSupport.h"

using namespace SceneTest;
using NOX::CBoundingSphere;
using NOX::CNullObject;
using NOX::CObject3d;
using NOX::GMatrix;
using NOX::GVector3;

namespace {

// A node with geometry of its own, a sphere of local radius r about its origin: its
// recompute stores r times its world scale, as model nodes do.
class GeometryNode : public CObject3d {
public:
    explicit GeometryNode(float r) : m_fRadius(r) {}
    // The flags are ignored, so any call rebuilds the sphere. It starts from the local radius on
    // each call, so repeated recomputes do not compound the scale: r 1.5 under a world scale of 2
    // stores 3 every time.
    void RecomputeBoundingVolumes(u32) override {
        CBoundingSphere sphere(GVector3(0, 0, 0), m_fRadius);
        sphere.ScaleRadius(GetWorldMatrix());
        SetLocalBoundingSphere(sphere);
    }

private:
    float m_fRadius;
};

// Nodes made with the engine allocator, released at the end of the test.
class SceneNodeTest : public ::testing::Test {
protected:
    // Releases in creation order, so a parent may go before its children; each child survives that
    // because the list still holds its own reference. The body runs before the members are
    // destroyed, so m_Log still exists if a dying tree makes a RecordingNode log.
    ~SceneNodeTest() override {
        for (CObject3d*& node : m_Nodes) NOX::Release(node);
    }
    CObject3d* Null() { return Keep(NOX_NEW CNullObject); }
    // Keeps the node for release but returns the derived pointer, because Keep hands back a plain
    // CObject3d. The node writes into the fixture's shared m_Log, so the order of entries across
    // nodes can be compared.
    RecordingNode* Recording(const char* label) {
        RecordingNode* node = NOX_NEW RecordingNode(m_Log, label);
        Keep(node);
        return node;
    }
    // Takes over the creator's reference. A node passed here must not be released by the test as
    // well, and an object on the stack must not be passed at all.
    CObject3d* Keep(CObject3d* node) {
        m_Nodes.push_back(node);
        return node;
    }

    std::vector<CObject3d*> m_Nodes;  // one reference each, the creator's
    std::vector<std::string> m_Log;
};

TEST_F(SceneNodeTest, ANewNodeIsAValidIdentityRootWithFreshNumberAndNoName) {
    // The numbers are compared with this reading, so no other node may be created between it and
    // the two below.
    u32 before = NOX::CObject3dId::GetLastUniqueId();
    CObject3d* a = Null();
    CObject3d* b = Null();
    // The single reference is the creator's, the one that Keep's list gives back at the end.
    EXPECT_EQ(a->GetRefCount(), 1);
    EXPECT_EQ(a->GetId().GetUniqueId(), before + 1);
    EXPECT_EQ(b->GetId().GetUniqueId(), before + 2);
    EXPECT_EQ(a->GetId().GetHash(), 0u);
    EXPECT_FALSE(a->GetId().HasSharedName());
    EXPECT_STREQ(a->DebugGetName().c_str(), "");
    EXPECT_EQ(a->GetFlags(), 0u);
    EXPECT_TRUE(a->IsWorldMatrixValid());
    EXPECT_TRUE(MatrixNear(a->GetWorldMatrix(), Identity(), 0.0f));
    EXPECT_EQ(a->GetInvWorldScaleFactor(), 1.0f);
    EXPECT_EQ(a->GetParent(), nullptr);
    EXPECT_FALSE(a->IsChild());
    EXPECT_TRUE(a->GetChildren().empty());
    EXPECT_EQ(a->GetLocalBoundingSphere().GetRadius(), 0.0f);
    EXPECT_TRUE(VectorNear(a->GetLocalBoundingSphere().GetCenter(), GVector3(0, 0, 0), 0.0f));
    EXPECT_EQ(a->GetClassId(), CNullObject::kClassId);
    // Built on the stack and so not handed to Keep, which would release it.
    CObject3d base;
    EXPECT_EQ(base.GetClassId(), 0xFFFFFFFFu);
    EXPECT_EQ(base.GetLocalBoundingBox(), nullptr);
    EXPECT_EQ(base.GetMeshArray(), nullptr);
}

TEST_F(SceneNodeTest, AChangeAtTheRootNotifiesTheChainChildrenFirstOnceUntilTheNextRead) {
    RecordingNode* r = Recording("R");
    RecordingNode* m = Recording("M");
    RecordingNode* g = Recording("G");
    ASSERT_TRUE(r->AddChild(m));
    ASSERT_TRUE(m->AddChild(g));
    // Matrices compose left to right: this one moves along Z first and then turns about X. A
    // node's world matrix is therefore its local matrix times its parent's world matrix.
    const GMatrix gLocal = Translation(0, 0, 3) * RotationX(30);
    const GMatrix mLocal = RotationY(45) * Translation(1, 0, 0);
    const GMatrix rLocal = Scale(2, 2, 2) * Translation(0, 5, 0);
    g->SetLocalMatrix(gLocal);
    m->SetLocalMatrix(mLocal);
    // Reading the deepest node brings its ancestors up to date too. The notification below depends
    // on this, as only nodes with a valid matrix are told of a change.
    g->GetWorldMatrix();  // all three valid
    ASSERT_TRUE(r->IsWorldMatrixValid() && m->IsWorldMatrixValid() && g->IsWorldMatrixValid());
    // Drops whatever the setup logged, so that the next comparison sees only the change at the
    // root.
    m_Log.clear();

    r->SetLocalMatrix(rLocal);
    // The change was made at R, yet the log runs from the deepest node upwards and R comes last.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"G", "M", "R"}));
    EXPECT_FALSE(r->IsWorldMatrixValid() || m->IsWorldMatrixValid() || g->IsWorldMatrixValid());

    m_Log.clear();
    // All three nodes are already stale, so these three changes log nothing. They still take
    // effect on the local matrix.
    r->SetLocalMatrix(Identity());
    r->SetLocalMatrix(rLocal);
    // Same translation row as rLocal, whose move comes after its scale, so R's local matrix is
    // still rLocal for the comparison below.
    r->SetTranslation(GVector3(0, 5, 0));
    EXPECT_TRUE(m_Log.empty());

    // One read at the leaf recomputes the whole stale chain and must pick up the latest root
    // matrix, not one from an earlier change.
    EXPECT_TRUE(MatrixNear(g->GetWorldMatrix(), gLocal * mLocal * rLocal));
    EXPECT_TRUE(r->IsWorldMatrixValid() && m->IsWorldMatrixValid() && g->IsWorldMatrixValid());
    EXPECT_TRUE(MatrixNear(m->GetWorldMatrix(), mLocal * rLocal));
}

TEST_F(SceneNodeTest, SiblingsAreNotifiedInListOrderAndStaleSubtreesAreSkipped) {
    RecordingNode* root = Recording("root");
    RecordingNode* a = Recording("a");
    RecordingNode* b = Recording("b");
    RecordingNode* a1 = Recording("a1");
    root->AddChild(a);
    root->AddChild(b);
    a->AddChild(a1);
    // Validates a1, a and root but not b, which sits on another branch and needs the read of its
    // own below.
    a1->GetWorldMatrix();
    b->GetWorldMatrix();
    m_Log.clear();
    root->SetTranslation(GVector3(1, 2, 3));
    // The subtree of a is finished, a1 before a, before its sibling b is told; the root comes
    // after all its children.
    EXPECT_EQ(m_Log, (std::vector<std::string>{"a1", "a", "b", "root"}));

    // Only b's branch read again: a stays stale and is not visited.
    b->GetWorldMatrix();
    m_Log.clear();
    // The read of b made the root valid again as well, which is why the root logs a second time
    // while a and a1 stay silent.
    root->SetTranslation(GVector3(0, 0, 0));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"b", "root"}));
}

TEST_F(SceneNodeTest, SetTranslationChangesOnlyTheTranslationRow) {
    CObject3d* node = Null();
    GMatrix local = RotationY(30) * Scale(1, 2, 3);
    local(0, 3) = 0.25f;  // a fourth column that is not affine stays as it is
    local(3, 3) = 0.5f;
    node->SetLocalMatrix(local);
    node->SetTranslation(GVector3(7, 8, 9));
    // Only the first three entries of row 3 may differ from what was set. The comparison uses
    // tolerance 0, so even a rounding change in the rotation and scale part would fail.
    GMatrix expected = local;
    expected(3, 0) = 7;
    expected(3, 1) = 8;
    expected(3, 2) = 9;
    EXPECT_TRUE(MatrixNear(node->GetLocalMatrix(), expected, 0.0f));
    EXPECT_TRUE(VectorNear(node->GetTranslation(), GVector3(7, 8, 9), 0.0f));
}

TEST_F(SceneNodeTest, WorldPlacementsAreKeptOrComposedAsAsked) {
    CObject3d* parent = Null();
    parent->SetLocalMatrix(RotationY(60) * Translation(4, -1, 2));
    // The world placement wanted below. It differs from the parent's, so holding it under that
    // parent takes a local matrix other than w.
    const GMatrix w = RotationX(20) * Translation(-3, 1, 8);

    CObject3d* placed = Null();
    parent->AddChild(placed);
    // Called after AddChild on purpose: the node already has a turned and moved parent, and the
    // given matrix must still come out as the world matrix, within rounding.
    placed->SetWorldMatrix(w);
    EXPECT_TRUE(MatrixNear(placed->GetWorldMatrix(), w, 1e-5f));

    // AddChild composes the child's local matrix with the parent's placement...
    CObject3d* composed = Null();
    composed->SetLocalMatrix(Translation(1, 2, 3));
    ASSERT_TRUE(parent->AddChild(composed));
    EXPECT_TRUE(MatrixNear(composed->GetWorldMatrix(), Translation(1, 2, 3) * parent->GetWorldMatrix()));
    // ...AddChildInPosition keeps the former root's world placement.
    CObject3d* kept = Null();
    // While the node is still a root its local matrix is also its world matrix, so w is the
    // placement that has to survive the new parent.
    kept->SetLocalMatrix(w);
    ASSERT_TRUE(parent->AddChildInPosition(kept));
    EXPECT_EQ(kept->GetParent(), parent);
    EXPECT_TRUE(MatrixNear(kept->GetWorldMatrix(), w, 1e-5f));

    // LookAtWorld places the child's axes in world space whatever the parent.
    CObject3d* looker = Null();
    parent->AddChild(looker);
    // From (1, 2, 3) to (1, 2, 10) the direction is (0, 0, 7), so the Z axis must come out as (0,
    // 0, 1) in world space, although the parent is turned by 60 degrees.
    looker->LookAtWorld(GVector3(1, 2, 3), GVector3(1, 2, 10), GVector3(0, 1, 0));
    const GMatrix& lw = looker->GetWorldMatrix();
    EXPECT_TRUE(VectorNear(lw.GetZAxis(), GVector3(0, 0, 1)));
    EXPECT_TRUE(VectorNear(lw.GetYAxis(), GVector3(0, 1, 0)));
    EXPECT_TRUE(VectorNear(lw.GetTranslation(), GVector3(1, 2, 3), 1e-5f));
    // LookAt takes the vectors in the parent's space.
    looker->LookAt(GVector3(0, 0, 0), GVector3(1, 0, 0), GVector3(0, 1, 0));
    // Checked on the local matrix: the parent's turn would carry this axis away from (1, 0, 0) in
    // world space.
    EXPECT_TRUE(VectorNear(looker->GetLocalMatrix().GetZAxis(), GVector3(1, 0, 0)));
}

TEST_F(SceneNodeTest, AddChildRefusesASecondParentAnAncestorAndItselfLeavingTheTreeIntact) {
    CObject3d* root = Null();
    CObject3d* mid = Null();
    CObject3d* leaf = Null();
    CObject3d* other = Null();
    ASSERT_TRUE(root->AddChild(mid));
    ASSERT_TRUE(mid->AddChild(leaf));
    // One reference is the creator's and one the parent's.
    EXPECT_EQ(mid->GetRefCount(), 2);

    EXPECT_FALSE(root->AddChild(leaf));   // already has a parent (in the same tree)
    EXPECT_FALSE(other->AddChild(leaf));  // already has a parent (elsewhere)
    EXPECT_FALSE(mid->AddChild(leaf));    // already listed here
    EXPECT_FALSE(leaf->AddChild(root));   // its own root: a loop
    EXPECT_FALSE(leaf->AddChild(leaf));
    // The variant that keeps the position refuses a loop just as AddChild does.
    EXPECT_FALSE(leaf->AddChildInPosition(root));
    EXPECT_FALSE(root->AddChild(nullptr));

    // From here on the links are checked in both directions, parent pointers and child lists,
    // since a refusal that undid only one of them would leave the tree inconsistent.
    EXPECT_EQ(root->GetParent(), nullptr);
    EXPECT_EQ(mid->GetParent(), root);
    EXPECT_EQ(leaf->GetParent(), mid);
    ASSERT_EQ(root->GetChildren().size(), 1u);
    ASSERT_EQ(mid->GetChildren().size(), 1u);
    EXPECT_TRUE(leaf->GetChildren().empty());
    EXPECT_TRUE(other->GetChildren().empty());
    // Still the creator and mid: a refused AddChild takes no reference. The root likewise stays at
    // 1.
    EXPECT_EQ(leaf->GetRefCount(), 2);
    EXPECT_EQ(root->GetRefCount(), 1);
}

TEST_F(SceneNodeTest, AParentGoingLeavesAChildHeldElsewhereAsAStaleRootPlacedByItsLocalMatrix) {
    // Not given to Keep, because the test itself releases this node halfway through.
    CObject3d* parent = NOX_NEW CNullObject;
    RecordingNode* child = Recording("child");
    parent->SetLocalMatrix(Translation(10, 0, 0));
    child->SetLocalMatrix(Translation(0, 1, 0));
    parent->AddChild(child);
    EXPECT_EQ(child->GetRefCount(), 2);
    // Makes the child's matrix valid; a stale child would not be notified when its parent goes.
    child->GetWorldMatrix();
    m_Log.clear();
    // Drops the only reference, so the parent is destroyed here. It gives up its reference to the
    // child and clears the child's parent link.
    NOX::Release(parent);
    EXPECT_EQ(child->GetRefCount(), 1);
    EXPECT_EQ(child->GetParent(), nullptr);
    EXPECT_EQ(m_Log, (std::vector<std::string>{"child"}));
    EXPECT_FALSE(child->IsWorldMatrixValid());
    // The parent's move of 10 along X is gone: as a root the child stands at (0, 1, 0), exactly
    // its local matrix.
    EXPECT_TRUE(MatrixNear(child->GetWorldMatrix(), Translation(0, 1, 0), 0.0f));
}

TEST_F(SceneNodeTest, CopyFlattensToTheSourcesWorldPlacementAndKeepsTheDestinationsOwnLinks) {
    CObject3d* parent = Null();
    CObject3d* source = Null();
    parent->SetLocalMatrix(RotationY(90) * Translation(0, 0, 5));
    source->SetLocalMatrix(Translation(1, 0, 0));
    parent->AddChild(source);
    source->SetName("wheel");
    // The second argument is a mask of the bits to keep; with all bits set nothing is cleared.
    source->SetFlags(NOX::eObject3dAlpha | 0x40, 0xFFFFFFFFu);
    source->SetLocalBoundingSphere(CBoundingSphere(GVector3(1, 2, 3), 4));

    CObject3d* dest = Null();
    CObject3d* destChild = Null();
    // Gives the destination a link of its own, to show that copying neither drops it nor replaces
    // it with the source's links.
    dest->AddChild(destChild);
    const u32 number = dest->GetId().GetUniqueId();
    source->Copy(*dest, nullptr);
    const GMatrix w = source->GetWorldMatrix();
    // The source's local matrix alone would put the copy at (1, 0, 0). The copy has no parent to
    // add the missing turn and move, so it takes the full world matrix as its local one, compared
    // with tolerance 0.
    EXPECT_TRUE(MatrixNear(dest->GetLocalMatrix(), w, 0.0f));
    EXPECT_TRUE(MatrixNear(dest->GetWorldMatrix(), w, 0.0f));
    EXPECT_TRUE(dest->IsWorldMatrixValid());
    EXPECT_EQ(dest->GetParent(), nullptr);
    ASSERT_EQ(dest->GetChildren().size(), 1u);
    EXPECT_EQ(dest->GetChildren()[0], destChild);
    // The name travels with a copy but the unique number does not, so two nodes can share a name
    // and still be told apart.
    EXPECT_EQ(dest->GetId().GetUniqueId(), number);
    // Matches although the name was set in lower case: names compare without regard to case.
    EXPECT_TRUE(dest->GetId().IsEqual("WHEEL"));
    EXPECT_STREQ(dest->DebugGetName().c_str(), "wheel");
    EXPECT_EQ(dest->GetFlags(), NOX::eObject3dAlpha | 0x40u);
    EXPECT_EQ(dest->GetLocalBoundingSphere().GetRadius(), 4.0f);

    CObject3d* instance = Null();
    source->Instance(*instance);
    // The instance is placed by the source's world matrix, as a copy is, and takes its name.
    EXPECT_TRUE(MatrixNear(instance->GetWorldMatrix(), w, 0.0f));
    EXPECT_TRUE(instance->GetId().IsEqual("wheel"));
}

TEST_F(SceneNodeTest, SetFlagsSetsThenKeeps) {
    CObject3d* node = Null();
    node->SetFlags(0x101, 0xFFFFFFFFu);
    node->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    // 0x101 with the alpha bit, 0x8, added gives 0x109: setting bits leaves the others in place.
    EXPECT_EQ(node->GetFlags(), 0x109u);
    // With nothing to set, the mask alone clears the alpha bit: 0x109 & 0xFFFFFFF7 is 0x101. The
    // next call clears bit 0 the same way and leaves 0x100.
    node->SetFlags(0, 0xFFFFFFF7u);
    EXPECT_EQ(node->GetFlags(), 0x101u);
    node->SetFlags(0, 0xFFFFFFFEu);
    EXPECT_EQ(node->GetFlags(), 0x100u);
}

TEST_F(SceneNodeTest, InverseWorldScaleFactorOfRotationsScalesMirrorsAndTinyScales) {
    // The factor is one over the cube root of the determinant's magnitude. For 2, 3, 4 the
    // determinant is 24 and the factor about 0.347; mirroring makes it -24 without changing the
    // factor. For 0.002 it is 8e-9, whose cube root is 0.002 again, giving 500. A zero axis gives
    // infinity.
    const struct {
        const char* what;
        GMatrix world;
        float factor;
    } rows[] = {
        {"rotation", RotationY(33) * RotationX(71), 1.0f},
        {"uniform 2", Scale(2, 2, 2), 0.5f},
        {"2, 3, 4", Scale(2, 3, 4), static_cast<float>(std::pow(24.0, static_cast<double>(-1.0f / 3.0f)))},
        {"mirrored 2, 3, 4", Scale(-2, 3, 4), static_cast<float>(std::pow(24.0, static_cast<double>(-1.0f / 3.0f)))},
        // Determinant 8e-9: still a scale, not a flattened axis.
        {"uniform 0.002", Scale(0.002f, 0.002f, 0.002f), 500.0f},
        {"flattened", Scale(1, 0, 1), std::numeric_limits<float>::infinity()},
    };
    for (const auto& row : rows) {
        CObject3d* node = Null();
        // The node has no parent, so the matrix set here is its world matrix.
        node->SetLocalMatrix(row.world);
        node->RecomputeInvWorldScaleFactor();
        // Infinity needs its own branch: the difference of two infinities is not a number, so a
        // near comparison would fail even on the right answer.
        if (std::isinf(row.factor)) {
            EXPECT_TRUE(std::isinf(node->GetInvWorldScaleFactor()) && node->GetInvWorldScaleFactor() > 0) << row.what;
        } else {
            // The tolerance is relative, as the factors span three orders of magnitude: at 500 it
            // allows 0.005.
            EXPECT_NEAR(node->GetInvWorldScaleFactor(), row.factor, row.factor * 1e-5f) << row.what;
        }
    }
}

TEST_F(SceneNodeTest, RecomputeBoundingVolumesMergesChildrenIntoWorldUnits) {
    // No children: the sphere becomes the origin with radius 0.
    CObject3d* lone = Null();
    lone->SetLocalBoundingSphere(CBoundingSphere(GVector3(1, 1, 1), 5));
    // Flag bit 1 asks the node to rebuild its own sphere; with no child to merge, the old radius 5
    // must not remain.
    lone->RecomputeBoundingVolumes(1);
    EXPECT_EQ(lone->GetLocalBoundingSphere().GetRadius(), 0.0f);
    EXPECT_TRUE(VectorNear(lone->GetLocalBoundingSphere().GetCenter(), GVector3(0, 0, 0), 0.0f));

    // An unscaled root and one translated child: centre c + t, radius r.
    CObject3d* root = Null();
    CObject3d* child = Null();
    root->AddChild(child);
    child->SetLocalMatrix(Translation(3, 0, 0));
    child->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 1, 0), 2));
    // Flags 5 is bit 1, rebuild this node's sphere, with bit 4, use the children's spheres without
    // recomputing them. The centre (0, 1, 0) moved by (3, 0, 0) gives (3, 1, 0).
    root->RecomputeBoundingVolumes(5);
    EXPECT_TRUE(VectorNear(root->GetLocalBoundingSphere().GetCenter(), GVector3(3, 1, 0)));
    EXPECT_FLOAT_EQ(root->GetLocalBoundingSphere().GetRadius(), 2.0f);

    // A root scaled by 2 with one or several identical children whose own geometry has
    // the local radius r: each child stores the world radius 2r, and the root gets 2r.
    const float r = 1.5f;
    for (int count : {1, 3}) {
        CObject3d* scaled = Null();
        scaled->SetLocalMatrix(Scale(2, 2, 2));
        std::vector<CObject3d*> children;
        for (int i = 0; i < count; ++i) {
            CObject3d* c = Keep(NOX_NEW GeometryNode(r));
            scaled->AddChild(c);
            children.push_back(c);
        }
        // Without bit 4 the children recompute first and store 3, which is 2 times 1.5. Those
        // radii are already in world units, so the root must take them over as 3 and not scale
        // them again to 6.
        scaled->RecomputeBoundingVolumes(1);
        EXPECT_FLOAT_EQ(children[0]->GetLocalBoundingSphere().GetRadius(), 2 * r);
        // Identical spheres must merge without growing, so three children give the same radius as
        // one.
        EXPECT_FLOAT_EQ(scaled->GetLocalBoundingSphere().GetRadius(), 2 * r) << count << " children";

        // Flags 5 takes the children's spheres as they stand and leaves them alone.
        for (CObject3d* c : children) c->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 4 * r));
        // The children now hold 6. Had they been recomputed they would be back at 3, and both
        // checks below would fail.
        scaled->RecomputeBoundingVolumes(5);
        EXPECT_FLOAT_EQ(scaled->GetLocalBoundingSphere().GetRadius(), 4 * r) << count << " children";
        for (CObject3d* c : children) EXPECT_EQ(c->GetLocalBoundingSphere().GetRadius(), 4 * r);
    }

    // Without bit 1 only the children recompute; this node's sphere stays.
    CObject3d* keeper = Null();
    CObject3d* inner = Null();
    keeper->AddChild(inner);
    keeper->SetLocalBoundingSphere(CBoundingSphere(GVector3(1, 2, 3), 9));
    inner->SetLocalBoundingSphere(CBoundingSphere(GVector3(1, 2, 3), 9));
    keeper->RecomputeBoundingVolumes(2);
    EXPECT_EQ(keeper->GetLocalBoundingSphere().GetRadius(), 9.0f);
    // The inner node was not rebuilt either: it has no children, so a rebuild would have left it
    // with radius 0, as it did the lone node above.
    EXPECT_EQ(inner->GetLocalBoundingSphere().GetRadius(), 9.0f);
}

TEST_F(SceneNodeTest, TinyScalesKeepTheirRadiiInsteadOfZeroOrADivisionByZero) {
    // A root scaled by 0.002 (determinant below 1e-8) over one unscaled-local child.
    CObject3d* root = Null();
    CObject3d* child = Null();
    root->SetLocalMatrix(Scale(0.002f, 0.002f, 0.002f));
    root->AddChild(child);
    // Stored in world units: a local radius of 1000 under the root's scale of 0.002 is 2.
    child->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 0.002f * 1000.0f));
    root->RecomputeBoundingVolumes(5);
    // The radius must come through as 2. Taking the tiny determinant, 8e-9, for a flattened axis
    // would lose it.
    EXPECT_NEAR(root->GetLocalBoundingSphere().GetRadius(), 2.0f, 1e-4f);
    EXPECT_TRUE(std::isfinite(root->GetLocalBoundingSphere().GetRadius()));

    // A flattened child (one axis 0) still measures its largest axis.
    CObject3d* flat = Null();
    CObject3d* sheet = Null();
    flat->AddChild(sheet);
    sheet->SetLocalMatrix(Scale(3, 3, 0));
    // Local radius 2 times the largest axis, 3. The determinant is 0 here, so a scale taken from
    // the volume would not recover the 6.
    sheet->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 6));
    flat->RecomputeBoundingVolumes(5);
    EXPECT_FLOAT_EQ(flat->GetLocalBoundingSphere().GetRadius(), 6.0f);

    // A child collapsed to a point (all axes 0) gives no division by zero.
    CObject3d* holder = Null();
    CObject3d* point = Null();
    holder->AddChild(point);
    point->SetLocalMatrix(Scale(0, 0, 0));
    point->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 0));
    holder->RecomputeBoundingVolumes(5);
    // An exact comparison also rejects a result that is not a number, which is what zero divided
    // by zero would give.
    EXPECT_EQ(holder->GetLocalBoundingSphere().GetRadius(), 0.0f);
}

TEST_F(SceneNodeTest, VisibilityTakesTheSphereCentreToWorldSpaceAndTheRadiusAsStored) {
    NOX::CFrustum frustum;
    frustum.SetupOrthogonal(NOX::SFrustumParams(10, -10, 10, -10, 1, 100), NOX::eCoordSystemLH);
    const struct {
        float z;        // world z of the sphere's centre
        bool visible;
    } rows[] = {
        {50, true},    // inside
        {0, true},     // crossing the near plane (z = 1)
        {-1, true},    // touching it from outside: distance equal to the radius
        {-1.01f, false},
        {102, true},
        {103.5f, false},
    };
    for (const auto& row : rows) {
        CObject3d* node = Null();
        // The sphere's centre lies 1 along Z in the node's own space, so the node is placed 1
        // short: row 50 puts the node at 49 and the centre at 50. Testing the node's origin
        // instead of the centre would miss the near plane rows.
        node->SetLocalMatrix(Translation(0, 0, row.z - 1.0f));
        // Radius 2 against the planes z = 1 and z = 100: a centre at -1 is exactly 2 outside and
        // still counts as visible, at -1.01 it does not; 102 touches the far plane and 103.5 is
        // beyond it.
        node->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 1), 2));
        EXPECT_EQ(node->IsVisibleNormalized(frustum), row.visible) << "z " << row.z;
    }
}

TEST_F(SceneNodeTest, DepthFirstWalksArePreOrderAndAFalseAnswerPrunesTheSubtree) {
    RecordingNode* root = Recording("root");
    RecordingNode* a = Recording("a");
    RecordingNode* a1 = Recording("a1");
    RecordingNode* a2 = Recording("a2");
    RecordingNode* b = Recording("b");
    RecordingNode* b1 = Recording("b1");
    root->AddChild(a);
    root->AddChild(b);
    a->AddChild(a1);
    a->AddChild(a2);
    b->AddChild(b1);
    // One flagged node has an unflagged child and the other an unflagged parent, so the filtered
    // walks below can show that the flag applies to single nodes and not to subtrees.
    b->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    a2->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);

    std::vector<std::string> seen;
    NOX::ForEachInHierDepthFirst(root, [&](CObject3d* node) {
        seen.push_back(static_cast<RecordingNode*>(node) == a ? "a" : "?");
        // False for a keeps the walk out of a1 and a2 but does not end it: b and b1 still follow.
        return node != a;
    });
    EXPECT_EQ(seen.size(), 4u);  // root, a (its children skipped), b, b1

    alignas(16) unsigned char context[64] = {};  // drawn for, never touched
    const auto& states = *reinterpret_cast<const NOX::CRenderDeviceStateContext*>(context);
    m_Log.clear();
    // With both switches false no node is filtered out. The 4 is passed through to each draw and
    // shows in the log.
    NOX::ForEachInHierDepthFirst(root, NOX::NoVisibilityRendererFunctor(states, nullptr, 4, false, false));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"draw root 4", "draw a 4", "draw a1 4", "draw a2 4", "draw b 4",
                                               "draw b1 4"}));
    m_Log.clear();
    // Only flagged nodes draw. The walk still passes through the undrawn root and a to reach a2,
    // and b1 is not drawn just because its parent b is.
    NOX::ForEachInHierDepthFirst(root, NOX::NoVisibilityRendererFunctor(states, nullptr, 0, true, true));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"draw a2 0", "draw b 0"}));
    m_Log.clear();
    // The complement: b is left out, yet its unflagged child b1 is drawn, so filtering a node does
    // not prune what hangs below it.
    NOX::ForEachInHierDepthFirst(root, NOX::NoVisibilityRendererFunctor(states, nullptr, 0, true, false));
    EXPECT_EQ(m_Log, (std::vector<std::string>{"draw root 0", "draw a 0", "draw a1 0", "draw b1 0"}));
}

TEST_F(SceneNodeTest, NamesHashTheirTextAndAnIdSetFromItsOwnStringCopiesNothing) {
    CObject3d* node = Null();
    node->SetName("Chassis@Body");
    EXPECT_EQ(node->GetId().GetHash(), NOX::Hash64("Chassis@Body"));
    EXPECT_TRUE(node->GetId().IsEqual("chassis@body"));
    // The whole text has to match; a leading part of the name is not enough.
    EXPECT_FALSE(node->GetId().IsEqual("chassis"));
    // The argument comes from the node's own name. If it refers to the stored string, a setter
    // that cleared the old text before reading the new would lose both, so text and hash are
    // checked again.
    node->SetName(node->DebugGetName());
    EXPECT_STREQ(node->DebugGetName().c_str(), "Chassis@Body");
    EXPECT_EQ(node->GetId().GetHash(), NOX::Hash64("Chassis@Body"));
}

}  // namespace
