// Fuzz target of the level-of-detail, instanced and instancing level-of-detail models
// read from world archives: one of each, written by the archive writer with their
// resource file, edited, loaded in place, then used the way the engine uses them
// (level choice, bounds, picks, both sorts, copies and instances).
//
// Input: 4-byte edit records after a first byte: flags (value modulo 4: 0 the image, 1
// the pointer file, 2 the resource file; bit 2: cut the file at the offset instead of
// writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
#include <cstdint>
#include <string>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Scene/CInstancedModel3d.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/SPickData.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

using NOX::GVector3;

// Builds a two-triangle unit quad in the z = 0 plane whose left edge lies at x = seed, so
// different seeds give meshes with different bounds. The caller owns the reference that is
// returned and has to release it.
NOX::CMesh* Mesh(float seed) {
    static const NOX::SVertexElement positions[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                                    NOX::SVertexElement::DeclarationEnd()};
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, 4, positions);
    vb->LockData(NOX::LOCKMODE_DISCARD);
    // Bit 0 of v picks the column and bit 1 the row: with seed 2, vertex 3 lands at (3, 1, 0).
    for (unsigned int v = 0; v < 4; ++v) vb->SetXYZ(v, seed + (v & 1), static_cast<float>(v >> 1), 0.0f);
    vb->UnlockData();
    mesh->AddVertexBuffer(vb);
    // The creation reference is dropped once the mesh has the buffer, which leaves the mesh as its
    // holder; the index buffer below is handled the same way.
    NOX::Release(vb);
    NOX::IIndexBuffer* ib = NOX::CIndexBufferManager::Create(NOX::CWIIIndexBuffer16::kClassId, 6);
    ib->LockData(NOX::LOCKMODE_DISCARD);
    // Both triangles share the edge between vertices 1 and 2, and all indices stay below the 4
    // vertices made above.
    static const unsigned int indices[6] = {0, 1, 2, 2, 1, 3};
    for (unsigned int i = 0; i < 6; ++i) ib->SetIndex(i, indices[i]);
    ib->UnlockData();
    mesh->AddIndexBuffer(ib);
    NOX::Release(ib);
    mesh->SetType(NOX::eMESHPRIMITIVE_TRIANGLELIST);
    return mesh;
}

// Eight instance records: translation, scale, key.
NOX::IVertexBuffer* Records() {
    // Translation and scale share the position usage and are told apart only by usage index, 6 and
    // 4, so the Set calls below must pass the same indices. The three elements start at bytes 0,
    // 12 and 24.
    static const NOX::SVertexElement layout[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 6},
                                                 {12, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 4},
                                                 {24, NOX::DECLTYPE_FLOAT1, NOX::DECLUSAGE_OTHER, 0},
                                                 NOX::SVertexElement::DeclarationEnd()};
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, 8, layout);
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int i = 0; i < 8; ++i) {
        // The arithmetic is in float, so the first records get negative depths instead of
        // wrapping: i = 0 gives (0, 0, -6) and i = 7 gives (1, 0, 15).
        const float translation[3] = {static_cast<float>(i % 3), 0.0f, 3.0f * i - 6.0f};
        const float scale[3] = {1.0f, 1.0f + (i & 1), 1.0f};
        vb->Set(NOX::DECLUSAGE_POSITION, 6, i, translation, 3);
        vb->Set(NOX::DECLUSAGE_POSITION, 4, i, scale, 3);
    }
    vb->UnlockData();
    return vb;
}

// The unedited seed: the constructor builds the three models, saves them through an in-memory file
// system and keeps the resulting files as strings, which outlive both the models and that file
// system.
struct Canonical {
    std::string bin, ptr, res;
    Canonical() {
        // Class registration comes before any Create call or archive work below; the registerers
        // are static so that they stay in place after the constructor returns.
        static NOX::CWIIVertexBuffer::Registerer vertices;
        static NOX::CWIIIndexBuffer16::Registerer indexes;
        static NOX::CWIIArchive::Registerer archives;
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::CModel3d::Register();
        NOX::CLODModel3d::Register();
        NOX::CInstancedModel3d::Register();
        NOX::CInstancingLODModel3d::Register();
        TestSupport::MemoryFileSystem fs;

        NOX::CMesh* near = Mesh(0.0f);
        NOX::CMesh* far = Mesh(2.0f);
        NOX::CLODModel3d* levels = static_cast<NOX::CLODModel3d*>(NOX::CLODModel3d::Create());
        levels->AddMesh(near);
        levels->AddMesh(far);
        // The near mesh is added a second time, and the forest below uses it too, so the archive
        // has to describe one object reached from several places.
        levels->AddMesh(near);
        levels->AddLevel(1, 100.0f);
        levels->AddLevel(2, 400.0f);

        NOX::CInstancedModel3d* instanced = static_cast<NOX::CInstancedModel3d*>(NOX::CInstancedModel3d::Create());
        // The inner model is also written as a root of its own further down, so the instanced
        // model and the archive refer to the same levels object.
        instanced->SetInnerModel(levels, false);
        NOX::GMatrix place(NOX::GMatrix::IdentityFlag);
        for (unsigned int i = 0; i < 3; ++i) {
            place.SetTranslation(GVector3(2.0f * i, 0.0f, 0.0f));
            instanced->AddInstance(place, i != 1, NOX::GColor(255, 128, 0, 255), false);
        }
        instanced->AddAmbientColor(NOX::GColor(10, 20, 30, 255));
        instanced->RecomputeBoundingVolumes(3);

        NOX::CInstancingLODModel3d* forest =
            static_cast<NOX::CInstancingLODModel3d*>(NOX::CInstancingLODModel3d::Create());
        NOX::IVertexBuffer* records = Records();
        forest->AddInstanceGroup(records);
        NOX::Release(records);
        // The two ranges meet at 5, and the thresholds added below repeat their far ends, 5 and
        // 50.
        forest->AddLOD(0.0f, 5.0f);
        forest->AddLOD(5.0f, 50.0f);
        forest->AddLODMesh(0, near, 0);
        forest->AddLODMesh(1, far, 0);
        forest->AddLODMesh(1, near, 0);
        forest->AddLODThreshold(5.0f);
        forest->AddLODThreshold(50.0f);

        NOX::CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(levels);
        writer.AddRoot(instanced);
        writer.AddRoot(forest);
        // If either step fails the three strings stay empty, and every input then starts from
        // empty files.
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed.bin") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
            res = fs.Get("host:seed.res");
        }
        NOX::Release(forest);
        NOX::Release(instanced);
        NOX::Release(levels);
        NOX::Release(near);
        NOX::Release(far);
    }
};

// Casts a ray along +z from (0.5, 0.5, -10). It meets a quad of seed 0 at the middle of the
// diagonal its triangles share, 10 units away, and the two-sided flag makes winding irrelevant.
// The hit is returned as a number so that callers can add it to their sums.
unsigned long Pick(const NOX::CObject3d& node) {
    NOX::SPickData pick;
    pick.m_vOrigin = GVector3(0.5f, 0.5f, -10.0f);
    pick.m_vDirection = GVector3(0.0f, 0.0f, 1.0f);
    pick.m_fDistance = 1e30f;
    return node.IntersectLine(pick, NOX::ePickTwoSided) ? 1 : 0;
}

// Each Use overload folds its results into a sum, so that the calls have a consumer. Bounds are
// recomputed before the pick, because the loaded ones may have been edited.
unsigned long Use(NOX::CLODModel3d& levels, const NOX::CCamera& camera) {
    unsigned long sum = levels.ChooseLevel(camera);
    levels.RecomputeBoundingVolumes(3);
    sum += Pick(levels);
    levels.SetActiveLOD(1);
    NOX::CLODModel3d* copy = static_cast<NOX::CLODModel3d*>(NOX::CLODModel3d::Create());
    levels.Copy(*copy, nullptr);
    // Instance runs on a target that Copy has already filled, so it also has to cope with existing
    // contents.
    levels.Instance(*copy);
    sum += copy->GetNumLevels();
    NOX::Release(copy);
    return sum;
}

unsigned long Use(NOX::CInstancedModel3d& instanced) {
    instanced.RecomputeBoundingVolumes(3);
    unsigned long sum = Pick(instanced);
    NOX::CInstancedModel3d* copy = static_cast<NOX::CInstancedModel3d*>(NOX::CInstancedModel3d::Create());
    instanced.Copy(*copy, nullptr);
    instanced.Instance(*copy);
    sum += copy->GetNumInstances();
    NOX::Release(copy);
    return sum;
}

unsigned long Use(NOX::CInstancingLODModel3d& forest, const NOX::CCamera& camera) {
    NOX::CFrustum frustum;
    camera.BuildWorldFrustum(frustum);
    const GVector3 eye = camera.GetWorldMatrix().GetTranslation();
    // Both sorts take the radius the forest holds at this point, before ComputeInstanceRadius is
    // called below.
    forest.SortInstancesByPartitions(eye, frustum, forest.GetInstanceRadius(), 1.0f);
    forest.SortInstancesWithCocktailSort(eye, frustum, forest.GetInstanceRadius(), 2, 0.5f);
    unsigned long sum = forest.ComputeInstanceRadius() > 1.0f ? 1 : 0;
    forest.RecomputeBoundingVolumes(3);
    sum += Pick(forest);
    NOX::CInstancingLODModel3d* copy =
        static_cast<NOX::CInstancingLODModel3d*>(NOX::CInstancingLODModel3d::Create());
    // Copy and Instance get separate targets here, and each is sorted while the source is still
    // alive, one with each algorithm.
    forest.Copy(*copy, nullptr);
    copy->SortInstancesByPartitions(eye, frustum, 1.0f, 2.0f);
    NOX::CInstancingLODModel3d* shared =
        static_cast<NOX::CInstancingLODModel3d*>(NOX::CInstancingLODModel3d::Create());
    forest.Instance(*shared);
    shared->SortInstancesWithCocktailSort(eye, frustum, 1.0f, 0, 1.0f);
    sum += copy->GetInstanceGroups().size() + shared->GetLODs().size();
    NOX::Release(copy);
    NOX::Release(shared);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input only; later inputs reuse the same seed files.
    static Canonical canonical;
    // Fresh copies for each input keep edits from piling up. The order matters, since an edit's
    // flags select by index: flags 1 write into the pointer file, flags 5 (4 + 1) cut it.
    std::string files[3] = {canonical.bin, canonical.ptr, canonical.res};
    FuzzParts::ApplyEdits(data, size, files, 3);
    NOX::CCamera* camera = NOX::CCamera::Create();
    camera->SetProjPerspective(45.0f, 1.0f, 1.0f, 100.0f);
    // The callback captures the camera by reference, so the camera is released only after the load
    // has returned.
    FuzzParts::LoadArchive<NOX::CWIIArchive, NOX::CWIIArchiveMemory>(files, 3, "host:fuzz.bin", [&](NOX::CWIIArchive& archive) {
        NOX::CLODModel3d* levels = nullptr;
        NOX::CInstancedModel3d* instanced = nullptr;
        NOX::CInstancingLODModel3d* forest = nullptr;
        archive.GetDeserializedData(levels);
        archive.GetDeserializedData(instanced);
        archive.GetDeserializedData(forest);
        unsigned long sum = 0;
        // The check follows the three fetches and precedes any use of the models; a corrupt
        // archive contributes 0. The pointers start null, so a model that was not delivered is
        // skipped.
        if (archive.IsCorrupt()) return sum;
        if (levels) sum += Use(*levels, *camera);
        if (instanced) sum += Use(*instanced);
        if (forest) sum += Use(*forest, *camera);
        return sum;
    });
    NOX::Release(camera);
    return 0;
}
