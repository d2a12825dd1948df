/*
 * Meets a sphere with segments, points and other spheres, comparing squared distances where it can
 * to save a root. Each test stores the given centre before using it, so the last centre passed
 * stays in the obstacle for later calls.
 */
#include "CollisionLib/CQW_BSphereObstacle.h"

#include <cmath>

#include "CollisionLib/CQW_ColliInfo.h"

CQW_BSphereObstacle::CQW_BSphereObstacle() : m_vCentre(0.0f, 0.0f, 0.0f), m_fRadius(1.0f), m_fRadius2(1.0f) {}

CQW_BSphereObstacle::~CQW_BSphereObstacle() {}

int CQW_BSphereObstacle::DetectSegmentCollision(CQW_ColliInfo* ci, const NOX::GVector3& centre) {
    m_vCentre = centre;
    const NOX::GVector3 m = ci->m_vStart - m_vCentre;
    const NOX::GVector3 d = ci->m_vEnd - ci->m_vStart;
    const float a = d.Dot(d);
    const float b = m.Dot(d);
    const float c = m.Dot(m) - m_fRadius2;
    // The factor 2 is left out of b, so the roots are (-b ± root) / a. Radius 1 at the origin,
    // from x = -3 to x = 1: a = 16, b = -12, c = 8, disc = 16, so t1 = 0.5 and the hit is at x =
    // -1.
    const float disc = b * b - a * c;
    float t = 0.0f;
    bool hit = false;
    // A segment of no length has no direction to meet the sphere along.
    if (a > 0.0f && disc == 0.0f) {
        t = -b / a;
        hit = t >= 0.0f && t <= 1.0f;
    } else if (a > 0.0f && disc > 0.0f) {
        const float root = std::sqrt(disc);
        const float t1 = (-b - root) / a;
        const float t2 = (-b + root) / a;
        if (t1 <= 1.0f && t2 >= 0.0f) {
            // Entering, or, for a segment that starts inside, leaving; a segment that
            // stays inside never meets the surface (as with the box).
            t = t1 >= 0.0f ? t1 : t2;
            hit = t <= 1.0f;
        }
    }
    if (!hit) {
        ci->m_ucHit = 0;
        return 0;
    }
    ci->m_vHitPoint = ci->m_vStart + d * t;
    NOX::GVector3 normal = ci->m_vHitPoint - m_vCentre;
    const float length = normal.Length();
    // A sphere of radius 0 can be hit at its very centre; the normal then stays zero instead of
    // dividing by zero.
    if (length > 0.0f) normal *= 1.0f / length;
    ci->m_vHitNormal = normal;
    ci->m_ucHit = 1;
    return 1;
}

int CQW_BSphereObstacle::IsPointInside(float& depth, NOX::GVector3& normal, const NOX::GVector3& point,
                                       const NOX::GVector3& centre) {
    m_vCentre = centre;
    normal = point - m_vCentre;
    // The normal has been overwritten even when this answers 0; a point exactly on the surface
    // counts as inside.
    if (normal.Length2() > m_fRadius2) return 0;
    depth = m_fRadius;
    return 1;
}

bool CQW_BSphereObstacle::SphereCheckCollision(const CQW_BSphereObstacle* other, const NOX::GVector3& centre) {
    m_vCentre = centre;
    const float reach = other->m_fRadius + m_fRadius;
    // Only this sphere was moved, so the other's centre must already be current.
    return (other->m_vCentre - m_vCentre).Length2() <= reach * reach;
}
