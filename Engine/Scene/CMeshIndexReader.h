// Reads the vertex numbers a mesh draws: through its index buffer (locked for reading
// while the reader lives, 16-bit or 32-bit indices as the buffer's type says) or, with
// no index buffer, the vertex numbers themselves. Never reads past the buffer.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class IIndexBuffer;

class CMeshIndexReader {
public:
    // wanted: the index count (with a buffer) or the vertex count (without).
    CMeshIndexReader(const IIndexBuffer* buffer, u32 wanted);
    ~CMeshIndexReader();

    // Numbers that can be read: wanted, cut to the buffer's indices; 0 when the buffer
    // could not be locked.
    u32 GetCount() const { return m_uiCount; }
    // Numbers below vertices: without an index buffer, the count cut to it (numbers past
    // a buffer's vertices name nothing); with one, the count itself, each index to be
    // checked by the caller.
    u32 GetCountWithin(u32 vertices) const { return !m_pBuffer && m_uiCount > vertices ? vertices : m_uiCount; }
    u32 operator[](u32 k) const {
        if (!m_pBuffer) return k;
        return m_b16Bit ? static_cast<const u16*>(m_pData)[k] : static_cast<const u32*>(m_pData)[k];
    }

    CMeshIndexReader(const CMeshIndexReader&) = delete;
    CMeshIndexReader& operator=(const CMeshIndexReader&) = delete;

private:
    const IIndexBuffer* m_pBuffer;
    const void* m_pData;
    bool m_b16Bit;
    u32 m_uiCount;
};

}  // namespace NOX
