/*
 * Merges, transforms and culls bounding spheres. Centre and radius can be transformed apart or
 * together, because a sphere may keep the two in different spaces. Every radius change by a matrix
 * goes through GetLargestAxisScale, so the sphere stays a sphere under uneven scale. The frustum
 * test compares plane distances with the radius, so a perspective frustum must have gone through
 * TransformON first.
 */
#include "Engine/Scene/CBoundingSphere.h"

#include <cmath>

#include "Core/GArchive.h"
#include "Core/GMatrix.h"
#include "Engine/Scene/CFrustum.h"

namespace NOX {

float CBoundingSphere::GetLargestAxisScale(const GMatrix& mat) {
    // Row lengths directly: a determinant threshold would call any small uniform scale
    // (or a flattened axis) no scale at all.
    float largest = 0.0f;
    for (unsigned int row = 0; row < 3; ++row) {
        // Points are row vectors here, so each row is the image of one unit axis. Rows of length
        // 2, 3 and 0.5 give 3.
        const float length = GVector3(mat(row, 0), mat(row, 1), mat(row, 2)).Length();
        if (length > largest) largest = length;
    }
    return largest;
}

void CBoundingSphere::Grow(const CBoundingSphere& other) {
    if (std::fabs(other.m_fRadius) < 0.001f) return;
    const GVector3 offset = other.m_vCenter - m_vCenter;
    const float dist = offset.Length();
    if (m_fRadius >= dist + other.m_fRadius) return;  // this one already holds the other
    if (other.m_fRadius >= dist + m_fRadius) {         // the other holds this one
        *this = other;
        return;
    }
    const float radius = (dist + m_fRadius + other.m_fRadius) * 0.5f;
    if (dist < 0.001f) {
        // The centres nearly coincide, so dividing by dist is avoided and the centre stays. The
        // radius still grows, since the first containment test has failed.
        m_fRadius = dist + other.m_fRadius;
        return;
    }
    // The centre moves towards the other just far enough to keep this sphere's far side in place.
    // Radius 1 at x = 0 and radius 2 at x = 5 give radius 4 at x = 3, which spans -1 to 7.
    m_vCenter += offset * ((radius - m_fRadius) / dist);
    m_fRadius = radius;
}

void CBoundingSphere::TransformCenter(const GMatrix& mat) { m_vCenter.TransformPoint(mat); }

void CBoundingSphere::TransformGeneric(const GMatrix& mat) {
    m_fRadius *= GetLargestAxisScale(mat);
    m_vCenter.TransformPoint(mat);
}

void CBoundingSphere::ScaleRadius(const GMatrix& mat) { m_fRadius *= GetLargestAxisScale(mat); }

void CBoundingSphere::InvScaleRadius(const GMatrix& mat) {
    const float scale = GetLargestAxisScale(mat);
    if (scale > 0.0f) m_fRadius /= scale;
}

int CBoundingSphere::CalculateCollisionNormalized(const CFrustum& frustum) const {
    bool crossing = false;
    for (unsigned int i = 0; i < CFrustum::kPlaneCount; ++i) {
        const GVector4& p = frustum.GetPlane(i);
        const float dist = p.x * m_vCenter.x + p.y * m_vCenter.y + p.z * m_vCenter.z + p.w;
        // One plane with the whole sphere on its outer side settles the answer, even after an
        // earlier plane was crossed. With radius 2, a distance of 3 is outside, 1.5 crosses and -3
        // is inside that plane.
        if (dist > m_fRadius) return CFrustum::kOutside;
        if (dist > -m_fRadius) crossing = true;
    }
    return crossing ? CFrustum::kIntersecting : CFrustum::kInside;
}

unsigned int CBoundingSphere::Serialize(GArchive& archive) {
    const u32 size = static_cast<u32>(sizeof(CBoundingSphere));
    if (!archive.IsWalking()) return size;
    unsigned int total = archive >> m_vCenter.x;
    total += archive >> m_vCenter.y;
    total += archive >> m_vCenter.z;
    total += archive >> m_fRadius;
    archive.AdvanceReadingPosition(size - total);
    return size;
}

}  // namespace NOX
