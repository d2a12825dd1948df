// The cars' fast-render lists (drawing order, flag and drawn-near bytes, the model each
// transparent object follows, also past 127 models) and the cloned hierarchies (shared or
// own meshes, materials cloned once per call, alpha clones in both lists, each clone
// under its parent's with its source's local matrix).
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Animation/CBone.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "tests/GameLib/World/SceneRig.h"

using namespace SceneRig;
using NOX::CObject3d;
using NOX::CObjects3dManager;
using NOX::sFastRenderDynModels;

namespace {

class GameWorldFastRender : public ::testing::Test {
protected:
    void SetUp() override { world = WorldUnderTest::Make(); }
    void TearDown() override { NOX::Release(world); }

    // A node of the kind, listed (and given back) in list; the list holds it.
    template <class T>
    T* Listed(CObjects3dManager& list) {
        T* node = NOX_NEW T;
        AddTo(list, node);
        return node;
    }
    // A child of parent, listed in list.
    CObject3d* ChildOf(CObject3d* parent, CObjects3dManager& list) {
        NOX::CModel3d* child = NOX_NEW NOX::CModel3d;
        parent->AddChild(child);
        AddTo(list, child);  // the parent and the list hold it
        return child;
    }

    WorldUnderTest* world = nullptr;
    CObjects3dManager opaque, alpha;
};

NOX::GMatrix Placed(float x, float y, float z) {
    NOX::GMatrix m(NOX::GMatrix::IdentityFlag);
    m.SetTranslation(GVector3(x, y, z));
    return m;
}

}  // namespace

// Static models P and Q and animated model R give the order Q, P, R; children, null
// objects and bones are not listed. Transparent objects follow their hierarchy's root
// when it is listed: a root itself (even one also opaque) and a child of a null object
// decide for themselves (-1).
TEST_F(GameWorldFastRender, ModelsInDrawingOrderAndTheirTransparentParts) {
    CObject3d* p = Listed<NOX::CModel3d>(opaque);
    CObject3d* pChild = ChildOf(p, opaque);
    CObject3d* nullRoot = Listed<NOX::CNullObject>(opaque);
    CObject3d* q = Listed<NOX::CModel3d>(opaque);
    Listed<NOX::CBone>(opaque);
    CObject3d* r = Listed<NOX::CAnimatedModel3d>(opaque);
    CObject3d* rChild = ChildOf(r, opaque);

    alpha.Add(q);                         // a root, also opaque
    CObject3d* glass = ChildOf(pChild, alpha);  // under P, two levels down
    ChildOf(nullRoot, alpha);             // under a root that is not listed
    ChildOf(rChild, alpha);               // under R
    Listed<NOX::CModel3d>(alpha);          // a root only in the alpha list
    (void)glass;

    sFastRenderDynModels lists;
    world->InitFastRenderDynModels(&lists, &opaque, &alpha);
    EXPECT_EQ(lists.m_poOpaqueManager, &opaque);
    EXPECT_EQ(lists.m_poAlphaManager, &alpha);
    ASSERT_EQ(lists.m_aModels.size(), 3u);
    EXPECT_EQ(lists.m_aModels[0], q);
    EXPECT_EQ(lists.m_aModels[1], p);
    EXPECT_EQ(lists.m_aModels[2], r);
    EXPECT_EQ(std::vector<u8>(lists.m_aModelFlags.begin(), lists.m_aModelFlags.end()), (std::vector<u8>{1, 1, 1}));
    EXPECT_EQ(std::vector<u8>(lists.m_aModelDrawnNear.begin(), lists.m_aModelDrawnNear.end()),
              (std::vector<u8>{0, 0, 0}));
    EXPECT_EQ(std::vector<s32>(lists.m_aAlphaOwner.begin(), lists.m_aAlphaOwner.end()),
              (std::vector<s32>{-1, 1, -1, 2, -1}));
    alpha.RemoveAll();
    opaque.RemoveAll();
}

// Positions from 128 on name their models (a byte would wrap them into others).
TEST_F(GameWorldFastRender, OwnersBeyondAByte) {
    std::vector<CObject3d*> roots;
    for (int i = 0; i < 200; ++i) roots.push_back(Listed<NOX::CModel3d>(opaque));
    // Listed in reverse: root k stands at position 199 - k.
    const int picked[] = {0, 50, 71, 199};
    for (int k : picked) ChildOf(roots[k], alpha);
    sFastRenderDynModels lists;
    world->InitFastRenderDynModels(&lists, &opaque, &alpha);
    ASSERT_EQ(lists.m_aAlphaOwner.size(), 4u);
    for (unsigned int i = 0; i < 4; ++i) {
        const s32 owner = lists.m_aAlphaOwner[i];
        EXPECT_EQ(owner, 199 - picked[i]);
        EXPECT_EQ(lists.m_aModels[owner], roots[picked[i]]);
    }
    alpha.RemoveAll();
    opaque.RemoveAll();
}

// With meshes cloned: new meshes, a material cloned once for the two meshes that shared
// it, the alpha-flagged child in both lists, under the root's clone with its own local
// matrix. Without: every mesh (and so every material) shared.
TEST_F(GameWorldFastRender, CloneHierarchyWithAndWithoutMeshes) {
    NOX::CWIIGenericMaterial* shared = Unlit(GColor(10, 20, 30, 255));
    NOX::CWIIGenericMaterial* own = Unlit(GColor(40, 50, 60, 255));
    NOX::CModel3d* source = ModelOf("body", {BareMesh(shared), BareMesh(shared)});
    source->SetLocalMatrix(Placed(1.0f, 2.0f, 3.0f));
    NOX::CModel3d* glass = ModelOf("glass", {BareMesh(own)});
    glass->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
    glass->SetLocalMatrix(Placed(0.0f, 1.0f, 0.5f));
    source->AddChild(glass);
    NOX::CModel3d* mirror = ModelOf("mirror", {BareMesh(own)});
    glass->AddChild(mirror);
    NOX::CWorld* cars = world->GetDynamicWorld();

    for (bool cloneMeshes : {true, false}) {
        SCOPED_TRACE(cloneMeshes ? "meshes cloned" : "meshes shared");
        cars->GetObjects3dManager()->RemoveAll();
        cars->GetAlphaObjects3dManager()->RemoveAll();
        cars->GetMeshManager()->RemoveAll();
        cars->GetMaterialManager()->RemoveAll();
        const CObject3d* root = nullptr;
        ASSERT_EQ(world->CloneHierarchy(source, &root, cloneMeshes), 1);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(cars->GetObjects3dManager()->GetSize(), 3u);
        ASSERT_EQ(cars->GetAlphaObjects3dManager()->GetSize(), 1u);
        EXPECT_EQ(cars->GetObjects3dManager()->GetAt(0), root);  // breadth first
        const CObject3d* glassClone = cars->GetObjects3dManager()->GetAt(1);
        const CObject3d* mirrorClone = cars->GetObjects3dManager()->GetAt(2);
        EXPECT_EQ(cars->GetAlphaObjects3dManager()->GetAt(0), glassClone);
        EXPECT_EQ(root->GetParent(), nullptr);
        EXPECT_EQ(glassClone->GetParent(), root);
        EXPECT_EQ(mirrorClone->GetParent(), glassClone);
        EXPECT_EQ(root->GetWorldMatrix().GetTranslation(), GVector3(1.0f, 2.0f, 3.0f));
        EXPECT_EQ(glassClone->GetLocalMatrix().GetTranslation(), GVector3(0.0f, 1.0f, 0.5f));
        EXPECT_EQ(glassClone->GetWorldMatrix().GetTranslation(), GVector3(1.0f, 3.0f, 3.5f));

        const NOX::CObject3d::MeshArray& body = *root->GetMeshArray();
        const NOX::CObject3d::MeshArray& pane = *glassClone->GetMeshArray();
        const NOX::CObject3d::MeshArray& small = *mirrorClone->GetMeshArray();
        ASSERT_EQ(body.size(), 2u);
        ASSERT_EQ(pane.size(), 1u);
        if (cloneMeshes) {
            EXPECT_NE(body[0], (*source->GetMeshArray())[0]);
            EXPECT_NE(body[1], (*source->GetMeshArray())[1]);
            EXPECT_NE(body[0]->GetMaterial(), shared);
            EXPECT_EQ(body[0]->GetMaterial(), body[1]->GetMaterial());
            EXPECT_EQ(body[0]->GetMaterial()->GetDiffuse(0).AsWord(), shared->GetDiffuse(0).AsWord());
            // One clone of a material per call, across the hierarchy.
            EXPECT_EQ(pane[0]->GetMaterial(), small[0]->GetMaterial());
            EXPECT_NE(pane[0]->GetMaterial(), own);
            EXPECT_EQ(cars->GetMeshManager()->GetSize(), 4u);
            EXPECT_EQ(cars->GetMaterialManager()->GetSize(), 2u);
        } else {
            EXPECT_EQ(body[0], (*source->GetMeshArray())[0]);
            EXPECT_EQ(pane[0], (*glass->GetMeshArray())[0]);
            EXPECT_EQ(body[0]->GetMaterial(), shared);
            EXPECT_EQ(cars->GetMeshManager()->GetSize(), 0u);
            EXPECT_EQ(cars->GetMaterialManager()->GetSize(), 0u);
        }
    }
    NOX::Release(mirror);
    NOX::Release(glass);
    NOX::Release(source);
    NOX::Release(shared);
    NOX::Release(own);
}
