/*
 * An axis-aligned box kept as its minimum and maximum corners, with the operations that build,
 * enlarge, move and test it. Assign, Fit and Transform replace the bounds, while the Grow
 * overloads widen what is there through GrowBy. Work under a matrix or against planes goes through
 * the eight corners of GetVertices; the frustum test uses centre and half size instead.
 */
#include "Engine/Scene/CAABoundingBox.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Core/GArchive.h"
#include "Core/GMatrix.h"
#include "Core/GPlane.h"
#include "Engine/Scene/CFrustum.h"

namespace NOX {

const float CAABoundingBox::INVALID_VALUE = std::numeric_limits<float>::infinity();

namespace {

float Component(const GVector3& v, unsigned int axis) { return axis == 0 ? v.x : (axis == 1 ? v.y : v.z); }

// Each axis is widened on its own. A NaN component fails both comparisons and leaves the bounds as
// they were.
void GrowBy(GVector3& lo, GVector3& hi, const GVector3& p) {
    if (p.x < lo.x) lo.x = p.x;
    if (p.y < lo.y) lo.y = p.y;
    if (p.z < lo.z) lo.z = p.z;
    if (p.x > hi.x) hi.x = p.x;
    if (p.y > hi.y) hi.y = p.y;
    if (p.z > hi.z) hi.z = p.z;
}

}  // namespace

CAABoundingBox::CAABoundingBox()
    : m_vMin(INVALID_VALUE, INVALID_VALUE, INVALID_VALUE), m_vMax(INVALID_VALUE, INVALID_VALUE, INVALID_VALUE) {}

CAABoundingBox::CAABoundingBox(const GVector3& center, float sx, float sy, float sz) { Assign(center, sx, sy, sz); }

// The sizes are full edge lengths: centre x 0 with sx 4 gives -2 to 2. A negative size would put
// the minimum above the maximum.
void CAABoundingBox::Assign(const GVector3& center, float sx, float sy, float sz) {
    const GVector3 half(0.5f * sx, 0.5f * sy, 0.5f * sz);
    m_vMin = center - half;
    m_vMax = center + half;
}

GVector3 CAABoundingBox::GetCenter() const { return (m_vMin + m_vMax) * 0.5f; }

// The out array needs room for eight points. Corners 0 to 3 go round the minimum z face, and
// corner i + 4 lies opposite corner i on the maximum z face.
void CAABoundingBox::GetVertices(GVector3* out) const {
    const GVector3& a = m_vMin;
    const GVector3& b = m_vMax;
    out[0].Set(a.x, a.y, a.z);
    out[1].Set(a.x, b.y, a.z);
    out[2].Set(b.x, b.y, a.z);
    out[3].Set(b.x, a.y, a.z);
    out[4].Set(a.x, a.y, b.z);
    out[5].Set(a.x, b.y, b.z);
    out[6].Set(b.x, b.y, b.z);
    out[7].Set(b.x, a.y, b.z);
}

// The stride is in bytes, and each point is three floats at the start of its element; memcpy lets
// them lie at any alignment. With no points the box keeps its old bounds.
void CAABoundingBox::Fit(const void* points, unsigned int count, unsigned int stride) {
    if (count == 0 || !points) return;
    const unsigned char* at = static_cast<const unsigned char*>(points);
    float first[3];
    std::memcpy(first, at, sizeof first);
    m_vMin = GVector3(first);
    m_vMax = m_vMin;
    for (unsigned int i = 1; i < count; ++i) {
        at += stride;
        float p[3];
        std::memcpy(p, at, sizeof p);
        GrowBy(m_vMin, m_vMax, GVector3(p));
    }
}

void CAABoundingBox::Grow(const CAABoundingBox& other) {
    GrowBy(m_vMin, m_vMax, other.m_vMin);
    GrowBy(m_vMin, m_vMax, other.m_vMax);
}

// All eight corners are needed, since under a rotation any of them can become an extreme.
void CAABoundingBox::Grow(const CAABoundingBox& other, const GMatrix& mat) {
    GVector3 corners[8];
    other.GetVertices(corners);
    for (GVector3& c : corners) {
        c.TransformPoint(mat);
        GrowBy(m_vMin, m_vMax, c);
    }
}

void CAABoundingBox::Grow(const GVector3& point) { GrowBy(m_vMin, m_vMax, point); }

// The result encloses the turned box, so repeated turns widen it: half size 1 turned 45 degrees
// about z becomes about 1.41 in x and y, and turning back gives 2, not 1.
void CAABoundingBox::Transform(const GMatrix& mat) {
    GVector3 corners[8];
    GetVertices(corners);
    corners[0].TransformPoint(mat);
    GVector3 lo = corners[0];
    GVector3 hi = corners[0];
    for (unsigned int i = 1; i < 8; ++i) {
        corners[i].TransformPoint(mat);
        GrowBy(lo, hi, corners[i]);
    }
    m_vMin = lo;
    m_vMax = hi;
}

int CAABoundingBox::GetRayIntersectionV(float& fNear, float& fFar, const GVector3& origin, const GVector3& dir) const {
    // Every face the line crosses inside its bounds, faces and edges included. A line
    // through an edge or a corner meets two or three faces at one point, so the entry
    // and the exit are the smallest and the largest of the hits, not the first two.
    float lowest = 0.0f;
    float highest = 0.0f;
    unsigned int hits = 0;
    for (unsigned int axis = 0; axis < 3; ++axis) {
        const float v = Component(dir, axis);
        // A line nearly parallel to this pair of faces is left to the other axes, which avoids
        // dividing by a tiny number. The limit applies to the raw component, so it depends on the
        // length of dir.
        if (std::fabs(v) < 0.001f) continue;
        const float inv = 1.0f / v;
        const unsigned int j = (axis + 1) % 3;
        const unsigned int k = (axis + 2) % 3;
        for (unsigned int side = 0; side < 2; ++side) {
            const float face = Component(side == 0 ? m_vMin : m_vMax, axis);
            const float t = inv * (face - Component(origin, axis));
            const GVector3 p = origin + dir * t;
            const float pj = Component(p, j);
            const float pk = Component(p, k);
            // The product is negative only outside the bounds: for -1 to 1, 0.5 gives 0.75 and
            // passes, 2 gives -3 and fails. The negated form also rejects NaN.
            if (!(0.0f <= (pj - Component(m_vMin, j)) * (Component(m_vMax, j) - pj))) continue;
            if (!(0.0f <= (pk - Component(m_vMin, k)) * (Component(m_vMax, k) - pk))) continue;
            if (hits == 0 || t < lowest) lowest = t;
            if (hits == 0 || t > highest) highest = t;
            ++hits;
        }
    }
    // A miss, or a box wholly behind the origin, leaves fNear and fFar untouched.
    if (hits < 2 || highest < 0.0f) return 0;
    // From inside the box the entry lies behind the origin, so near becomes 0: hits at -1 and 1
    // give 0 and 1. Both values count in lengths of dir.
    fNear = lowest > 0.0f ? lowest : 0.0f;
    fFar = highest;
    return 1;
}

int CAABoundingBox::CalculateCollision(const CFrustum& frustum) const {
    static const unsigned int kOrder[CFrustum::kPlaneCount] = {CFrustum::kLeft, CFrustum::kRight, CFrustum::kNear,
                                                               CFrustum::kFar,  CFrustum::kTop,   CFrustum::kBottom};
    const GVector3 c = (m_vMin + m_vMax) * 0.5f;
    const GVector3 h = (m_vMax - m_vMin) * 0.5f;
    bool crossing = false;
    for (unsigned int i : kOrder) {
        const GVector4& p = frustum.GetPlane(i);
        const float dist = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        // This is the reach of the box along the plane normal. With normal (1, 0, 0), w -10 and
        // half size 1, a centre at x 12 gives 2 > 1, outside; 10.5 gives 0.5, crossing. Normals
        // point out of the frustum and need not be unit length, as both sides scale alike.
        const float r = std::fabs(p.x) * h.x + std::fabs(p.y) * h.y + std::fabs(p.z) * h.z;
        if (dist > r) return CFrustum::kOutside;
        if (std::fabs(dist) <= r) crossing = true;
    }
    return crossing ? CFrustum::kIntersecting : CFrustum::kInside;
}

unsigned int CAABoundingBox::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(CAABoundingBox));
    if (!archive.IsWalking()) return size;
    unsigned int total = archive >> m_vMin.x;
    total += archive >> m_vMin.y;
    total += archive >> m_vMin.z;
    total += archive >> m_vMax.x;
    total += archive >> m_vMax.y;
    total += archive >> m_vMax.z;
    // The record spans sizeof(CAABoundingBox), so changing the size of the class changes how far
    // the archive moves.
    archive.AdvanceReadingPosition(size - total);
    return size;
}

// Planes are taken in order, each against the box as already grown, so their order can matter.
void ExtendToPlanes(CAABoundingBox* box, const GPlane* planes, unsigned int count) {
    if (!box || !planes) return;
    for (unsigned int i = 0; i < count; ++i) {
        const GPlane& plane = planes[i];
        const float length2 = plane.normal.Length2();
        // A zero normal has no direction and would divide by zero below.
        if (!(length2 > 0.0f)) continue;
        GVector3 corners[8];
        box->GetVertices(corners);
        unsigned int positive = 0;
        for (const GVector3& c : corners) {
            if (plane.Distance(c) >= 0.0f) ++positive;
        }
        if (positive != 0 && positive != 8) continue;  // the plane cuts the box
        GVector3 nearest(0.0f, 0.0f, 0.0f);
        float nearestDistance = 0.0f;
        for (unsigned int k = 0; k < 8; ++k) {
            // Dividing by the squared length lets the normal have any length: with normal (0, 0,
            // 2) and distance -6, a corner at z 1 moves to 1 + 2 * 1.5 = 4.
            const GVector3 p = corners[k] - plane.normal * (plane.Distance(corners[k]) / length2);
            const float remaining = std::fabs(plane.Distance(p));
            if (k == 0 || remaining < nearestDistance) {
                nearest = p;
                nearestDistance = remaining;
            }
        }
        box->Grow(nearest);
    }
}

}  // namespace NOX
