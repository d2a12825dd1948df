/*
 * Owns a mesh's resources by reference count and keeps its recorded draw lists in step with them.
 * The building calls take a reference on what they are given, and those that alter geometry drop
 * the recordings. Copy makes new resources for the target, while Instance adds references to the
 * existing ones. Serialize walks the fields in stored order and, on reading, takes the references
 * that the destructor later gives back.
 */
#include "Engine/Scene/CMesh.h"

#include "Core/CLog.h"
#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/World/CWorld.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// A new buffer of source's class, count and declaration holding a copy of its data;
// null (logged) when it cannot be made.
IVertexBuffer* CopyVertexBuffer(const IVertexBuffer& source) {
    const IVertexBuffer::Declaration* declaration = source.GetVertexDeclaration();
    // A missing or empty declaration is passed on as null elements.
    const SVertexElement* elements = declaration && !declaration->empty() ? declaration->begin() : nullptr;
    IVertexBuffer* copy = CVertexBufferManager::Create(source.GetClassId(), source.GetNumElements(), elements);
    // Release leaves the pointer null, so a failed data copy reaches the same log line as a failed
    // creation.
    if (copy && !source.Copy(*copy)) Release(copy);
    if (!copy) CLog::OnConsole("CMesh::Copy: a vertex buffer of class 0x%08X cannot be copied\n", source.GetClassId());
    return copy;
}

}  // namespace

CMesh::CMesh()
    : m_bTooLargeToRecord(false),
      m_pCommandsBuffer(nullptr),
      m_pMaterial(nullptr),
      m_pInstanceBuffer(nullptr),
      m_uiFirstInstance(0),
      m_uiInstanceCount(1),
      m_pIndexBuffer(nullptr),
      m_uiSpare(0),
      m_uiPrimitiveType(0),
      m_uiNumVertices(0),
      m_uiNumIndices(0),
      m_fReserved0(0.0f),
      m_fReserved1(0.0f),
      m_LocalBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), 0.0f),
      m_pAnimateData(nullptr) {
    m_Name.SetName(GString(""));
}

CMesh::~CMesh() {
    // The recorded lists refer to the buffers' data, so they go while the buffers are still held.
    ReleaseCommandsBuffer();
    Release(m_pMaterial);
    Release(m_pInstanceBuffer);
    ReleaseVertexBuffers();
    Release(m_pIndexBuffer);
    Release(m_pAnimateData);
    m_uiSpare = 0;
}

void CMesh::ReleaseVertexBuffers() {
    for (unsigned long i = 0; i < m_VertexBuffers.size(); ++i) Release(m_VertexBuffers[i]);
    m_VertexBuffers.clear();
}

// --- Building.

void CMesh::AddMaterial(CMaterial* material) {
    if (material != m_pMaterial) m_bTooLargeToRecord = false;  // another material may record less
    // The new reference is taken before the old one is given back, so passing the current material
    // again cannot destroy it when this mesh is its last holder.
    AddRefIfNotNull(material);
    Release(m_pMaterial);
    m_pMaterial = material;
}

void CMesh::AddVertexBuffer(IVertexBuffer* buffer) {
    if (!buffer) return;
    const unsigned long before = m_VertexBuffers.size();
    m_VertexBuffers.push_back(buffer);
    // An append that fails leaves the size unchanged. Returning before AddRef means no reference
    // is taken for a buffer the list does not hold, and the recordings stay valid.
    if (m_VertexBuffers.size() == before) return;  // no memory to list it
    AddRef(buffer);
    ReleaseCommandsBuffer();
    // Only a count of zero is filled in. With a first buffer of 300 elements and a second of 500
    // the count stays 300; after SetNumVertices(0) the next buffer added sets it again.
    if (m_uiNumVertices == 0) m_uiNumVertices = buffer->GetNumElements();
    m_uiSpare = 0;
}

void CMesh::AddIndexBuffer(IIndexBuffer* buffer) {
    AddRefIfNotNull(buffer);
    Release(m_pIndexBuffer);
    m_pIndexBuffer = buffer;
    // The count is read again even when the same buffer is passed, so a smaller count loaded or
    // copied earlier is replaced by the buffer's full size.
    m_uiNumIndices = buffer ? buffer->GetNumElements() : 0;
    ReleaseCommandsBuffer();
}

void CMesh::SetInstanceBuffer(IVertexBuffer* buffer, u32 first, u32 count) {
    AddRefIfNotNull(buffer);
    Release(m_pInstanceBuffer);
    m_pInstanceBuffer = buffer;
    m_uiFirstInstance = first;
    m_uiInstanceCount = count;
}

void CMesh::SetType(eMeshPrimitiveType type) {
    // Setting the kind the mesh already has keeps its recordings.
    if (static_cast<u32>(type) != m_uiPrimitiveType) ReleaseCommandsBuffer();
    m_uiPrimitiveType = static_cast<u32>(type);
}

void CMesh::SetNumVertices(u32 count) {
    if (count != m_uiNumVertices) ReleaseCommandsBuffer();
    m_uiNumVertices = count;
}

u32 CMesh::GetNumPrimitives() const {
    // With 24 vertices and 36 indices the 36 decide; without an index buffer the 24 do.
    return GetPrimitiveCount(m_uiPrimitiveType, m_pIndexBuffer ? m_uiNumIndices : m_uiNumVertices);
}

int CMesh::CreateSoftwareSkinData(u32 vertexBufferClassId, u32 chunkBudget, u32 blockSize) {
    // Existing skin data is kept as it is, even when the arguments differ from those it was built
    // with.
    if (m_pAnimateData) return 1;
    m_pAnimateData = CAnimateData::Create();
    if (!m_pAnimateData) return 0;
    // Skin data that failed to build describes no vertices of this mesh: keeping it
    // would make the next call report success and the skinned model draw from an
    // output nothing fills.
    if (m_pAnimateData->InitFromMesh(this, vertexBufferClassId, chunkBudget, blockSize)) return 1;
    Release(m_pAnimateData);
    return 0;
}

// --- Duplication.

int CMesh::Copy(CMesh& target, CWorld* world) const {
    // Copying into itself would release the very resources that are about to be read.
    if (this == &target) return 1;
    target.ReleaseCommandsBuffer();

    // The target's material goes first, so if no new one can be made the target ends up with none
    // rather than its old one.
    Release(target.m_pMaterial);
    if (m_pMaterial) {
        CMaterial* material = CMaterialManager::Create(m_pMaterial->GetClassId(), m_pMaterial->GetPipelineType());
        if (material) {
            m_pMaterial->Copy(*material);
            // The reference that came with the new material becomes the target's, so there is no
            // AddRef here.
            target.m_pMaterial = material;
            if (world) world->GetMaterialManager()->Add(material);
        } else {
            CLog::OnConsole("CMesh::Copy: no material of class 0x%08X can be made\n", m_pMaterial->GetClassId());
        }
    }

    target.ReleaseVertexBuffers();
    for (unsigned long i = 0; i < m_VertexBuffers.size(); ++i) {
        // Null entries and buffers that cannot be copied are skipped, so the target's list may be
        // shorter than the source's.
        if (!m_VertexBuffers[i]) continue;
        IVertexBuffer* copy = CopyVertexBuffer(*m_VertexBuffers[i]);
        if (!copy) continue;
        target.AddVertexBuffer(copy);
        // AddVertexBuffer took its own reference. Giving back the one from creation leaves the
        // target as the holder; without this the buffer would never be freed.
        Release(copy);
    }

    Release(target.m_pInstanceBuffer);
    // Stored directly, so the creation reference is the target's and needs no Release. A failed
    // copy leaves null here.
    if (m_pInstanceBuffer) target.m_pInstanceBuffer = CopyVertexBuffer(*m_pInstanceBuffer);
    target.m_uiFirstInstance = m_uiFirstInstance;
    target.m_uiInstanceCount = m_uiInstanceCount;

    Release(target.m_pIndexBuffer);
    if (m_pIndexBuffer) {
        IIndexBuffer* copy = CIndexBufferManager::Create(m_pIndexBuffer->GetClassId(), m_pIndexBuffer->GetNumElements());
        if (copy && !m_pIndexBuffer->Copy(*copy)) Release(copy);
        if (copy) {
            target.AddIndexBuffer(copy);
            Release(copy);
        } else {
            CLog::OnConsole("CMesh::Copy: an index buffer of class 0x%08X cannot be copied\n",
                            m_pIndexBuffer->GetClassId());
        }
    }

    // The counts are written after the Add calls because those derive counts from buffer sizes. A
    // mesh drawing 600 vertices out of buffers of 1000 would otherwise come out drawing 1000 if
    // the target's count had been zero.
    target.m_uiPrimitiveType = m_uiPrimitiveType;
    target.m_uiNumVertices = m_uiNumVertices;
    target.m_uiNumIndices = m_uiNumIndices;
    target.m_Name = m_Name;
    target.m_Integers = m_Integers;
    target.m_LocalBoundingSphere = m_LocalBoundingSphere;
    target.m_fReserved0 = m_fReserved0;
    target.m_fReserved1 = m_fReserved1;
    // AddVertexBuffer clears this word, so it too has to be set after the buffers.
    target.m_uiSpare = m_uiSpare;

    Release(target.m_pAnimateData);
    if (m_pAnimateData) {
        target.m_pAnimateData = CAnimateData::Create();
        if (target.m_pAnimateData) m_pAnimateData->Copy(*target.m_pAnimateData);
    }
    // The kind, counts and material were written directly, past the setters, so the recordings are
    // dropped once more and the target's next plain draw starts afresh.
    target.ReleaseCommandsBuffer();
    return 1;
}

int CMesh::Instance(CMesh& target) const {
    if (this == &target) return 1;
    // References first: the target may already share some of these.
    AddRefIfNotNull(m_pMaterial);
    for (unsigned long i = 0; i < m_VertexBuffers.size(); ++i) AddRefIfNotNull(m_VertexBuffers[i]);
    AddRefIfNotNull(m_pInstanceBuffer);
    AddRefIfNotNull(m_pIndexBuffer);
    AddRefIfNotNull(m_pAnimateData);

    // The recordings are not shared: the target gives up its own and makes new ones from the
    // shared buffers.
    target.ReleaseCommandsBuffer();
    Release(target.m_pMaterial);
    target.ReleaseVertexBuffers();
    Release(target.m_pInstanceBuffer);
    Release(target.m_pIndexBuffer);
    Release(target.m_pAnimateData);

    // The references were counted above, so these assignments are plain pointer copies.
    target.m_pMaterial = m_pMaterial;
    target.m_VertexBuffers = m_VertexBuffers;
    // A list assignment that ran out of memory shows only as a different size.
    if (target.m_VertexBuffers.size() != m_VertexBuffers.size()) {
        // No memory for the list: the references taken for it go back.
        for (unsigned long i = 0; i < m_VertexBuffers.size(); ++i) {
            // Release clears the pointer it is given, so it works on a local and the source's own
            // list keeps its entries.
            IVertexBuffer* buffer = m_VertexBuffers[i];
            Release(buffer);
        }
        target.m_VertexBuffers.clear();
    }
    target.m_pInstanceBuffer = m_pInstanceBuffer;
    target.m_uiFirstInstance = m_uiFirstInstance;
    target.m_uiInstanceCount = m_uiInstanceCount;
    target.m_pIndexBuffer = m_pIndexBuffer;
    target.m_uiPrimitiveType = m_uiPrimitiveType;
    target.m_uiNumVertices = m_uiNumVertices;
    target.m_uiNumIndices = m_uiNumIndices;
    target.m_Name = m_Name;
    target.m_Integers = m_Integers;
    target.m_LocalBoundingSphere = m_LocalBoundingSphere;
    target.m_pAnimateData = m_pAnimateData;
    target.m_fReserved0 = m_fReserved0;
    target.m_fReserved1 = m_fReserved1;
    target.m_uiSpare = m_uiSpare;
    return 1;
}

// --- Archives.

unsigned int CMesh::Serialize(GArchive& archive) {
    // The order of the calls below is the layout of the stored record; moving one would make
    // existing archives read into the wrong fields.
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = Object::Serialize(archive);
    if (archive.IsWalking()) {
        // The recordings are a cache and are not stored; only the place of their pointer is
        // accounted for.
        total += archive.ReserveRawMemory(0, m_pCommandsBuffer);
        total += archive >> m_pMaterial;
        total += archive >> m_VertexBuffers;
        total += archive >> m_pInstanceBuffer;
        total += archive >> m_uiFirstInstance;
        total += archive >> m_uiInstanceCount;
        total += archive >> m_pIndexBuffer;
        total += archive >> m_uiSpare;
        total += archive >> m_uiPrimitiveType;
        total += archive >> m_uiNumVertices;
        total += archive >> m_uiNumIndices;
        total += archive >> m_Integers;
        total += archive >> m_Name;
        total += archive >> m_fReserved0;
        total += archive >> m_fReserved1;
        total += archive >> m_LocalBoundingSphere;
        total += archive >> m_pAnimateData;
        // Only reading takes references. Other walks pass over a live mesh that already holds its
        // own, and counting again would keep its resources from ever being freed.
        if (archive.IsReading()) {
            m_bTooLargeToRecord = false;
            m_uiSpare = 0;
            AddRefIfNotNull(m_pMaterial);
            // A buffer listed twice gets two references, matching the one Release per entry in
            // ReleaseVertexBuffers.
            for (unsigned long i = 0; i < m_VertexBuffers.size(); ++i) AddRefIfNotNull(m_VertexBuffers[i]);
            AddRefIfNotNull(m_pInstanceBuffer);
            AddRefIfNotNull(m_pIndexBuffer);
            AddRefIfNotNull(m_pAnimateData);
        }
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
