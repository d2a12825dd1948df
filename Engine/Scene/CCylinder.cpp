/*
 * Draws a debug cylinder whose radius and height are applied when it is rendered, leaving the mesh
 * itself unchanged. Render passes the caller's context straight on, so the states it sets outlive
 * the call. The mesh is built by the default constructor or read by Serialize, and the destructor
 * releases it.
 */
#include "Engine/Scene/CCylinder.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const CCylinder::kNodeName = "DEBUGCylinder";

CCylinder::CCylinder()
    : m_poMeshBuffer(BuildDebugShapeBuffer(GetCylinderTable())),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f),
      m_fHeight(1.0f) {
    SetName(GString(kNodeName));
}

CCylinder::CCylinder(SSerializationPrototype prototype)
    : CObject3d(prototype),
      m_poMeshBuffer(nullptr),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f),
      m_fHeight(1.0f) {}

CCylinder::~CCylinder() { Release(m_poMeshBuffer); }

CObject3d* CCylinder::Create() { return NOX_NEW CCylinder; }

void CCylinder::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    const GMatrix transform = DebugShapeTransform(GetWorldMatrix(), GVector3(m_fRadius, m_fHeight, m_fRadius));
    DrawDebugShape(context, transform, m_poMeshBuffer, m_oColor);
}

unsigned int CCylinder::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    // When the archive is not walking, total holds just the base node's share and no field below
    // is visited.
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        total += archive >> m_fRadius;
        total += archive >> m_fHeight;
        // Reading stores a bare pointer, so the reference that the destructor will release is
        // taken here.
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
