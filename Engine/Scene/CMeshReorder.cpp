// Moving a mesh's vertices to new places (the skin data sorts them by bone).
#include <cstring>

#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshIndexReader.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// A new buffer like source with count vertices, vertex v of source at order[v] and zeros
// elsewhere; null when it cannot be made.
IVertexBuffer* ReorderedCopy(const IVertexBuffer& source, const CGrowableArray<u32>& order, u32 count) {
    const IVertexBuffer::Declaration* declaration = source.GetVertexDeclaration();
    const SVertexElement* elements = declaration && !declaration->empty() ? declaration->begin() : nullptr;
    IVertexBuffer* fresh = CVertexBufferManager::Create(source.GetClassId(), count, elements);
    if (!fresh) return nullptr;
    const u32 stride = source.GetElementSize();
    // Vertices are copied as whole blocks of bytes, so a buffer of another stride or size cannot
    // take them.
    if (fresh->GetElementSize() != stride || fresh->GetNumElements() != count) {
        Release(fresh);
        return nullptr;
    }
    unsigned char* to = static_cast<unsigned char*>(fresh->LockData(LOCKMODE_DISCARD));
    const unsigned char* from = static_cast<const unsigned char*>(source.LockData(LOCKMODE_READONLY));
    // A missing data pointer is a failure only when there were bytes to move.
    const bool ok = (to && from) || stride == 0 || count == 0;
    if (to && from && stride) {
        std::memset(to, 0, static_cast<size_t>(count) * stride);
        for (unsigned long v = 0; v < order.size(); ++v) {
            // With a stride of 12 and order[2] = 5, bytes 24 to 35 of the source go to bytes 60 to
            // 71. If two vertices share a place, the later one stays.
            std::memcpy(to + static_cast<size_t>(order[v]) * stride, from + v * stride, stride);
        }
    }
    if (from) source.UnlockData();
    if (to) fresh->UnlockData();
    if (!ok) Release(fresh);
    return fresh;
}

}  // namespace

// Works in three stages: checks, then allocation and locking, then the exchange. False comes only
// from the first two, with the mesh unchanged. newCount may exceed the old count, which leaves
// zeroed gaps, and 0 keeps the old count.
bool CMesh::ReorderVertices(const CGrowableArray<u32>& order, u32 newCount) {
    if (order.size() != m_uiNumVertices) return false;
    if (newCount == 0) newCount = m_uiNumVertices;
    const bool index16 = m_pIndexBuffer && m_pIndexBuffer->GetType() == IIndexBuffer::kType16;
    for (unsigned long v = 0; v < order.size(); ++v) {
        // A place past 65535 cannot be written back into 16-bit indices.
        if (order[v] >= newCount || (index16 && order[v] > 0xFFFFu)) return false;
    }
    for (unsigned long b = 0; b < m_VertexBuffers.size(); ++b) {
        if (m_VertexBuffers[b] && m_VertexBuffers[b]->GetNumElements() < m_uiNumVertices) return false;
    }
    if (m_pIndexBuffer) {
        const u32 held = m_pIndexBuffer->GetNumElements();
        // The reader's lock ends with this block, before the buffer is locked again for writing
        // below. All held indices are checked, not just those the mesh draws, because the rewrite
        // goes through all of them and uses each as a subscript into order.
        CMeshIndexReader indices(m_pIndexBuffer, held);
        if (indices.GetCount() != held) return false;
        for (u32 k = 0; k < held; ++k) {
            if (indices[k] >= order.size()) return false;
        }
    }

    // Every new buffer is made before the mesh changes.
    VertexBufferArray fresh;
    fresh.reserve(m_VertexBuffers.size());
    bool made = fresh.capacity() >= m_VertexBuffers.size();
    for (unsigned long b = 0; b < m_VertexBuffers.size() && made; ++b) {
        IVertexBuffer* copy = m_VertexBuffers[b] ? ReorderedCopy(*m_VertexBuffers[b], order, newCount) : nullptr;
        made = copy || !m_VertexBuffers[b];
        // Empty slots stay as null entries, so each buffer keeps its position in the array.
        if (made) fresh.push_back(copy);
    }
    void* indexData = m_pIndexBuffer && made ? m_pIndexBuffer->LockData(LOCKMODE_READWRITE) : nullptr;
    if (!made || (m_pIndexBuffer && !indexData)) {
        for (unsigned long b = 0; b < fresh.size(); ++b) Release(fresh[b]);
        return false;
    }

    ReleaseVertexBuffers();
    for (unsigned long b = 0; b < fresh.size(); ++b) m_VertexBuffers.push_back(fresh[b]);  // room was reserved
    if (m_pIndexBuffer) {
        const u32 held = m_pIndexBuffer->GetNumElements();
        for (u32 k = 0; k < held; ++k) {
            if (index16) {
                u16& index = static_cast<u16*>(indexData)[k];
                index = static_cast<u16>(order[index]);
            } else {
                u32& index = static_cast<u32*>(indexData)[k];
                index = order[index];
            }
        }
        m_pIndexBuffer->UnlockData();
    }
    m_uiNumVertices = newCount;
    // Recorded display lists were made from the old buffers; dropping them lets the next plain
    // draw record anew.
    ReleaseCommandsBuffer();
    return true;
}

}  // namespace NOX
