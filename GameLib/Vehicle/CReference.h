// An oriented frame: orientation (a unit quaternion and the rotation matrix built from
// it), the three axis rows, a position, and the linear and angular motion state. The
// wheels keep their mounting frames in one, and the rigid body (CIReference) extends it.
// All values are in world space; the axis rows are the frame's X, Y and Z axes (for a
// car: side, up, forward).
#pragma once
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

class CReference {
public:
    // At rest at the origin, every rotation the identity.
    CReference();
    // Position and axis rows 1 and 2 as given; row 0 = axis1 x axis2. The rotation matrix
    // and the quaternion stay the identity until the owner sets them.
    CReference(const NOX::GVector3& position, const NOX::GVector3& axis1, const NOX::GVector3& axis2);

    // Position, velocity, acceleration and angular momentum zero, axis rows the identity,
    // orientation (0, 0, 0, 1). The rotation matrix, momentum and angular velocity stay.
    void reset();
    // The orientation quaternion of the rotation matrix.
    void CalcQuat();

    NOX::GVector3 m_aAxis[3];
    NOX::GMatrix m_mRotation;  // from the quaternion; row 3 (0, 0, 0, 1)
    NOX::GVector3 m_vPosition;  // for a rigid body, its centre of mass
    NOX::GVector3 m_vVelocity;
    NOX::GVector3 m_vAcceleration;  // the velocity's change over the last step, per second
    NOX::GVector3 m_vMomentum;
    NOX::GVector3 m_vAngularMomentum;
    NOX::GVector3 m_vAngularVelocity;  // radians per second
    NOX::GQuaternion m_qOrientation;
};
