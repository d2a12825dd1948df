/*
 * Draws flat stripes across the road at given distances along the lap. MakeLine has Create replace
 * the vertex buffer with one full of zeroed vertices, then finds each distance on the guidance
 * samples, works out four corners and writes them as two triangles. Where the track has a
 * collision map, the corners are moved to the ends of the road surface found there. Render draws
 * the whole buffer with the stored colour. A distance that cannot be placed leaves its vertices at
 * the origin, where they cover no area.
 */
#include "GameLib/CarGraphics/CQW_DrawableLine.h"

#include <cmath>
#include <cstring>

#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_CollisionManager.h"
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
#include "GameLib/Collision/CQW_ObstacleManager.h"

namespace NOX {

namespace {

const SVertexElement kLineLayout[] = {SVertexElement(0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0),
                                      SVertexElement(12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0),
                                      SVertexElement(24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0),
                                      SVertexElement::DeclarationEnd()};

// Where the spline lies at a distance travelled from the start line.
struct SPlace {
    GVector3 centre;
    GVector3 side;
    float widthSide;      // free width towards +side
    float widthOpposite;  // towards -side
};

// The lap's length as the computer drivers take it: the largest sample distance plus the
// smallest positive one (the step from the last sample over the line).
float LapLength(const CQW_SplineInfo* samples, int count) {
    // Samples at 0, 2, 4 and so on up to 98 give 98 + 2 = 100. The first sample is read
    // unconditionally, so count must be at least 1.
    float largest = samples[0].m_fDistance;
    // The starting value is also a cap: with samples more than 3 apart, 3 is added.
    float smallest = 3.0f;
    for (int i = 0; i < count; ++i) {
        const float d = samples[i].m_fDistance;
        if (d > largest) largest = d;
        // The lower bound skips a sample on the line itself, which would otherwise make the last
        // step 0.
        if (d > 0.001f && d < smallest) smallest = d;
    }
    return largest + smallest;
}

// The samples' distances fall along the direction of travel, to 0 at the line: the place
// at a distance travelled lies between a sample and its successor whose distances hold
// lap - travelled, interpolated linearly (across the line the successor's distance counts
// one lap lower). False when no pair holds it.
bool PlaceAt(const CQW_SplineInfo* samples, int count, float travelled, SPlace& out) {
    const float lap = LapLength(samples, count);
    if (lap <= 0.0f) return false;
    // With a lap of 100, 130 travelled becomes 30 and the target 70. A negative value works too:
    // -10 gives 110, which the next line folds to 10.
    float target = lap - std::fmod(travelled, lap);
    if (target > lap) target -= lap;
    for (int i = 0; i < count; ++i) {
        const CQW_SplineInfo& a = samples[i];
        // Only the first successor is followed, and the first pair in array order that holds the
        // target wins.
        const CQW_SplineInfo* b = a.GetNumNext() > 0 ? a.GetNext(0, const_cast<CQW_SplineInfo*>(samples)) : nullptr;
        if (!b) continue;
        const float da = a.m_fDistance;
        float db = b->m_fDistance;
        // On a lap of 100, a pair with distances 0 and 98 becomes 0 and -2, so distances fall
        // across the line as they do elsewhere.
        if (db >= da) db -= lap;
        // The pair across the line reaches below 0, so the target is also tried one lap lower: 99
        // is found there as -1.
        for (float t : {target, target - lap}) {
            if (t > da || t < db || da <= db) continue;
            const float w = (da - t) / (da - db);
            out.centre = a.m_vPosition + (b->m_vPosition - a.m_vPosition) * w;
            GVector3 side = a.m_vSide + (b->m_vSide - a.m_vSide) * w;
            const float length = side.Length();
            // A blend of two unit vectors is shorter than 1 and has to be rescaled. If the two
            // sides nearly cancel out, the first sample's side is used, which avoids dividing by
            // almost 0.
            out.side = length < 1e-6f ? a.m_vSide : side * (1.0f / length);
            out.widthSide = a.m_fHalfWidthSide + (b->m_fHalfWidthSide - a.m_fHalfWidthSide) * w;
            out.widthOpposite = a.m_fHalfWidthOpposite + (b->m_fHalfWidthOpposite - a.m_fHalfWidthOpposite) * w;
            return true;
        }
    }
    return false;
}

const CQW_AdjMap* TrackMap(const CQW_ObstacleManager* obstacles) {
    if (!obstacles || !obstacles->GetCollisionManager()) return nullptr;
    const unsigned int handle = obstacles->GetTrackHandle();
    // The handle's kind is checked before it is used to fetch an adjacency map. On null, MakeLine
    // keeps the widths stored in the samples.
    if (CQW_CollisionManager::GetKind(handle) != CQW_CollisionManager::kAdjMap) return nullptr;
    return obstacles->GetCollisionManager()->GetADJObstacle(handle);
}

void SetVertex(IVertexBuffer* buffer, int v, const GVector3& p) {
    buffer->SetXYZ(static_cast<unsigned int>(v), p.x, p.y, p.z);
    buffer->SetN(static_cast<unsigned int>(v), 0.0f, 1.0f, 0.0f);
    // Vertices are plain white; the line's own colour is passed by Render with the draw call.
    buffer->SetC(static_cast<unsigned int>(v), 1.0f, 1.0f, 1.0f, 1.0f);
}

}  // namespace

CQW_DrawableLine::CQW_DrawableLine() : m_poVertexBuffer(nullptr), m_oColor(255, 255, 255, 255), m_bBuilt(false) {
    SetName(GString("DrawLine"));
}

CQW_DrawableLine::~CQW_DrawableLine() { Release(m_poVertexBuffer); }

bool CQW_DrawableLine::Create(int n) {
    // Set before anything can fail, which is why Render tests the buffer as well as this flag.
    m_bBuilt = true;
    // The vertices are in world coordinates but the sphere sits at the origin, so its radius has
    // to reach every line on the track.
    SetLocalBoundingSphere(CBoundingSphere(GVector3(0.0f, 0.0f, 0.0f), kNeverCulledRadius));
    SetLocalMatrix(GMatrix(GMatrix::IdentityFlag));
    Release(m_poVertexBuffer);
    if (n < 1) return false;
    const unsigned int count = static_cast<unsigned int>(kVerticesPerLine * n);
    m_poVertexBuffer = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, count, kLineLayout);
    if (!m_poVertexBuffer) return false;
    // The whole buffer is drawn, the room left over after each line too: those vertices
    // start at the origin, where their triangles have no area.
    if (!m_poVertexBuffer->LockData(LOCKMODE_DISCARD)) return false;
    for (unsigned int v = 0; v < count; ++v) SetVertex(m_poVertexBuffer, static_cast<int>(v), GVector3(0.0f, 0.0f, 0.0f));
    m_poVertexBuffer->UnlockData();
    return true;
}

// Passed to GetTrackWidth as the test for what counts as road. Names must match in full, so
// TARMAC3 would not count, and an index outside the map is answered with false instead of being
// looked up.
bool CQW_DrawableLine::DrawLineTrackMaterial(int triangle, const CQW_AdjMap* map) {
    static const char* const kRoad[] = {"TARMAC", "TUNNEL", "TARMAC1", "TARMAC2", "WET"};
    if (!map || triangle < 0 || triangle >= map->GetNumTriangles()) return false;
    const int pair = map->GetTriangle(triangle).GetMaterial();
    if (pair < 0 || pair >= map->GetNumNamePairs()) return false;
    const char* name = map->GetMaterialName(pair);
    for (const char* road : kRoad)
        if (std::strcmp(name, road) == 0) return true;
    return false;
}

bool CQW_DrawableLine::MakeLine(float width, float height, const float* distances, int n, const GColor& colour,
                                const CQW_ObstacleManager* obstacles, const CQW_SplineInfo* first, int numSamples) {
    if (!Create(n)) return false;
    m_oColor = colour;
    // Counts as success with nothing to see, since the buffer holds only the zeroed vertices. Two
    // samples are the least that can form a pair.
    if (!distances || !first || numSamples < 2) return true;
    if (!m_poVertexBuffer->LockData(LOCKMODE_READWRITE)) return false;
    const CQW_AdjMap* map = TrackMap(obstacles);
    const GVector3 h(0.0f, height, 0.0f);
    // The stripe extends half its width to either side of the requested distance.
    const float e = 0.5f * width;
    for (int i = 0; i < n; ++i) {
        SPlace place;
        if (!PlaceAt(first, numSamples, distances[i], place)) continue;
        const GVector3& c = place.centre;
        const GVector3& s = place.side;
        // The side turned by a quarter in the horizontal plane: (1, 0, 0) gives (0, 0, 1). Its y
        // is 0, so on a banked road it is a little shorter than 1.
        const GVector3 f(-s.z, 0.0f, s.x);
        const GVector3 a = c + s * place.widthSide + h;
        const GVector3 b = c - s * place.widthOpposite + h;
        GVector3 aBack = a - f * e, aFront = a + f * e, bBack = b - f * e, bFront = b + f * e;
        if (map) {
            // Across the road from the spline, stopping where the road's triangles end.
            float along = 0.0f, against = 0.0f;
            int triangle = -1;
            GVector3 stopAlong, stopAgainst;
            // The back and front edges are measured separately, because the road can end at a
            // different place for each. If triangle is still negative afterwards, the corners from
            // the sample widths stay.
            map->GetTrackWidth(c + h - f * e, s, along, against, triangle, &DrawLineTrackMaterial, &stopAlong,
                               &stopAgainst);
            if (triangle >= 0) {
                aBack = stopAlong;
                bBack = stopAgainst;
            }
            // Cleared so that the second measurement is not judged by the triangle the first one
            // found.
            triangle = -1;
            map->GetTrackWidth(c + h + f * e, s, along, against, triangle, &DrawLineTrackMaterial, &stopAlong,
                               &stopAgainst);
            if (triangle >= 0) {
                aFront = stopAlong;
                bFront = stopAgainst;
            }
        }
        const int v = 6 * i;
        // The two triangles share the diagonal from aBack to bFront and wind in opposite
        // directions, so Render must keep culling off or one half of the stripe would vanish.
        SetVertex(m_poVertexBuffer, v + 0, aBack + h);
        SetVertex(m_poVertexBuffer, v + 1, aFront + h);
        SetVertex(m_poVertexBuffer, v + 2, bFront + h);
        SetVertex(m_poVertexBuffer, v + 3, aBack + h);
        SetVertex(m_poVertexBuffer, v + 4, bBack + h);
        SetVertex(m_poVertexBuffer, v + 5, bFront + h);
    }
    m_poVertexBuffer->UnlockData();
    return true;
}

void CQW_DrawableLine::Render(const CRenderDeviceStateContext& context, const CCamera*, u32) const {
    CRenderDevice* device = context.GetRenderDevice();
    if (!m_bBuilt || !m_poVertexBuffer || !device) return;
    device->SetRenderState(eRSM_TEXTURE, RenderStateValue(0));
    device->SetRenderState(eRSB_BLENDENABLE, RenderStateValue(1));
    device->SetRenderState(eRSB_SRCBLEND, RenderStateValue(eBLEND_SRCALPHA));
    device->SetRenderState(eRSB_DESTBLEND, RenderStateValue(eBLEND_INVSRCALPHA));
    device->SetRenderState(eRSM_CULLMODE, RenderStateValue(eCULL_NONE));
    device->SetRenderState(eRSM_LIGHTING, RenderStateValue(0));
    device->SetInstanceBuffer(nullptr, 0, 0, 0);
    // The corners are already in world coordinates, so a matrix other than the identity would move
    // the line off its place.
    device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));
    // Rounds down to whole triangles: 20 elements would give 18 vertices and 6 triangles.
    const u32 vertices = m_poVertexBuffer->GetNumElements() / 3 * 3;
    device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLELIST, 0, vertices, vertices / 3, m_poVertexBuffer, nullptr,
                                   m_oColor, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_NONE,
                                   eTEXTUREADDRESS_CLAMP, eTEXTUREADDRESS_CLAMP);
}

}  // namespace NOX
