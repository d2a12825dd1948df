// Drawing a mesh, and the display lists that keep its first plain draw.
#include "Engine/CMesh.h"
#include "Engine/CWIICommandsBuffer.h"

namespace NOX {

void CMesh::ReleaseCommandsBuffer() {
    if (!m_pCommandsBuffer) return;
    CWIICommandsBuffer* pool = CWIICommandsBuffer::GetInstance();
    if (pool) {
        pool->ReleaseChain(m_pCommandsBuffer);
    } else {
        m_pCommandsBuffer = nullptr;  // the pool is gone, and its lists with it
    }
}

}  // namespace NOX
