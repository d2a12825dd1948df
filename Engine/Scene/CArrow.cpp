/*
 * Holds a debug arrow as one mesh buffer and stretches it only at drawing time, so a changed width
 * or length shows at the next Render with no rebuild. The default constructor builds the buffer,
 * while a reading Serialize takes it from the archive. Either way the node owns one reference,
 * which the destructor gives back.
 */
#include "Engine/Scene/CArrow.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const CArrow::kNodeName = "DEBUGArrow";

CArrow::CArrow()
    : m_poMeshBuffer(BuildDebugShapeBuffer(GetArrowTable())),
      m_oColor(255, 255, 255, 255),
      m_fWidth(1.0f),
      m_fLength(1.0f) {
    SetName(GString(kNodeName));
}

CArrow::CArrow(SSerializationPrototype prototype)
    : CObject3d(prototype),
      m_poMeshBuffer(nullptr),
      m_oColor(255, 255, 255, 255),
      m_fWidth(1.0f),
      m_fLength(1.0f) {}

CArrow::~CArrow() { Release(m_poMeshBuffer); }

CObject3d* CArrow::Create() { return NOX_NEW CArrow; }

void CArrow::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    const GMatrix transform = DebugShapeTransform(GetWorldMatrix(), GVector3(m_fWidth, m_fLength, m_fWidth));
    DrawDebugShape(context, transform, m_poMeshBuffer, m_oColor);
}

unsigned int CArrow::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        total += archive >> m_fWidth;
        total += archive >> m_fLength;
        // The destructor releases one reference, so the pointer just read needs one of the node's
        // own. Writing leaves the count alone.
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
