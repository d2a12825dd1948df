// Instancing level-of-detail models: keys, the partition and cocktail sorts, LOD ranges,
// the double-buffered groups, one draw per record at its transform, re-sorts only when
// the view changes (per camera), groups that cannot be sorted, forced LODs, the field
// of view, copies that never touch their source, shared groups that outlive either
// model, and models read from archives written by the project's writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "Core/GArchive.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferEditor.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/IVertexBuffer.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/LODTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using namespace LODTest;
using SceneTest::Translation;
typedef CInstancingLODModel3d::SInstanceGroup Group;
typedef CInstancingLODModel3d::IndicesRange Range;

namespace {

constexpr u32 kRecords = 100;
constexpr u32 kStride = 32;
constexpr u32 kKeyOffset = 24;
constexpr u32 kIdOffset = 28;
const float kInstanceRadius = std::sqrt(2.0f) / 2.0f;  // half the unit square's diagonal

// Translation, scale, key and an id that follows each record through the sorts.
const SVertexElement* RecordDeclaration() {
    static const SVertexElement d[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 6},
                                       {12, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 4},
                                       {kKeyOffset, DECLTYPE_FLOAT1, DECLUSAGE_OTHER, 0},
                                       {kIdOffset, DECLTYPE_FLOAT1, DECLUSAGE_OTHER, 1},
                                       SVertexElement::DeclarationEnd()};
    return d;
}

struct Record {
    GVector3 position, scale;
    float key, id;
};

// Instance i: on the view axis from z = -10 in steps of 0.4, every tenth moved 50 to
// the side (outside a 45-degree view), every fifth scaled by (1, 2, 0.5); key -1.
Record Original(u32 i) {
    Record r;
    r.position = GVector3(i % 10 == 3 ? 50.0f : 0.0f, 0.0f, -10.0f + 0.4f * static_cast<float>(i));
    r.scale = i % 5 == 0 ? GVector3(1.0f, 2.0f, 0.5f) : GVector3(1.0f, 1.0f, 1.0f);
    r.key = -1.0f;
    r.id = static_cast<float>(i);
    return r;
}

IVertexBuffer* MakeRecords(const SVertexElement* declaration = RecordDeclaration()) {
    std::vector<unsigned char> bytes(kRecords * kStride, 0);
    for (u32 i = 0; i < kRecords; ++i) {
        const Record r = Original(i);
        const float values[8] = {r.position.x, r.position.y, r.position.z, r.scale.x, r.scale.y, r.scale.z, r.key, r.id};
        std::memcpy(&bytes[i * kStride], values, sizeof values);
    }
    IVertexBuffer* buffer = DrawTest::MakeVertices(kRecords, declaration, bytes.data());
    EXPECT_EQ(buffer->GetElementSize(), kStride);
    return buffer;
}

std::vector<Record> ReadRecords(IVertexBuffer* buffer) {
    std::vector<Record> out;
    const unsigned char* data = static_cast<const unsigned char*>(buffer->LockData(LOCKMODE_READONLY));
    for (u32 i = 0; data && i < buffer->GetNumElements(); ++i) {
        float v[8];
        std::memcpy(v, data + i * kStride, sizeof v);
        out.push_back(Record{GVector3(v[0], v[1], v[2]), GVector3(v[3], v[4], v[5]), v[6], v[7]});
    }
    buffer->UnlockData();
    return out;
}

std::vector<unsigned char> Bytes(IVertexBuffer* buffer) {
    const unsigned char* data = static_cast<const unsigned char*>(buffer->LockData(LOCKMODE_READONLY));
    std::vector<unsigned char> out(data, data + buffer->GetNumElements() * buffer->GetElementSize());
    buffer->UnlockData();
    return out;
}

// The key the sorter must give a record seen from the camera with the model at
// placement: the squared gap to the instance's sphere, the largest float outside.
float ExpectedKey(const Record& r, const CCamera& camera, const GMatrix& placement, float radius) {
    GVector3 world = r.position;
    world.TransformPoint(placement);
    const float largest = std::max(r.scale.x, std::max(r.scale.y, r.scale.z));
    CFrustum frustum;
    camera.BuildWorldFrustum(frustum);
    if (CBoundingSphere(world, radius * largest).CalculateCollisionNormalized(frustum) == CFrustum::kOutside) {
        return FLT_MAX;
    }
    const float gap = std::max((world - camera.GetWorldMatrix().GetTranslation()).Length() - radius * largest, 0.0f);
    return gap * gap;
}

// Three LODs [0, 5), [5, 15), [15, 1000) with meshes of 3, 6 and 9 indices over one
// group of the 100 records, the thresholds 5, 15 and 1000.
struct Forest {
    CInstancingLODModel3d* model;
    CMesh* meshes[3];

    explicit Forest(CMaterial* material, IVertexBuffer* records = nullptr) {
        CInstancingLODModel3d::Register();
        model = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
        IVertexBuffer* buffer = records ? records : MakeRecords();
        EXPECT_EQ(model->AddInstanceGroup(buffer), 0u);
        Release(buffer);
        const float bounds[4] = {0.0f, 5.0f, 15.0f, 1000.0f};
        for (u32 l = 0; l < 3; ++l) {
            EXPECT_EQ(model->AddLOD(bounds[l], bounds[l + 1]), l);
            meshes[l] = CountedMesh(3 * (l + 1), material);
            EXPECT_TRUE(model->AddLODMesh(l, meshes[l], 0));
        }
        // Every LOD boundary is a threshold, the last end too: the instances out of
        // sight get a band of their own.
        model->AddLODThreshold(5.0f);
        model->AddLODThreshold(15.0f);
        model->AddLODThreshold(1000.0f);
        model->SetInstanceRadius(kInstanceRadius);
    }
    ~Forest() {
        Release(model);
        for (CMesh*& mesh : meshes) Release(mesh);
    }
    Group& group() const { return *model->GetInstanceGroups()[0]; }
};

// Every range holds exactly the records whose key lies in its LOD's [start^2, end^2)
// (distances times scale).
void ExpectExactRanges(const CInstancingLODModel3d& model, float scale = 1.0f) {
    const Group& group = *model.GetInstanceGroups()[0];
    const std::vector<Record> records = ReadRecords(group.m_poVertexBuffer);
    ASSERT_EQ(group.m_aLODRanges.size(), model.GetLODs().size());
    for (unsigned long l = 0; l < model.GetLODs().size(); ++l) {
        const float lo = std::pow(model.GetLODs()[l].m_fStartDistance * scale, 2.0f);
        const float hi = std::pow(model.GetLODs()[l].m_fEndDistance * scale, 2.0f);
        const Range range = group.m_aLODRanges[l];
        u32 inside = 0;
        for (const Record& r : records) inside += r.key >= lo && r.key < hi ? 1 : 0;
        EXPECT_EQ(range.m_uiEnd - range.m_uiBegin, inside) << "LOD " << l;
        for (u32 i = range.m_uiBegin; i < range.m_uiEnd && i < records.size(); ++i) {
            EXPECT_GE(records[i].key, lo) << "LOD " << l << " record " << i;
            EXPECT_LT(records[i].key, hi) << "LOD " << l << " record " << i;
        }
    }
}

class InstancingLODModel3dTest : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_material = MeshTest::MakeMaterial();
        m_camera = MakeCamera(GVector3(0.0f, 0.0f, 0.0f));
        m_device->BeginScene("forest");
    }
    void TearDown() override {
        m_device->EndScene();
        Release(m_camera);
        Release(m_material);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // One frame's draw of the model by the camera (by default the fixture's); the world
    // transform of every mesh draw.
    std::vector<GMatrix> Draw(const CObject3d& model, const CCamera* camera = nullptr, bool nextFrame = true) {
        if (nextFrame) m_device->SetFrameTime(++m_frame, 0.0f, 0.0f);
        MeshDraws draws(*m_device);
        CRenderDeviceStateContext context(m_device.get());
        model.Render(context, camera ? camera : m_camera, 0);
        return draws.Worlds();
    }
    // The records a camera sees of the model (keys below the last LOD's end).
    size_t Visible(const CObject3d& model, const CCamera& camera) {
        size_t n = 0;
        for (u32 i = 0; i < kRecords; ++i) {
            const float key = ExpectedKey(Original(i), camera, model.GetWorldMatrix(), kInstanceRadius);
            n += key < 1000.0f * 1000.0f ? 1 : 0;
        }
        return n;
    }

    CMaterial* m_material = nullptr;
    CCamera* m_camera = nullptr;
    u32 m_frame = 0;
};

}  // namespace

TEST_F(InstancingLODModel3dTest, KeysAreTheSquaredGapToEachSphereAndRangesHoldTheirBands) {
    Forest forest(m_material);
    Draw(*forest.model);
    const std::vector<Record> records = ReadRecords(forest.group().m_poVertexBuffer);
    ASSERT_EQ(records.size(), kRecords);
    std::vector<bool> seen(kRecords, false);
    u32 outside = 0;
    for (const Record& r : records) {
        const u32 id = static_cast<u32>(r.id);
        ASSERT_LT(id, kRecords);
        EXPECT_FALSE(seen[id]);
        seen[id] = true;
        const Record original = Original(id);
        EXPECT_EQ(r.position, original.position);  // records move whole
        EXPECT_EQ(r.scale, original.scale);
        EXPECT_FLOAT_EQ(r.key, ExpectedKey(original, *m_camera, SceneTest::Identity(), kInstanceRadius)) << "id " << id;
        if (original.position.z <= -3.0f || original.position.x > 0.0f) {
            EXPECT_EQ(r.key, FLT_MAX) << "id " << id;  // behind the camera or to the side
        }
        outside += r.key == FLT_MAX ? 1 : 0;
    }
    EXPECT_GT(outside, 20u);
    // Id 25 (scale 2) holds the camera inside its sphere: key 0, in the first LOD.
    for (const Record& r : records) {
        if (r.id == 25.0f) {
            EXPECT_EQ(r.key, 0.0f);
        }
    }
    ExpectExactRanges(*forest.model);
    // The bands are in order: every key of the first LOD's range before the second's.
    EXPECT_EQ(forest.group().m_aLODRanges[0].m_uiBegin, 0u);
    EXPECT_EQ(forest.group().m_aLODRanges[0].m_uiEnd, forest.group().m_aLODRanges[1].m_uiBegin);
    EXPECT_EQ(forest.group().m_aLODRanges[1].m_uiEnd, forest.group().m_aLODRanges[2].m_uiBegin);
    EXPECT_EQ(forest.model->GetLastCameraPosition(), GVector3(0, 0, 0));
    EXPECT_EQ(forest.model->GetLastSortFrame(), m_frame);
}

TEST_F(InstancingLODModel3dTest, EachMeshDrawsOneInstancePerRecordOfItsRange) {
    Forest forest(m_material);
    forest.model->SetLocalMatrix(Translation(0.0f, 3.0f, 0.0f));
    m_camera->SetLocalMatrix(Translation(0.0f, 3.0f, -2.0f));
    std::vector<GMatrix> worlds = Draw(*forest.model);
    EXPECT_EQ(worlds.size(), Visible(*forest.model, *m_camera));
    const Group& group = forest.group();
    const std::vector<Record> records = ReadRecords(group.m_poVertexBuffer);
    // In LOD order, in record order: each at scale x translation x the model's place.
    size_t d = 0;
    for (u32 l = 0; l < 3; ++l) {
        const Range range = group.m_aLODRanges[l];
        for (u32 i = range.m_uiBegin; i < range.m_uiEnd; ++i, ++d) {
            ASSERT_LT(d, worlds.size());
            GMatrix expected = SceneTest::Scale(records[i].scale.x, records[i].scale.y, records[i].scale.z);
            expected.SetTranslation(records[i].position);
            EXPECT_TRUE(SceneTest::MatrixNear(worlds[d], expected * Translation(0.0f, 3.0f, 0.0f))) << "record " << i;
        }
    }
    EXPECT_EQ(d, worlds.size());
    // The mesh was handed its group's buffer and last range.
    EXPECT_EQ(forest.meshes[2]->GetInstanceBuffer(), group.m_poVertexBuffer);
    EXPECT_EQ(forest.meshes[2]->GetFirstInstance(), group.m_aLODRanges[2].m_uiBegin);
}

TEST_F(InstancingLODModel3dTest, AnUnchangedViewNeitherSwapsNorWritesKeys) {
    Forest forest(m_material);
    Draw(*forest.model);
    Group& group = forest.group();
    IVertexBuffer* front = group.m_poVertexBuffer;
    IVertexBuffer* back = group.m_poBackVertexBuffer;
    // A key poked into the drawn buffer survives a frame with the same view.
    void* data = front->LockData(LOCKMODE_READWRITE);
    const float poked = 12345.0f;
    std::memcpy(static_cast<unsigned char*>(data) + kKeyOffset, &poked, 4);
    front->UnlockData();
    const std::vector<unsigned char> frontBytes = Bytes(front), backBytes = Bytes(back);
    const size_t drawn = Draw(*forest.model).size();
    EXPECT_EQ(group.m_poVertexBuffer, front);
    EXPECT_EQ(Bytes(front), frontBytes);
    EXPECT_EQ(Bytes(back), backBytes);
    EXPECT_EQ(forest.model->GetLastSortFrame(), m_frame);
    EXPECT_EQ(Draw(*forest.model).size(), drawn);

    // Moving the camera swaps the buffers: the one drawn before is left alone.
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, -1.0f));
    Draw(*forest.model);
    EXPECT_EQ(group.m_poVertexBuffer, back);
    EXPECT_EQ(group.m_poBackVertexBuffer, front);
    EXPECT_EQ(Bytes(front), frontBytes);
    ExpectExactRanges(*forest.model);

    // Turning the camera where it stands, or moving the model, changes what is seen.
    struct Change {
        const char* what;
        GMatrix camera, model;
    } changes[] = {
        {"camera turned", SceneTest::RotationY(60.0f) * Translation(0, 0, -1), SceneTest::Identity()},
        {"model moved", Translation(0, 0, -1), Translation(0, 0, 4)},
    };
    for (const Change& c : changes) {
        m_camera->SetLocalMatrix(c.camera);
        forest.model->SetLocalMatrix(c.model);
        IVertexBuffer* before = group.m_poVertexBuffer;
        EXPECT_EQ(Draw(*forest.model).size(), Visible(*forest.model, *m_camera)) << c.what;
        EXPECT_NE(group.m_poVertexBuffer, before) << c.what;
    }
}

TEST_F(InstancingLODModel3dTest, EachCameraOfAFrameDrawsItsOwnOrder) {
    Forest forest(m_material);
    CCamera* second = MakeCamera(GVector3(0.0f, 0.0f, -20.0f));
    const size_t first = Visible(*forest.model, *m_camera), other = Visible(*forest.model, *second);
    ASSERT_NE(first, other);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Draw(*forest.model, m_camera).size(), first);
        EXPECT_EQ(Draw(*forest.model, second, false).size(), other);  // same frame, split screen
        ExpectExactRanges(*forest.model);
    }
    Release(second);
}

TEST_F(InstancingLODModel3dTest, TheCocktailSortWithAPassLimitLeavesTheOrderPartlySorted) {
    Forest forest(m_material);
    CInstancingLODModel3d::SConfig& config = forest.model->GetConfig();
    config.m_uiSortMethod = 1;
    config.m_uiMaxCocktailPasses = 1;
    Draw(*forest.model);
    std::vector<float> keys;
    for (const Record& r : ReadRecords(forest.group().m_poVertexBuffer)) keys.push_back(r.key);
    EXPECT_FALSE(std::is_sorted(keys.begin(), keys.end()));
    // One cycle carried the largest key to the end and the smallest to the front.
    EXPECT_EQ(keys.front(), *std::min_element(keys.begin(), keys.end()));
    EXPECT_EQ(keys.back(), FLT_MAX);

    config.m_uiMaxCocktailPasses = 0;
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, 0.5f));
    Draw(*forest.model);
    keys.clear();
    for (const Record& r : ReadRecords(forest.group().m_poVertexBuffer)) keys.push_back(r.key);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    ExpectExactRanges(*forest.model);
}

TEST_F(InstancingLODModel3dTest, ForcedLODsHiddenModelsAndModelsWithoutLODs) {
    Forest forest(m_material);
    CInstancingLODModel3d::SConfig& config = forest.model->GetConfig();
    config.m_bForceLOD = true;
    config.m_uiForcedLOD = 7;  // the last LOD, with every record, seen or not
    CRenderDeviceStateContext context(m_device.get());
    {
        MeshDraws draws(*m_device);
        forest.model->Render(context, m_camera, 0);
        EXPECT_EQ(draws.Count(), kRecords);
        EXPECT_EQ(draws.CountOf(*forest.meshes[2]), kRecords);
    }
    config.m_bForceLOD = false;

    forest.model->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    EXPECT_TRUE(Draw(*forest.model).empty());
    forest.model->SetFlags(0, ~static_cast<u32>(eObject3dHidden));
    CInstancingLODModel3d* bare = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    bare->AddMesh(forest.meshes[0]);
    EXPECT_TRUE(Draw(*bare).empty());
    Release(bare);
    // Without a camera nothing is sorted; the last ranges are drawn.
    const size_t drawn = Draw(*forest.model).size();
    m_device->SetFrameTime(++m_frame, 0.0f, 0.0f);
    MeshDraws unsorted(*m_device);
    forest.model->Render(context, nullptr, 0);
    EXPECT_EQ(unsorted.Count(), drawn);
}

TEST_F(InstancingLODModel3dTest, TheFieldOfViewScalesEveryDistance) {
    Forest forest(m_material);
    // 45 degrees: t = tan(22.5 degrees), the scale 1.
    Draw(*forest.model);
    ExpectExactRanges(*forest.model, 1.0f);
    const Range plain = forest.group().m_aLODRanges[0];
    // Half the tangent doubles every distance: more instances in the first LOD.
    const float halfTangent = std::tan(3.14159265358979f / 8.0f) / 2.0f;
    m_camera->SetProjPerspective(2.0f * std::atan(halfTangent) * 180.0f / 3.14159265358979f, 1.0f, 1.0f, 1000.0f);
    Draw(*forest.model);
    ExpectExactRanges(*forest.model, 2.0f);
    EXPECT_GT(forest.group().m_aLODRanges[0].m_uiEnd - forest.group().m_aLODRanges[0].m_uiBegin,
              plain.m_uiEnd - plain.m_uiBegin);
}

TEST_F(InstancingLODModel3dTest, GroupsThatCannotBeSortedAreNeverWritten) {
    // The sorter would otherwise write keys at offset 0 of every record (a missing
    // element) or past a record's end.
    struct Case {
        const char* what;
        SVertexElement position, key, scale;
    } cases[] = {
        {"no key", {0, DECLTYPE_FLOAT3, 0, 6}, SVertexElement::DeclarationEnd(), {12, DECLTYPE_FLOAT3, 0, 4}},
        {"no position", SVertexElement::DeclarationEnd(), {kKeyOffset, DECLTYPE_FLOAT1, 9, 0}, {12, DECLTYPE_FLOAT3, 0, 4}},
        {"no scale", {0, DECLTYPE_FLOAT3, 0, 6}, {kKeyOffset, DECLTYPE_FLOAT1, 9, 0}, SVertexElement::DeclarationEnd()},
        {"key past the record", {0, DECLTYPE_FLOAT3, 0, 6}, {30, DECLTYPE_FLOAT1, 9, 0}, {12, DECLTYPE_FLOAT3, 0, 4}},
        {"scale of two floats", {0, DECLTYPE_FLOAT3, 0, 6}, {kKeyOffset, DECLTYPE_FLOAT1, 9, 0}, {12, DECLTYPE_FLOAT2, 0, 4}},
        {"key of bytes", {0, DECLTYPE_FLOAT3, 0, 6}, {kKeyOffset, DECLTYPE_UBYTE4, 9, 0}, {12, DECLTYPE_FLOAT3, 0, 4}},
    };
    for (const Case& c : cases) {
        Forest forest(m_material);
        Group& group = forest.group();
        group.m_oPositionElement = c.position;
        group.m_oSortKeyElement = c.key;
        group.m_oScaleElement = c.scale;
        EXPECT_FALSE(group.IsSortable()) << c.what;
        IVertexBuffer* front = group.m_poVertexBuffer;
        const std::vector<unsigned char> bytes = Bytes(front);
        EXPECT_TRUE(Draw(*forest.model).empty()) << c.what;  // its ranges are still empty
        EXPECT_EQ(group.m_poVertexBuffer, front) << c.what;
        EXPECT_EQ(Bytes(front), bytes) << c.what;
    }
    // A layout without the key element finds none.
    static const SVertexElement noKey[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 6},
                                           {12, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 4},
                                           SVertexElement::DeclarationEnd()};
    std::vector<unsigned char> bytes(kRecords * 24, 0);
    Forest forest(m_material, DrawTest::MakeVertices(kRecords, noKey, bytes.data()));
    EXPECT_TRUE(forest.group().m_oSortKeyElement.IsEnd());
    EXPECT_FALSE(forest.group().IsSortable());
}

TEST_F(InstancingLODModel3dTest, WithoutThresholdsKeysAreWrittenAndTheOrderKept) {
    CMesh* mesh = CountedMesh(3, m_material);
    CInstancingLODModel3d* model = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    IVertexBuffer* records = MakeRecords();
    model->AddInstanceGroup(records);
    Release(records);
    model->AddLOD(0.0f, 1000.0f);
    model->AddLODMesh(0, mesh, 0);
    CFrustum frustum;
    m_camera->BuildWorldFrustum(frustum);
    model->SortInstancesByPartitions(GVector3(0, 0, 0), frustum, kInstanceRadius, 1.0f);
    const std::vector<Record> sorted = ReadRecords(model->GetInstanceGroups()[0]->m_poVertexBuffer);
    for (u32 i = 0; i < kRecords; ++i) {
        EXPECT_EQ(sorted[i].id, static_cast<float>(i));
        EXPECT_FLOAT_EQ(sorted[i].key, ExpectedKey(Original(i), *m_camera, SceneTest::Identity(), kInstanceRadius));
    }
    Release(model);
    Release(mesh);
}

// --- Copies and instances.

TEST_F(InstancingLODModel3dTest, ACopySortsAndDrawsOnlyItsOwnGroups) {
    Forest forest(m_material);
    Draw(*forest.model);
    const Group& source = forest.group();
    const std::vector<unsigned char> front = Bytes(source.m_poVertexBuffer), back = Bytes(source.m_poBackVertexBuffer);
    IVertexBuffer* sourceFront = source.m_poVertexBuffer;
    const Range sourceRange = source.m_aLODRanges[1];

    CInstancingLODModel3d* copy = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    forest.model->Copy(*copy, nullptr);
    ASSERT_EQ(copy->GetInstanceGroups().size(), 1u);
    const Group& own = *copy->GetInstanceGroups()[0];
    EXPECT_NE(&own, &source);
    EXPECT_NE(own.m_poVertexBuffer, source.m_poVertexBuffer);
    EXPECT_NE(own.m_poBackVertexBuffer, source.m_poBackVertexBuffer);
    EXPECT_EQ(Bytes(own.m_poVertexBuffer), front);
    EXPECT_EQ(own.m_aLODRanges[1].m_uiEnd, sourceRange.m_uiEnd);
    // Its LODs draw its own meshes with its own group.
    ASSERT_EQ(copy->GetLODs().size(), 3u);
    for (u32 l = 0; l < 3; ++l) {
        const CInstancingLODModel3d::SMeshData& data = copy->GetLODs()[l].m_aMeshData[0];
        EXPECT_EQ(data.m_poMesh, copy->GetMeshArray()->at(l));
        EXPECT_NE(data.m_poMesh, forest.meshes[l]);
        EXPECT_EQ(data.m_poInstanceGroup, &own);
    }
    EXPECT_EQ(copy->GetLODThresholds().size(), 3u);
    EXPECT_FLOAT_EQ(copy->GetInstanceRadius(), kInstanceRadius);

    for (float z : {-1.0f, -3.0f, 2.0f}) {
        m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, z));
        EXPECT_EQ(Draw(*copy).size(), Visible(*forest.model, *m_camera));
        ExpectExactRanges(*copy);
    }
    EXPECT_EQ(source.m_poVertexBuffer, sourceFront);
    EXPECT_EQ(Bytes(source.m_poVertexBuffer), front);
    EXPECT_EQ(Bytes(source.m_poBackVertexBuffer), back);
    EXPECT_EQ(source.m_aLODRanges[1].m_uiEnd, sourceRange.m_uiEnd);
    Release(copy);
    // The source still draws after its copy went.
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(Draw(*forest.model).size(), Visible(*forest.model, *m_camera));
}

TEST_F(InstancingLODModel3dTest, SharedGroupsOutliveEitherModel) {
    Forest* forest = new Forest(m_material);
    CInstancingLODModel3d* first = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    CInstancingLODModel3d* second = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    forest->model->Instance(*first);
    first->Instance(*second);
    Group* group = &forest->group();
    EXPECT_EQ(first->GetInstanceGroups()[0], group);
    EXPECT_EQ(second->GetInstanceGroups()[0], group);
    EXPECT_EQ(group->m_Share.m_uiSharers, 3u);
    EXPECT_EQ(first->GetLODs()[2].m_aMeshData[0].m_poMesh, forest->meshes[2]);
    const size_t seen = Visible(*forest->model, *m_camera);
    delete forest;  // the source goes first
    EXPECT_EQ(group->m_Share.m_uiSharers, 2u);
    EXPECT_EQ(Draw(*first).size(), seen);

    // Two models at different places sharing one group each draw their own order, even
    // with a view that stays the same for each of them.
    second->SetLocalMatrix(Translation(0.0f, 0.0f, 8.0f));
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(Draw(*first).size(), seen);
        EXPECT_EQ(Draw(*second, nullptr, false).size(), Visible(*second, *m_camera));
    }
    Release(first);
    EXPECT_EQ(group->m_Share.m_uiSharers, 1u);
    EXPECT_FALSE(Draw(*second).empty());
    Release(second);
}

// --- Archives.

TEST_F(InstancingLODModel3dTest, AModelReadFromItsArchiveSortsAndDraws) {
    TestSupport::MemoryFileSystem fs;
    CWIIArchive::Registerer archives;
    MeshTest::RegisterClasses();
    RegisterSceneNodeClasses();
    CModel3d::Register();
    CInstancingLODModel3d::Register();
    {
        Forest forest(m_material);
        forest.model->SetInstanceRadius(5.0f);  // not kept: loading measures the meshes
        forest.model->GetConfig().m_uiMaxCocktailPasses = 4;
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(forest.model);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:forest.bin"), ARCHIVE_OK);
    }
    CWIIArchiveMemory memory;
    CInstancingLODModel3d* model = nullptr;
    {
        CWIIArchive archive("host:forest.bin");
        ASSERT_EQ(archive.StartLoad("host:forest.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(model);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        EXPECT_EQ(archive.GetResourceFailures(), 0u);
        archive.EndLoad();
    }
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetInstanceGroups().size(), 1u);
    const Group& group = *model->GetInstanceGroups()[0];
    EXPECT_EQ(group.m_Share.m_uiSharers, 1u);
    ASSERT_NE(group.m_poVertexBuffer, nullptr);
    ASSERT_NE(group.m_poBackVertexBuffer, nullptr);
    EXPECT_EQ(group.m_poVertexBuffer->GetNumElements(), kRecords);
    EXPECT_EQ(Bytes(group.m_poVertexBuffer), Bytes(group.m_poBackVertexBuffer));
    EXPECT_TRUE(group.IsSortable());
    ASSERT_EQ(model->GetLODs().size(), 3u);
    EXPECT_EQ(model->GetLODs()[2].m_fEndDistance, 1000.0f);
    EXPECT_EQ(model->GetLODs()[1].m_aMeshData[0].m_poMesh, model->GetMeshArray()->at(1));
    EXPECT_EQ(model->GetLODs()[1].m_aMeshData[0].m_poInstanceGroup, &group);
    ASSERT_EQ(model->GetLODThresholds().size(), 3u);
    EXPECT_EQ(model->GetConfig().m_uiMaxCocktailPasses, 4u);
    EXPECT_FLOAT_EQ(model->GetInstanceRadius(), kInstanceRadius);
    EXPECT_EQ(model->GetLastSortFrame(), 0u);

    EXPECT_EQ(Draw(*model).size(), Visible(*model, *m_camera));
    ExpectExactRanges(*model);
    for (const Record& r : ReadRecords(group.m_poVertexBuffer)) {
        EXPECT_FLOAT_EQ(r.key, ExpectedKey(Original(static_cast<u32>(r.id)), *m_camera, SceneTest::Identity(),
                                           kInstanceRadius));
    }
    // The next frame with the same camera: no exchange, not a byte of either buffer
    // written, the same draws.
    {
        IVertexBuffer* front = group.m_poVertexBuffer;
        const std::vector<unsigned char> frontBytes = Bytes(front), backBytes = Bytes(group.m_poBackVertexBuffer);
        EXPECT_EQ(Draw(*model).size(), Visible(*model, *m_camera));
        EXPECT_EQ(group.m_poVertexBuffer, front);
        EXPECT_EQ(Bytes(front), frontBytes);
        EXPECT_EQ(Bytes(group.m_poBackVertexBuffer), backBytes);
    }
    // The cocktail sort stopped after one cycle leaves the loaded records partly sorted;
    // the ranges then follow the walk over that order.
    model->GetConfig().m_uiSortMethod = 1;
    model->GetConfig().m_uiMaxCocktailPasses = 1;
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, -0.5f));
    Draw(*model);
    {
        std::vector<float> keys;
        for (const Record& r : ReadRecords(group.m_poVertexBuffer)) keys.push_back(r.key);
        EXPECT_FALSE(std::is_sorted(keys.begin(), keys.end()));
        EXPECT_EQ(keys.front(), *std::min_element(keys.begin(), keys.end()));
        EXPECT_EQ(keys.back(), FLT_MAX);
    }
    model->GetConfig().m_uiSortMethod = 0;
    model->GetConfig().m_uiMaxCocktailPasses = 0;
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, 0.0f));
    // A copy keeps drawing after the image is gone.
    CInstancingLODModel3d* copy = static_cast<CInstancingLODModel3d*>(CInstancingLODModel3d::Create());
    model->Copy(*copy, nullptr);
    memory.ReleaseMemory();
    m_camera->SetLocalMatrix(Translation(0.0f, 0.0f, -2.0f));
    EXPECT_EQ(Draw(*copy).size(), Visible(*copy, *m_camera));
    Release(copy);
}

TEST(LODModelRecords, RecordsHaveTheHostLayoutTheNotesGive) {
    EXPECT_EQ(sizeof(CLODModel3d), 304u);
    EXPECT_EQ(sizeof(CInstancedModel3d), 312u);
    EXPECT_EQ(sizeof(SInstancedModel3dInstanceData), 80u);
    EXPECT_EQ(sizeof(CInstancingLODModel3d), 472u);
    EXPECT_EQ(sizeof(CInstancingLODModel3d::SConfig), 20u);
    EXPECT_EQ(sizeof(Group), 56u);
    EXPECT_EQ(sizeof(CInstancingLODModel3d::SLODData), 24u);
    EXPECT_EQ(sizeof(CInstancingLODModel3d::SMeshData), 16u);
    EXPECT_EQ(sizeof(Range), 8u);
}
