/*
 * Tests segments and points against an oriented box by projecting them onto its axes, where each
 * pair of faces becomes a range from -h to h. Both tests first store the given centre and read the
 * axes afresh through GetAxis, so they follow the matrix as it stands at the call. The segment
 * test narrows a range of t with Clip, numbering the negative face of axis k as 2k and the
 * positive one as 2k + 1.
 */
#include "CollisionLib/CQW_BBoxObstacle.h"

#include <cmath>

#include "CollisionLib/CQW_ColliInfo.h"

namespace {

// Keeps the part of [enter, exit] where b t >= c, noting the face that set each end.
bool Clip(float b, float c, float& enter, float& exit, int face, int& enterFace, int& exitFace) {
    // Positive b bounds t from below, negative b from above. Comparing multiplied out leaves the
    // division for when an end really moves.
    if (b > 0.0f) {
        if (c > b * exit) return false;
        if (c > b * enter) {
            enter = c / b;
            enterFace = face;
        }
        return true;
    }
    if (b < 0.0f) {
        if (c > b * enter) return false;
        if (c > b * exit) {
            exit = c / b;
            exitFace = face;
        }
        return true;
    }
    return c <= 0.0f;
}

}  // namespace

CQW_BBoxObstacle::CQW_BBoxObstacle(const NOX::GVector3& centre, const NOX::GMatrix* orientation,
                                   const float* halfExtents)
    : m_pOrientation(orientation), m_vHalfExtents(halfExtents) {
    m_vCentre = centre;
    SetRadius(m_vHalfExtents.Length());
}

CQW_BBoxObstacle::~CQW_BBoxObstacle() {}

// The row is not normalised: rows must be perpendicular and of unit length for dot products with
// them to compare with the half extents.
NOX::GVector3 CQW_BBoxObstacle::GetAxis(int axis) const {
    const NOX::GMatrix& m = *m_pOrientation;
    return NOX::GVector3(m(axis, 0), m(axis, 1), m(axis, 2));
}

int CQW_BBoxObstacle::DetectSegmentCollision(CQW_ColliInfo* ci, const NOX::GVector3& centre) {
    m_vCentre = centre;
    const NOX::GVector3 start = ci->m_vStart - m_vCentre;
    const NOX::GVector3 d = ci->m_vEnd - ci->m_vStart;
    const float h[3] = {m_vHalfExtents.x, m_vHalfExtents.y, m_vHalfExtents.z};
    float enter = 0.0f;
    float exit = 1.0f;
    int enterFace = -1;
    int exitFace = -1;
    bool pass = true;
    for (int k = 0; k < 3 && pass; ++k) {
        const NOX::GVector3 axis = GetAxis(k);
        const float o = start.Dot(axis);
        const float dk = d.Dot(axis);
        // With h = 1, o = -3 and dk = 4, the first call has c = 2 and raises enter to 0.5, which
        // is -1 on the axis; the second has b = -4, c = -4 and leaves exit at 1.
        pass = Clip(dk, -o - h[k], enter, exit, 2 * k, enterFace, exitFace) &&
               Clip(-dk, o - h[k], enter, exit, 2 * k + 1, enterFace, exitFace);
    }
    float t = 0.0f;
    int face = -1;
    if (pass && enter > 0.0f) {
        t = enter;
        face = enterFace;
    } else if (pass && exit < 1.0f) {
        t = exit;
        face = exitFace;
    }
    if (face < 0) {
        ci->m_ucHit = 0;
        return 0;
    }
    const NOX::GVector3 axis = GetAxis(face / 2);
    ci->m_vHitPoint = ci->m_vStart + d * t;
    ci->m_vHitNormal = (face & 1) ? axis : -axis;
    ci->m_ucHit = 1;
    ci->m_iCollisionKind = 2;
    return 1;
}

int CQW_BBoxObstacle::IsPointInside(float& depth, NOX::GVector3& normal, const NOX::GVector3& point,
                                    const NOX::GVector3& centre) {
    m_vCentre = centre;
    const NOX::GVector3 offset = point - m_vCentre;
    const float h[3] = {m_vHalfExtents.x, m_vHalfExtents.y, m_vHalfExtents.z};
    float l[3];
    for (int k = 0; k < 3; ++k) {
        l[k] = offset.Dot(GetAxis(k));
        if (!(h[k] - l[k] > 0.0f && h[k] + l[k] > 0.0f)) return 0;
    }
    // The radius is no smaller than a half extent, so it can start the search for the minimum. On
    // a tie the face found first stays.
    depth = m_fRadius;
    normal = GetAxis(0);
    for (int k = 0; k < 3; ++k) {
        if (h[k] - l[k] < depth) {
            depth = h[k] - l[k];
            normal = GetAxis(k);
        }
        if (h[k] + l[k] < depth) {
            depth = h[k] + l[k];
            normal = -GetAxis(k);
        }
    }
    return 1;
}
