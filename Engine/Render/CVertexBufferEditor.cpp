/*
 * Keeps a vertex buffer referenced and locked while its records are edited in place, from
 * construction until End or the destructor.
 */
#include "Engine/Render/CVertexBufferEditor.h"

#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

CVertexBufferEditor::CVertexBufferEditor(IVertexBuffer* buffer) : m_pBuffer(buffer) {
    if (!m_pBuffer) return;
    AddRef(m_pBuffer);
    m_pData = static_cast<unsigned char*>(m_pBuffer->LockData(LOCKMODE_READWRITE));
    if (m_pData) {
        m_uiCount = m_pBuffer->GetNumElements();
        m_uiRecordSize = m_pBuffer->GetElementSize();
    }
}

CVertexBufferEditor::~CVertexBufferEditor() { End(); }

void CVertexBufferEditor::End() {
    if (!m_pBuffer) return;
    // The address is valid only under the lock, so it is cleared before unlocking.
    m_pData = nullptr;
    m_uiCount = 0;
    m_uiRecordSize = 0;
    m_pBuffer->UnlockData();
    Release(m_pBuffer);
}

}  // namespace NOX
