/*
 * Draws a debug box from a fixed mesh, with the size vector going into the transform and not into
 * the vertices. The default constructor builds the mesh, while a reading Serialize takes the
 * pointer from the archive. The destructor gives back the node's one reference.
 */
#include "Engine/Scene/CBox.h"

#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/DebugShapeDrawing.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

const char* const CBox::kNodeName = "DEBUGBox";

CBox::CBox()
    : m_poMeshBuffer(BuildDebugShapeBuffer(GetBoxTable())),
      m_oColor(255, 255, 255, 255),
      m_vSize(GVector3(1.0f, 1.0f, 1.0f)) {
    SetName(GString(kNodeName));
}

CBox::CBox(SSerializationPrototype prototype)
    : CObject3d(prototype),
      m_poMeshBuffer(nullptr),
      m_oColor(255, 255, 255, 255),
      m_vSize(GVector3(1.0f, 1.0f, 1.0f)) {}

CBox::~CBox() { Release(m_poMeshBuffer); }

CObject3d* CBox::Create() { return NOX_NEW CBox; }

void CBox::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    const GMatrix transform = DebugShapeTransform(GetWorldMatrix(), m_vSize);
    DrawDebugShape(context, transform, m_poMeshBuffer, m_oColor);
}

unsigned int CBox::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = CObject3d::Serialize(archive);
    if (archive.IsWalking()) {
        total += archive >> m_poMeshBuffer;
        total += archive >> m_oColor;
        // The size passes as one vector after the buffer and the colour. Reading and writing share
        // this order, so a change here changes the record's layout.
        total += archive >> m_vSize;
        if (archive.IsReading()) AddRefIfNotNull(m_poMeshBuffer);
    }
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
