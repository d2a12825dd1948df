// Fuzz target of models and meshes read from world archives: a model with an indexed
// strip mesh and an instanced list mesh, and a mesh list, written by the archive writer
// with their resource file, edited, loaded in place, then used the way the engine uses
// them (bounds, picks, copies, reordering).
//
// Input: 4-byte edit records after a first byte: flags (value modulo 4: 0 the image, 1
// the pointer file, 2 the resource file; bit 2: cut the file at the offset instead of
// writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
#include <cstdint>
#include <string>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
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

// Fills a new vertex buffer with positions that depend only on the seed and the vertex number:
// with seed 1, vertex 2 lies at (3, 4, -1). The caller owns the returned reference and releases it
// once the buffer is attached.
NOX::IVertexBuffer* Buffer(const NOX::SVertexElement* declaration, unsigned int count, float seed) {
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, count, declaration);
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < count; ++v) {
        const float values[4] = {seed + v, 2.0f * v, seed - v, 1.0f};
        // Each declaration used here has a position under just one of the usage indices, 0 for
        // mesh vertices or 6 for instance translations, so one of these two calls names an element
        // the buffer lacks. Set has to tolerate that.
        vb->Set(NOX::DECLUSAGE_POSITION, 0, v, values, 3);
        vb->Set(NOX::DECLUSAGE_POSITION, 6, v, values, 3);
    }
    vb->UnlockData();
    return vb;
}

// Builds a mesh that the caller must release. With zero indices no index buffer is attached and
// the vertices are drawn in order; with any, the vertex count must not be zero, as it is the
// divisor below.
NOX::CMesh* Mesh(NOX::eMeshPrimitiveType type, unsigned int vertices, unsigned int indices, float seed) {
    // Three floats take 12 bytes, which is why the colour starts at offset 12.
    static const NOX::SVertexElement positions[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                                    {12, NOX::DECLTYPE_COLOR8888, NOX::DECLUSAGE_COLOR, 0},
                                                    NOX::SVertexElement::DeclarationEnd()};
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    NOX::IVertexBuffer* vb = Buffer(positions, vertices, seed);
    mesh->AddVertexBuffer(vb);
    NOX::Release(vb);
    if (indices) {
        NOX::IIndexBuffer* ib = NOX::CIndexBufferManager::Create(NOX::CWIIIndexBuffer16::kClassId, indices);
        ib->LockData(NOX::LOCKMODE_DISCARD);
        // The remainder keeps each index below the vertex count. Six vertices and nine indices
        // give 0, 5, 4, 3, 2, 1, 0, 5, 4.
        for (unsigned int i = 0; i < indices; ++i) ib->SetIndex(i, (i * 5) % vertices);
        ib->UnlockData();
        mesh->AddIndexBuffer(ib);
        NOX::Release(ib);
    }
    mesh->SetType(type);
    mesh->SetName("mesh");
    // Comes after the buffers are attached, since the sphere is worked out from their positions.
    mesh->RecomputeBoundingSphere();
    return mesh;
}

// Holds the three unedited files as byte strings. They stay empty if writing or saving fails, and
// the edits then start from empty files.
struct Canonical {
    std::string bin, ptr, res;
    Canonical() {
        // The classes are registered before anything is created, and the static registerers
        // outlive this constructor because later loads need them too.
        static NOX::CWIIVertexBuffer::Registerer vertices;
        static NOX::CWIIIndexBuffer16::Registerer indexes;
        static NOX::CWIIArchive::Registerer archives;
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::CModel3d::Register();
        TestSupport::MemoryFileSystem fs;

        NOX::CModel3d* model = static_cast<NOX::CModel3d*>(NOX::CModel3d::Create());
        NOX::CMesh* strip = Mesh(NOX::eMESHPRIMITIVE_TRIANGLESTRIP, 6, 9, 1.0f);
        NOX::CMesh* list = Mesh(NOX::eMESHPRIMITIVE_TRIANGLELIST, 4, 0, -2.0f);
        static const NOX::SVertexElement translation[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 6},
                                                          NOX::SVertexElement::DeclarationEnd()};
        NOX::IVertexBuffer* instances = Buffer(translation, 3, 5.0f);
        // The count of 3 matches the three translations just written.
        list->SetInstanceBuffer(instances, 0, 3);
        NOX::Release(instances);
        model->AddMesh(strip);
        model->AddMesh(list);
        // The strip is added a second time so that two of the model's three entries refer to one
        // mesh. The list mesh is shared as well, between the model and the mesh list.
        model->AddMesh(strip);
        model->SetTranslation(GVector3(0.0f, 0.0f, -4.0f));
        model->RecomputeBoundingVolumes(3);
        NOX::CMeshManager* meshes = NOX_NEW NOX::CMeshManager;
        meshes->Add(list);
        NOX::CWIIArchive writer;
        writer.StartWrite();
        // The loader fetches the roots in this same order, model first, so both places must change
        // together.
        writer.AddRoot(model);
        writer.AddRoot(meshes);
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed.bin") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
            res = fs.Get("host:seed.res");
        }
        // The mesh list is deleted outright, while the meshes and the model are reference counted
        // and only give up the reference taken here.
        NOX::NOX_SAFE_DELETE(meshes);
        NOX::Release(strip);
        NOX::Release(list);
        NOX::Release(model);
    }
};

// Runs the queries on the loaded mesh itself, then reorders and picks on a copy. It can see the
// same mesh more than once in a run, through the repeated strip or the mesh list. The sum only
// gathers results and nothing compares it.
unsigned long Use(NOX::CMesh* mesh) {
    unsigned long sum = mesh->GetNumPrimitives();
    NOX::CAABoundingBox box;
    sum += mesh->ComputeAABB(&box) ? 1 : 0;
    sum += mesh->RecomputeBoundingSphere() ? 1 : 0;
    NOX::SPickMesh pick;
    pick.m_vOrigin = GVector3(1.0f, 1.0f, 10.0f);
    pick.m_vDirection = GVector3(0.0f, 0.0f, -1.0f);
    sum += mesh->IntersectLine(pick, true) ? 1 : 0;
    NOX::CMesh* copy = NOX::CMeshManager::Create();
    mesh->Copy(*copy, nullptr);
    NOX::CGrowableArray<u32> order;
    // Lists the vertices in reverse: four give 3, 2, 1, 0, and none gives an empty order. An
    // edited count above 65536 fails the second test at once, so the order stays empty instead of
    // growing to a huge size.
    for (u32 v = copy->GetNumVertices(); v-- > 0 && v < 0x10000;) order.push_back(v);
    sum += copy->ReorderVertices(order, 0) ? 1 : 0;
    sum += copy->IntersectLine(pick, false) ? 1 : 0;
    NOX::Release(copy);
    return sum;
}

unsigned long UseModel(NOX::CModel3d& model) {
    model.RecomputeBoundingVolumes(3);
    NOX::SPickData pick;
    pick.m_vOrigin = GVector3(1.0f, 1.0f, 10.0f);
    pick.m_vDirection = GVector3(0.0f, 0.0f, -1.0f);
    pick.m_fDistance = 1e30f;
    unsigned long sum = model.IntersectLine(pick, 1) ? 1 : 0;
    for (unsigned long i = 0; i < model.GetMeshArray()->size(); ++i) {
        // Edited files can leave an empty slot, which is skipped.
        if (NOX::CMesh* mesh = model.GetMeshArray()->at(i)) sum += Use(mesh);
    }
    NOX::CModel3d* copy = static_cast<NOX::CModel3d*>(NOX::CModel3d::Create());
    model.Copy(*copy, nullptr);
    // Instance is given the model that Copy has just filled, so it also has to cope with a target
    // that already has contents.
    model.Instance(*copy);
    NOX::Release(copy);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Built on the first input and kept for the process; each run edits fresh copies, so no edit
    // carries over to the next input.
    static Canonical canonical;
    std::string files[3] = {canonical.bin, canonical.ptr, canonical.res};
    FuzzParts::ApplyEdits(data, size, files, 3);
    FuzzParts::LoadArchive<NOX::CWIIArchive, NOX::CWIIArchiveMemory>(files, 3, "host:fuzz.bin", [](NOX::CWIIArchive& archive) {
        NOX::CModel3d* model = nullptr;
        NOX::CMeshManager* meshes = nullptr;
        archive.GetDeserializedData(model);
        archive.GetDeserializedData(meshes);
        unsigned long sum = 0;
        // Checked after both roots are fetched, so damage noticed while fetching also keeps them
        // from being used.
        if (archive.IsCorrupt()) return sum;
        if (model) sum += UseModel(*model);
        if (meshes) {
            for (unsigned int i = 0; i < meshes->GetSize(); ++i) {
                if (meshes->GetAt(i)) sum += Use(meshes->GetAt(i));
            }
        }
        return sum;
    });
    return 0;
}
