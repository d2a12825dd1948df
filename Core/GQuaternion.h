// Rotation quaternion: vector x, y, z first, scalar w last. The rotation by
// angle t about unit axis n is (n sin(t/2), cos(t/2)).
#pragma once

namespace NOX {

struct GMatrix;
struct GVector3;

// Tags of the constructors from an axis and an angle in radians, and from three angles
// in degrees.
enum EEulerRadFlag { eEulerRadFlag };
enum EEulerDegFlag { eEulerDegFlag };

struct GQuaternion {
    float x, y, z, w;

    // All four zero (not the identity).
    constexpr GQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr GQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Euler angles of the XYZ order (X applied first: q = qZ qY qX). Near the poles of
    // the Y rotation the Z angle is folded into X and reported as 0.
    void ToEulerRad(GVector3& out) const;

    // The turn by angle (radians) about the axis, normalised first; a zero axis gives
    // the identity (0, 0, 0, 1).
    GQuaternion(const GVector3& axis, float angle, EEulerRadFlag);
    // The turn by a about X, then b about Y, then c about Z (degrees): qZ(c) qY(b) qX(a).
    GQuaternion(float a, float b, float c, EEulerDegFlag);

    // The Hamilton product this x q: q turns first, then this.
    GQuaternion operator*(const GQuaternion& q) const;
    // This becomes q x this: the turn q applied after this one.
    void Rotate(const GQuaternion& q) { *this = q * *this; }

    // The rotation block for row vectors (row i is where axis i goes), row 3 (0, 0, 0, 1);
    // nothing is normalised; an all-zero quaternion gives the identity.
    void ToMatrix(GMatrix& out) const;
    // The quaternion of the upper 3x3 block, taken as a rotation for row vectors.
    void FromMatrix(const GMatrix& m);
};

}  // namespace NOX
