// A small skinned model in an engine archive, for the skinned model's seed test and the
// fuzz target of skinned models: one mesh of twelve vertices of every kind (one bone,
// a pair, three and four influences) with colours beside them, skin data built for the
// locked cache (block 32, budget 4096), and a skeleton of five bones (bone 1 under bone
// 0). Root: the model. Header-only, without the test framework.
#pragma once
#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "Core/GQuaternion.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/AnimationClasses.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CMeshManager.h"
#include "tests/Support/MemoryFileSystem.h"

namespace SkinnedModelRig {

// Turns a model built in code into the bytes of three archive files, all without touching the
// disk. Write calls Build, makes the model the archive's root, saves into an in-memory file system
// and copies the results into this struct. Neither Write nor Build calls RegisterClasses, so a
// caller that needs the classes registered does that itself.
struct Files {
    std::string bin, ptr, res;
};

// Registers what the rig's archive holds.
inline void RegisterClasses() {
    NOX::CWIIVertexBuffer::Registerer vertices;
    NOX::CWIIIndexBuffer16::Registerer indices;
    NOX::CWIIArchive::Registerer archives;
    NOX::RegisterMeshClasses();
    NOX::RegisterAnimationClasses();
    NOX::CAnimatedModel3d::Register();
}

// The rig's model (reference count 1), built in code.
inline NOX::CAnimatedModel3d* Build() {
    using namespace NOX;
    // Offsets are running byte sums: 12 for the position, 12 for the normal, 16 for the weights
    // and 4 for the bone indices, 44 bytes a vertex. Changing one element moves all those after
    // it.
    static const SVertexElement surface[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                             {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                             {24, DECLTYPE_FLOAT4, DECLUSAGE_BLENDWEIGHT, 0},
                                             {40, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0},
                                             SVertexElement::DeclarationEnd()};
    static const SVertexElement colours[] = {{0, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                             SVertexElement::DeclarationEnd()};
    struct V {
        unsigned char bones[4];
        float weights[4];
    };
    // A slot of weight 0 is unused, so its bone 0 is only filler. The rows aren't uniform: the
    // second puts 0.5 on a single bone, the ninth names bone 3 twice, and the last has its
    // heaviest bone third.
    static const V influences[12] = {
        {{0, 0, 0, 0}, {1, 0, 0, 0}},         {{2, 0, 0, 0}, {0.5f, 0, 0, 0}},      {{0, 0, 0, 0}, {1, 0, 0, 0}},
        {{0, 1, 0, 0}, {0.25f, 0.75f, 0, 0}}, {{1, 0, 0, 0}, {0.6f, 0.4f, 0, 0}},   {{1, 0, 2, 0}, {0.5f, 0.3f, 0.2f, 0}},
        {{0, 1, 4, 0}, {0.5f, 0.25f, 0.25f, 0}}, {{0, 1, 2, 3}, {0.4f, 0.3f, 0.2f, 0.1f}}, {{0, 1, 3, 3}, {0.4f, 0.3f, 0.15f, 0.15f}},
        {{3, 4, 0, 0}, {0.5f, 0.5f, 0, 0}},   {{4, 0, 0, 0}, {1, 0, 0, 0}},         {{2, 3, 1, 0}, {0.3f, 0.3f, 0.4f, 0}}};
    IVertexBuffer* vb = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 12, surface);
    IVertexBuffer* grey = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 12, colours);
    vb->LockData(LOCKMODE_DISCARD);
    grey->LockData(LOCKMODE_DISCARD);
    // Values follow from the vertex number, so no two vertices share a position: vertex 4 lies at
    // (4, -3, 2) with normal (0, 1, 0.4), which isn't unit length.
    for (unsigned int v = 0; v < 12; ++v) {
        const float f = static_cast<float>(v);
        vb->SetXYZ(v, f, 1.0f - f, 0.5f * f);
        vb->SetN(v, 0.0f, 1.0f, 0.1f * f);
        vb->SetW(v, influences[v].weights);
        vb->SetI(v, influences[v].bones);
        grey->SetC(v, f / 12.0f, 0.5f, 0.25f, 1.0f);
    }
    vb->UnlockData();
    grey->UnlockData();
    IIndexBuffer* ib = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, 12);
    ib->LockData(LOCKMODE_DISCARD);
    // 5 and 12 share no factor, so the indices 0, 5, 10, 3, 8, 1 and so on use every vertex
    // exactly once, in four triangles.
    for (unsigned int i = 0; i < 12; ++i) ib->SetIndex(i, (i * 5) % 12);
    ib->UnlockData();
    CMesh* mesh = CMeshManager::Create();
    mesh->AddVertexBuffer(vb);
    mesh->AddVertexBuffer(grey);
    mesh->AddIndexBuffer(ib);
    mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
    // The mesh has the buffers by now, so Build gives up its own references.
    Release(vb);
    Release(grey);
    Release(ib);

    CSkeleton* skeleton = CSkeletonManager::Create();
    CBone* bones[5];
    // Bone 0 gets angle 0, the others 0.3 more each: bone 3 turns by 0.9, sits at (3, 1, -3) and
    // has the offset (0, -3, 0). Bones are added in the order of k, the numbers the influences
    // use.
    for (int k = 0; k < 5; ++k) {
        const float f = static_cast<float>(k);
        bones[k] = static_cast<CBone*>(CBone::Create());
        GMatrix local;
        GQuaternion(GVector3(0, 1, 0.5f), 0.3f * f, eEulerRadFlag).ToMatrix(local);
        local.SetTranslation(GVector3(f, 1, -f));
        bones[k]->SetLocalMatrix(local);
        GMatrix offset(GMatrix::IdentityFlag);
        offset.SetTranslation(GVector3(0, -f, 0));
        bones[k]->SetBoneMatrix(offset);
        skeleton->AddBone(bones[k]);
    }
    // Linked while the local pointers are still held, as the loop below releases them.
    bones[0]->AddChild(bones[1]);
    for (CBone*& bone : bones) Release(bone);

    CAnimatedModel3d* model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    model->AddMesh(mesh);
    Release(mesh);
    model->SetSkeleton(skeleton);
    Release(skeleton);
    // Comes after the mesh and skeleton are attached, since the skin data is made from both.
    model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32);
    model->CompileSkinMatrixPalette();
    return model;
}

// The archive writer's files of the rig.
inline Files Write() {
    TestSupport::MemoryFileSystem fs;
    NOX::CAnimatedModel3d* model = Build();
    NOX::CWIIArchive writer;
    writer.StartWrite();
    writer.AddRoot(model);
    Files files;
    // If either step fails, the three strings stay empty, which is how a caller can tell.
    // SaveFiles is given only the .bin name; the other two are read under the same base name.
    if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:rig.bin") == NOX::ARCHIVE_OK) {
        files.bin = fs.Get("host:rig.bin");
        files.ptr = fs.Get("host:rig.ptr");
        files.res = fs.Get("host:rig.res");
    }
    // Released only after the writer is done with the root, on success and failure alike.
    NOX::Release(model);
    return files;
}

}  // namespace SkinnedModelRig
