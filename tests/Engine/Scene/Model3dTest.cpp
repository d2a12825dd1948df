// Model nodes: bounding volumes over meshes and children, line picks, copies into a
// world and instances, and models with their meshes in world archives.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/World/CWorld.h"
#include "Engine/Scene/SPickData.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/SceneTestSupport.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;
using namespace MeshTest;
using namespace SceneTest;

namespace {

// A model of one triangle list mesh per quad given (each a unit-less square in z = 0
// from (x0, y0) to (x1, y1)).
CModel3d* MakeModel(const std::vector<std::vector<float>>& quads) {
    // The caller owns the one reference on the returned model and must Release it.
    CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
    for (const auto& q : quads) {
        // Corners are numbered 0 (x0, y0), 1 (x1, y0), 2 (x0, y1), 3 (x1, y1). With x0 < x1 and y0
        // < y1 both triangles wind counter-clockwise seen from +z, so a line running down -z meets
        // their front. The picks below also rely on triangle 2, 1, 3 ending on the last corner.
        CMesh* mesh = MakeMesh(eMESHPRIMITIVE_TRIANGLELIST,
                               {{q[0], q[1], 0}, {q[2], q[1], 0}, {q[0], q[3], 0}, {q[2], q[3], 0}},
                               {0, 1, 2, 2, 1, 3});
        model->AddMesh(mesh);
        // AddMesh takes a reference of its own, so dropping the builder's one leaves the model as
        // sole owner. The copy and instance tests count from this state of one reference per mesh.
        Release(mesh);
    }
    return model;
}

// The distance is an upper limit as well as a result: a hit is recorded only when it is nearer
// than the value already there. The default of 1e30 lets a first hit at ordinary range through.
SPickData Pick(const GVector3& origin, const GVector3& direction, float distance = 1e30f) {
    SPickData pick;
    pick.m_vOrigin = origin;
    pick.m_vDirection = direction;
    pick.m_fDistance = distance;
    return pick;
}

}  // namespace

TEST(Model3dBounds, AnEmptyModelIsThePointAtTheOrigin) {
    CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
    EXPECT_EQ(model->GetClassId(), 0x5C16D012u);
    // A sphere away from the origin is planted first, so the zero centre and radius below can only
    // come from the recompute.
    model->SetLocalBoundingSphere(CBoundingSphere(GVector3(4, 4, 4), 9));
    model->RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox);
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetInfVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingSphere().GetCenter(), GVector3(0, 0, 0), 0.0f));
    EXPECT_EQ(model->GetLocalBoundingSphere().GetRadius(), 0.0f);
    // Meshes that draw nothing count as none.
    CMesh* empty = CMeshManager::Create();
    model->AddMesh(empty);
    Release(empty);
    // The value 3 is eBVRebuildSphere (1) and eBVStoreBox (2) together; without eBVNoRecurse (4)
    // the children are recomputed too.
    model->RecomputeBoundingVolumes(3);
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(0, 0, 0), 0.0f));
    EXPECT_EQ(model->GetLocalBoundingSphere().GetRadius(), 0.0f);
    Release(model);
}

TEST(Model3dBounds, AChildWithoutABoxCountsAsACubeAroundItsSphere) {
    CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
    CObject3d* locator = CNullObject::Create();
    locator->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 1.0f));
    locator->SetTranslation(GVector3(10, 0, 0));
    model->AddChild(locator);
    Release(locator);
    // eBVNoRecurse leaves the locator's hand-set sphere as it is, and that sphere is the only
    // input to the model's volumes here.
    model->RecomputeBoundingVolumes(eBVRebuildSphere | eBVStoreBox | eBVNoRecurse);
    // The cube of side 2 around (10, 0, 0), and the origin of the mesh box.
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetInfVertex(), GVector3(0, -1, -1)));
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(11, 1, 1)));
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingSphere().GetCenter(), GVector3(5.5f, 0, 0)));
    // The radius is the distance to the child's centre plus the child's radius: (10 - 5.5) + 1 =
    // 5.5. Reaching for the box corner instead would give sqrt(5.5² + 1 + 1), about 5.68.
    EXPECT_FLOAT_EQ(model->GetLocalBoundingSphere().GetRadius(), 5.5f);
    Release(model);
}

TEST(Model3dBounds, MeshesChildrenFlagsAndScale) {
    CModel3d* model = MakeModel({{0, 0, 2, 2}, {-4, 0, -2, 2}});
    CModel3d* child = MakeModel({{0, 0, 1, 1}});
    // The child's quad lands at (0, 10, 0) to (1, 11, 0) in the model's space. It therefore sets
    // the top of the model's box at y = 11, while the two meshes set x from -4 to 2.
    child->SetLocalMatrix(Translation(0, 10, 0));
    model->AddChild(child);

    model->RecomputeBoundingVolumes(3);
    const CAABoundingBox* box = model->GetLocalBoundingBox();
    EXPECT_TRUE(VectorNear(box->GetInfVertex(), GVector3(-4, 0, 0)));
    EXPECT_TRUE(VectorNear(box->GetSupVertex(), GVector3(2, 11, 0)));
    // The child's own volumes were recomputed first.
    EXPECT_TRUE(VectorNear(child->GetLocalBoundingBox()->GetSupVertex(), GVector3(1, 1, 0)));
    EXPECT_FLOAT_EQ(child->GetLocalBoundingSphere().GetRadius(), std::sqrt(0.5f));
    // Sphere: centred on the box, reaching each mesh sphere and the child's.
    const GVector3 centre(-1, 5.5f, 0);
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingSphere().GetCenter(), centre));
    // The expected value treats the meshes as one sphere centred on their common box at (-1, 1,
    // 0). Its radius is 2 to either quad's centre plus that quad's own sqrt(2), about 3.41. From
    // the model's centre that gives 4.5 + 3.41 = 7.91, more than the child's 5.22 + 0.71 = 5.93,
    // so the meshes decide. Measuring straight to each quad's sphere would give only about 6.34.
    const float meshReach = (GVector3(-1, 1, 0) - centre).Length() + 2.0f + std::sqrt(2.0f);
    const float childReach = (GVector3(0.5f, 10.5f, 0) - centre).Length() + std::sqrt(0.5f);
    EXPECT_FLOAT_EQ(model->GetLocalBoundingSphere().GetRadius(), std::fmax(meshReach, childReach));

    // Flags 1 keep the stored box; flags 2 keep the spheres; flags 4 keep the children.
    const float radius = model->GetLocalBoundingSphere().GetRadius();
    // The box is built from a centre and full side lengths, so 100 gives a upper corner at 50. The
    // unchanged radius afterwards shows that the sphere is derived from freshly gathered bounds
    // and not from this stored box.
    model->SetLocalBoundingBox(CAABoundingBox(GVector3(0, 0, 0), 100, 100, 100));
    model->RecomputeBoundingVolumes(eBVRebuildSphere);
    EXPECT_EQ(model->GetLocalBoundingBox()->GetSupVertex().x, 50.0f);
    EXPECT_FLOAT_EQ(model->GetLocalBoundingSphere().GetRadius(), radius);
    model->SetLocalBoundingSphere(CBoundingSphere(GVector3(0, 0, 0), 77));
    model->RecomputeBoundingVolumes(eBVStoreBox);
    EXPECT_EQ(model->GetLocalBoundingSphere().GetRadius(), 77.0f);
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(2, 11, 0)));
    // The child's planted box runs from -20 to 20 and, moved by (0, 10, 0), has its upper corner
    // at (20, 30, 20). If the recompute went down into the child, the planted box would be
    // replaced and the result would be (2, 11, 0) again.
    child->SetLocalBoundingBox(CAABoundingBox(GVector3(0, 0, 0), 40, 40, 40));
    model->RecomputeBoundingVolumes(eBVStoreBox | eBVNoRecurse);
    EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(20, 30, 20)));

    // A node scaled by 2: its sphere is stored in world units.
    CModel3d* scaled = MakeModel({{0, 0, 2, 2}});
    // The quad's own sphere has radius sqrt(2); the scale of 2 doubles it to about 2.83.
    scaled->SetLocalMatrix(Scale(2, 2, 2));
    scaled->RecomputeBoundingVolumes(3);
    EXPECT_FLOAT_EQ(scaled->GetLocalBoundingSphere().GetRadius(), 2.0f * std::sqrt(2.0f));
    Release(scaled);
    Release(child);
    Release(model);
}

// IntersectLine returns true only when it improves the record, so one record can be passed through
// several models in any order and ends with the nearest hit. From z = 20 the near quad at z = 5 is
// 15 away and the far ones at z = 1 are 19 away. The line at (1, 1) runs through the diagonal
// shared by the near quad's two triangles, so a hit on an edge has to count.
TEST(Model3dPick, TheNearerOfTwoModelsIsReported) {
    CModel3d* near = MakeModel({{0, 0, 2, 2}});
    CModel3d* far = MakeModel({{0, 0, 2, 2}, {-1, -1, 3, 3}});
    near->SetLocalMatrix(Translation(0, 0, 5));
    far->SetLocalMatrix(Translation(0, 0, 1));
    near->RecomputeBoundingVolumes(3);
    far->RecomputeBoundingVolumes(3);
    for (bool nearFirst : {true, false}) {
        SPickData pick = Pick(GVector3(1, 1, 20), GVector3(0, 0, -1));
        const CModel3d* first = nearFirst ? near : far;
        const CModel3d* second = nearFirst ? far : near;
        EXPECT_TRUE(first->IntersectLine(pick, 0));
        // With near first, the record already holds 15 and the far model's 19 is refused. With far
        // first, the near model still improves on 19 and returns true.
        EXPECT_EQ(second->IntersectLine(pick, 0), !nearFirst);
        EXPECT_EQ(pick.m_pNode, near);
        EXPECT_EQ(pick.m_pMesh, near->GetMeshArray()->at(0));
        EXPECT_FLOAT_EQ(pick.m_fDistance, 15.0f);
        EXPECT_EQ(pick.m_Triangle.GetP0().z, 0.0f);  // in the mesh's own space
        EXPECT_FALSE(pick.m_bReversed);
    }
    Release(near);
    Release(far);
}

TEST(Model3dPick, HiddenNodesAndTheLocalBox) {
    CModel3d* model = MakeModel({{0, 0, 2, 2}});
    // The rotation applies first and the translation second: a quad point (x, y, 0) goes to (0, y,
    // -x) and then to (0, y, -x - 3). Swapping the factors would swing the offset round as well
    // and place the quad elsewhere.
    model->SetLocalMatrix(RotationY(90) * Translation(0, 0, -3));
    model->RecomputeBoundingVolumes(3);
    // The quad now stands in the plane x = 0, facing the x axis, spanning z from -3 to -5.
    SPickData pick = Pick(GVector3(10, 1, -4), GVector3(-2, 0, 0));
    EXPECT_TRUE(model->IntersectLine(pick, 0));
    // The direction has length 2, yet the distance is 10 units of space and not the 5 steps of the
    // direction it takes to get there.
    EXPECT_FLOAT_EQ(pick.m_fDistance, 10.0f);

    // SetFlags takes the bits to set and then a mask of the bits to keep; a full mask adds the
    // flag without clearing others.
    model->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
    // The record is built anew before each pick, because the last hit left its distance of 10
    // behind and an equally distant hit would be refused.
    pick = Pick(GVector3(10, 1, -4), GVector3(-1, 0, 0));
    // Being hidden does not stop a pick by itself; only the ePickSkipHidden option below makes the
    // node pass.
    EXPECT_TRUE(model->IntersectLine(pick, 0));
    pick = Pick(GVector3(10, 1, -4), GVector3(-1, 0, 0));
    EXPECT_FALSE(model->IntersectLine(pick, ePickSkipHidden));
    EXPECT_EQ(pick.m_pNode, nullptr);

    // A line that misses the local box records nothing, whatever the meshes hold.
    model->SetFlags(0, ~static_cast<u32>(eObject3dHidden));
    model->SetLocalBoundingBox(CAABoundingBox(GVector3(50, 50, 50), 1, 1, 1));
    pick = Pick(GVector3(10, 1, -4), GVector3(-1, 0, 0));
    EXPECT_FALSE(model->IntersectLine(pick, 0));
    // Nor does a hit no nearer than the record's distance.
    model->RecomputeBoundingVolumes(3);
    // The quad is exactly 10 away, equal to the limit, so this pins the comparison as strictly
    // nearer.
    pick = Pick(GVector3(10, 1, -4), GVector3(-1, 0, 0), 10.0f);
    EXPECT_FALSE(model->IntersectLine(pick, 0));
    Release(model);
}

TEST(Model3dCopy, CopiesIntoAWorldOwnNewMeshesListedInItsManager) {
    CModel3d* source = MakeModel({{0, 0, 2, 2}, {5, 5, 6, 6}, {-1, -1, 0, 0}});
    source->SetLocalMatrix(Translation(1, 2, 3));
    source->SetName("crate");
    source->RecomputeBoundingVolumes(3);
    CWorld* world = NOX_NEW CWorld;
    CModel3d* target = MakeModel({{9, 9, 10, 10}});
    CMesh* stale = target->GetMeshArray()->at(0);
    // This extra reference keeps the mesh alive after the target drops it, so that its count can
    // still be read; Copy must bring it down from 2 to 1.
    AddRef(stale);

    source->Copy(*target, world);
    EXPECT_EQ(stale->GetRefCount(), 1);  // the target gave its mesh back
    Release(stale);
    ASSERT_EQ(target->GetMeshArray()->size(), 3u);
    ASSERT_EQ(world->GetMeshManager()->GetSize(), 3u);
    for (unsigned int i = 0; i < 3; ++i) {
        CMesh* copy = target->GetMeshArray()->at(i);
        const CMesh* original = source->GetMeshArray()->at(i);
        EXPECT_NE(copy, original);
        EXPECT_EQ(world->GetMeshManager()->GetAt(i), copy);
        // One reference belongs to the target and one to the world's mesh manager, which lists the
        // copies in the same order as the target.
        EXPECT_EQ(copy->GetRefCount(), 2);
        EXPECT_NE(copy->GetVertexBuffer(0), original->GetVertexBuffer(0));
        for (unsigned int v = 0; v < 4; ++v) EXPECT_EQ(Position(*copy, 0, v), Position(*original, 0, v));
        EXPECT_EQ(copy->GetNumIndices(), 6u);
    }
    EXPECT_TRUE(VectorNear(target->GetLocalBoundingBox()->GetSupVertex(),
                           source->GetLocalBoundingBox()->GetSupVertex(), 0.0f));
    EXPECT_TRUE(MatrixNear(target->GetLocalMatrix(), Translation(1, 2, 3), 0.0f));
    EXPECT_TRUE(target->GetId().IsEqual("crate"));

    // Into itself, nothing happens.
    const CMesh* first = source->GetMeshArray()->at(0);
    // Copying normally drops the target's old meshes, which here would be the source's own. The
    // pointer, the count of 1 and the manager's size of 3 show that nothing was dropped, shared
    // again or listed.
    source->Copy(*source, world);
    source->Instance(*source);
    EXPECT_EQ(source->GetMeshArray()->size(), 3u);
    EXPECT_EQ(source->GetMeshArray()->at(0), first);
    EXPECT_EQ(first->GetRefCount(), 1);
    EXPECT_EQ(world->GetMeshManager()->GetSize(), 3u);
    Release(target);
    Release(world);
    Release(source);
}

TEST(Model3dCopy, AnInstanceSharesTheMeshesWithOneReferenceEach) {
    CModel3d* source = MakeModel({{0, 0, 2, 2}, {5, 5, 6, 6}});
    CModel3d* target = static_cast<CModel3d*>(CModel3d::Create());
    source->Instance(*target);
    ASSERT_EQ(target->GetMeshArray()->size(), 2u);
    for (unsigned int i = 0; i < 2; ++i) {
        EXPECT_EQ(target->GetMeshArray()->at(i), source->GetMeshArray()->at(i));
        EXPECT_EQ(source->GetMeshArray()->at(i)->GetRefCount(), 2);
    }
    // A second instance replaces the target's list: the old references go back as the new ones are
    // taken, so the count stays at 2 instead of rising to 3.
    source->Instance(*target);
    EXPECT_EQ(source->GetMeshArray()->at(0)->GetRefCount(), 2);
    Release(target);
    for (unsigned int i = 0; i < 2; ++i) EXPECT_EQ(source->GetMeshArray()->at(i)->GetRefCount(), 1);
    // A node of another kind takes only the node part.
    CObject3d* locator = CNullObject::Create();
    source->SetLocalMatrix(Translation(0, 4, 0));
    source->Instance(*locator);
    EXPECT_TRUE(MatrixNear(locator->GetLocalMatrix(), Translation(0, 4, 0), 0.0f));
    EXPECT_EQ(source->GetMeshArray()->at(0)->GetRefCount(), 1);
    Release(locator);
    Release(source);
}

// --- Archives.

namespace {

// Registers the node, archive and model classes before each test, and holds the in-memory files
// that the test saves to and reads back under "host:" names.
class Model3dArchive : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClasses();
        RegisterSceneNodeClasses();
        CWIIArchive::Registerer archive;
        CModel3d::Register();
    }
    TestSupport::MemoryFileSystem m_fs;
};

}  // namespace

// Writes a model whose mesh, material and texture are shared, frees it, then loads the image and
// checks that sharing, contents and reference counts survive. Finally the image is released and
// the heaps must be back where they began.
TEST_F(Model3dArchive, AModelWithSharedMeshesLoadsInPlace) {
    {
        CModel3d* model = MakeModel({{0, 0, 2, 2}, {5, 5, 6, 6}});
        CMesh* shared = model->GetMeshArray()->at(0);
        model->AddMesh(shared);  // listed twice: one mesh
        shared->SetName("shared");
        CMaterial* material = MakeMaterial();
        material->SetAmbient(GColor(1, 2, 3, 4), 0);
        // All 64 bytes hold the same value, so the check on the first byte after loading does not
        // depend on how texels are ordered.
        CWIITexture2d* texture = DrawTest::MakeTexture(4, 4, std::vector<u8>(64, 0x24));
        static_cast<CWIISkinningLightingMaterial*>(material)->SetTexture(texture, 0);
        Release(texture);
        shared->AddMaterial(material);
        model->GetMeshArray()->at(1)->AddMaterial(material);  // one material for both
        Release(material);
        shared->RecomputeBoundingSphere();
        model->SetLocalMatrix(Translation(0, 0, 7));
        model->RecomputeBoundingVolumes(3);
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(model);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:model.bin"), ARCHIVE_OK);
        // The built model is gone before the load starts, so nothing checked later can come from
        // the live original.
        Release(model);
    }
    // Both files are kept as strings because the release check at the end needs them to find the
    // image's objects.
    const std::string bin = m_fs.Get("host:model.bin"), ptr = m_fs.Get("host:model.ptr");
    ASSERT_TRUE(m_fs.Has("host:model.res"));  // the buffers' and the texture's bytes
    // The watch starts after the built objects are freed and the strings are filled, so it
    // measures only the load, the copy and the release.
    EngineTest::HeapWatch heaps;
    {
        // The loaded objects live inside this memory, so it is declared outside the archive's
        // block and must outlast each use of the model. The archive itself can go once EndLoad has
        // run.
        CWIIArchiveMemory memory;
        CModel3d* model = nullptr;
        {
            CWIIArchive archive("host:model.bin");
            ASSERT_EQ(archive.StartLoad("host:model.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(model);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            EXPECT_EQ(archive.GetResourceFailures(), 0u);
            archive.EndLoad();
        }
        ASSERT_NE(model, nullptr);
        const CObject3d::MeshArray& meshes = *model->GetMeshArray();
        ASSERT_EQ(meshes.size(), 3u);
        EXPECT_EQ(meshes[0], meshes[2]);
        EXPECT_NE(meshes[0], meshes[1]);
        const CMesh* mesh = meshes[0];
        EXPECT_TRUE(mesh->GetName().IsEqual("shared"));
        EXPECT_FALSE(mesh->HasCommandsBuffer());
        EXPECT_EQ(mesh->GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLELIST);
        EXPECT_EQ(mesh->GetNumVertices(), 4u);
        EXPECT_EQ(mesh->GetNumIndices(), 6u);
        EXPECT_EQ(Position(*mesh, 0, 3), GVector3(2, 2, 0));
        EXPECT_EQ(Index(*mesh, 5), 3u);
        EXPECT_FLOAT_EQ(mesh->GetLocalBoundingSphere().GetRadius(), std::sqrt(2.0f));
        ASSERT_NE(mesh->GetMaterial(), nullptr);
        EXPECT_EQ(mesh->GetMaterial()->GetClassId(), CWIISkinningLightingMaterial::kClassId);
        EXPECT_EQ(mesh->GetMaterial()->GetAmbient(0), GColor(1, 2, 3, 4));
        EXPECT_EQ(meshes[1]->GetMaterial(), mesh->GetMaterial());
        EXPECT_EQ(mesh->GetMaterial()->GetRefCount(), 2);  // the two meshes'
        EXPECT_EQ(mesh->GetRefCount(), 2);                 // listed twice
        const ITexture* texture = mesh->GetMaterial()->GetTexture(0);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(static_cast<const u8*>(texture->GetNativeSurface(0, 0))[0], 0x24);
        EXPECT_EQ(texture->GetRefCount(), 1);
        // The box is in the model's own space, so the translation by 7 in z does not show in it.
        EXPECT_TRUE(VectorNear(model->GetLocalBoundingBox()->GetSupVertex(), GVector3(6, 6, 0), 0.0f));
        // The loaded model picks and copies like a built one.
        SPickData pick = Pick(GVector3(5.5f, 5.5f, 20), GVector3(0, 0, -1));
        EXPECT_TRUE(model->IntersectLine(pick, 0));
        EXPECT_EQ(pick.m_pMesh, meshes[1]);
        // Only the second quad covers (5.5, 5.5), and the model's translation puts it at z = 7, so
        // the distance is 20 - 7 = 13.
        EXPECT_FLOAT_EQ(pick.m_fDistance, 13.0f);
        CModel3d* copy = static_cast<CModel3d*>(CModel3d::Create());
        // With no world there is no manager to list the new meshes in, and the copy alone owns
        // them. It is released before the image so that it holds nothing when the objects'
        // releases are counted.
        model->Copy(*copy, nullptr);
        EXPECT_EQ(copy->GetMeshArray()->size(), 3u);
        EXPECT_TRUE(copy->GetMeshArray()->at(0)->GetName().IsEqual("shared"));
        EXPECT_EQ(Position(*copy->GetMeshArray()->at(1), 0, 0), GVector3(5, 5, 0));
        Release(copy);
        // The image goes: each object once, and with the buffers and the texture their
        // blocks of external memory.
        memory.ReleaseMemory();
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(bin, ptr, memory.begin(), 1));
    }
    // Checked after the inner block closes, when the load memory itself has been destroyed too.
    EXPECT_TRUE(heaps.Balanced());
}

// Loaded objects are used in place, so a record in an image has the class's own layout. A changed
// size here means that images written earlier no longer match the class.
TEST(Model3dRecord, RecordsHaveTheHostLayoutTheNotesGive) {
    EXPECT_EQ(sizeof(CMesh), 160u);
    EXPECT_EQ(sizeof(CModel3d), 264u);
    EXPECT_EQ(sizeof(CMeshManager), 24u);
}
