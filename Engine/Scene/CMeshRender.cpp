// Drawing a mesh, and the display lists that keep its first plain draw.
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// The materials ask whether a list is being recorded; a pool not made yet records nothing.
bool PoolIsRecording() {
    const void* slot = CWIICommandsBuffer::PeekSlot();
    return slot && !CWIICommandsBuffer::IsReleased() && static_cast<const CWIICommandsBuffer*>(slot)->IsRecording();
}

// The pool, made on first use, with the materials' question answered by it.
CWIICommandsBuffer* Pool() {
    CMaterial::SetRecordingQuery(&PoolIsRecording);
    return CWIICommandsBuffer::GetInstance();
}

}  // namespace

void CMesh::DrawDirect(CRenderDevice& device, u32 primitives) const {
    device.DrawIndexedPrimitive(GetPrimitiveType(), 0, 0, m_uiNumVertices, 0, primitives);
}

int CMesh::Render(const CRenderDeviceStateContext& context, CMaterial* material, const GPlane*,
                  const VertexBufferArray* streams) const {
    CRenderDevice* device = context.GetRenderDevice();
    CMaterial* drawn = material ? material : m_pMaterial;
    if (!device || !drawn) return 1;  // nothing sets up a draw without a material
    // Recordings refer to this mesh's own buffers: other streams are drawn as they come,
    // and never recorded nor replaced by a recording.
    const bool ownStreams = !streams || streams == &m_VertexBuffers;
    const VertexBufferArray& used = ownStreams ? m_VertexBuffers : *streams;
    CRenderDevice::VertexStreams& deviceStreams = device->GetVertexStreams();
    deviceStreams.clear();
    for (unsigned long i = 0; i < used.size(); ++i) {
        if (used[i]) deviceStreams.push_back(used[i]);
    }
    device->SetIndexBuffer(m_pIndexBuffer);

    const u32 primitives = GetNumPrimitives();
    CWIICommandsBuffer* pool = Pool();
    const bool mayRecord = ownStreams && !material && primitives > 0 && pool;
    const int passes = drawn->BeginMaterial(context);
    for (unsigned int pass = 0; static_cast<int>(pass) < passes; ++pass) {
        drawn->BeginPass(pass, context);
        if (primitives > 0) {
            // Pass p replays the p-th list of the chain, recorded by the first plain draw.
            SCommandsBufferNode** link = &m_pCommandsBuffer;
            unsigned int at = 0;
            for (; at < pass && *link; ++at) link = &(*link)->m_pNext;
            const bool reached = at == pass;  // the chain holds the lists of the passes before
            if (reached && !*link && mayRecord && !m_bTooLargeToRecord && pool->BeginRecording()) {
                DrawDirect(*device, primitives);
                bool tooLarge = false;
                *link = pool->EndRecording(&tooLarge);
                // Trying again each frame would only draw it twice and log it again.
                if (tooLarge) m_bTooLargeToRecord = true;
            }
            if (ownStreams && reached && *link) {
                CWIICommandsBuffer::Call(**link);
            } else {
                DrawDirect(*device, primitives);  // unrecorded: no list, or a recording that failed
            }
        }
        drawn->EndPass();
    }
    drawn->EndMaterial(context);
    // The device keeps no pointer to buffers it holds no reference on.
    deviceStreams.clear();
    device->SetIndexBuffer(nullptr);
    return 1;
}

void CMesh::ReleaseCommandsBuffer() {
    m_bTooLargeToRecord = false;
    if (!m_pCommandsBuffer) return;
    CWIICommandsBuffer* pool = CWIICommandsBuffer::GetInstance();
    if (pool) {
        pool->ReleaseChain(m_pCommandsBuffer);
    } else {
        m_pCommandsBuffer = nullptr;  // the pool is gone, and its lists with it
    }
}

}  // namespace NOX
