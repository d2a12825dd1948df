// The small maths the animation tracks and the blends share: the spherical interpolation
// of their rotations, the interpolation bases of their keys, and the rigid motions of a
// sample applied to points, directions and rotations.
#pragma once
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"
#include "Engine/Animation/SAnimSRT.h"

namespace NOX {

struct GMatrix;

// slerp(q0, q1, u) along the shorter arc (q1 taken negated when the dot product is
// negative); where 1 - |dot| is not above 0.0001 a linear blend, since the sine of the
// angle no longer divides well. The result is not normalised.
GQuaternion AnimSlerp(const GQuaternion& q0, const GQuaternion& q1, float u);

// (1 - u) a + u b.
GVector3 AnimLerp(const GVector3& a, const GVector3& b, float u);

// The cubic Hermite basis at u: two values and their tangents (per unit of u).
struct SHermiteWeights {
    float m_fH00, m_fH01, m_fH10, m_fH11;
    explicit SHermiteWeights(float u);
    GVector3 Blend(const GVector3& p0, const GVector3& p1, const GVector3& m0, const GVector3& m1) const;
};

// The cubic Bernstein basis at u over four control points.
struct SBezierWeights {
    float m_fB0, m_fB1, m_fB2, m_fB3;
    explicit SBezierWeights(float u);
    GVector3 Blend(const GVector3& p0, const GVector3& p1, const GVector3& p2, const GVector3& p3) const;
};

// q* (the inverse rotation of a unit quaternion).
inline GQuaternion Conjugate(const GQuaternion& q) { return GQuaternion(-q.x, -q.y, -q.z, q.w); }

// R(q) v: v turned by q.
inline GVector3 Rotated(const GQuaternion& q, const GVector3& v) {
    GVector3 r = v;
    r.Transform(q);
    return r;
}

// The point p carried by the sample's motion: R(x.q) p + x.t.
inline GVector3 MovedPoint(const SAnimSRT& x, const GVector3& p) { return Rotated(x.m_qRotation, p) + x.m_vTranslation; }

// v A3: the row vector times the upper-left 3 x 3 part of a (no translation).
GVector3 TimesUpper3x3(const GVector3& v, const GMatrix& a);
// v |A3|: the same with the absolute values of the elements.
GVector3 TimesAbsUpper3x3(const GVector3& v, const GMatrix& a);
// The quaternion of B3 M A3, M the matrix of q (a zero quaternion counts as the identity).
GQuaternion ChangedBasis(const GQuaternion& q, const GMatrix& a, const GMatrix& b);

}  // namespace NOX
