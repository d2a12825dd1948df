/*
 * Answers ground-plane and segment questions for one map triangle. Corners are stored as (x, z)
 * only, so heights come from the plane, and a segment is first met with the plane and then, if
 * bounded, checked against the edges seen from above.
 */
#include "CollisionLib/CQW_StcTriangle.h"

#include <cmath>

#include "CollisionLib/CQW_ColliInfo.h"

namespace {

// (b - a) x (p - a) in the ground plane: negative on the right of a -> b.
inline float Side(const NOX::GVector2& a, const NOX::GVector2& b, float x, float z) {
    // The y of a GVector2 holds the world z here.
    return (b.x - a.x) * (z - a.y) - (b.y - a.y) * (x - a.x);
}

}  // namespace

bool CQW_StcTriangle::IsInside(float x, float z) const {
    return Side(m_aCorners[0], m_aCorners[1], x, z) <= 0.0f && Side(m_aCorners[1], m_aCorners[2], x, z) <= 0.0f &&
           Side(m_aCorners[2], m_aCorners[0], x, z) <= 0.0f;
}

NOX::GVector2 CQW_StcTriangle::GetCentre() const {
    return NOX::GVector2((m_aCorners[0].x + m_aCorners[1].x + m_aCorners[2].x) / 3.0f,
                         (m_aCorners[0].y + m_aCorners[1].y + m_aCorners[2].y) / 3.0f);
}

NOX::GVector3 CQW_StcTriangle::GetCentre3() const {
    const NOX::GVector2 c = GetCentre();
    // GetHeight divides by the normal's y, so the triangle must not be vertical.
    return NOX::GVector3(c.x, GetHeight(c.x, c.y), c.y);
}

NOX::GVector3 CQW_StcTriangle::GetVertexFrom2f(int corner) const {
    const NOX::GVector2& c = m_aCorners[corner];
    return NOX::GVector3(c.x, GetHeight(c.x, c.y), c.y);
}

int CQW_StcTriangle::SegmentCollision(CQW_ColliInfo* ci) const { return Segment(ci, true); }

int CQW_StcTriangle::SegmentCollisionNoBound(CQW_ColliInfo* ci) const { return Segment(ci, false); }

int CQW_StcTriangle::Segment(CQW_ColliInfo* ci, bool bounded) const {
    const NOX::GVector3 d = ci->m_vEnd - ci->m_vStart;
    const float r = d.Dot(m_vNormal);
    // A segment parallel to the plane never meets it.
    if (std::fabs(r) < 0.000001f) return 0;
    // Solves n . (start + d s) + m_fD = 0. For the plane y = 2 (m_fD = -2) and a segment from y =
    // 5 down to y = 1, r = -4 and s = 0.75.
    const float s = -(m_fD + ci->m_vStart.Dot(m_vNormal)) / r;
    if (!(s >= 0.0f && s <= 1.0f)) return 0;
    const NOX::GVector3 p = ci->m_vStart + d * s;
    if (bounded && !IsInside(p.x, p.z)) return 0;
    ci->m_vHitPoint = p;
    ci->m_vHitNormal = m_vNormal;
    ci->m_ucHit = 1;
    ci->m_fHitParam = s;
    return 1;
}
