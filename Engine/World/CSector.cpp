/*
 * Stores a sector's ground rectangle and turns it into a drawable outline on demand. SetRect only
 * records numbers; the first Render has MakeOutline fill the vertex and index buffers, and later
 * draws reuse them. The corners are baked in at that moment, so SetRect must come before the first
 * Render to shape the lines.
 */
#include "Engine/World/CSector.h"

#include "Core/GMatrix.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// Each offset is the sum of the sizes before it: 12 bytes of position, 12 of normal and 4 of
// colour put the texture coordinates at 28.
const SVertexElement kOutlineLayout[] = {
    SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
    SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
    SVertexElement(24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
    SVertexElement(28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0),
    SVertexElement::DeclarationEnd(),
};

// The far, near, left and right edges.
const u16 kOutlineIndices[8] = {0, 1, 2, 3, 0, 2, 1, 3};

}  // namespace

CSector::CSector()
    : m_fLeft(0.0f), m_fFar(0.0f), m_fWidth(0.0f), m_fDepth(0.0f), m_pOutlineVertices(nullptr), m_pOutlineIndices(nullptr) {}

CSector::~CSector() {
    Release(m_pOutlineVertices);
    Release(m_pOutlineIndices);
}

void CSector::SetRect(float left, float farZ, float width, float depth) {
    m_fLeft = left;
    m_fFar = farZ;
    m_fWidth = width;
    m_fDepth = depth;
}

bool CSector::MakeOutline() {
    Release(m_pOutlineVertices);
    Release(m_pOutlineIndices);
    // The new buffers stay in locals until both are filled, so the members never receive one that
    // failed to lock.
    IVertexBuffer* vertices = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, 4, kOutlineLayout);
    IIndexBuffer* indices = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, 8);
    if (!vertices || !indices || !vertices->LockData(LOCKMODE_DISCARD) || !indices->LockData(LOCKMODE_DISCARD)) {
        if (vertices) vertices->UnlockData();
        if (indices) indices->UnlockData();
        Release(vertices);
        Release(indices);
        return false;
    }
    // Depth runs towards smaller z: left 10, far 50, width 20 and depth 30 give x from 10 to 30
    // and z from 20 to 50.
    const float right = m_fLeft + m_fWidth;
    const float nearZ = m_fFar - m_fDepth;
    vertices->SetXYZ(0, m_fLeft, 0.0f, m_fFar);
    vertices->SetXYZ(1, right, 0.0f, m_fFar);
    vertices->SetXYZ(2, m_fLeft, 0.0f, nearZ);
    vertices->SetXYZ(3, right, 0.0f, nearZ);
    vertices->SetC(0, 1.0f, 1.0f, 1.0f, 1.0f);
    vertices->SetC(1, 1.0f, 0.0f, 1.0f, 1.0f);
    vertices->SetC(2, 1.0f, 1.0f, 0.0f, 1.0f);
    vertices->SetC(3, 1.0f, 1.0f, 1.0f, 1.0f);
    vertices->UnlockData();
    for (unsigned int i = 0; i < 8; ++i) indices->SetIndex(i, kOutlineIndices[i]);
    indices->UnlockData();
    m_pOutlineVertices = vertices;
    m_pOutlineIndices = indices;
    return true;
}

int CSector::Render(CRenderDevice* device, const float&, const float&) {
    // The outline is built before the device is checked, so a call with a null device can still
    // create it.
    if ((!m_pOutlineVertices || !m_pOutlineIndices) && !MakeOutline()) return 1;
    if (!device) return 1;
    CRenderDeviceStateContext states(g_pFirstHardwareRenderDevice);
    states.SetRenderState(eRSM_TEXTURE, RenderStateValue(0));
    states.SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    states.SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    states.SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    // The corners already hold world coordinates; a transform left by an earlier draw would
    // displace them.
    device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    // Two indices make one line, so the 8 indices give 4 primitives.
    device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_LINELIST, 0, m_pOutlineVertices->GetNumElements(),
                                   m_pOutlineIndices->GetNumElements() / 2, m_pOutlineVertices, m_pOutlineIndices,
                                   GColor(255, 255, 255, 255), eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR,
                                   eTEXTUREFILTER_LINEAR, eTEXTUREADDRESS_WRAP, eTEXTUREADDRESS_WRAP);
    return 1;
}

}  // namespace NOX
