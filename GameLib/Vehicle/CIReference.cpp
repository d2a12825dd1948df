/*
 * Keeps momenta and a quaternion as the body's real state and derives everything else from them.
 * Forces gathered during a step and impulses applied in between both end in the momenta, and
 * UpdateAuxVars then rebuilds velocity, rotation, inertia and axes, so a momentum written directly
 * has no effect on the derived values until it runs. The collision functions only read those
 * derived values and answer sizes or vectors; the caller applies them.
 */
#include "GameLib/Vehicle/CIReference.h"

#include <cmath>

namespace {

// Below this half-angle of a step's turn the orientation uses the series of sine and
// cosine (a turn of 0.3 radian a step is far beyond anything a car does).
constexpr float kSeriesHalfAngle = 0.15f;

}  // namespace

CIReference::CIReference()
    : m_vForce(NOX::GVector3::ZERO),
      m_vTorque(NOX::GVector3::ZERO),
      m_fMass(1.0f),
      m_fInvMass(1.0f),
      m_afInvInertia{1.0f, 1.0f, 1.0f},
      m_mWorldInvInertia(NOX::GMatrix::IdentityFlag) {}

void CIReference::ApplyImpulse(const NOX::GVector3& impulse, const NOX::GVector3& arm) {
    m_vMomentum += impulse;
    m_vAngularMomentum += arm.Cross(impulse);
    UpdateAuxVars();
}

void CIReference::TimeClick(float dt) {
    const float turnRate = m_vAngularVelocity.Length();
    if (turnRate > 0.0f) {
        // h is half the angle turned in this step, since a quaternion holds the sine and cosine of
        // the half-angle. At 10 rad/s and dt = 0.01, h = 0.05, s is about 0.004998 and w =
        // 0.99875. A body that does not turn skips the block, which keeps sin(h) / turnRate from
        // dividing by zero.
        const float h = 0.5f * dt * turnRate;
        NOX::GQuaternion turn;
        if (h < kSeriesHalfAngle) {
            const float s = 0.5f * dt * (1.0f - h * h / 6.0f);
            turn = NOX::GQuaternion(s * m_vAngularVelocity.x, s * m_vAngularVelocity.y, s * m_vAngularVelocity.z,
                                    1.0f - 0.5f * h * h);
        } else {
            const float s = std::sin(h) / turnRate;
            turn = NOX::GQuaternion(s * m_vAngularVelocity.x, s * m_vAngularVelocity.y, s * m_vAngularVelocity.z,
                                    std::cos(h));
        }
        // The turn is in world space, so it applies after the present orientation.
        m_qOrientation.Rotate(turn);
        // Brings the length back to 1: the truncated series and rounding would otherwise add up
        // over the steps and scale the rotation matrix.
        NOX::GQuaternion& q = m_qOrientation;
        const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = NOX::GQuaternion(q.x / length, q.y / length, q.z / length, q.w / length);
    }
    m_vMomentum += m_vForce * dt;
    m_vAngularMomentum += m_vTorque * dt;
    // Taken after the step's impulses have already changed the velocity, so the acceleration below
    // reflects forces only. dt must not be zero.
    const NOX::GVector3 before = m_vVelocity;
    UpdateAuxVars();
    const NOX::GVector3 change = m_vVelocity - before;
    m_vAcceleration = NOX::GVector3(change.x / dt, change.y / dt, change.z / dt);
    m_vPosition += m_vVelocity * dt;
    m_vForce = NOX::GVector3::ZERO;
    m_vTorque = NOX::GVector3::ZERO;
}

void CIReference::UpdateAuxVars() {
    m_vVelocity = m_vMomentum * m_fInvMass;
    const NOX::GQuaternion& q = m_qOrientation;
    // An all-zero quaternion describes no rotation, so it stands for the identity.
    if (q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w == 0.0f) {
        m_mRotation.SetIdentity();
    } else {
        q.ToMatrix(m_mRotation);
    }
    NOX_TransformVectorByMatrix4x4(m_mWorldInvInertia, m_mRotation,
                                   NOX::GVector3(m_afInvInertia[0], m_afInvInertia[1], m_afInvInertia[2]));
    // The world inverse inertia is symmetric: the row-times-vector product is the matrix
    // times the column vector.
    m_vAngularVelocity = NOX_MultMatrix3x3ByVector(m_mWorldInvInertia, m_vAngularMomentum) * m_fInvMass;
    m_aAxis[0] = m_mRotation.GetXAxis();
    m_aAxis[1] = m_mRotation.GetYAxis();
    m_aAxis[2] = m_mRotation.GetZAxis();
}

NOX::GVector3 CIReference::PointVelocity(const NOX::GVector3& arm) const {
    return m_vVelocity + m_vAngularVelocity.Cross(arm);
}

float CIReference::ContactInvMass(const NOX::GVector3& arm, const NOX::GVector3& normal) const {
    // The lever of the normal about the centre of mass. An inverse mass of 0.001 and an angular
    // term of 0.5 give 1.5 x 0.001 = 0.0015: an off-centre hit meets less resistance.
    const NOX::GVector3 c = arm.Cross(normal);
    // At least the plain inverse mass, whatever the inertia says.
    float angular = 1.0f + c.Dot(NOX_MultMatrix3x3ByVector(m_mWorldInvInertia, c));
    if (angular < 1.0f) angular = 1.0f;
    return angular * m_fInvMass;
}

float CIReference::GetCollisionImpulseLength(const NOX::GVector3& arm, const NOX::GVector3& normal) const {
    return -normal.Dot(PointVelocity(arm)) / ContactInvMass(arm, normal);
}

float CIReference::GetCollisionImpulseLength(const NOX::GVector3& arm1, const NOX::GVector3& arm2,
                                             const NOX::GVector3& normal, const CIReference& other, float k) const {
    // Positive when the other body's point moves along the normal relative to this one. With k =
    // 1, an approach of 2 and inverse masses of 0.001 each, the size is 2 / 0.002 = 1000; added
    // here and subtracted from the other body it leaves no relative normal speed.
    const float approach = normal.Dot(other.PointVelocity(arm2) - PointVelocity(arm1));
    return k * approach / (ContactInvMass(arm1, normal) + other.ContactInvMass(arm2, normal));
}

NOX::GVector3 CIReference::GetCollisionImpulse(const NOX::GVector3& arm1, const NOX::GVector3& arm2,
                                               const NOX::GVector3& normal, const CIReference& other, float k) const {
    return normal * GetCollisionImpulseLength(arm1, arm2, normal, other, k);
}

void NOX_TransformVectorByMatrix4x4(NOX::GMatrix& out, const NOX::GMatrix& R, const NOX::GVector3& d) {
    const float diagonal[3] = {d.x, d.y, d.z};
    // Clears out before R is read, so the two must be different matrices.
    out.SetIdentity();
    for (unsigned int i = 0; i < 3; ++i) {
        for (unsigned int j = 0; j < 3; ++j) {
            float sum = 0.0f;
            for (unsigned int k = 0; k < 3; ++k) sum += diagonal[k] * R(k, i) * R(k, j);
            out(i, j) = sum;
        }
    }
}

NOX::GVector3 NOX_MultMatrix3x3ByVector(const NOX::GMatrix& M, const NOX::GVector3& v) {
    return NOX::GVector3(M(0, 0) * v.x + M(0, 1) * v.y + M(0, 2) * v.z, M(1, 0) * v.x + M(1, 1) * v.y + M(1, 2) * v.z,
                         M(2, 0) * v.x + M(2, 1) * v.y + M(2, 2) * v.z);
}
