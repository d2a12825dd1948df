/*
 * Keeps a skinned model's skeleton, matrix palette and per-mesh output buffers, and draws from
 * them. CreateSoftwareSkinData must have built the outputs before Render can skin into them; until
 * then the meshes draw from their own buffers. Render refreshes the palette, then lets the first
 * mesh choose between software skinning and handing the palette to the device. Copy, Instance and
 * Serialize carry the same state across, and the first two build fresh outputs for the
 * destination. Three arrays run in parallel by mesh index: meshes, output buffers and stream
 * lists.
 */
#include "Engine/Scene/CAnimatedModel3d.h"

#include "Core/CLog.h"
#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"

namespace NOX {

namespace {

// A buffer the skinned output replaces carries positions, weights, bone indices or
// normals; the others (colours, texture coordinates) are drawn beside the output.
bool ReplacedBySkinning(const IVertexBuffer& buffer) {
    return buffer.Has(DECLUSAGE_POSITION, 0) || buffer.Has(DECLUSAGE_BLENDWEIGHT, 0) ||
           buffer.Has(DECLUSAGE_BLENDINDICES, 0) || buffer.Has(DECLUSAGE_NORMAL, 0);
}

}  // namespace

CAnimatedModel3d::CAnimatedModel3d()
    : m_pSkeleton(nullptr), m_bModelFirst(false), m_bCompileOnRender(true), m_bSoftwareSkinned(false) {}

CAnimatedModel3d::CAnimatedModel3d(SSerializationPrototype prototype)
    : CModel3d(prototype),
      m_pSkeleton(nullptr),
      m_bModelFirst(false),
      m_bCompileOnRender(true),
      m_bSoftwareSkinned(false) {}

CAnimatedModel3d::~CAnimatedModel3d() {
    Release(m_pSkeleton);
    ReleaseOutputs();
}

CObject3d* CAnimatedModel3d::Create() { return NOX_NEW CAnimatedModel3d; }

void CAnimatedModel3d::Register() {
    if (TRegistry<CObject3d>* registry = TRegistry<CObject3d>::GetInstance()) registry->Register(kClassId, &Create);
    if (CSerializationRegistry* registry = TSingleton<CSerializationRegistry>::GetInstance()) {
        registry->Register<CAnimatedModel3d>(kClassId);
    }
}

void CAnimatedModel3d::SetSkeleton(CSkeleton* skeleton) {
    // The new reference is taken before the old one is given back, so setting the skeleton already
    // held can't destroy it in between.
    AddRefIfNotNull(skeleton);
    Release(m_pSkeleton);
    m_pSkeleton = skeleton;
}

void CAnimatedModel3d::ReleaseOutputs() {
    for (unsigned long i = 0; i < m_aStreamLists.size(); ++i) {
        BufferArray& list = m_aStreamLists[i];
        for (unsigned long k = 0; k < list.size(); ++k) Release(list[k]);
        list.clear();
    }
    m_aStreamLists.clear();
    // Cleared without a Release: each entry is also the first entry of its stream list, and that
    // reference went in the loop above.
    m_aOutputBuffers.clear();
}

// Entries are null for meshes that got no output, so the search runs on to the first real one.
// Copy and Instance take 0 to mean that there is nothing to rebuild.
u32 CAnimatedModel3d::OutputClassId() const {
    for (unsigned long i = 0; i < m_aOutputBuffers.size(); ++i) {
        if (m_aOutputBuffers[i]) return m_aOutputBuffers[i]->GetClassId();
    }
    return 0;
}

// --- The palette.

void CAnimatedModel3d::CompileSkinMatrixPalette(Palette* palette) const {
    Palette& out = palette ? *palette : m_aPalette;
    // The node's own matrix takes slot 0 and moves every bone up by one. With 20 bones and the
    // flag set, the bones fill slots 1 to 20 and 21 slots are needed.
    const unsigned long first = m_pSkeleton && m_bModelFirst ? 1 : 0;
    // Room for every slot the skeleton fills and every slot the skin data names: a
    // palette made by Create is empty, and the passes read the slot of every record.
    unsigned long needed = m_pSkeleton ? first + m_pSkeleton->GetBoneCount() : 0;
    for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
        const CAnimateData* skin = m_Meshes[i] ? m_Meshes[i]->GetAnimateData() : nullptr;
        // Skin data may name more bones than the skeleton has. If 21 slots are needed so far and a
        // mesh names 24, the palette grows to 24, and slots 21 to 23 are identity when newly
        // added.
        if (skin && skin->GetBoneCount() > needed) needed = skin->GetBoneCount();
    }
    const GMatrix identity(GMatrix::IdentityFlag);
    // The palette grows but is never cut here, so a longer one keeps its extra slots as they were
    // when a skeleton is set.
    if (out.size() < needed) out.resize(needed, identity);
    if (!m_pSkeleton) {
        for (unsigned long i = 0; i < out.size(); ++i) out[i] = identity;
        return;
    }
    if (out.size() < needed) return;  // no memory for the slots
    if (first) out[0] = GetWorldMatrix();
    m_pSkeleton->CompileSkinMatrixPalette(out, static_cast<unsigned int>(first));
}

// --- Drawing.

void CAnimatedModel3d::Render(const CRenderDeviceStateContext& context, const CCamera*, u32 renderFlags) const {
    // Set ahead of the early returns, so the flag also reads true after a draw that a hidden node
    // skipped. Only the device palette branch below clears it.
    m_bSoftwareSkinned = true;
    if (GetFlags() & eObject3dHidden) return;
    CRenderDevice* device = context.GetRenderDevice();
    if (!device) return;
    // With the flag clear, the palette is used as it was last left, for instance by Copy, by
    // loading or through GetPalette.
    if (m_bCompileOnRender) CompileSkinMatrixPalette(nullptr);
    CMaterial* material = (renderFlags & kRenderOverrideMaterial) ? device->GetOverrideMaterial() : nullptr;

    // The first mesh decides for the whole model. If it has no skin data, later meshes that do
    // have some are still drawn through the device palette.
    if (!m_Meshes.empty() && m_Meshes[0] && m_Meshes[0]->GetAnimateData()) {
        device->SetTransform(eTRANSFORM_WORLD, GetWorldMatrix());
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
            const CMesh* mesh = m_Meshes[i];
            if (!mesh) continue;
            // Either array can be shorter than the mesh list, as when no outputs were ever
            // created, so each index is checked and falls back to null.
            IVertexBuffer* output = i < m_aOutputBuffers.size() ? m_aOutputBuffers[i] : nullptr;
            const BufferArray* streams = i < m_aStreamLists.size() ? &m_aStreamLists[i] : nullptr;
            // A mesh without skin data, or whose output was never made, is drawn from
            // its own buffers rather than from an output nothing filled.
            if (output && streams && !streams->empty() && (*streams)[0] == output && SoftwareSkinning(*mesh, *output)) {
                mesh->Render(context, material, nullptr, streams);
            } else {
                mesh->Render(context, material, nullptr, nullptr);
            }
        }
    } else {
        m_bSoftwareSkinned = false;
        device->SetSkinPalette(&m_aPalette);
        device->SetTransform(eTRANSFORM_WORLD, GetWorldMatrix());
        for (unsigned long i = 0; i < m_Meshes.size(); ++i) {
            if (m_Meshes[i]) m_Meshes[i]->Render(context, material, nullptr, nullptr);
        }
    }
    device->SetSkinPalette(nullptr);
}

bool CAnimatedModel3d::IntersectLine(SPickData&, u32) const { return false; }

// --- Skin data and outputs.

int CAnimatedModel3d::CreateSoftwareSkinData(u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize) {
    ReleaseOutputs();
    const unsigned long count = m_Meshes.size();
    m_aOutputBuffers.reserve(count);
    m_aStreamLists.resize(count);
    // A growable array that gets no memory keeps its old size, so the sizes are tested here,
    // before any mesh is touched. The later push_back of null relies on this room.
    if (m_aOutputBuffers.capacity() < count || m_aStreamLists.size() < count) {
        ReleaseOutputs();
        return 0;
    }
    // A model without meshes returns 1. One failing mesh turns the result to 0, but the loop goes
    // on and the others still get their outputs.
    int result = 1;
    for (unsigned long i = 0; i < count; ++i) {
        // The null goes in before anything can fail, so that entry i belongs to mesh i even when
        // this mesh is skipped.
        m_aOutputBuffers.push_back(nullptr);  // room was reserved
        CMesh* mesh = m_Meshes[i];
        if (!mesh || !mesh->CreateSoftwareSkinData(vertexBufferClassId, chunkBudget, blockSize)) {
            result = 0;
            continue;
        }
        IVertexBuffer* output = CVertexBufferManager::Create(vertexBufferClassId, mesh->GetNumVertices(),
                                                             CAnimateData::GetVertexDeclaration());
        if (!output) {
            CLog::OnConsole("CAnimatedModel3d: no output buffer of class 0x%08X\n", vertexBufferClassId);
            result = 0;
            continue;
        }
        BufferArray& list = m_aStreamLists[i];
        list.push_back(output);  // the list holds the creation reference
        // An empty list means that the push found no memory. Nothing would then own the creation
        // reference, so it is given back here.
        if (list.empty()) {
            Release(output);
            result = 0;
            continue;
        }
        m_aOutputBuffers[i] = output;
        const CMesh::VertexBufferArray& buffers = mesh->GetVertexBuffers();
        for (unsigned long b = 0; b < buffers.size(); ++b) {
            if (!buffers[b] || ReplacedBySkinning(*buffers[b])) continue;
            // The size shows whether the push was stored. A reference is taken only then, because
            // ReleaseOutputs gives back exactly one for each stored entry.
            const unsigned long before = list.size();
            list.push_back(buffers[b]);
            if (list.size() != before) AddRef(buffers[b]);
        }
    }
    return result;
}

// --- Duplication.

void CAnimatedModel3d::Copy(CObject3d& destination, CWorld* world) const {
    // Copying onto itself would release the outputs before OutputClassId looks for them, and the
    // model would lose them.
    if (&destination == this) return;
    CAnimatedModel3d* target = dynamic_cast<CAnimatedModel3d*>(&destination);
    if (!target) {
        CModel3d::Copy(destination, world);
        return;
    }
    target->m_aPalette = m_aPalette;
    target->m_bModelFirst = m_bModelFirst;
    target->m_bCompileOnRender = m_bCompileOnRender;
    CSkeleton* skeleton = nullptr;
    if (m_pSkeleton) {
        // The copy gets bones of its own, so posing one model leaves the other alone. Without a
        // source skeleton, or when none can be created, the destination ends up with null.
        skeleton = CSkeletonManager::Create();
        if (skeleton) m_pSkeleton->Copy(*skeleton, world);
    }
    Release(target->m_pSkeleton);
    target->m_pSkeleton = skeleton;  // the creation reference
    CModel3d::Copy(destination, world);
    target->m_bSoftwareSkinned = m_bSoftwareSkinned;
    // The old outputs were made for the destination's former meshes, so they go even when this
    // model has none to rebuild.
    target->ReleaseOutputs();
    // The copied meshes carry their skin data already: this makes only the outputs.
    if (const u32 classId = OutputClassId()) target->CreateSoftwareSkinData(classId, 1, 1);
}

void CAnimatedModel3d::Instance(CObject3d& destination) const {
    if (&destination == this) return;
    CAnimatedModel3d* target = dynamic_cast<CAnimatedModel3d*>(&destination);
    if (!target) {
        CModel3d::Instance(destination);
        return;
    }
    target->m_aPalette = m_aPalette;
    target->m_bModelFirst = m_bModelFirst;
    target->m_bCompileOnRender = m_bCompileOnRender;
    // The skeleton is shared, with a reference for the destination, so a pose set on its bones
    // shows in both models.
    target->SetSkeleton(m_pSkeleton);
    CModel3d::Instance(destination);
    target->m_bSoftwareSkinned = m_bSoftwareSkinned;
    target->ReleaseOutputs();
    if (const u32 classId = OutputClassId()) target->CreateSoftwareSkinData(classId, 1, 1);
}

// --- Archives.

unsigned int CAnimatedModel3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CModel3d::Serialize(archive);
    if (archive.IsWalking()) {
        // The order of these fields is the record's layout for loading and saving alike, so
        // changing it breaks existing archives.
        total += archive >> m_pSkeleton;
        total += archive >> m_aPalette;
        total += archive >> m_bModelFirst;
        total += archive >> m_bCompileOnRender;
        total += archive >> m_bSoftwareSkinned;
        total += archive >> m_aOutputBuffers;
        total += archive >> m_aStreamLists;
        if (archive.IsReading()) {
            // The destructor releases the skeleton and each listed buffer once, so loading takes
            // the matching references. The output buffers are left out because ReleaseOutputs
            // doesn't release through that array.
            AddRefIfNotNull(m_pSkeleton);
            for (unsigned long i = 0; i < m_aStreamLists.size(); ++i) {
                BufferArray& list = m_aStreamLists[i];
                for (unsigned long k = 0; k < list.size(); ++k) AddRefIfNotNull(list[k]);
            }
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
