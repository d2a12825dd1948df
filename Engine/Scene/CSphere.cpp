/*
 * Draws a flat-coloured sphere at a node's world position from a vertex buffer that the node holds
 * by one reference. The normal constructor builds the buffer, a node read from an archive takes a
 * reference on the one it is given, and the destructor releases it in both cases.
 */
#include "Engine/Scene/CSphere.h"

#include "Core/GArchive.h"
#include "Core/GQuaternion.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const CSphere::kNodeName = "DEBUGSphere";

CSphere::CSphere()
    : m_poMeshBuffer(BuildDebugShapeBuffer(GetSphereTable())),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f) {
    SetName(GString(kNodeName));
}

CSphere::CSphere(SSerializationPrototype prototype)
    : CObject3d(prototype),
      m_poMeshBuffer(nullptr),
      m_oColor(255, 255, 255, 255),
      m_fRadius(1.0f) {}

CSphere::~CSphere() { Release(m_poMeshBuffer); }

CObject3d* CSphere::Create() { return NOX_NEW CSphere; }

void CSphere::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    // Only the place counts: an unturned sphere of the radius.
    GMatrix transform;
    // The quaternion is the identity, and only the translation is taken from the world matrix: a
    // radius of 2.5 scales the shape by 2.5 even under a parent scaled by 2.
    transform.BuildSRT(GVector3(m_fRadius, m_fRadius, m_fRadius), GQuaternion(0.0f, 0.0f, 0.0f, 1.0f),
                       GetWorldMatrix().GetTranslation());
    DrawDebugShape(context, transform, m_poMeshBuffer, m_oColor);
}

unsigned int CSphere::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        total += archive >> m_fRadius;
        // Without this reference the destructor would release one the node never took.
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
