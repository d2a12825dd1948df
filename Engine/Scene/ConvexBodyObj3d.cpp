/*
 * Draws a vertex buffer made elsewhere as a debug shape, and holds one counted reference on it.
 * That reference is taken by the setter or by an archive read and given back in the destructor.
 * Render hands the buffer to the shared debug draw together with the node's world matrix, scale
 * included.
 */
#include "Engine/Scene/ConvexBodyObj3d.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const ConvexBodyObj3d::kNodeName = "DEBUGConvexBody";

ConvexBodyObj3d::ConvexBodyObj3d() : m_poMeshBuffer(nullptr), m_oColor(255, 255, 255, 255) {
    SetName(GString(kNodeName));
}

ConvexBodyObj3d::ConvexBodyObj3d(SSerializationPrototype prototype)
    : CObject3d(prototype), m_poMeshBuffer(nullptr), m_oColor(255, 255, 255, 255) {}

ConvexBodyObj3d::~ConvexBodyObj3d() { Release(m_poMeshBuffer); }

CObject3d* ConvexBodyObj3d::Create() { return NOX_NEW ConvexBodyObj3d; }

void ConvexBodyObj3d::SetMeshBuffer(IVertexBuffer* buffer) {
    // The new reference comes first so that setting the buffer already held cannot drop its last
    // reference before it is stored again.
    AddRefIfNotNull(buffer);
    Release(m_poMeshBuffer);
    m_poMeshBuffer = buffer;
}

void ConvexBodyObj3d::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    if (!m_poMeshBuffer) return;
    CRenderDeviceStateContext own(context.GetRenderDevice());
    DrawDebugShape(own, GetWorldMatrix(), m_poMeshBuffer, m_oColor);
}

unsigned int ConvexBodyObj3d::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        // A read puts a buffer in the member that this node has not yet counted; the destructor's
        // release pairs with this reference.
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
