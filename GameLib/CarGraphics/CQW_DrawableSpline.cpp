/*
 * Builds a flat ribbon along a walk of spline samples and draws it as blended triangle strips.
 * MakeSpline follows the samples twice, once to size the vertex buffer and once to fill it pair by
 * pair through AddSplineVertSegment, then swaps the new buffer in and sets the bounding sphere.
 * Render does nothing until that has succeeded; it then asks GetDraw for one vertex range after
 * another until none is left. The vertices are white and the colour goes along with each draw, so
 * a new colour needs no rebuild.
 */
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"

#include <algorithm>

#include "Core/GMatrix.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Render/VertexDeclaration.h"
#include "Engine/Scene/CBoundingSphere.h"

namespace NOX {

namespace {

// The walk's next sample: its first successor, or none.
const CQW_SplineInfo* NextSample(const CQW_SplineInfo* sample, const CQW_SplineInfo* samples) {
    // The cast is there because GetNext takes a non-const pointer. MakeSpline passes its first
    // sample as this second argument throughout, so that sample is both the start of the walk and
    // the pointer successors are looked up with.
    return sample->GetNumNext() > 0 ? sample->GetNext(0, const_cast<CQW_SplineInfo*>(samples)) : nullptr;
}

// Position, normal and colour: the layout of the drawn guide shapes.
const SVertexElement kGuideLayout[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                       SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
                                       SVertexElement(24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
                                       SVertexElement::DeclarationEnd()};

}  // namespace

CQW_DrawableSpline::CQW_DrawableSpline()
    : m_poVertexBuffer(nullptr), m_oColor(255, 255, 255, 255), m_iNumSamples(0), m_bBuilt(false) {
    SetName(GString("DrawSpline"));
    // Blended over the road: the race world draws it in its own step after the track's
    // transparent objects, and its car pass, which draws only opaque nodes, leaves it out.
    SetFlags(eObject3dAlpha, 0xFFFFFFFFu);
}

CQW_DrawableSpline::~CQW_DrawableSpline() { Release(m_poVertexBuffer); }

// The caller must hold the buffer locked with room for v and v + 1. The pair lies halfWidth times
// m_vSide to either side of the raised sample, so the ribbon has its nominal width where m_vSide
// has length 1. Height is added along world y and the normal points straight up, whatever the
// slope of the road.
void CQW_DrawableSpline::AddSplineVertSegment(const CQW_SplineInfo* sample, IVertexBuffer* buffer, int v,
                                              float halfWidth, float height) {
    const GVector3 centre = sample->m_vPosition + GVector3(0.0f, height, 0.0f);
    const GVector3 left = centre + sample->m_vSide * halfWidth;
    const GVector3 right = centre - sample->m_vSide * halfWidth;
    buffer->SetXYZ(static_cast<unsigned int>(v), left.x, left.y, left.z);
    buffer->SetXYZ(static_cast<unsigned int>(v + 1), right.x, right.y, right.z);
    for (int k = v; k <= v + 1; ++k) {
        if (buffer->HasN()) buffer->SetN(static_cast<unsigned int>(k), 0.0f, 1.0f, 0.0f);
        if (buffer->HasC()) buffer->SetC(static_cast<unsigned int>(k), 1.0f, 1.0f, 1.0f, 1.0f);
    }
}

// A failed call leaves the earlier ribbon and its built state in place, though the colour, and
// with a valid first sample the name too, have already been taken over.
bool CQW_DrawableSpline::MakeSpline(const CQW_SplineInfo* first, const CWorld*, const char* name,
                                    const GColor& colour, float width, float height, int maxSteps) {
    m_oColor = colour;
    if (!first) return false;
    if (name) SetName(GString(name));
    // The first pair, one pair per further sample of the walk, and the closing pair.
    int count = 2;
    // A loop of four samples adds three to the initial 2, giving 5 pairs and 10 vertices. With
    // maxSteps 0 the count stays 2, the first pair and its copy.
    for (const CQW_SplineInfo* s = NextSample(first, first); s && s != first && count - 2 < maxSteps;
         s = NextSample(s, first))
        ++count;
    // The vertices are stored at the samples' own coordinates, so the node must add no transform
    // of its own.
    SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
    IVertexBuffer* buffer =
        CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, static_cast<unsigned int>(2 * count), kGuideLayout);
    if (!buffer) return false;
    if (!buffer->LockData(LOCKMODE_DISCARD)) {
        Release(buffer);
        return false;
    }
    const float halfWidth = 0.5f * width;
    const CQW_SplineInfo* s = first;
    GVector3 low = first->m_vPosition;
    GVector3 high = first->m_vPosition;
    // The walk repeats the steps counted above. Stopping at count - 1 leaves the last pair free
    // for the closing copy.
    for (int pair = 0; pair < count - 1 && s; ++pair, s = NextSample(s, first)) {
        AddSplineVertSegment(s, buffer, 2 * pair, halfWidth, height);
        for (int k = 0; k < 2; ++k) {
            float x = 0.0f, y = 0.0f, z = 0.0f;
            // Reading the corners back puts width and height into the box, which the sample
            // positions alone would miss.
            buffer->GetXYZ(static_cast<unsigned int>(2 * pair + k), x, y, z);
            low.Set(std::min(low.x, x), std::min(low.y, y), std::min(low.z, z));
            high.Set(std::max(high.x, x), std::max(high.y, y), std::max(high.z, z));
        }
    }
    // With 5 pairs last is 8, so vertices 0 and 1 are copied to 8 and 9 and the strip ends exactly
    // on its starting edge. A walk that ended without returning to first is closed too, by one
    // straight piece.
    const int last = 2 * (count - 1);
    for (int k = 0; k < 2; ++k) {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        buffer->GetXYZ(static_cast<unsigned int>(k), x, y, z);
        buffer->SetXYZ(static_cast<unsigned int>(last + k), x, y, z);
        if (buffer->HasN()) buffer->SetN(static_cast<unsigned int>(last + k), 0.0f, 1.0f, 0.0f);
        if (buffer->HasC()) buffer->SetC(static_cast<unsigned int>(last + k), 1.0f, 1.0f, 1.0f, 1.0f);
    }
    buffer->UnlockData();
    // The old buffer is let go only here, once the new one is complete, which is what keeps the
    // earlier ribbon alive through the failures above.
    Release(m_poVertexBuffer);
    m_poVertexBuffer = buffer;
    // Counts vertex pairs with the closing one included: 5 for a loop of four samples.
    m_iNumSamples = count;
    // The sphere holds the whole ribbon.
    const GVector3 centre = (low + high) * 0.5f;
    // The radius is half the box's diagonal: a box of 100 by 0 by 60 gives about 58.3.
    SetLocalBoundingSphere(CBoundingSphere(centre, (high - centre).Length()));
    m_bBuilt = true;
    return true;
}

// Draws start 1022 vertices apart. For 2000 vertices, draw 0 covers 0 to 1023, draw 1 starts at
// 1022 with 978 vertices, and draw 2 is refused; their 1022 + 976 triangles are the 1998 of the
// whole strip. The even step also keeps the strip's alternating winding the same in every draw.
bool CQW_DrawableSpline::GetDraw(int count, int n, int& firstVertex, int& vertices) {
    if (count < 3 || n < 0) return false;
    const int step = kMaxDrawVertices - 2;
    firstVertex = n * step;
    // A later draw needs a vertex beyond the two it shares with the draw before. With exactly 1024
    // vertices, draw 1 would hold just that shared pair and no triangle.
    if (n > 0 && firstVertex + 2 >= count) return false;
    vertices = count - firstVertex < kMaxDrawVertices ? count - firstVertex : kMaxDrawVertices;
    return true;
}

void CQW_DrawableSpline::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    CRenderDevice* device = context.GetRenderDevice();
    if (!m_bBuilt || !m_poVertexBuffer || !device) return;
    device->SetRenderState(eRSM_TEXTURE, RenderStateValue(0));
    device->SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    device->SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    device->SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    device->SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_NONE));
    device->SetInstanceBuffer(nullptr, 0, 0, 0);
    device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    const int count = static_cast<int>(m_poVertexBuffer->GetNumElements());
    int first = 0;
    int vertices = 0;
    for (int n = 0; GetDraw(count, n, first, vertices); ++n)
        device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLESTRIP, static_cast<u32>(first),
                                       static_cast<u32>(vertices), static_cast<u32>(vertices - 2), m_poVertexBuffer,
                                       nullptr, m_oColor, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR,
                                       eTEXTUREFILTER_NONE, eTEXTUREADDRESS_CLAMP, eTEXTUREADDRESS_CLAMP);
}

}  // namespace NOX
