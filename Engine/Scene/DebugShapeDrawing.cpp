/*
 * Turns a shape table into a vertex buffer and draws such buffers in one flat colour. The indices
 * are resolved while the buffer is filled, one record per triangle corner, so the draw can work
 * out its triangle count from the record count alone. A shape that wants its own scale passes its
 * matrix through DebugShapeTransform first.
 */
#include "Engine/Scene/DebugShapeDrawing.h"

#include "Core/GQuaternion.h"
#include "Core/GVector3.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// Offsets are in bytes: two vectors of 12, a colour of 4 and texture coordinates of 8. The fill
// loop below sets these same four elements, so the two must change together.
const SVertexElement kDebugShapeLayout[] = {
    SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
    SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
    SVertexElement(24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
    SVertexElement(28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
    SVertexElement::DeclarationEnd(),
};

}  // namespace

IVertexBuffer* BuildDebugShapeBuffer(const SDebugShapeTable& table) {
    const unsigned int records = 3 * table.triangleCount;
    IVertexBuffer* buffer = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, records, kDebugShapeLayout);
    if (!buffer) return nullptr;
    if (!buffer->LockData(LOCKMODE_READWRITE)) {
        buffer->UnlockData();
        return buffer;
    }
    // Offset 0 reads the position a second time when a vertex has three floats; on a unit sphere
    // around the origin the position is also the outward normal.
    const unsigned int secondOffset = table.floatsPerVertex == 6 ? 3 : 0;
    for (unsigned int i = 0; i < records; ++i) {
        // For the box, record 3 has index 3, so v starts at float 6 * 3 = 18, the corner (0.5,
        // -0.5, -0.5).
        const float* v = table.vertices + table.floatsPerVertex * table.indices[i];
        const float* second = v + secondOffset;
        buffer->SetXYZ(i, v[0], v[1], v[2]);
        buffer->SetN(i, second[0], second[1], second[2]);
        buffer->SetC(i, 1.0f, 1.0f, 1.0f, 1.0f);
        buffer->SetU0V0(i, 0.5f, 0.5f);
    }
    buffer->UnlockData();
    return buffer;
}

GMatrix DebugShapeTransform(const GMatrix& world, const GVector3& scale) {
    GQuaternion rotation;
    GVector3 translation;
    // The node's scale is not asked for, and the caller's takes its place: a node scaled by 3 with
    // a shape scale of 2 draws at 2, not 6.
    world.GetSRT(nullptr, &rotation, &translation);
    GMatrix m;
    m.BuildSRT(scale, rotation, translation);
    return m;
}

void DrawDebugShape(const CRenderDeviceStateContext& states, const GMatrix& transform, const IVertexBuffer* buffer,
                    const GColor& color) {
    CRenderDevice* device = states.GetRenderDevice();
    if (!device || !buffer) return;
    states.SetRenderState(eRSM_TEXTURE, RenderStateValue(0));
    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    device->SetTransform(eTRANSFORM_WORLD, transform);
    // Three records make a triangle, so the box's 36 records draw as 12.
    const unsigned int records = buffer->GetNumElements();
    device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLELIST, 0, records, records / 3, buffer, nullptr, color,
                                   eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR,
                                   eTEXTUREADDRESS_WRAP, eTEXTUREADDRESS_WRAP);
}

}  // namespace NOX
