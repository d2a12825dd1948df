/*
 * Builds the six planes of a view volume in camera space and moves them into another space. Both
 * set-ups write the planes for one ordering of the window's edges and leave FinishSetup to turn
 * inward pairs and record the squared normal lengths. TransformON then makes the normals unit
 * length, which distance tests against a radius rely on.
 */
#include "Engine/Scene/CFrustum.h"

#include <cmath>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"

namespace NOX {

namespace {

void Negate(GVector4& p) { p = GVector4(-p.x, -p.y, -p.z, -p.w); }

}  // namespace

CFrustum::CFrustum() {
    for (GVector4& p : m_Planes) p = GVector4(0.0f, 0.0f, 1.0f, 0.0f);
}

void CFrustum::SetupPerspective(const SFrustumParams& params, eCoordSystemType coords) {
    const float s = coords == eCoordSystemLH ? 1.0f : -1.0f;
    const float n = params.fNear;
    m_Planes[kNear] = GVector4(0.0f, 0.0f, -1.0f, n);
    // The side planes pass through the eye, so their d is 0. With s = 1, near 1 and right 2 the
    // plane is (1, 0, -2, 0), and the point (5, 0, 2) gives 5 - 4 = 1, which is outside.
    m_Planes[kRight] = GVector4(s * n, 0.0f, -s * params.right, 0.0f);
    m_Planes[kLeft] = GVector4(-s * n, 0.0f, s * params.left, 0.0f);
    m_Planes[kFar] = GVector4(0.0f, 0.0f, 1.0f, -params.fFar);
    m_Planes[kBottom] = GVector4(0.0f, -n, params.bottom, 0.0f);
    m_Planes[kTop] = GVector4(0.0f, n, -params.top, 0.0f);
    FinishSetup(s, params);
}

void CFrustum::SetupOrthogonal(const SFrustumParams& params, eCoordSystemType coords) {
    const float s = coords == eCoordSystemLH ? 1.0f : -1.0f;
    m_Planes[kNear] = GVector4(0.0f, 0.0f, -1.0f, params.fNear);
    m_Planes[kRight] = GVector4(s, 0.0f, 0.0f, -s * params.right);
    m_Planes[kLeft] = GVector4(-s, 0.0f, 0.0f, s * params.left);
    m_Planes[kFar] = GVector4(0.0f, 0.0f, 1.0f, -params.fFar);
    m_Planes[kBottom] = GVector4(0.0f, -1.0f, 0.0f, params.bottom);
    m_Planes[kTop] = GVector4(0.0f, 1.0f, 0.0f, -params.top);
    FinishSetup(s, params);
}

void CFrustum::FinishSetup(float s, const SFrustumParams& params) {
    // Inverted pairs would face their normals inwards: turn them round.
    if (s * params.right < s * params.left) {
        Negate(m_Planes[kRight]);
        Negate(m_Planes[kLeft]);
    }
    if (params.top < params.bottom) {
        Negate(m_Planes[kBottom]);
        Negate(m_Planes[kTop]);
    }
    // With near 10 and far 1 the turned planes bound z from 1 to 10, and kNear then holds the
    // limit at 10.
    if (params.fFar < params.fNear) {
        Negate(m_Planes[kNear]);
        Negate(m_Planes[kFar]);
    }
    for (unsigned int i = 0; i < kPlaneCount; ++i) {
        const GVector4& p = m_Planes[i];
        m_fNormalLength2[i] = p.x * p.x + p.y * p.y + p.z * p.z;
    }
}

void CFrustum::TransformON(const GMatrix& mat) {
    const GVector3 t = mat.GetTranslation();
    for (unsigned int i = 0; i < kPlaneCount; ++i) {
        GVector4& p = m_Planes[i];
        // Normal and d are divided by the same length, so the plane itself does not move.
        const float inv = 1.0f / std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        GVector3 normal(p.x * inv, p.y * inv, p.z * inv);
        const float d = p.w * inv;
        normal.TransformVect(mat);
        // The rotated normal must be used here, since t is in the target space. A plane (0, 0, 1,
        // -10) moved by t = (0, 0, 5) gets d = -15, so its boundary goes from z = 10 to z = 15.
        p = GVector4(normal.x, normal.y, normal.z, d - t.Dot(normal));
        m_fNormalLength2[i] = normal.Length2();
    }
}

}  // namespace NOX
