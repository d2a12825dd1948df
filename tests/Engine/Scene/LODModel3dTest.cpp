// Level-of-detail models: the level chosen by the field-of-view corrected distance, the
// forced level and its clamp, what is drawn for each, bounds over every mesh, the
// meshes given back once at destruction, copies, instances and archives.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/TRegistry.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/LODDistanceScale.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "tests/Engine/Support/LODTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using namespace LODTest;

namespace {

// Four meshes of 3, 6, 9 and 12 indices: level 0 draws the first, level 1 the next two
// (limits 100 and 400); the fourth lies after the last level's end.
struct Levels {
    CLODModel3d* model;
    CMesh* meshes[4];

    explicit Levels(CMaterial* material = nullptr) {
        CLODModel3d::Register();
        model = static_cast<CLODModel3d*>(CLODModel3d::Create());
        for (unsigned int i = 0; i < 4; ++i) {
            meshes[i] = CountedMesh(3 * (i + 1), material);
            model->AddMesh(meshes[i]);
        }
        model->AddLevel(1, 100.0f);
        model->AddLevel(3, 400.0f);
    }
    ~Levels() {
        Release(model);
        for (CMesh*& mesh : meshes) Release(mesh);
    }
};

}  // namespace

TEST(LODModel3dChoice, DistanceLevelsUnderAFortyFiveDegreeView) {
    Levels levels;
    struct Case {
        float distance;
        u32 level;
    } cases[] = {
        {5.0f, 0},   // d2 25
        {15.0f, 1},  // d2 225
        {25.0f, 2},  // d2 625: past the last limit, nothing
        {10.0f, 1},  // d2 exactly the first limit: the next level
        {0.0f, 0},
    };
    for (const Case& c : cases) {
        CCamera* camera = MakeCamera(GVector3(0.0f, 0.0f, -c.distance));
        EXPECT_EQ(levels.model->ChooseLevel(*camera), c.level) << "distance " << c.distance;
        Release(camera);
    }
    // Only the two node positions count: the camera's direction and the model's own
    // place in a parent both go through the world matrices.
    levels.model->SetLocalMatrix(SceneTest::Translation(3.0f, 4.0f, 0.0f));
    CCamera* camera = MakeCamera(GVector3(3.0f, 4.0f, 12.0f));
    EXPECT_EQ(levels.model->ChooseLevel(*camera), 1u);
    Release(camera);
}

TEST(LODModel3dChoice, TheFieldOfViewScalesTheSquaredDistance) {
    Levels levels;
    // 90 degrees: t = 1, d2 times tan(pi/8)^2 (about 0.1716): 625 becomes about 107.
    CCamera* wide = MakeCamera(GVector3(0.0f, 0.0f, -25.0f), 90.0f);
    EXPECT_NEAR(std::pow(ReferenceTangentHalfFov(), 2.0f), 0.1716f, 1e-4f);
    EXPECT_NEAR(std::pow(FovDistanceScale(*wide, ReferenceTangentHalfFov()), 2.0f), 0.1716f, 1e-4f);
    EXPECT_EQ(levels.model->ChooseLevel(*wide), 1u);
    // 20 units: 400 x 0.1716 = 68.6, the finest level although 400 is not below 400.
    wide->SetLocalMatrix(SceneTest::Translation(0.0f, 0.0f, -20.0f));
    EXPECT_EQ(levels.model->ChooseLevel(*wide), 0u);
    // A narrow view stretches the distance: 8 units under 22.5 degrees is past 100.
    CCamera* narrow = MakeCamera(GVector3(0.0f, 0.0f, -8.0f), 22.5f);
    EXPECT_EQ(levels.model->ChooseLevel(*narrow), 1u);
    // A frustum of top 0 gives no angle: the distance is taken as it is (225, not 38.6).
    wide->SetLocalMatrix(SceneTest::Translation(0.0f, 0.0f, -15.0f));
    EXPECT_EQ(levels.model->ChooseLevel(*wide), 0u);
    SFrustumParams flat = wide->GetFrustumParams();
    flat.top = 0.0f;
    wide->SetFrustumParams(flat);
    EXPECT_EQ(levels.model->ChooseLevel(*wide), 1u);
    Release(wide);
    Release(narrow);
}

TEST(LODModel3dChoice, TheForcedLevelIsClampedInWideArithmetic) {
    Levels levels;
    struct Case {
        int asked;
        int stored;
    } cases[] = {{7, 2}, {2, 2}, {1, 1}, {0, 0}, {-1, -1}, {-5, -1}, {INT_MAX, 2}, {INT_MIN, -1}};
    for (const Case& c : cases) {
        levels.model->SetActiveLOD(c.asked);
        EXPECT_EQ(levels.model->GetActiveLOD(), c.stored) << "asked " << c.asked;
    }
    // Three levels: 7 stores 3.
    CMesh* extra = CountedMesh(3, nullptr);
    levels.model->AddMesh(extra);
    levels.model->AddLevel(5, 900.0f);
    levels.model->SetActiveLOD(7);
    EXPECT_EQ(levels.model->GetActiveLOD(), 3);
    Release(extra);
}

// --- Drawing.

namespace {

class LODModel3dRender : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_material = MeshTest::MakeMaterial();
        m_device->BeginScene("levels");
    }
    void TearDown() override {
        m_device->EndScene();
        Release(m_material);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The index counts of the meshes one draw of the model drew, in list order; each
    // drawn once.
    std::vector<size_t> Drawn(const Levels& levels, const CCamera* camera, u32 flags = 0) {
        MeshDraws draws(*m_device);
        CRenderDeviceStateContext context(m_device.get());
        levels.model->Render(context, camera, flags);
        std::vector<size_t> out;
        size_t total = 0;
        for (const CMesh* mesh : levels.meshes) {
            const size_t n = draws.CountOf(*mesh);
            EXPECT_LE(n, 1u);
            if (n) out.push_back(mesh->GetNumIndices());
            total += n;
        }
        EXPECT_EQ(total, draws.Count());
        return out;
    }

    CMaterial* m_material = nullptr;
};

}  // namespace

TEST_F(LODModel3dRender, EachDistanceDrawsItsLevelsMeshesAtTheModel) {
    Levels levels(m_material);
    levels.model->SetLocalMatrix(SceneTest::Translation(0.0f, 2.0f, 0.0f));
    CCamera* camera = MakeCamera(GVector3(0.0f, 2.0f, -5.0f));
    EXPECT_EQ(Drawn(levels, camera), std::vector<size_t>({3}));
    EXPECT_TRUE(SceneTest::MatrixNear(m_device->GetTransform(eTRANSFORM_WORLD), SceneTest::Translation(0, 2, 0), 0.0f));
    camera->SetLocalMatrix(SceneTest::Translation(0.0f, 2.0f, -15.0f));
    EXPECT_EQ(Drawn(levels, camera), std::vector<size_t>({6, 9}));
    camera->SetLocalMatrix(SceneTest::Translation(0.0f, 2.0f, -25.0f));
    EXPECT_TRUE(Drawn(levels, camera).empty());
    // The mesh after the last level's end is never drawn.
    EXPECT_FALSE(levels.meshes[3]->HasCommandsBuffer());

    // A forced level needs no camera; the level count draws nothing; -1 the distance.
    levels.model->SetActiveLOD(1);
    EXPECT_EQ(Drawn(levels, nullptr), std::vector<size_t>({6, 9}));
    levels.model->SetActiveLOD(7);
    EXPECT_TRUE(Drawn(levels, camera).empty());
    levels.model->SetActiveLOD(-5);
    camera->SetLocalMatrix(SceneTest::Translation(0.0f, 2.0f, -5.0f));
    EXPECT_EQ(Drawn(levels, camera), std::vector<size_t>({3}));
    // Choosing by distance without a camera draws nothing.
    EXPECT_TRUE(Drawn(levels, nullptr).empty());
    // Hidden: nothing.
    levels.model->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    EXPECT_TRUE(Drawn(levels, camera).empty());
    Release(camera);
}

TEST_F(LODModel3dRender, LevelEndsPastTheMeshesDrawWhatExists) {
    Levels levels(m_material);
    CLODModel3d* model = static_cast<CLODModel3d*>(CLODModel3d::Create());
    model->AddMesh(levels.meshes[0]);
    model->AddMesh(levels.meshes[1]);
    model->AddLevel(5, 100.0f);  // past the two meshes
    model->AddLevel(1, 400.0f);  // before its level's start
    CRenderDeviceStateContext context(m_device.get());
    MeshDraws draws(*m_device);
    model->SetActiveLOD(0);
    model->Render(context, nullptr, 0);
    EXPECT_EQ(draws.Count(), 2u);
    draws.Clear();
    model->SetActiveLOD(1);
    model->Render(context, nullptr, 0);
    EXPECT_EQ(draws.Count(), 0u);
    Release(model);
    EXPECT_EQ(levels.meshes[0]->GetRefCount(), 2);
}

// --- Bounds and destruction.

TEST(LODModel3dLife, BoundsCoverEveryMeshAndEachMeshIsGivenBackOnce) {
    Levels levels;
    // Mesh 3 (after the last level) is moved away: the box still reaches it.
    levels.meshes[3]->GetVertexBuffer(0)->LockData(LOCKMODE_READWRITE);
    levels.meshes[3]->GetVertexBuffer(0)->SetXYZ(3, 10.0f, 10.0f, 0.0f);
    levels.meshes[3]->GetVertexBuffer(0)->UnlockData();
    levels.model->RecomputeBoundingVolumes(3);
    EXPECT_TRUE(SceneTest::VectorNear(levels.model->GetLocalBoundingBox()->GetSupVertex(), GVector3(10, 10, 0), 0.0f));

    // A mesh listed twice holds two references and loses both.
    levels.model->AddMesh(levels.meshes[1]);
    for (CMesh* mesh : levels.meshes) EXPECT_EQ(mesh->GetRefCount(), mesh == levels.meshes[1] ? 3 : 2);
    Release(levels.model);
    for (CMesh* mesh : levels.meshes) EXPECT_EQ(mesh->GetRefCount(), 1);
}

TEST(LODModel3dLife, CopiesAndInstancesTakeTheLevels) {
    Levels levels;
    levels.model->SetActiveLOD(1);
    CLODModel3d* copy = static_cast<CLODModel3d*>(CLODModel3d::Create());
    copy->AddLevel(0, 1.0f);
    copy->AddLevel(0, 2.0f);
    copy->AddLevel(0, 3.0f);
    levels.model->Copy(*copy, nullptr);
    ASSERT_EQ(copy->GetMeshArray()->size(), 4u);
    EXPECT_NE(copy->GetMeshArray()->at(0), levels.meshes[0]);
    ASSERT_EQ(copy->GetNumLevels(), 2u);
    EXPECT_EQ(copy->GetLevelEnds()[1], 3u);
    EXPECT_EQ(copy->GetLevelLimits()[1], 400.0f);
    EXPECT_EQ(copy->GetActiveLOD(), 1);

    CLODModel3d* instance = static_cast<CLODModel3d*>(CLODModel3d::Create());
    levels.model->Instance(*instance);
    EXPECT_EQ(instance->GetMeshArray()->at(2), levels.meshes[2]);
    EXPECT_EQ(levels.meshes[2]->GetRefCount(), 3);
    EXPECT_EQ(instance->GetNumLevels(), 2u);
    Release(instance);
    EXPECT_EQ(levels.meshes[2]->GetRefCount(), 2);
    Release(copy);
    // Into itself nothing changes.
    levels.model->Copy(*levels.model, nullptr);
    EXPECT_EQ(levels.model->GetMeshArray()->size(), 4u);
}

TEST(LODModel3dArchive, AModelWithItsLevelsLoadsInPlace) {
    TestSupport::MemoryFileSystem fs;
    CWIIArchive::Registerer archives;
    RegisterSceneNodeClasses();
    CModel3d::Register();
    {
        Levels levels;
        levels.model->SetActiveLOD(0);
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(levels.model);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:levels.bin"), ARCHIVE_OK);
    }
    CWIIArchiveMemory memory;
    CLODModel3d* model = nullptr;
    {
        CWIIArchive archive("host:levels.bin");
        ASSERT_EQ(archive.StartLoad("host:levels.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(model);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetMeshArray()->size(), 4u);
    ASSERT_EQ(model->GetNumLevels(), 2u);
    EXPECT_EQ(model->GetLevelEnds()[0], 1u);
    EXPECT_EQ(model->GetLevelLimits()[1], 400.0f);
    EXPECT_EQ(model->GetActiveLOD(), 0);
    EXPECT_EQ(model->GetMeshArray()->at(3)->GetNumIndices(), 12u);
    CCamera* camera = MakeCamera(GVector3(0.0f, 0.0f, -15.0f));
    model->SetActiveLOD(-1);
    EXPECT_EQ(model->ChooseLevel(*camera), 1u);
    Release(camera);
    memory.ReleaseMemory();
}

// World archives on the disc hold the three models: the platform start makes them known
// to both registries.
TEST(LODModelClasses, ThePlatformStartRegistersTheThreeModels) {
    RegisterPlatformClasses();
    const u32 ids[] = {CLODModel3d::kClassId, CInstancedModel3d::kClassId, CInstancingLODModel3d::kClassId};
    for (u32 id : ids) {
        EXPECT_TRUE(TRegistry<CObject3d>::GetInstance()->IsRegistered(id)) << std::hex << id;
        EXPECT_TRUE(TSingleton<CSerializationRegistry>::GetInstance()->IsRegistered(id)) << std::hex << id;
        CObject3d* node = CObjects3dManager::Create(id);
        ASSERT_NE(node, nullptr) << std::hex << id;
        EXPECT_EQ(node->GetClassId(), id);
        Release(node);
    }
}
