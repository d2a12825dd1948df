// The rigid body: rest, one step under a constant force, impulses and the contact
// impulse sizes, the orientation's two integration branches, and the conversions between
// the quaternion and the rotation matrix.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/Vehicle/CIReference.h"

using NOX::GMatrix;
using NOX::GQuaternion;
using NOX::GVector3;

namespace {

const float kStep = 1.0f / 60.0f;

// A car-like body: 2000 kg with the default car inertias, placed with an orientation.
CIReference Body(const GQuaternion& orientation = GQuaternion(0.0f, 0.0f, 0.0f, 1.0f)) {
    // The inertia entries are inverses for a body of unit mass, so the full inertia about an axis
    // is the mass times the reciprocal: 2000 * 1.2 about the first axis.
    CIReference body;
    body.m_fMass = 2000.0f;
    body.m_fInvMass = 1.0f / 2000.0f;
    body.m_afInvInertia[0] = 1.0f / 1.2f;
    body.m_afInvInertia[1] = 1.0f / 1.3f;
    body.m_afInvInertia[2] = 1.0f / 0.4f;
    body.m_vPosition = GVector3(10.0f, 2.0f, -3.0f);
    body.m_qOrientation = orientation;
    // Fields are written directly, so the rotation matrix, the axes and the velocities derived
    // from them are stale until this call.
    body.UpdateAuxVars();
    return body;
}

// The angle is in radians. The tests pass axes of any length, such as (1, 2, 0.5), and use the
// result as a unit rotation.
GQuaternion Turn(const GVector3& axis, float angle) { return GQuaternion(axis, angle, NOX::eEulerRadFlag); }

void ExpectNear(const GVector3& a, const GVector3& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// Compares component by component, so q and -q fail here although they are the same rotation; a
// caller that may get either sign has to line them up first.
void ExpectNear(const GQuaternion& a, const GQuaternion& b, float tolerance, const char* what) {
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
    EXPECT_NEAR(a.w, b.w, tolerance) << what;
}

float Length(const GQuaternion& q) { return std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w); }

// The arm runs from the body's centre to the point in world axes, the same arm that ApplyImpulse
// and the impulse sizes take.
GVector3 PointVelocity(const CIReference& body, const GVector3& arm) {
    return body.m_vVelocity + body.m_vAngularVelocity.Cross(arm);
}

// The body spinning at the given world angular velocity (its angular momentum set to
// match through the world inertia).
void Spin(CIReference& body, const GVector3& omega) {
    // The rows of the rotation are the body's axes in world space, so R times omega gives the spin
    // about each body axis. The matrix must match the orientation before this is called.
    const GMatrix& R = body.m_mRotation;
    // L = m Rt diag(inertia) R omega.
    const GVector3 local(R(0, 0) * omega.x + R(0, 1) * omega.y + R(0, 2) * omega.z,
                         R(1, 0) * omega.x + R(1, 1) * omega.y + R(1, 2) * omega.z,
                         R(2, 0) * omega.x + R(2, 1) * omega.y + R(2, 2) * omega.z);
    // Dividing by the inverse inertia multiplies by the inertia, so no inverse may be zero here.
    const GVector3 scaled(local.x / body.m_afInvInertia[0], local.y / body.m_afInvInertia[1],
                          local.z / body.m_afInvInertia[2]);
    // Summing the axes weighted by the components turns the result back to world space, and the
    // mass makes up for the unit-mass inertias. For an unturned Body() at 2 rad/s about y: 2 * 1.3
    // * 2000 = 5200.
    body.m_vAngularMomentum = (body.m_aAxis[0] * scaled.x + body.m_aAxis[1] * scaled.y + body.m_aAxis[2] * scaled.z) *
                              body.m_fMass;
    // Derives the angular velocity from the new momentum. It also refreshes the linear velocity,
    // which tests rely on when they set m_vMomentum just before calling Spin.
    body.UpdateAuxVars();
}

}  // namespace

TEST(CIReferenceTest, BodyAtRestStaysPut) {
    CIReference body = Body(Turn(GVector3(1.0f, 2.0f, 0.5f), 0.7f));
    const GVector3 position = body.m_vPosition;
    const GQuaternion orientation = body.m_qOrientation;
    // The comparisons below are exact: over 1000 steps even a last-digit change from renormalising
    // the quaternion would show up as a body creeping at rest.
    for (int i = 0; i < 1000; ++i) body.TimeClick(kStep);
    EXPECT_EQ(body.m_vPosition, position);
    EXPECT_EQ(body.m_qOrientation.x, orientation.x);
    EXPECT_EQ(body.m_qOrientation.y, orientation.y);
    EXPECT_EQ(body.m_qOrientation.z, orientation.z);
    EXPECT_EQ(body.m_qOrientation.w, orientation.w);
    EXPECT_EQ(body.m_vAcceleration, GVector3::ZERO);
    EXPECT_EQ(body.m_vVelocity, GVector3::ZERO);
}

TEST(CIReferenceTest, ConstantForceIsSemiImplicitEuler) {
    CIReference body = Body();
    body.m_vMomentum = GVector3(2000.0f * 3.0f, 0.0f, 2000.0f * -1.0f);
    // The step is checked against v0, so the velocity has to follow the momentum before it is
    // read.
    body.UpdateAuxVars();
    const GVector3 v0 = body.m_vVelocity;
    const GVector3 p0 = body.m_vPosition;
    const GVector3 force(500.0f, -19620.0f, 4000.0f);
    body.m_vForce += force;
    body.AddTorque(GVector3::ZERO);
    body.TimeClick(kStep);

    // The y velocity changes by -19620 / 2000 / 60 = -0.1635. Moving with the old velocity instead
    // would put y off by 0.1635 / 60, about 0.0027, far outside the position's tolerance of 1e-5.
    const GVector3 v1 = v0 + force * (kStep / 2000.0f);
    ExpectNear(body.m_vVelocity, v1, 1e-5f, "velocity");
    ExpectNear(body.m_vPosition, p0 + v1 * kStep, 1e-5f, "position with the new velocity");
    ExpectNear(body.m_vAcceleration, force * (1.0f / 2000.0f), 1e-3f, "acceleration");
    // The step uses up the accumulated force and torque, so a lasting force has to be added again
    // before each step.
    EXPECT_EQ(body.m_vForce, GVector3::ZERO);
    EXPECT_EQ(body.m_vTorque, GVector3::ZERO);
}

TEST(CIReferenceTest, ImpulseThroughTheCentreTurnsNothing) {
    CIReference body = Body(Turn(GVector3(0.0f, 1.0f, 0.0f), 0.3f));
    const GVector3 impulse(100.0f, 200.0f, 300.0f);
    // The arm is parallel to the impulse, so their cross product is exactly zero and the angular
    // checks need no tolerance.
    body.ApplyImpulse(impulse, impulse * 0.5f);
    EXPECT_EQ(body.m_vAngularMomentum, GVector3::ZERO);
    EXPECT_EQ(body.m_vAngularVelocity, GVector3::ZERO);
    // No step or UpdateAuxVars call comes between: ApplyImpulse itself brings the velocity up to
    // date.
    ExpectNear(body.m_vVelocity, impulse * (1.0f / 2000.0f), 1e-7f, "velocity at once");
}

TEST(CIReferenceTest, OrientationBranchesAgreeAroundTheSeriesLimit) {
    const GQuaternion start = Turn(GVector3(1.0f, 0.0f, 1.0f), 0.9f);
    const GVector3 axis = GVector3(0.3f, 0.8f, -0.2f) * (1.0f / GVector3(0.3f, 0.8f, -0.2f).Length());
    GQuaternion results[2];
    // Half the angle turned in one step, just below and just above the limit of 0.15. At 60 steps
    // a second that is a spin of about 18 rad/s.
    const double halfAngles[2] = {0.15 - 1e-5, 0.15 + 1e-5};
    for (int i = 0; i < 2; ++i) {
        CIReference body = Body(start);
        const float rate = static_cast<float>(2.0 * halfAngles[i] / kStep);
        Spin(body, axis * rate);
        // Read back after the trip through the momentum, so the exact turn uses the rounded value
        // the body has, and before the step, since the unequal inertias change it as the body
        // turns.
        const GVector3 omega = body.m_vAngularVelocity;
        body.TimeClick(kStep);
        results[i] = body.m_qOrientation;

        // The exact turn by the step's angle about the body's angular velocity, applied
        // after the starting orientation.
        const double L = std::sqrt(double(omega.x) * omega.x + double(omega.y) * omega.y + double(omega.z) * omega.z);
        const double h = 0.5 * kStep * L;
        // The vector part of the turn is sin(h) along the unit axis; omega has length L, so
        // dividing by L here saves normalising it. L is about 18, never near zero.
        const double s = std::sin(h) / L;
        const GQuaternion turn(float(s * omega.x), float(s * omega.y), float(s * omega.z), float(std::cos(h)));
        const GQuaternion exact = turn * start;
        // The series stops after a few terms and is allowed thirty times the error of the sine and
        // cosine branch.
        ExpectNear(results[i], exact, i == 0 ? 3e-5f : 1e-6f, i == 0 ? "series" : "sine and cosine");
    }
    // The half angles are 2e-5 apart, so even exact results would differ by up to about that; the
    // rest of the tolerance covers the series' own error.
    ExpectNear(results[0], results[1], 5e-5f, "the two sides of the limit");
}

TEST(CIReferenceTest, TurnsInWorldSpaceAndStaysUnitLength) {
    // A body lying on its side spun about the world's up axis: its forward axis sweeps
    // the ground plane.
    CIReference body = Body(Turn(GVector3(0.0f, 0.0f, 1.0f), 1.5707964f));
    // Equal inertias keep the angular velocity constant, so the angle after the run is simply rate
    // times time.
    body.m_afInvInertia[0] = body.m_afInvInertia[1] = body.m_afInvInertia[2] = 1.0f;
    body.UpdateAuxVars();
    Spin(body, GVector3(0.0f, 2.0f, 0.0f));
    for (int i = 0; i < 30; ++i) body.TimeClick(kStep);
    // 2 rad/s for half a second is 1 rad, taking the forward axis from (0, 0, 1) to about (0.84,
    // 0, 0.54). Turning about the body's own y axis, which lies flat here, would lift it out of
    // the ground plane.
    const float angle = 2.0f * 30.0f * kStep;
    ExpectNear(body.m_aAxis[2], GVector3(std::sin(angle), 0.0f, std::cos(angle)), 1e-5f, "forward axis");

    // Anisotropic inertia makes the angular velocity change with the orientation: the
    // quaternion is renormalised every step however it tumbles.
    CIReference tumbling = Body();
    Spin(tumbling, GVector3(3.0f, 11.0f, -7.0f));
    float worst = 0.0f;
    for (int i = 0; i < 10000; ++i) {
        tumbling.TimeClick(kStep);
        // Keeps the largest error of the whole run, so a drift that later corrects itself still
        // counts.
        worst = std::fmax(worst, std::fabs(Length(tumbling.m_qOrientation) - 1.0f));
    }
    EXPECT_LT(worst, 1e-5f);
    // The matrix has four floats to a row, so row n starts at m[n * 4]; the axes must equal those
    // rows exactly, even after a long tumble.
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(tumbling.m_aAxis[row], (GVector3(&tumbling.m_mRotation.m[row * 4]))) << row;
    }
}

TEST(CIReferenceTest, OneBodyImpulseStopsTheContactPoint) {
    struct Case {
        GVector3 velocity;
        GVector3 omega;
        GVector3 arm;
        GVector3 normal;
    };
    // The first case has no lever, so its impulse is 5 * 2000 = 10000. In the second the spin adds
    // 1 to the point's fall of -2, leaving an approach of -1. The third hits a slanted unit
    // normal.
    const Case cases[] = {
        {{0.0f, -5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, -0.5f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {{10.0f, -2.0f, 3.0f}, {0.5f, -1.0f, 2.0f}, {0.9f, -0.4f, 1.6f}, {0.0f, 1.0f, 0.0f}},
        {{-20.0f, 0.0f, 4.0f}, {0.0f, 3.0f, 0.0f}, {-0.9f, 0.2f, -2.1f}, {0.8f, 0.0f, 0.6f}},
    };
    for (const Case& c : cases) {
        CIReference body = Body(Turn(GVector3(0.2f, 1.0f, 0.1f), 0.4f));
        // The velocity follows only when Spin updates the body, so this has to come first.
        body.m_vMomentum = c.velocity * body.m_fMass;
        Spin(body, c.omega);
        const float before = c.normal.Dot(PointVelocity(body, c.arm));
        ASSERT_LT(before, 0.0f);
        // The size is just enough to bring the point's speed along the normal to zero, without
        // bounce; sliding across the normal is not checked.
        const float j = body.GetCollisionImpulseLength(c.arm, c.normal);
        EXPECT_GT(j, 0.0f);
        body.ApplyImpulse(c.normal * j, c.arm);
        EXPECT_NEAR(c.normal.Dot(PointVelocity(body, c.arm)), 0.0f, 1e-4f * std::fabs(before));
    }

    // A point leaving the surface gets a negative size.
    CIReference leaving = Body();
    leaving.m_vMomentum = GVector3(0.0f, 2.0f, 0.0f) * leaving.m_fMass;
    leaving.UpdateAuxVars();
    EXPECT_LT(leaving.GetCollisionImpulseLength(GVector3(0.5f, -0.5f, 1.0f), GVector3(0.0f, 1.0f, 0.0f)), 0.0f);
}

TEST(CIReferenceTest, TwoBodyImpulseScalesTheApproach) {
    CIReference a = Body(Turn(GVector3(0.0f, 1.0f, 0.0f), 0.3f));
    CIReference b = Body(Turn(GVector3(1.0f, 0.0f, 0.0f), -0.2f));
    b.m_fMass = 1500.0f;
    // The mass and its inverse are separate fields and must agree, or the momentum set below would
    // not give the intended velocity.
    b.m_fInvMass = 1.0f / 1500.0f;
    a.m_vMomentum = GVector3(12.0f, 0.0f, 1.0f) * a.m_fMass;
    b.m_vMomentum = GVector3(-8.0f, 0.5f, 0.0f) * b.m_fMass;
    Spin(a, GVector3(0.0f, 0.8f, 0.0f));
    Spin(b, GVector3(0.1f, -0.5f, 0.2f));
    const GVector3 armA(1.1f, 0.2f, 0.7f);
    const GVector3 armB(-1.0f, 0.1f, -0.4f);
    const GVector3 n(-1.0f, 0.0f, 0.0f);  // from B towards A
    // Positive while the two points close in on each other.
    const float approach = n.Dot(PointVelocity(b, armB) - PointVelocity(a, armA));
    ASSERT_GT(approach, 0.0f);

    for (float k : {1.0f, 1.3f}) {
        // Applying an impulse changes the body, so each factor starts from fresh copies.
        CIReference a2 = a;
        CIReference b2 = b;
        const float j = a2.GetCollisionImpulseLength(armA, armB, n, b2, k);
        const GVector3 impulse = a2.GetCollisionImpulse(armA, armB, n, b2, k);
        ExpectNear(impulse, n * j, 1e-3f, "impulse vector");
        EXPECT_GT(j, 0.0f);
        // The impulse pushes A along n away from B, and B the other way.
        a2.ApplyImpulse(n * j, armA);
        b2.ApplyImpulse(n * -j, armB);
        // A factor of 1 leaves no approach; 1.3 turns 20.38 into about -6.11, the points parting
        // at 0.3 of the closing speed.
        const float after = n.Dot(PointVelocity(b2, armB) - PointVelocity(a2, armA));
        EXPECT_NEAR(after, (1.0f - k) * approach, 1e-4f * std::fabs(approach)) << k;
    }
}

TEST(CIReferenceTest, QuaternionAndMatrixConversions) {
    CReference frame;
    frame.m_mRotation.SetIdentity();
    // Deliberately disagrees with the identity matrix, so the result below cannot be a leftover.
    frame.m_qOrientation = GQuaternion(0.3f, 0.1f, 0.2f, 0.9f);
    frame.m_vVelocity = GVector3(1.0f, 2.0f, 3.0f);
    frame.reset();
    frame.CalcQuat();
    EXPECT_EQ(frame.m_qOrientation.x, 0.0f);
    EXPECT_EQ(frame.m_qOrientation.y, 0.0f);
    EXPECT_EQ(frame.m_qOrientation.z, 0.0f);
    EXPECT_EQ(frame.m_qOrientation.w, 1.0f);
    EXPECT_EQ(frame.m_vVelocity, GVector3::ZERO);

    // Every branch of the conversion: a positive trace, and each largest diagonal.
    const GQuaternion turns[] = {Turn(GVector3(0.3f, 0.5f, 0.1f), 0.8f), Turn(GVector3(1.0f, 0.1f, 0.0f), 3.0f),
                                 Turn(GVector3(0.1f, 1.0f, 0.2f), 3.0f), Turn(GVector3(0.0f, 0.2f, 1.0f), 3.0f)};
    // The trace is 1 + 2 cos(angle): about 2.39 at 0.8 rad but -0.98 at 3 rad, where the axis'
    // main component decides which diagonal is largest.
    for (const GQuaternion& q : turns) {
        CIReference body;
        body.m_qOrientation = q;
        body.UpdateAuxVars();
        // Wipes the source, so the quaternion compared below can only come from the matrix.
        body.m_qOrientation = GQuaternion();
        body.CalcQuat();
        // The conversion may return -q, the same rotation, so the sign is matched through w. At 3
        // rad w is still about 0.07, enough to tell.
        const float sign = body.m_qOrientation.w * q.w < 0.0f ? -1.0f : 1.0f;
        const GQuaternion back = body.m_qOrientation;
        ExpectNear(GQuaternion(sign * back.x, sign * back.y, sign * back.z, sign * back.w), q, 1e-5f, "round trip");
    }

    // A zero quaternion stands for no rotation at all.
    CIReference zero;
    zero.m_qOrientation = GQuaternion();
    zero.UpdateAuxVars();
    // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(zero.m_mRotation.m[i], i % 5 == 0 ? 1.0f : 0.0f) << i;
}

TEST(CIReferenceTest, InertiaAndAxisHelpers) {
    const CIReference body = Body(Turn(GVector3(0.4f, 1.0f, -0.3f), 1.1f));
    const GMatrix& R = body.m_mRotation;
    GMatrix diagonal(GMatrix::IdentityFlag);
    diagonal(0, 0) = 2.0f;
    diagonal(1, 1) = 3.0f;
    diagonal(2, 2) = 5.0f;
    GMatrix transposed(GMatrix::IdentityFlag);
    for (unsigned i = 0; i < 3; ++i) {
        for (unsigned j = 0; j < 3; ++j) transposed(i, j) = R(j, i);
    }
    // Read from the right: R takes a world vector into body axes, the diagonal scales it there,
    // and the transpose, the inverse of a rotation, takes it back.
    const GMatrix expected = transposed * diagonal * R;
    GMatrix out;
    // The call fills a whole matrix, the diagonal expressed in world axes, and not a transformed
    // vector; the fourth row and column must stay those of the identity.
    NOX_TransformVectorByMatrix4x4(out, R, GVector3(2.0f, 3.0f, 5.0f));
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(out.m[i], expected.m[i], 1e-5f) << i;

    // A world vector in the body's own axes.
    ExpectNear(NOX_MultMatrix3x3ByVector(R, body.m_aAxis[1] * 2.0f), GVector3(0.0f, 2.0f, 0.0f), 1e-6f, "local");
}
