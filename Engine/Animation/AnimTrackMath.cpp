/*
 * Supplies weights and matrix products for sampling and re-basing animation keys. The
 * interpolation code first turns u into scalar weights, then sums the weighted keys, so one
 * weights object can blend several key sets at the same u. The matrix helpers work on copies and
 * leave their arguments unchanged. Nothing here clamps u or keeps state between calls.
 */
#include "Engine/Animation/AnimTrackMath.h"

#include <cmath>

#include "Core/GMatrix.h"

namespace NOX {

GQuaternion AnimSlerp(const GQuaternion& q0, const GQuaternion& q1, float u) {
    float d = q0.x * q1.x + q0.y * q1.y + q0.z * q1.z + q0.w * q1.w;
    float w1 = u;
    // Negating the weight instead of q1 is enough: sine is odd, so the sign survives the division
    // below, and the linear branch uses w1 as it stands.
    if (d < 0.0f) {
        d = -d;
        w1 = -u;
    }
    float w0;
    // Here d lies between 0 and 0.9999, so acos is defined and the sine stays above 0.014; a d
    // rounded past 1 goes to the linear branch.
    if (1.0f - d > 0.0001f) {
        const float angle = std::acos(d);
        const float sine = std::sin(angle);
        w0 = std::sin((1.0f - u) * angle) / sine;
        w1 = std::sin(w1 * angle) / sine;
    } else {
        w0 = 1.0f - u;
    }
    return GQuaternion(w0 * q0.x + w1 * q1.x, w0 * q0.y + w1 * q1.y, w0 * q0.z + w1 * q1.z, w0 * q0.w + w1 * q1.w);
}

GVector3 AnimLerp(const GVector3& a, const GVector3& b, float u) { return (1.0f - u) * a + u * b; }

SHermiteWeights::SHermiteWeights(float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    // At u = 0.5 the weights are 0.5, 0.5, 0.125 and -0.125; at 0 and 1 only one value's weight is
    // left, so keys are met exactly.
    m_fH00 = 2.0f * u3 - 3.0f * u2 + 1.0f;
    m_fH01 = 3.0f * u2 - 2.0f * u3;
    m_fH10 = u3 - 2.0f * u2 + u;
    m_fH11 = u3 - u2;
}

GVector3 SHermiteWeights::Blend(const GVector3& p0, const GVector3& p1, const GVector3& m0, const GVector3& m1) const {
    return m_fH00 * p0 + m_fH01 * p1 + m_fH10 * m0 + m_fH11 * m1;
}

SBezierWeights::SBezierWeights(float u) {
    const float v = 1.0f - u;
    m_fB0 = v * v * v;
    m_fB1 = 3.0f * u * v * v;
    m_fB2 = 3.0f * u * u * v;
    m_fB3 = u * u * u;
}

GVector3 SBezierWeights::Blend(const GVector3& p0, const GVector3& p1, const GVector3& p2, const GVector3& p3) const {
    return m_fB0 * p0 + m_fB1 * p1 + m_fB2 * p2 + m_fB3 * p3;
}

GVector3 TimesUpper3x3(const GVector3& v, const GMatrix& a) {
    GVector3 r = v;
    r.TransformVect(a);
    return r;
}

GVector3 TimesAbsUpper3x3(const GVector3& v, const GMatrix& a) {
    GMatrix absolute;
    for (unsigned int i = 0; i < 16; ++i) absolute.m[i] = std::fabs(a.m[i]);
    return TimesUpper3x3(v, absolute);
}

namespace {

// The upper-left 3 x 3 part alone: the rest as in the identity, so that products of such
// matrices are products of the 3 x 3 parts.
GMatrix Upper3x3(const GMatrix& a) {
    GMatrix r(GMatrix::IdentityFlag);
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) r(i, j) = a(i, j);
    }
    return r;
}

}  // namespace

GQuaternion ChangedBasis(const GQuaternion& q, const GMatrix& a, const GMatrix& b) {
    GMatrix m;
    q.ToMatrix(m);
    // Stripping both matrices keeps their translation out of the product. A quaternion holds no
    // scale, so the product should be a pure rotation.
    const GMatrix changed = Upper3x3(b) * m * Upper3x3(a);
    GQuaternion r;
    r.FromMatrix(changed);
    return r;
}

}  // namespace NOX
