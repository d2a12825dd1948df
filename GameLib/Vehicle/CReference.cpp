/*
 * Gives an oriented frame its starting values, puts it back to rest and takes its quaternion from
 * its matrix.
 */
#include "GameLib/Vehicle/CReference.h"

CReference::CReference()
    : m_mRotation(NOX::GMatrix::IdentityFlag),
      m_vPosition(NOX::GVector3::ZERO),
      m_vVelocity(NOX::GVector3::ZERO),
      m_vAcceleration(NOX::GVector3::ZERO),
      m_vMomentum(NOX::GVector3::ZERO),
      m_vAngularMomentum(NOX::GVector3::ZERO),
      m_vAngularVelocity(NOX::GVector3::ZERO),
      m_qOrientation(0.0f, 0.0f, 0.0f, 1.0f) {
    m_aAxis[0] = NOX::GVector3::UNIT_X;
    m_aAxis[1] = NOX::GVector3::UNIT_Y;
    m_aAxis[2] = NOX::GVector3::UNIT_Z;
}

CReference::CReference(const NOX::GVector3& position, const NOX::GVector3& axis1, const NOX::GVector3& axis2)
    : CReference() {
    m_vPosition = position;
    m_aAxis[1] = axis1;
    m_aAxis[2] = axis2;
    // Completes a right-handed set: (0, 1, 0) x (0, 0, 1) gives (1, 0, 0). It has unit length if
    // the given rows are unit and perpendicular.
    m_aAxis[0] = axis1.Cross(axis2);
}

void CReference::reset() {
    m_vPosition = NOX::GVector3::ZERO;
    m_vVelocity = NOX::GVector3::ZERO;
    m_vAcceleration = NOX::GVector3::ZERO;
    m_vAngularMomentum = NOX::GVector3::ZERO;
    m_aAxis[0] = NOX::GVector3::UNIT_X;
    m_aAxis[1] = NOX::GVector3::UNIT_Y;
    m_aAxis[2] = NOX::GVector3::UNIT_Z;
    // A turn of 0 degrees about X.
    m_qOrientation = NOX::GQuaternion(NOX::GVector3::UNIT_X, 0.0f, NOX::eEulerRadFlag);
}

// The matrix must be current: straight after reset, this would bring the old orientation back.
void CReference::CalcQuat() { m_qOrientation.FromMatrix(m_mRotation); }
