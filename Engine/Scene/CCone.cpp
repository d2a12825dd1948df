/*
 * Draws a debug cone by stretching a mesh built beforehand, inside a state scope that lives only
 * during Render. Radius and height enter at each draw, so their setters need not touch the buffer.
 * That buffer comes from the shape's table or, on reading, from the archive, and the node holds
 * one reference to it.
 */
#include "Engine/Scene/CCone.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const CCone::kNodeName = "DEBUGCone";

CCone::CCone()
    : m_poMeshBuffer(BuildDebugShapeBuffer(GetConeTable())),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f),
      m_fHeight(1.0f) {
    SetName(GString(kNodeName));
}

CCone::CCone(SSerializationPrototype prototype)
    : CObject3d(prototype),
      m_poMeshBuffer(nullptr),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f),
      m_fHeight(1.0f) {}

CCone::~CCone() { Release(m_poMeshBuffer); }

CObject3d* CCone::Create() { return NOX_NEW CCone; }

void CCone::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    // A scope of its own: inside a scene the states from before the cone come back after it.
    CRenderDeviceStateContext own(context.GetRenderDevice());
    // The radius fills both x and z, which keeps the base round: radius 2 and height 5 give (2, 5,
    // 2).
    const GMatrix transform = DebugShapeTransform(GetWorldMatrix(), GVector3(m_fRadius, m_fHeight, m_fRadius));
    // The draw must take own, not context, or its states would be set in the caller's scope.
    DrawDebugShape(own, transform, m_poMeshBuffer, m_oColor);
}

unsigned int CCone::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        total += archive >> m_fRadius;
        total += archive >> m_fHeight;
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
