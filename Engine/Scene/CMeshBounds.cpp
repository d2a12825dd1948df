// Bounding volumes of a mesh: plain (the drawn positions) and instanced (every instance
// of the instance stream).
#include <cmath>

#include "Core/GMatrix.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshIndexReader.h"
#include "Engine/Render/IVertexBuffer.h"

namespace NOX {

namespace {

// Usage indices of the instance elements among the position elements.
constexpr unsigned int kInstanceScale = 4;
constexpr unsigned int kInstanceRotation = 5;
constexpr unsigned int kInstanceTranslation = 6;

// Calls f(x, y, z) for each drawn position of each position buffer; false when there
// was none.
template <class F>
bool ForEachDrawnPosition(const CMesh::VertexBufferArray& buffers, const CMeshIndexReader& indices, F f) {
    bool any = false;
    for (unsigned long b = 0; b < buffers.size(); ++b) {
        const IVertexBuffer* buffer = buffers[b];
        // Buffers that are absent, lack positions or cannot be locked are passed over here, so the
        // unlock below pairs with a lock that succeeded.
        if (!buffer || !buffer->HasXYZ() || !buffer->LockData(LOCKMODE_READONLY)) continue;
        const u32 held = buffer->GetNumElements();
        const u32 n = indices.GetCountWithin(held);
        for (u32 k = 0; k < n; ++k) {
            const u32 v = indices[k];
            if (v >= held) continue;
            float x = 0.0f, y = 0.0f, z = 0.0f;
            buffer->GetXYZ(v, x, y, z);
            f(x, y, z);
            any = true;
        }
        buffer->UnlockData();
    }
    return any;
}

// Reads up to n floats of element e of instance i into out (left alone when absent).
void ReadInstanceElement(const IVertexBuffer* stream, const SVertexElement* e, u32 i, float* out, unsigned int n) {
    if (e) stream->Get(e->m_uiUsage, e->m_uiUsageIndex, i, out, n);
}

}  // namespace

// Runs through the positions once for the extents and, only when a sphere is wanted, again for its
// radius. The sphere sits at the box's centre and reaches to the furthest position, not to the
// box's corner: for (0,1,0), (4,1,0), (2,0,0) and (2,2,0) the extents are (0,0,0) and (4,2,0), the
// centre is (2,1,0) and the radius 2, where half the diagonal would be about 2.24. Either output
// may be null. The result says whether anything was drawn.
bool CMesh::ComputeBoundingVolumesOfNonInstancedGeometry(CBoundingSphere* sphere, CAABoundingBox* box) const {
    CMeshIndexReader indices(m_pIndexBuffer, m_pIndexBuffer ? m_uiNumIndices : m_uiNumVertices);
    GVector3 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    bool seeded = false;
    const bool any = ForEachDrawnPosition(m_VertexBuffers, indices, [&](float x, float y, float z) {
        // The first position sets both extents; growing from the zeros above would pull the origin
        // into the box of a mesh that lies away from it.
        if (!seeded) {
            lo.Set(x, y, z);
            hi = lo;
            seeded = true;
            return;
        }
        lo.Set(std::fmin(lo.x, x), std::fmin(lo.y, y), std::fmin(lo.z, z));
        hi.Set(std::fmax(hi.x, x), std::fmax(hi.y, y), std::fmax(hi.z, z));
    });
    if (!any) {
        // Nothing drawn: a box that grows nothing and a sphere that covers nothing, both
        // finite, so that transforms and distance sorts stay numbers.
        if (sphere) sphere->Assign(GVector3(0.0f, 0.0f, 0.0f), 0.0f);
        if (box) *box = CAABoundingBox();
        return false;
    }
    if (sphere) {
        const GVector3 centre = (lo + hi) * 0.5f;
        float largest = 0.0f;
        ForEachDrawnPosition(m_VertexBuffers, indices, [&](float x, float y, float z) {
            const float d2 = (GVector3(x, y, z) - centre).Length2();
            if (d2 > largest) largest = d2;
        });
        sphere->Assign(centre, std::sqrt(largest));
    }
    if (box) {
        const GVector3 corners[2] = {lo, hi};
        box->Fit(corners, 2);
    }
    return true;
}

bool CMesh::RecomputeBoundingSphere() {
    CBoundingSphere plain;
    const bool drawn = ComputeBoundingVolumesOfNonInstancedGeometry(&plain, nullptr);
    // Stored before the instances are looked at, so a mesh without instance elements keeps the
    // plain sphere. The call below gets two separate objects, plain as source and the member as
    // result, because that function resets its result before it reads the source.
    m_LocalBoundingSphere = plain;
    const SVertexElement *scale, *rotation, *translation;
    if (drawn && m_pInstanceBuffer && GetInstanceVertexElements(m_pInstanceBuffer, &scale, &rotation, &translation)) {
        ComputeBSphereOfInstancedBSpheres(m_LocalBoundingSphere, m_pInstanceBuffer, plain, scale, rotation,
                                          translation);
    }
    return drawn;
}

bool CMesh::ComputeAABB(CAABoundingBox* box) const {
    CAABoundingBox plain;
    if (!ComputeBoundingVolumesOfNonInstancedGeometry(nullptr, &plain)) {
        if (box) *box = plain;
        return false;
    }
    const SVertexElement *scale, *rotation, *translation;
    if (box && m_pInstanceBuffer && GetInstanceVertexElements(m_pInstanceBuffer, &scale, &rotation, &translation) &&
        m_pInstanceBuffer->LockData(LOCKMODE_READWRITE)) {
        const u32 n = m_pInstanceBuffer->GetNumElements();
        for (u32 i = 0; i < n; ++i) {
            GMatrix m;
            GetTransform(m, i, m_pInstanceBuffer, scale, rotation, translation);
            CAABoundingBox one = plain;
            one.Transform(m);
            // The first instance replaces whatever the caller's box held. The plain box itself is
            // no part of the result unless an instance places it there.
            if (i == 0) {
                *box = one;
            } else {
                box->Grow(one);
            }
        }
        m_pInstanceBuffer->UnlockData();
        if (n > 0) return true;
    }
    // Also reached with a stream that could not be locked or holds no instances: the plain box
    // stands.
    if (box) *box = plain;
    return true;
}

// The pointers handed out point into the stream's own declaration and are good only as long as
// that is. One element is enough for true; the others stay null, which GetTransform reads as no
// scaling, no rotation or no translation. If an element occurs twice, the later one counts.
bool GetInstanceVertexElements(const IVertexBuffer* stream, const SVertexElement** scale,
                               const SVertexElement** rotation, const SVertexElement** translation) {
    *scale = *rotation = *translation = nullptr;
    const IVertexBuffer::Declaration* declaration = stream ? stream->GetVertexDeclaration() : nullptr;
    if (!declaration) return false;
    const unsigned int n = CountDeclarationElements(declaration->begin(), declaration->size());
    for (unsigned int i = 0; i < n; ++i) {
        const SVertexElement& e = (*declaration)[i];
        if (e.m_uiUsage != DECLUSAGE_POSITION) continue;
        if (e.m_uiUsageIndex == kInstanceScale) *scale = &e;
        if (e.m_uiUsageIndex == kInstanceRotation) *rotation = &e;
        if (e.m_uiUsageIndex == kInstanceTranslation) *translation = &e;
    }
    return *scale || *rotation || *translation;
}

void GetTransform(GMatrix& out, u32 i, const IVertexBuffer* stream, const SVertexElement* scale,
                  const SVertexElement* rotation, const SVertexElement* translation) {
    float s[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float q[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float t[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    ReadInstanceElement(stream, scale, i, s, 3);
    ReadInstanceElement(stream, rotation, i, q, 4);
    ReadInstanceElement(stream, translation, i, t, 3);
    const float x = q[0], y = q[1], z = q[2], w = q[3];
    float r[3][3] = {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}};
    if (x * x + y * y + z * z + w * w != 0.0f) {
        // Row 0 is where the x axis goes. A quarter turn about z, q = (0, 0, 0.7071, 0.7071),
        // gives row 0 = (0, 1, 0) and row 1 = (-1, 0, 0). Nothing is divided by the quaternion's
        // length, so the products describe a pure rotation for unit quaternions only.
        r[0][0] = 1.0f - 2.0f * (y * y + z * z);
        r[0][1] = 2.0f * (x * y + w * z);
        r[0][2] = 2.0f * (x * z - w * y);
        r[1][0] = 2.0f * (x * y - w * z);
        r[1][1] = 1.0f - 2.0f * (x * x + z * z);
        r[1][2] = 2.0f * (y * z + w * x);
        r[2][0] = 2.0f * (x * z + w * y);
        r[2][1] = 2.0f * (y * z - w * x);
        r[2][2] = 1.0f - 2.0f * (x * x + y * y);
    }
    out = GMatrix(GMatrix::IdentityFlag);
    for (unsigned int row = 0; row < 3; ++row) {
        // Each row is multiplied by its own axis scale, so the scale acts along the mesh's axes
        // before the rotation turns them: with scale (2, 1, 1) and the quarter turn above, row 0
        // becomes (0, 2, 0).
        for (unsigned int col = 0; col < 3; ++col) out(row, col) = s[row] * r[row][col];
    }
    out.SetTranslation(GVector3(t[0], t[1], t[2]));
}

void ComputeBSphereOfInstancedBSpheres(CBoundingSphere& out, const IVertexBuffer* stream, const CBoundingSphere& sphere,
                                       const SVertexElement* scale, const SVertexElement* rotation,
                                       const SVertexElement* translation) {
    out.Assign(GVector3(0.0f, 0.0f, 0.0f), 0.0f);
    if (!stream || !stream->LockData(LOCKMODE_READWRITE)) return;
    const u32 n = stream->GetNumElements();
    CGrowableArray<CBoundingSphere> spheres;
    spheres.reserve(n);
    GVector3 lo(0.0f, 0.0f, 0.0f), hi(0.0f, 0.0f, 0.0f);
    for (u32 i = 0; i < n; ++i) {
        GMatrix m;
        GetTransform(m, i, stream, scale, rotation, translation);
        GVector3 centre = sphere.GetCenter();
        centre.TransformPoint(m);
        // Under uneven scaling the largest axis factor is needed to cover the stretched shape:
        // radius 3 under scale (1, 2, 1) becomes 6.
        const CBoundingSphere one(centre, sphere.GetRadius() * CBoundingSphere::GetLargestAxisScale(m));
        spheres.push_back(one);
        if (i == 0) {
            lo = hi = centre;
        } else {
            lo.Set(std::fmin(lo.x, centre.x), std::fmin(lo.y, centre.y), std::fmin(lo.z, centre.z));
            hi.Set(std::fmax(hi.x, centre.x), std::fmax(hi.y, centre.y), std::fmax(hi.z, centre.z));
        }
    }
    stream->UnlockData();
    if (spheres.empty()) return;
    const GVector3 centre = (lo + hi) * 0.5f;
    float radius = 0.0f;
    // The centre comes from the spheres' centres alone, so the radius has to reach the far side of
    // each sphere. Radius 1 at x = 0 and radius 3 at x = 10 give centre 5, reaches 6 and 8, and so
    // radius 8.
    for (unsigned long i = 0; i < spheres.size(); ++i) {
        const float reach = (spheres[i].GetCenter() - centre).Length() + spheres[i].GetRadius();
        if (reach > radius) radius = reach;
    }
    out.Assign(centre, radius);
}

}  // namespace NOX
