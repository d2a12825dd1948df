/*
 * Holds the index buffer locked from construction to destruction and settles at the start how many
 * numbers may be read.
 */
#include "Engine/Scene/CMeshIndexReader.h"

#include "Engine/Render/IIndexBuffer.h"

namespace NOX {

CMeshIndexReader::CMeshIndexReader(const IIndexBuffer* buffer, u32 wanted)
    : m_pBuffer(buffer), m_pData(nullptr), m_b16Bit(true), m_uiCount(wanted) {
    if (!m_pBuffer) return;
    m_pData = m_pBuffer->LockData(LOCKMODE_READONLY);
    m_b16Bit = m_pBuffer->GetType() == IIndexBuffer::kType16;
    const u32 held = m_pBuffer->GetNumElements();
    if (!m_pData) {
        m_uiCount = 0;
    } else if (m_uiCount > held) {
        m_uiCount = held;
    }
}

CMeshIndexReader::~CMeshIndexReader() {
    // A failed lock left the data null, so there is nothing to unlock then.
    if (m_pBuffer && m_pData) m_pBuffer->UnlockData();
}

}  // namespace NOX
