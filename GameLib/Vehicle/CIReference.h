// A rigid body: a CReference with mass, inertia, force and torque accumulators, impulses
// and a fixed-step integrator. The car body and the movable track objects are such
// bodies.
//
// The owner sets the mass and the inverse inertia, places the body (position,
// quaternion, momenta) and calls UpdateAuxVars; then once a step it adds forces and
// torques and calls TimeClick. After UpdateAuxVars, ApplyImpulse and TimeClick the
// derived values agree with the state: velocity = momentum / mass, angular velocity =
// world inverse inertia x angular momentum / mass, axis rows = rotation rows, rotation =
// the quaternion's matrix.
#pragma once
#include "GameLib/Vehicle/CReference.h"

class CIReference : public CReference {
public:
    // A unit mass with unit inverse inertias, at rest.
    CIReference();

    void AddTorque(const NOX::GVector3& torque) { m_vTorque += torque; }
    // The impulse at the arm (centre of mass to the point it acts at, world space) takes
    // effect at once: later contacts of the same step see the motion it made.
    void ApplyImpulse(const NOX::GVector3& impulse, const NOX::GVector3& arm);
    // One step: orientation with the angular velocity the step began with, momenta with
    // the forces and torques, then the position with the new velocity (semi-implicit
    // Euler). Clears the force and the torque.
    void TimeClick(float dt);
    // Recomputes velocity, rotation, world inverse inertia, angular velocity and axis
    // rows from the momenta and the quaternion (after the state was written directly).
    void UpdateAuxVars();

    // The impulse size along the unit normal that stops the contact point at the arm
    // against an immovable surface: applying normal x size leaves the point no normal
    // velocity. Negative for a point moving away from the surface.
    float GetCollisionImpulseLength(const NOX::GVector3& arm, const NOX::GVector3& normal) const;
    // The impulse size between this body (arm1) and other (arm2) along the normal; k
    // scales it (a restitution factor).
    float GetCollisionImpulseLength(const NOX::GVector3& arm1, const NOX::GVector3& arm2, const NOX::GVector3& normal,
                                    const CIReference& other, float k) const;
    // normal x the two-body size.
    NOX::GVector3 GetCollisionImpulse(const NOX::GVector3& arm1, const NOX::GVector3& arm2,
                                      const NOX::GVector3& normal, const CIReference& other, float k) const;

    NOX::GVector3 m_vForce;  // accumulated during the step
    NOX::GVector3 m_vTorque;
    float m_fMass;
    float m_fInvMass;
    // Per unit mass: 1 / inertia about the body's X, Y and Z axes (the inertia about an
    // axis is the mass times that axis's inertia value).
    float m_afInvInertia[3];
    // Rt x diag(inverse inertia) x R with R the rotation; still per unit mass.
    NOX::GMatrix m_mWorldInvInertia;

private:
    // The contact point's velocity at the arm, and the body's share of the contact's
    // inverse effective mass along the normal.
    NOX::GVector3 PointVelocity(const NOX::GVector3& arm) const;
    float ContactInvMass(const NOX::GVector3& arm, const NOX::GVector3& normal) const;
};

// out = Rt x diag(d) x R on the 3 x 3 part (element (i, j) = sum over k of
// d_k R_ki R_kj); the fourth row and column zero but element (3, 3) = 1.
void NOX_TransformVectorByMatrix4x4(NOX::GMatrix& out, const NOX::GMatrix& R, const NOX::GVector3& d);
// Component i = row i of the 3 x 3 part of M dotted with v: v expressed in the axes that
// the rows of M are.
NOX::GVector3 NOX_MultMatrix3x3ByVector(const NOX::GMatrix& M, const NOX::GVector3& v);
