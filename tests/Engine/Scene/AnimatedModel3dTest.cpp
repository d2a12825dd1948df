// Skinned models: the palette, the software path's output against a reference the test
// computes from each vertex's influences (through the locked cache and beside it), the
// drawing paths, copies and instances, and the model in world archives.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/SPickData.h"
#include "Engine/World/CWorld.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SkeletonTestSupport.h"
#include "tests/Engine/Support/SkinTestSupport.h"
#include "tests/Engine/Support/SkinnedModelRig.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using SkinTest::SkinVertex;
using SkinTest::Vertex;

namespace {

// A mesh of every kind of vertex, with runs long enough to be cut: 169 one-bone
// vertices on bone 0, 40 on bone 1 (weight 0.7) and one on bone 4; 250 on the pair
// (0, 1), either way round (every fifth with a third influence on bone 2, every seventh
// with four, the fourth on bone 3 or on bone 2 again); 180 on the pair (2, 3) with a
// third influence on bone 4; 3 on the pair (1, 3). The weights of a vertex of several
// influences sum to 1.
std::vector<SkinVertex> ManyVertices() {
    std::vector<SkinVertex> v;
    const auto at = [](int i) {
        const float f = static_cast<float>(i);
        return GVector3(0.01f * f, 0.5f + 0.003f * f, -0.2f * (i % 11));
    };
    const auto normal = [](int i) { return GVector3(0.1f * (i % 3), 1.0f, 0.05f * (i % 5)); };
    int i = 0;
    for (int k = 0; k < 169; ++k, ++i) v.push_back(Vertex(at(i), normal(i), {0}, {1}));
    for (int k = 0; k < 40; ++k, ++i) v.push_back(Vertex(at(i), normal(i), {1}, {0.7f}));
    v.push_back(Vertex(at(i), normal(i), {4}, {1})), ++i;
    for (int k = 0; k < 250; ++k, ++i) {
        if (k % 7 == 0) {
            v.push_back(Vertex(at(i), normal(i), {k % 2 ? 0u : 1u, k % 2 ? 1u : 0u, 2, k % 3 ? 3u : 2u}, {0.4f, 0.3f, 0.2f, 0.1f}));
        } else if (k % 5 == 0) {
            v.push_back(Vertex(at(i), normal(i), {0, 1, 2}, {0.5f, 0.3f, 0.2f}));
        } else {
            v.push_back(Vertex(at(i), normal(i), {1, 0}, {0.25f, 0.75f}));
        }
    }
    for (int k = 0; k < 180; ++k, ++i) v.push_back(Vertex(at(i), normal(i), {3, 2, 4}, {0.6f, 0.3f, 0.1f}));
    for (int k = 0; k < 3; ++k, ++i) v.push_back(Vertex(at(i), normal(i), {1, 3}, {0.5f, 0.5f}));
    return v;
}

// Triangles over every vertex in turn.
std::vector<unsigned int> EveryVertex(size_t count) {
    std::vector<unsigned int> indices;
    for (unsigned int k = 0; k < count; k += 3) {
        for (unsigned int c = 0; c < 3; ++c) indices.push_back(static_cast<unsigned int>((k + c) % count));
    }
    return indices;
}

class AnimatedModel3dTest : public ::testing::Test {
protected:
    void SetUp() override {
        MeshTest::RegisterClasses();
        CAnimatedModel3d::Register();
    }
    void TearDown() override {
        Release(m_pModel);
        Release(m_pSkeleton);
    }

    // A skeleton of count bones, bone k turned about a tilted axis and moved, with a
    // bone matrix of its own; bone 1 a child of bone 0 when there are two or more.
    CSkeleton* MakeSkeleton(unsigned int count, float pose) {
        CSkeleton* skeleton = CSkeletonManager::Create();
        std::vector<CBone*> bones;
        for (unsigned int k = 0; k < count; ++k) {
            const float f = static_cast<float>(k) + 1.0f;
            CBone* bone = SkeletonTest::NewBone(
                SkeletonTest::Placement(SkeletonTest::Turn(GVector3(0.3f, 1, 0.2f * f), pose * f), GVector3(f, -pose, 0.5f * f)),
                SkeletonTest::Placement(SkeletonTest::Turn(GVector3(1, 0, 0), -0.1f * f), GVector3(0, -f, 0.25f)));
            skeleton->AddBone(bone);
            bones.push_back(bone);
        }
        if (count >= 2) bones[0]->AddChild(bones[1]);
        for (CBone* bone : bones) Release(bone);
        return skeleton;
    }

    // A skinned model of the mesh (colours beside it) with the skeleton.
    CAnimatedModel3d* MakeModel(const std::vector<SkinVertex>& vertices, CSkeleton* skeleton, u32 budget, u32 blockSize) {
        CAnimatedModel3d* model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
        CMesh* mesh = SkinTest::MakeSkinMesh(vertices, EveryVertex(vertices.size()), true);
        m_Original.clear();
        for (unsigned int i = 0; i < mesh->GetNumIndices(); ++i) m_Original.push_back(MeshTest::Index(*mesh, i));
        model->AddMesh(mesh);
        Release(mesh);
        model->SetSkeleton(skeleton);
        EXPECT_EQ(model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, budget, blockSize), 1);
        return model;
    }

    // The palette the plain way: bone matrix x world matrix, the world matrix from the
    // local ones (bone 1 under bone 0), from slot first.
    static std::vector<GMatrix> ExpectedPalette(const CSkeleton& skeleton, unsigned int first, unsigned int size) {
        std::vector<GMatrix> palette(size, GMatrix(GMatrix::IdentityFlag));
        for (unsigned int k = 0; k < skeleton.GetBoneCount(); ++k) {
            const CBone* bone = skeleton.GetBone(k);
            GMatrix world = bone->GetLocalMatrix();
            if (k == 1) world = world * skeleton.GetBone(0)->GetLocalMatrix();
            palette[first + k] = bone->GetBoneMatrix() * world;
        }
        return palette;
    }

    // Every vertex the triangles reach in the model's output against the reference.
    void ExpectSkinned(const CAnimatedModel3d& model, const std::vector<SkinVertex>& vertices,
                       const std::vector<GMatrix>& palette, const char* what) {
        const CMesh& mesh = *model.GetMeshArray()->at(0);
        const IVertexBuffer& output = *model.GetOutputBuffers()[0];
        size_t wrong = 0;
        for (unsigned int i = 0; i < m_Original.size() && wrong < 5; ++i) {
            GVector3 p, n, expectedP, expectedN;
            SkinTest::ReadVertex(output, MeshTest::Index(mesh, i), p, n);
            SkinTest::Reference(vertices[m_Original[i]], palette, expectedP, expectedN);
            const bool near = SkinTest::Near(p, expectedP) && SkinTest::Near(n, expectedN);
            EXPECT_TRUE(SkinTest::Near(p, expectedP)) << what << ", vertex " << m_Original[i];
            EXPECT_TRUE(SkinTest::Near(n, expectedN)) << what << ", vertex " << m_Original[i];
            if (!near) ++wrong;
        }
    }

    SkeletonTest::AnimationClassesScope m_Classes;
    CAnimatedModel3d* m_pModel = nullptr;
    CSkeleton* m_pSkeleton = nullptr;
    std::vector<unsigned int> m_Original;  // the source vertex of each index
};

}  // namespace

// Built for the locked cache (block 32, budget 4096: chunks cut, some after a cut of 167
// off the block boundary), without a budget (chunks larger than a slot), with blocks of
// 1 (nothing aligned), and with the cache off: every vertex equals the reference.
TEST_F(AnimatedModel3dTest, SkinnedVerticesEqualTheReferenceThroughTheCacheAndBesideIt) {
    const std::vector<SkinVertex> vertices = ManyVertices();
    m_pSkeleton = MakeSkeleton(5, 0.4f);
    const std::vector<GMatrix> palette = ExpectedPalette(*m_pSkeleton, 0, 5);
    const struct {
        const char* what;
        u32 budget, blockSize;
        bool cache;
    } rows[] = {{"block 32, budget 4096", 4096, 32, true},
                {"no budget", 0xFFFFFFFFu, 32, true},
                {"block 1, budget 1", 1, 1, true},
                {"block 24, budget 2400", 2400, 24, true},
                {"block 32, cache off", 4096, 32, false}};
    for (const auto& row : rows) {
        SkinTest::LockedCacheScope cache(row.cache);
        Release(m_pModel);
        m_pModel = MakeModel(vertices, m_pSkeleton, row.budget, row.blockSize);
        const CMesh& mesh = *m_pModel->GetMeshArray()->at(0);
        ASSERT_NE(mesh.GetAnimateData(), nullptr) << row.what;
        if (row.cache) std::memset(LCGetBase(), 0xCD, LC_MAX_SIZE);
        m_pModel->CompileSkinMatrixPalette();
        ASSERT_EQ(m_pModel->GetPalette().size(), 5u);
        for (unsigned int k = 0; k < 5; ++k) {
            EXPECT_TRUE(SkeletonTest::Near(m_pModel->GetPalette()[k], palette[k])) << row.what << ", slot " << k;
        }
        ASSERT_TRUE(m_pModel->SoftwareSkinning(mesh, *m_pModel->GetOutputBuffers()[0])) << row.what;
        ExpectSkinned(*m_pModel, vertices, palette, row.what);
        if (row.budget == 4096 && row.cache) {
            // The chunks went through the cache's slots.
            const unsigned char* base = static_cast<const unsigned char*>(LCGetBase());
            size_t touched = 0;
            for (u32 b = 0; b < LC_MAX_SIZE; ++b) touched += base[b] != 0xCD;
            EXPECT_GT(touched, 8000u);
        }
    }
}

// Without a skeleton every slot is the identity, as many as the skin data names: the
// bind pose comes out (the weights of every vertex sum to 1; a one-bone vertex is taken
// whole whatever its weight).
TEST_F(AnimatedModel3dTest, WithoutASkeletonTheBindPoseComesOut) {
    SkinTest::LockedCacheScope cache;
    const std::vector<SkinVertex> vertices = ManyVertices();
    m_pModel = MakeModel(vertices, nullptr, 4096, 32);
    EXPECT_TRUE(m_pModel->GetPalette().empty());
    m_pModel->CompileSkinMatrixPalette();
    ASSERT_EQ(m_pModel->GetPalette().size(), 5u);
    const std::vector<GMatrix> identity(5, GMatrix(GMatrix::IdentityFlag));
    for (unsigned int k = 0; k < 5; ++k) EXPECT_TRUE(SkeletonTest::Near(m_pModel->GetPalette()[k], identity[k]));
    ASSERT_TRUE(m_pModel->SoftwareSkinning(*m_pModel->GetMeshArray()->at(0), *m_pModel->GetOutputBuffers()[0]));
    ExpectSkinned(*m_pModel, vertices, identity, "bind pose");
    const CMesh& mesh = *m_pModel->GetMeshArray()->at(0);
    for (unsigned int i = 0; i < m_Original.size(); i += 17) {
        const SkinVertex& v = vertices[m_Original[i]];
        if (v.weights[3] > 0.0f && v.bones[3] == v.bones[2]) continue;  // its weights do not sum to 1
        GVector3 p, n;
        SkinTest::ReadVertex(*m_pModel->GetOutputBuffers()[0], MeshTest::Index(mesh, i), p, n);
        EXPECT_TRUE(SkinTest::Near(p, v.position));
    }
}

// With the model-first flag a skeleton of 3 bones fills 4 slots: slot 0 is the node's
// world matrix; and a palette given is filled in place of the node's.
TEST_F(AnimatedModel3dTest, TheModelFirstFlagPutsTheNodeInSlotZero) {
    m_pSkeleton = MakeSkeleton(3, 0.2f);
    m_pModel = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    m_pModel->SetSkeleton(m_pSkeleton);
    m_pModel->SetModelFirst(true);
    m_pModel->SetLocalMatrix(SkeletonTest::Placement(SkeletonTest::Turn(GVector3(0, 0, 1), 0.5f), GVector3(3, 4, 5)));
    CAnimatedModel3d::Palette palette;
    m_pModel->CompileSkinMatrixPalette(&palette);
    EXPECT_TRUE(m_pModel->GetPalette().empty());
    ASSERT_EQ(palette.size(), 4u);
    EXPECT_TRUE(SkeletonTest::Near(palette[0], m_pModel->GetWorldMatrix()));
    const std::vector<GMatrix> expected = ExpectedPalette(*m_pSkeleton, 1, 4);
    for (unsigned int k = 1; k < 4; ++k) EXPECT_TRUE(SkeletonTest::Near(palette[k], expected[k])) << k;
    m_pModel->SetModelFirst(false);
    m_pModel->CompileSkinMatrixPalette();
    ASSERT_EQ(m_pModel->GetPalette().size(), 3u);
    EXPECT_TRUE(SkeletonTest::Near(m_pModel->GetPalette()[0], ExpectedPalette(*m_pSkeleton, 0, 3)[0]));
}

// A palette shorter than the skin data's bones (given as it is, the compile-on-render
// flag clear): the records naming bones past it are not skinned, the others are.
TEST_F(AnimatedModel3dTest, RecordsNamingBonesPastThePaletteAreNotSkinned) {
    SkinTest::LockedCacheScope cache;
    const std::vector<SkinVertex> vertices = {Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0}, {1}),
                                              Vertex(GVector3(2, 0, 0), GVector3(0, 1, 0), {0}, {1}),
                                              Vertex(GVector3(3, 0, 0), GVector3(0, 1, 0), {4}, {1}),
                                              Vertex(GVector3(4, 0, 0), GVector3(0, 1, 0), {2, 4}, {0.5f, 0.5f})};
    m_pModel = MakeModel(vertices, nullptr, 4096, 32);
    IVertexBuffer& output = *m_pModel->GetOutputBuffers()[0];
    std::memset(output.LockData(LOCKMODE_DISCARD), 0, output.GetNumElements() * 24u);
    output.UnlockData();
    GMatrix moved(GMatrix::IdentityFlag);
    moved.SetTranslation(GVector3(0, 10, 0));
    m_pModel->GetPalette().resize(2, moved);
    ASSERT_TRUE(m_pModel->SoftwareSkinning(*m_pModel->GetMeshArray()->at(0), output));
    const CMesh& mesh = *m_pModel->GetMeshArray()->at(0);
    for (unsigned int i = 0; i < m_Original.size(); ++i) {
        GVector3 p, n;
        SkinTest::ReadVertex(output, MeshTest::Index(mesh, i), p, n);
        const SkinVertex& v = vertices[m_Original[i]];
        if (m_Original[i] < 2) {
            EXPECT_EQ(p, v.position + GVector3(0, 10, 0)) << m_Original[i];
        } else {
            EXPECT_EQ(p, GVector3(0, 0, 0)) << m_Original[i];  // bone 4 is past the palette
        }
    }
}

// The model's CreateSoftwareSkinData reports a mesh that cannot be skinned; that mesh
// gets no output and is drawn from its own buffers.
TEST_F(AnimatedModel3dTest, AMeshThatCannotBeSkinnedGetsNoOutput) {
    m_pModel = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    CMesh* skinned = SkinTest::MakeSkinMesh({Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0}, {1}),
                                             Vertex(GVector3(0, 1, 0), GVector3(0, 1, 0), {0}, {1})},
                                            {0, 1, 0});
    CMesh* plain = MeshTest::MakeMesh(eMESHPRIMITIVE_TRIANGLELIST, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    m_pModel->AddMesh(skinned);
    m_pModel->AddMesh(plain);
    EXPECT_EQ(m_pModel->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 0);
    EXPECT_EQ(plain->GetAnimateData(), nullptr);
    ASSERT_EQ(m_pModel->GetOutputBuffers().size(), 2u);
    ASSERT_EQ(m_pModel->GetStreamLists().size(), 2u);
    EXPECT_NE(m_pModel->GetOutputBuffers()[0], nullptr);
    EXPECT_EQ(m_pModel->GetOutputBuffers()[1], nullptr);
    EXPECT_TRUE(m_pModel->GetStreamLists()[1].empty());
    EXPECT_FALSE(m_pModel->SoftwareSkinning(*plain, *m_pModel->GetOutputBuffers()[0]));
    // Asking again still fails: the failed skin data was not kept.
    EXPECT_EQ(m_pModel->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 0);
    Release(skinned);
    Release(plain);
}

// The stream list: the output first, then the mesh's buffers that hold none of
// positions, weights, bone indices and normals.
TEST_F(AnimatedModel3dTest, StreamListsHoldTheOutputAndTheBuffersBesideIt) {
    const std::vector<SkinVertex> vertices = {Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0}, {1}),
                                              Vertex(GVector3(0, 1, 0), GVector3(0, 1, 0), {1, 0}, {0.5f, 0.5f})};
    m_pModel = MakeModel(vertices, nullptr, 4096, 32);
    const CMesh& mesh = *m_pModel->GetMeshArray()->at(0);
    const CAnimatedModel3d::BufferArray& list = m_pModel->GetStreamLists()[0];
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0], m_pModel->GetOutputBuffers()[0]);
    EXPECT_EQ(list[0]->GetClassId(), CWIIVertexBuffer::kClassId);
    EXPECT_EQ(list[0]->GetNumElements(), mesh.GetNumVertices());
    EXPECT_EQ(list[0]->GetElementSize(), 24u);
    EXPECT_EQ(list[0]->GetRefCount(), 1);
    EXPECT_EQ(list[1], mesh.GetVertexBuffer(2));  // the colours
    EXPECT_EQ(list[1]->GetRefCount(), 2);
}

TEST_F(AnimatedModel3dTest, PicksNeverHitASkinnedModel) {
    m_pModel = MakeModel({Vertex(GVector3(-1, -1, 0), GVector3(0, 0, 1), {0}, {1}),
                          Vertex(GVector3(1, -1, 0), GVector3(0, 0, 1), {0}, {1}),
                          Vertex(GVector3(0, 1, 0), GVector3(0, 0, 1), {0}, {1})},
                         nullptr, 4096, 32);
    m_pModel->RecomputeBoundingVolumes(3);
    SPickData pick;
    pick.m_vOrigin = GVector3(0, 0, 5);
    pick.m_vDirection = GVector3(0, 0, -1);
    pick.m_fDistance = 1e30f;
    EXPECT_FALSE(m_pModel->IntersectLine(pick, 0));
    EXPECT_FALSE(m_pModel->IntersectLine(pick, 1));
    EXPECT_EQ(pick.m_pNode, nullptr);
}

// Copy: its own skeleton of new bones in the world, its own meshes and skin data, new
// outputs of the source's class. Instance: the skeleton and meshes shared, new outputs.
// Both skin like the source.
TEST_F(AnimatedModel3dTest, CopiesOwnEverythingInstancesShareAllButTheOutputs) {
    SkinTest::LockedCacheScope cache;
    const std::vector<SkinVertex> vertices = ManyVertices();
    m_pSkeleton = MakeSkeleton(5, 0.3f);
    m_pModel = MakeModel(vertices, m_pSkeleton, 4096, 32);
    m_pModel->SetCompileOnRender(false);
    m_pModel->CompileSkinMatrixPalette();
    const CMesh* mesh = m_pModel->GetMeshArray()->at(0);
    const CAnimateData* skin = mesh->GetAnimateData();
    const std::vector<GMatrix> palette = ExpectedPalette(*m_pSkeleton, 0, 5);

    CWorld* world = NOX_NEW CWorld;
    CAnimatedModel3d* copy = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    m_pModel->Copy(*copy, world);
    ASSERT_NE(copy->GetSkeleton(), nullptr);
    EXPECT_NE(copy->GetSkeleton(), m_pSkeleton);
    ASSERT_EQ(copy->GetSkeleton()->GetBoneCount(), 5u);
    for (unsigned int k = 0; k < 5; ++k) EXPECT_NE(copy->GetSkeleton()->GetBone(k), m_pSkeleton->GetBone(k));
    EXPECT_EQ(copy->GetSkeleton()->GetRefCount(), 1);
    EXPECT_FALSE(copy->GetCompileOnRender());
    EXPECT_EQ(copy->GetPalette().size(), 5u);
    const CMesh* copiedMesh = copy->GetMeshArray()->at(0);
    EXPECT_NE(copiedMesh, mesh);
    ASSERT_NE(copiedMesh->GetAnimateData(), nullptr);
    EXPECT_NE(copiedMesh->GetAnimateData(), skin);
    EXPECT_NE(copiedMesh->GetAnimateData()->GetOneBoneBuffer(), skin->GetOneBoneBuffer());
    EXPECT_EQ(copiedMesh->GetAnimateData()->GetOneBoneRecords().size(), skin->GetOneBoneRecords().size());
    ASSERT_EQ(copy->GetOutputBuffers().size(), 1u);
    EXPECT_NE(copy->GetOutputBuffers()[0], m_pModel->GetOutputBuffers()[0]);
    EXPECT_EQ(copy->GetOutputBuffers()[0]->GetClassId(), CWIIVertexBuffer::kClassId);
    ASSERT_TRUE(copy->SoftwareSkinning(*copiedMesh, *copy->GetOutputBuffers()[0]));

    CAnimatedModel3d* instance = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    m_pModel->Instance(*instance);
    EXPECT_EQ(instance->GetSkeleton(), m_pSkeleton);
    EXPECT_EQ(m_pSkeleton->GetRefCount(), 3);  // the test's, the model's, the instance's
    EXPECT_EQ(instance->GetMeshArray()->at(0), mesh);
    ASSERT_EQ(instance->GetOutputBuffers().size(), 1u);
    EXPECT_NE(instance->GetOutputBuffers()[0], m_pModel->GetOutputBuffers()[0]);
    ASSERT_TRUE(instance->SoftwareSkinning(*mesh, *instance->GetOutputBuffers()[0]));

    // Same mesh order in all three: the outputs agree with the reference.
    ASSERT_TRUE(m_pModel->SoftwareSkinning(*mesh, *m_pModel->GetOutputBuffers()[0]));
    ExpectSkinned(*m_pModel, vertices, palette, "source");
    for (CAnimatedModel3d* other : {copy, instance}) {
        const IVertexBuffer& output = *other->GetOutputBuffers()[0];
        const CMesh& otherMesh = *other->GetMeshArray()->at(0);
        for (unsigned int i = 0; i < m_Original.size(); i += 7) {
            GVector3 p, n, expectedP, expectedN;
            SkinTest::ReadVertex(output, MeshTest::Index(otherMesh, i), p, n);
            SkinTest::Reference(vertices[m_Original[i]], palette, expectedP, expectedN);
            EXPECT_TRUE(SkinTest::Near(p, expectedP)) << (other == copy ? "copy" : "instance");
            EXPECT_TRUE(SkinTest::Near(n, expectedN)) << (other == copy ? "copy" : "instance");
        }
    }
    Release(instance);
    EXPECT_EQ(m_pSkeleton->GetRefCount(), 2);
    Release(copy);
    Release(world);
}

// Drawing: a hidden node draws nothing, compiles nothing and leaves the device's skin
// palette alone; the software path draws every mesh and clears the device's palette;
// the hardware path (meshes without skin data) shows the node's palette to the draws.
class AnimatedModel3dRender : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MeshTest::RegisterClasses();
        CAnimatedModel3d::Register();
    }

    static void SeePalette(void* user, u32, u32, u32, const u8*, u32) {
        AnimatedModel3dRender* self = static_cast<AnimatedModel3dRender*>(user);
        self->m_Seen.push_back(self->m_device->GetSkinPalette());
    }

    CMesh* WithMaterial(CMesh* mesh) {
        CMaterial* material = MeshTest::MakeMaterial();
        mesh->AddMaterial(material);
        Release(material);
        return mesh;
    }

    SkeletonTest::AnimationClassesScope m_Classes;
    std::vector<const CGrowableArray<GMatrix>*> m_Seen;
};

TEST_F(AnimatedModel3dRender, HiddenSoftwareAndHardwarePaths) {
    CRenderDevice& device = MakeDevice();
    device.BeginScene("skinned");
    CRenderDeviceStateContext context(&device);
    struct Observer {
        explicit Observer(AnimatedModel3dRender* test) { GXHost::SetDrawObserver(&SeePalette, test); }
        ~Observer() { GXHost::SetDrawObserver(nullptr, nullptr); }
    } observer(this);

    // Software path.
    CAnimatedModel3d* model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    CMesh* mesh = WithMaterial(SkinTest::MakeSkinMesh({Vertex(GVector3(0, 0, 0), GVector3(0, 0, 1), {0}, {1}),
                                                       Vertex(GVector3(1, 0, 0), GVector3(0, 0, 1), {0}, {1}),
                                                       Vertex(GVector3(0, 1, 0), GVector3(0, 0, 1), {1}, {1})},
                                                      {0, 1, 2}));
    model->AddMesh(mesh);
    Release(mesh);
    ASSERT_EQ(model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    const CGrowableArray<GMatrix> sentinel;
    device.SetSkinPalette(&sentinel);
    model->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    model->Render(context, nullptr, 0);
    EXPECT_TRUE(m_Seen.empty());
    EXPECT_TRUE(model->GetPalette().empty());
    EXPECT_EQ(device.GetSkinPalette(), &sentinel);
    model->SetFlags(0, ~static_cast<u32>(eObject3dHidden));
    model->Render(context, nullptr, 0);
    EXPECT_EQ(m_Seen.size(), 1u);
    EXPECT_TRUE(model->IsSoftwareSkinned());
    EXPECT_EQ(model->GetPalette().size(), 2u);
    EXPECT_EQ(device.GetSkinPalette(), nullptr);
    Release(model);

    // Hardware path, through the device's override material (render flag 4), which
    // draws at once rather than into a recording.
    m_Seen.clear();
    model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    for (float size : {1.0f, 2.0f}) {
        CMesh* plain = SkinTest::MakeSkinMesh({Vertex(GVector3(0, 0, 0), GVector3(0, 0, 1), {0}, {1}),
                                               Vertex(GVector3(size, 0, 0), GVector3(0, 0, 1), {0}, {1}),
                                               Vertex(GVector3(0, size, 0), GVector3(0, 0, 1), {1}, {1})},
                                              {0, 1, 2});
        model->AddMesh(plain);
        Release(plain);
    }
    CMaterial* overriding = MeshTest::MakeMaterial();
    device.SetOverrideMaterial(overriding);
    model->Render(context, nullptr, CModel3d::kRenderOverrideMaterial);
    device.SetOverrideMaterial(nullptr);
    Release(overriding);
    EXPECT_FALSE(model->IsSoftwareSkinned());
    EXPECT_EQ(m_Seen.size(), 2u);
    for (const CGrowableArray<GMatrix>* seen : m_Seen) EXPECT_EQ(seen, &model->GetPalette());
    EXPECT_EQ(device.GetSkinPalette(), nullptr);
    Release(model);
    device.EndScene();
}

// With the compile-on-render flag clear the palette is used as it stands, whatever the
// bones do.
TEST_F(AnimatedModel3dRender, WithoutCompileOnRenderThePaletteIsUsedAsItIs) {
    CRenderDevice& device = MakeDevice();
    device.BeginScene("skinned");
    CRenderDeviceStateContext context(&device);
    SkinTest::LockedCacheScope cache;
    CAnimatedModel3d* model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    CMesh* mesh = WithMaterial(SkinTest::MakeSkinMesh({Vertex(GVector3(1, 2, 3), GVector3(0, 0, 1), {0}, {1}),
                                                       Vertex(GVector3(4, 5, 6), GVector3(0, 0, 1), {0}, {1})},
                                                      {0, 1, 0}));
    model->AddMesh(mesh);
    Release(mesh);
    CSkeleton* skeleton = CSkeletonManager::Create();
    CBone* bone = SkeletonTest::NewBone(SkeletonTest::Placement(SkeletonTest::Turn(GVector3(0, 0, 1), 1.0f), GVector3(9, 9, 9)));
    skeleton->AddBone(bone);
    Release(bone);
    model->SetSkeleton(skeleton);
    Release(skeleton);
    ASSERT_EQ(model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    model->SetCompileOnRender(false);
    GMatrix scale(GMatrix::IdentityFlag);
    scale(0, 0) = 2.0f;
    model->GetPalette().resize(1, scale);
    model->Render(context, nullptr, 0);
    GVector3 p, n;
    SkinTest::ReadVertex(*model->GetOutputBuffers()[0], MeshTest::Index(*model->GetMeshArray()->at(0), 1), p, n);
    EXPECT_EQ(p, GVector3(8, 5, 6));
    EXPECT_TRUE(SkeletonTest::Near(model->GetPalette()[0], scale));
    Release(model);
    device.EndScene();
}

// A skinned model written by the archive writer and loaded in place equals its source:
// flags, palette, skeleton, records, weights, targets, buffers; and skins the same.
class AnimatedModel3dArchive : public AnimatedModel3dTest {
protected:
    void SetUp() override {
        AnimatedModel3dTest::SetUp();
        RegisterSceneNodeClasses();
        CWIIArchive::Registerer archive;
    }
    TestSupport::MemoryFileSystem m_fs;
};

template <class Array>
bool SameBytes(const Array& a, const Array& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.begin(), b.begin(), a.size() * sizeof(*a.begin())) == 0);
}

bool SameBuffer(const IVertexBuffer* a, const IVertexBuffer* b) {
    if (!a || !b) return a == b;
    if (a->GetNumElements() != b->GetNumElements() || a->GetElementSize() != b->GetElementSize()) return false;
    const void* x = a->LockData(LOCKMODE_READONLY);
    const void* y = b->LockData(LOCKMODE_READONLY);
    const bool same = std::memcmp(x, y, a->GetNumElements() * a->GetElementSize()) == 0;
    a->UnlockData();
    b->UnlockData();
    return same;
}

TEST_F(AnimatedModel3dArchive, ASkinnedModelLoadsInPlaceEqualToItsSource) {
    SkinTest::LockedCacheScope cache;
    const std::vector<SkinVertex> vertices = ManyVertices();
    m_pSkeleton = MakeSkeleton(5, 0.6f);
    m_pModel = MakeModel(vertices, m_pSkeleton, 4096, 32);
    m_pModel->SetModelFirst(false);
    m_pModel->CompileSkinMatrixPalette();
    CWIIArchive writer;
    writer.StartWrite();
    writer.AddRoot(m_pModel);
    ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles("host:skinned.bin"), ARCHIVE_OK);

    CWIIArchiveMemory memory;
    CAnimatedModel3d* loaded = nullptr;
    {
        CWIIArchive archive("host:skinned.bin");
        ASSERT_EQ(archive.StartLoad("host:skinned.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(loaded);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetClassId(), CAnimatedModel3d::kClassId);
    EXPECT_TRUE(loaded->GetCompileOnRender());
    EXPECT_FALSE(loaded->IsModelFirst());
    ASSERT_NE(loaded->GetSkeleton(), nullptr);
    EXPECT_EQ(loaded->GetSkeleton()->GetBoneCount(), 5u);
    EXPECT_TRUE(SameBytes(loaded->GetPalette(), m_pModel->GetPalette()));
    const CAnimateData* a = m_pModel->GetMeshArray()->at(0)->GetAnimateData();
    const CAnimateData* b = loaded->GetMeshArray()->at(0)->GetAnimateData();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(SameBytes(a->GetOneBoneRecords(), b->GetOneBoneRecords()));
    EXPECT_TRUE(SameBytes(a->GetTwoBoneRecords(), b->GetTwoBoneRecords()));
    EXPECT_TRUE(SameBytes(a->GetAccBoneRecords(), b->GetAccBoneRecords()));
    EXPECT_TRUE(SameBytes(a->GetTwoBoneWeights(), b->GetTwoBoneWeights()));
    EXPECT_TRUE(SameBytes(a->GetAccWeights(), b->GetAccWeights()));
    EXPECT_TRUE(SameBytes(a->GetAccTargets(), b->GetAccTargets()));
    EXPECT_EQ(a->GetBoneCount(), b->GetBoneCount());
    EXPECT_TRUE(SameBuffer(a->GetOneBoneBuffer(), b->GetOneBoneBuffer()));
    EXPECT_TRUE(SameBuffer(a->GetTwoBoneBuffer(), b->GetTwoBoneBuffer()));
    EXPECT_TRUE(SameBuffer(a->GetAccBuffer(), b->GetAccBuffer()));
    ASSERT_EQ(loaded->GetOutputBuffers().size(), 1u);
    ASSERT_EQ(loaded->GetStreamLists().size(), 1u);
    EXPECT_EQ(loaded->GetStreamLists()[0].size(), 2u);
    EXPECT_EQ(loaded->GetStreamLists()[0][0], loaded->GetOutputBuffers()[0]);

    // The loaded model skins as its source does.
    ASSERT_TRUE(m_pModel->SoftwareSkinning(*m_pModel->GetMeshArray()->at(0), *m_pModel->GetOutputBuffers()[0]));
    loaded->CompileSkinMatrixPalette();
    ASSERT_TRUE(loaded->SoftwareSkinning(*loaded->GetMeshArray()->at(0), *loaded->GetOutputBuffers()[0]));
    EXPECT_TRUE(SameBuffer(loaded->GetOutputBuffers()[0], m_pModel->GetOutputBuffers()[0]));

    // A copy of the loaded skin data equals it too.
    CAnimateData* copy = CAnimateData::Create();
    EXPECT_EQ(b->Copy(*copy), 1);
    EXPECT_TRUE(SameBytes(copy->GetAccBoneRecords(), b->GetAccBoneRecords()));
    EXPECT_TRUE(SameBytes(copy->GetAccTargets(), b->GetAccTargets()));
    EXPECT_TRUE(SameBuffer(copy->GetTwoBoneBuffer(), b->GetTwoBoneBuffer()));
    Release(copy);
    memory.ReleaseMemory();
}

// The seeds of the skinned-model fuzz target: edits of the rig's image that reach its
// records, targets and cut (found by their bytes in the image).
TEST(AnimatedModel3dSeeds, SeedsMatchTheWriters) {
    SkeletonTest::AnimationClassesScope classes;
    SkinnedModelRig::RegisterClasses();
    RegisterSceneNodeClasses();
    const SkinnedModelRig::Files files = SkinnedModelRig::Write();
    ASSERT_FALSE(files.bin.empty());
    ASSERT_LT(files.bin.size(), 0x10000u);
    CAnimatedModel3d* model = SkinnedModelRig::Build();
    const CAnimateData& skin = *model->GetMeshArray()->at(0)->GetAnimateData();
    const auto find = [&](const void* bytes, size_t size) {
        const size_t at = files.bin.find(std::string(static_cast<const char*>(bytes), size));
        EXPECT_NE(at, std::string::npos);
        return static_cast<unsigned int>(at == std::string::npos ? 0 : at);
    };
    const unsigned int oneBone = find(skin.GetOneBoneRecords().begin(), sizeof(SK_OneBone));
    const unsigned int twoBone = find(skin.GetTwoBoneRecords().begin(), sizeof(SK_TwoBone));
    const unsigned int targets = find(skin.GetAccTargets().begin(), skin.GetAccTargets().size() * 2);
    Release(model);
    const auto edit = [](unsigned int offset, unsigned int byte, unsigned int flags = 0) {
        std::string r(4, '\0');
        r[0] = static_cast<char>(flags);
        r[1] = static_cast<char>(offset & 0xFF);
        r[2] = static_cast<char>(offset >> 8);
        r[3] = static_cast<char>(byte);
        return r;
    };
    const std::string first(1, '\0');
    TestSupport::MatchSeed("skinned_models", "unchanged", first);
    TestSupport::MatchSeed("skinned_models", "model_first", std::string(1, '\1'));
    TestSupport::MatchSeed("skinned_models", "one_bone_bone", first + edit(oneBone, 0x60));
    TestSupport::MatchSeed("skinned_models", "two_bone_count", first + edit(twoBone + 9, 0x7F));
    TestSupport::MatchSeed("skinned_models", "acc_target", first + edit(targets + 1, 0xFF));
    TestSupport::MatchSeed("skinned_models", "image_cut", first + edit(twoBone, 0, 4));
}

// The record sizes docs/formats/skinned-models.md gives for this host.
TEST(AnimatedModel3dRecord, RecordsHaveTheHostLayoutTheNotesGive) {
    EXPECT_EQ(sizeof(CAnimateData), 160u);
    EXPECT_EQ(sizeof(CAnimatedModel3d), 328u);
    EXPECT_EQ(sizeof(SK_OneBone), 12u);
    EXPECT_EQ(sizeof(SK_TwoBone), 16u);
    EXPECT_EQ(sizeof(SK_AccBone), 12u);
}
