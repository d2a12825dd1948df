// Skin data built from hand-made meshes: the groups, their runs and padding, the chunk
// cut, the records, the reorder of the mesh, and the meshes and budgets it refuses.
#include <gtest/gtest.h>

#include <vector>

#include "Engine/Animation/CAnimateData.h"
#include "tests/Engine/Support/SkinTestSupport.h"

using namespace NOX;
using SkinTest::SkinVertex;
using SkinTest::Vertex;

namespace {

// The mesh of the layout test: one-bone vertices on bones 0 (three) and 2 (one),
// two-bone vertices on the pair (0, 1) (one with its slots the other way round), two
// with a third influence (on bones 2 and 4), one with four (third on 2, fourth on 3),
// and one with four whose third and fourth name bone 3.
std::vector<SkinVertex> LayoutVertices() {
    std::vector<SkinVertex> v;
    for (int i = 0; i < 10; ++i) {
        const float f = static_cast<float>(i);
        v.push_back(Vertex(GVector3(f, 2 * f, -f), GVector3(0, 1, 0.1f * f), {0}, {1}));
    }
    v[0].bones[0] = 2, v[0].weights[0] = 0.5f;  // one-bone, weight not 1
    const auto set = [&](int i, std::vector<unsigned int> bones, std::vector<float> weights) {
        v[i] = Vertex(v[i].position, v[i].normal, bones, weights);
    };
    set(1, {0, 1}, {0.25f, 0.75f});
    set(3, {1, 0}, {0.6f, 0.4f});
    set(5, {1, 0, 2}, {0.5f, 0.3f, 0.2f});
    set(6, {0, 1, 4}, {0.5f, 0.25f, 0.25f});
    set(7, {0, 1, 2, 3}, {0.4f, 0.3f, 0.2f, 0.1f});
    set(9, {0, 1, 3, 3}, {0.4f, 0.3f, 0.15f, 0.15f});
    return v;
}

const std::vector<unsigned int> kLayoutIndices = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 3};

struct BuiltMesh {
    CMesh* mesh = nullptr;
    ~BuiltMesh() { Release(mesh); }
};

std::vector<GVector3> TrianglePositions(const CMesh& mesh) {
    std::vector<GVector3> out;
    for (unsigned int i = 0; i < mesh.GetNumIndices(); ++i) out.push_back(MeshTest::Position(mesh, 0, MeshTest::Index(mesh, i)));
    return out;
}

}  // namespace

TEST(AnimateData, GroupsRunsPaddingAndRecordsOfAHandBuiltMesh) {
    const std::vector<SkinVertex> vertices = LayoutVertices();
    BuiltMesh built;
    built.mesh = SkinTest::MakeSkinMesh(vertices, kLayoutIndices);
    CMesh& mesh = *built.mesh;
    const std::vector<GVector3> triangles = TrianglePositions(mesh);
    ASSERT_EQ(mesh.CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    const CAnimateData* skin = mesh.GetAnimateData();
    ASSERT_NE(skin, nullptr);
    EXPECT_EQ(skin->GetBoneCount(), 5u);

    // One-bone part (a24 = 4): bone 0's run v2, v4, v8 at 0; bone 2's single v0 at 4
    // with its duplicate at 5; the part padded to 8.
    const CAnimateData::OneBoneArray& one = skin->GetOneBoneRecords();
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].m_uiBone, 0);
    EXPECT_EQ(one[0].m_uiFirstVertex, 0);
    EXPECT_EQ(one[0].m_uiVertexCount, 3u);
    EXPECT_EQ(one[0].m_uiBlockCount, 3u);  // 72 bytes
    EXPECT_EQ(one[1].m_uiBone, 2);
    EXPECT_EQ(one[1].m_uiFirstVertex, 4);
    EXPECT_EQ(one[1].m_uiVertexCount, 2u);
    EXPECT_EQ(one[1].m_uiBlockCount, 2u);
    ASSERT_NE(skin->GetOneBoneBuffer(), nullptr);
    EXPECT_EQ(skin->GetOneBoneBuffer()->GetNumElements(), 8u);
    const unsigned int oneBonePlace[][2] = {{2, 0}, {4, 1}, {8, 2}, {0, 4}, {0, 5}};  // source, slot
    for (const auto& place : oneBonePlace) {
        GVector3 p, n;
        SkinTest::ReadVertex(*skin->GetOneBoneBuffer(), place[1], p, n);
        EXPECT_EQ(p, vertices[place[0]].position) << place[1];
        EXPECT_EQ(n, vertices[place[0]].normal) << place[1];
    }

    // Two-bone part: the pair (0, 1) holds v1, v3, v5, v6, v7, v9 from output vertex 8;
    // the weights the lower bone's first.
    const CAnimateData::TwoBoneArray& two = skin->GetTwoBoneRecords();
    ASSERT_EQ(two.size(), 1u);
    EXPECT_EQ(two[0].m_uiBoneA, 0);
    EXPECT_EQ(two[0].m_uiBoneB, 1);
    EXPECT_EQ(two[0].m_uiFirstVertex, 0);
    EXPECT_EQ(two[0].m_uiFirstOutputVertex, 8);
    EXPECT_EQ(two[0].m_uiVertexCount, 6u);
    EXPECT_EQ(two[0].m_uiVertexBlockCount, 5);  // 144 bytes
    EXPECT_EQ(two[0].m_uiWeightBlockCount, 2);  // 48 bytes
    ASSERT_NE(skin->GetTwoBoneBuffer(), nullptr);
    EXPECT_EQ(skin->GetTwoBoneBuffer()->GetNumElements(), 8u);
    const std::vector<float> pairs = {0.25f, 0.75f, 0.4f, 0.6f, 0.3f, 0.5f, 0.5f, 0.25f, 0.4f, 0.3f, 0.4f, 0.3f};
    ASSERT_EQ(skin->GetTwoBoneWeights().size(), 16u);
    for (size_t i = 0; i < pairs.size(); ++i) EXPECT_FLOAT_EQ(skin->GetTwoBoneWeights()[i], pairs[i]) << i;

    // Accumulation (a2 = 16): bone 2 (v5, v7) at 0, bone 3 (v7, v9: one entry with the
    // fourth weight) at 16, bone 4's single v6 at 32 with a neutral pad at 33.
    const CAnimateData::AccBoneArray& acc = skin->GetAccBoneRecords();
    ASSERT_EQ(acc.size(), 3u);
    const unsigned int accRecords[3][6] = {{2, 0, 2, 2, 1, 1}, {3, 16, 2, 2, 1, 1}, {4, 32, 2, 2, 1, 1}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(acc[r].m_uiBone, accRecords[r][0]) << r;
        EXPECT_EQ(acc[r].m_uiFirstEntry, accRecords[r][1]) << r;
        EXPECT_EQ(acc[r].m_uiEntryCount, accRecords[r][2]) << r;
        EXPECT_EQ(acc[r].m_uiVertexBlockCount, accRecords[r][3]) << r;
        EXPECT_EQ(acc[r].m_uiWeightBlockCount, accRecords[r][4]) << r;
        EXPECT_EQ(acc[r].m_uiTargetBlockCount, accRecords[r][5]) << r;
    }
    ASSERT_EQ(skin->GetAccWeights().size(), 34u);
    ASSERT_EQ(skin->GetAccTargets().size(), 34u);
    ASSERT_NE(skin->GetAccBuffer(), nullptr);
    EXPECT_EQ(skin->GetAccBuffer()->GetNumElements(), 34u);
    const struct {
        unsigned int entry, source, target;
        float weight;
    } entries[] = {{0, 5, 10, 0.2f}, {1, 7, 12, 0.2f}, {16, 7, 12, 0.1f}, {17, 9, 13, 0.15f}, {32, 6, 11, 0.25f}};
    for (const auto& e : entries) {
        EXPECT_EQ(skin->GetAccTargets()[e.entry], e.target) << e.entry;
        EXPECT_FLOAT_EQ(skin->GetAccWeights()[e.entry], e.weight) << e.entry;
        GVector3 p, n;
        SkinTest::ReadVertex(*skin->GetAccBuffer(), e.entry, p, n);
        EXPECT_EQ(p, vertices[e.source].position) << e.entry;
    }
    GVector3 p, n;
    SkinTest::ReadVertex(*skin->GetAccBuffer(), 33, p, n);
    EXPECT_EQ(p, GVector3(0, 0, 0));
    EXPECT_EQ(n, GVector3(0, 0, 0));
    EXPECT_EQ(skin->GetAccWeights()[33], 0.0f);
    EXPECT_EQ(skin->GetAccTargets()[33], 0);

    // The mesh now holds the output order; its triangles keep their corners.
    EXPECT_EQ(mesh.GetNumVertices(), 16u);
    EXPECT_EQ(skin->GetOutputVertexCount(), 16u);
    EXPECT_EQ(TrianglePositions(mesh), triangles);
    EXPECT_EQ(MeshTest::Position(mesh, 0, 13), vertices[9].position);
}

// A run longer than the maximum chunk is cut so that no chunk of one vertex is left;
// budgets of no limit, or under one vertex, never cut. Block size 32 and budget 4096
// give a maximum chunk of 168.
TEST(AnimateData, TheChunkCutNeverLeavesOneVertex) {
    std::vector<SkinVertex> vertices;
    for (int i = 0; i < 169; ++i) {
        vertices.push_back(Vertex(GVector3(static_cast<float>(i), 0, 0), GVector3(0, 0, 1), {0}, {1}));
    }
    const struct {
        u32 budget;
        std::vector<std::vector<u32>> records;  // first, count, blocks
    } rows[] = {{4096, {{0, 167, 126}, {167, 2, 2}}}, {0xFFFFFFFFu, {{0, 169, 127}}}, {1, {{0, 169, 127}}}};
    for (const auto& row : rows) {
        BuiltMesh built;
        built.mesh = SkinTest::MakeSkinMesh(vertices, {0, 1, 2});
        ASSERT_EQ(built.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, row.budget, 32), 1) << row.budget;
        const CAnimateData::OneBoneArray& one = built.mesh->GetAnimateData()->GetOneBoneRecords();
        ASSERT_EQ(one.size(), row.records.size()) << row.budget;
        for (size_t r = 0; r < one.size(); ++r) {
            EXPECT_EQ(one[r].m_uiFirstVertex, row.records[r][0]) << row.budget;
            EXPECT_EQ(one[r].m_uiVertexCount, row.records[r][1]) << row.budget;
            EXPECT_EQ(one[r].m_uiBlockCount, row.records[r][2]) << row.budget;
        }
    }
}

TEST(AnimateData, OnlyOneBoneVerticesOrOnlyTwoBoneVertices) {
    BuiltMesh single;
    single.mesh = SkinTest::MakeSkinMesh({Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {1}, {1}),
                                          Vertex(GVector3(2, 0, 0), GVector3(0, 1, 0), {1}, {1})},
                                         {0, 1, 0});
    ASSERT_EQ(single.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    const CAnimateData* skin = single.mesh->GetAnimateData();
    EXPECT_EQ(skin->GetTwoBoneBuffer(), nullptr);
    EXPECT_EQ(skin->GetAccBuffer(), nullptr);
    EXPECT_TRUE(skin->GetTwoBoneRecords().empty());
    EXPECT_TRUE(skin->GetAccBoneRecords().empty());
    EXPECT_EQ(skin->GetOutputVertexCount(), 4u);
    EXPECT_EQ(skin->GetBoneCount(), 2u);

    BuiltMesh pairs;
    pairs.mesh = SkinTest::MakeSkinMesh({Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0, 1}, {0.5f, 0.5f}),
                                         Vertex(GVector3(2, 0, 0), GVector3(0, 1, 0), {0, 1}, {0.5f, 0.5f})},
                                        {0, 1, 0});
    ASSERT_EQ(pairs.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    skin = pairs.mesh->GetAnimateData();
    ASSERT_NE(skin->GetOneBoneBuffer(), nullptr);
    EXPECT_EQ(skin->GetOneBoneBuffer()->GetNumElements(), 0u);
    EXPECT_TRUE(skin->GetOneBoneRecords().empty());
    EXPECT_EQ(skin->GetTwoBoneRecords()[0].m_uiFirstOutputVertex, 0);
}

// Each distinct pair of eight bones (28 pairs) with one vertex: every run is padded to
// two and aligned to four, 110 vertices in all, more than a scratch of two-bone total +
// 2 x bone count x a8 (92) would hold.
TEST(AnimateData, ManyDistinctPairsAreLaidOutWhole) {
    std::vector<SkinVertex> vertices;
    for (unsigned int i = 0; i < 8; ++i) {
        for (unsigned int j = i + 1; j < 8; ++j) {
            vertices.push_back(Vertex(GVector3(static_cast<float>(i), static_cast<float>(j), 0), GVector3(0, 0, 1), {j, i},
                                      {0.25f, 0.75f}));
        }
    }
    BuiltMesh built;
    built.mesh = SkinTest::MakeSkinMesh(vertices, {0, 1, 2});
    ASSERT_EQ(built.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
    const CAnimateData* skin = built.mesh->GetAnimateData();
    const CAnimateData::TwoBoneArray& two = skin->GetTwoBoneRecords();
    ASSERT_EQ(two.size(), 28u);
    for (unsigned int k = 0; k < 28; ++k) {
        EXPECT_EQ(two[k].m_uiFirstVertex, 4 * k);
        EXPECT_EQ(two[k].m_uiVertexCount, 2u);
        GVector3 p, n;
        SkinTest::ReadVertex(*skin->GetTwoBoneBuffer(), 4 * k + 1, p, n);  // the duplicate
        EXPECT_EQ(p, vertices[k].position);
        EXPECT_FLOAT_EQ(skin->GetTwoBoneWeights()[(4 * k + 1) * 2], 0.75f);
    }
    EXPECT_EQ(skin->GetTwoBoneBuffer()->GetNumElements(), 112u);
    EXPECT_EQ(built.mesh->GetNumVertices(), 112u);
}

// Meshes and budgets the build cannot serve are refused before anything changes: the
// mesh keeps its buffers, indices and count, keeps no skin data, and no source is left
// locked.
TEST(AnimateData, RefusedMeshesAndBudgetsLeaveTheMeshAsItWas) {
    const SkinVertex a = Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0}, {1});
    const SkinVertex b = Vertex(GVector3(0, 1, 0), GVector3(0, 1, 0), {1}, {1});
    const struct {
        const char* what;
        std::vector<SkinVertex> vertices;
        std::vector<unsigned int> indices;
        u32 budget, blockSize;
    } rows[] = {
        {"no influence", {a, Vertex(GVector3(0, 0, 1), GVector3(0, 1, 0), {0}, {0})}, {0, 1, 0}, 4096, 32},
        {"one influence outside slot 0", {a, Vertex(GVector3(0, 0, 1), GVector3(0, 1, 0), {0, 1}, {0, 1})}, {0, 1, 0}, 4096, 32},
        {"slots 0 and 1 on one bone", {a, Vertex(GVector3(0, 0, 1), GVector3(0, 1, 0), {1, 1}, {0.5f, 0.5f})}, {0, 1, 0}, 4096, 32},
        {"no index buffer", {a, b}, {}, 4096, 32},
        {"maximum chunk 0", {a, b}, {0, 1, 0}, 100, 32},
        {"maximum chunk 1", {a, b}, {0, 1, 0}, 48, 1},
        {"maximum chunk 2", {a, b}, {0, 1, 0}, 72, 1},
        {"block size 0", {a, b}, {0, 1, 0}, 4096, 0},
    };
    for (const auto& row : rows) {
        BuiltMesh built;
        built.mesh = SkinTest::MakeSkinMesh(row.vertices, row.indices);
        CMesh& mesh = *built.mesh;
        const IVertexBuffer* surface = mesh.GetVertexBuffer(0);
        const IVertexBuffer* influences = mesh.GetVertexBuffer(1);
        CAnimateData* skin = CAnimateData::Create();
        EXPECT_EQ(skin->InitFromMesh(&mesh, CWIIVertexBuffer::kClassId, row.budget, row.blockSize), 0) << row.what;
        Release(skin);
        EXPECT_EQ(mesh.CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, row.budget, row.blockSize), 0) << row.what;
        EXPECT_EQ(mesh.GetAnimateData(), nullptr) << row.what;
        EXPECT_EQ(mesh.GetVertexBuffer(0), surface) << row.what;
        EXPECT_EQ(mesh.GetVertexBuffer(1), influences) << row.what;
        EXPECT_FALSE(surface->IsLocked()) << row.what;
        EXPECT_FALSE(influences->IsLocked()) << row.what;
        EXPECT_EQ(mesh.GetNumVertices(), row.vertices.size()) << row.what;
        if (!row.indices.empty()) {
            EXPECT_EQ(MeshTest::Index(mesh, 1), 1u) << row.what;
        }
    }
    // A budget that leaves chunks of 3 is served.
    BuiltMesh served;
    served.mesh = SkinTest::MakeSkinMesh({a, b}, {0, 1, 0});
    EXPECT_EQ(served.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 96, 1), 1);
}

// Past 65535 vertices once padded the 16-bit positions would wrap: bone 0's run of
// 65533 ends where bone 1's single vertex would start at 65536.
TEST(AnimateData, MoreThan65535PaddedVerticesAreRefused) {
    std::vector<SkinVertex> vertices(65534, Vertex(GVector3(1, 2, 3), GVector3(0, 1, 0), {0}, {1}));
    vertices.back().bones[0] = 1;
    BuiltMesh built;
    built.mesh = SkinTest::MakeSkinMesh(vertices, {0, 1, 65533});
    EXPECT_EQ(built.mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 0xFFFFFFFFu, 32), 0);
    EXPECT_EQ(built.mesh->GetAnimateData(), nullptr);
    EXPECT_EQ(built.mesh->GetNumVertices(), 65534u);
    EXPECT_EQ(MeshTest::Index(*built.mesh, 2), 65533u);
}

// When the mesh refuses the reorder (its vertex count is not its sources'), the build
// fails with the sources unlocked once and the mesh as it was.
TEST(AnimateData, ARefusedReorderUnlocksTheSourcesOnce) {
    const std::vector<SkinVertex> vertices = {Vertex(GVector3(1, 0, 0), GVector3(0, 1, 0), {0}, {1}),
                                              Vertex(GVector3(0, 1, 0), GVector3(0, 1, 0), {1}, {1})};
    CMesh* mesh = CMeshManager::Create();
    IVertexBuffer* grey = SkinTest::ColourBuffer(3);  // first: the mesh counts 3 vertices
    IVertexBuffer* surface = SkinTest::SurfaceBuffer(vertices);
    IVertexBuffer* influences = SkinTest::InfluenceBuffer(vertices);
    mesh->AddVertexBuffer(grey);
    mesh->AddVertexBuffer(surface);
    mesh->AddVertexBuffer(influences);
    IIndexBuffer* ib = MeshTest::MakeIndices({0, 1, 0});
    mesh->AddIndexBuffer(ib);
    Release(ib);
    EXPECT_EQ(mesh->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 0);
    EXPECT_EQ(mesh->GetAnimateData(), nullptr);
    EXPECT_EQ(mesh->GetVertexBuffer(1), surface);
    EXPECT_FALSE(surface->IsLocked());
    EXPECT_FALSE(influences->IsLocked());
    // The sources lock and unlock as usual afterwards.
    EXPECT_NE(surface->LockData(LOCKMODE_READONLY), nullptr);
    surface->UnlockData();
    Release(grey);
    Release(surface);
    Release(influences);
    Release(mesh);
}
