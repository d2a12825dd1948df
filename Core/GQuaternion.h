// Rotation quaternion: vector x, y, z first, scalar w last. The rotation by
// angle t about unit axis n is (n sin(t/2), cos(t/2)).
#pragma once

namespace NOX {

struct GVector3;

struct GQuaternion {
    float x, y, z, w;

    // All four zero (not the identity).
    constexpr GQuaternion() : x(0.0f), y(0.0f), z(0.0f), w(0.0f) {}
    constexpr GQuaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    // Euler angles of the XYZ order (X applied first: q = qZ qY qX). Near the poles of
    // the Y rotation the Z angle is folded into X and reported as 0.
    void ToEulerRad(GVector3& out) const;
};

}  // namespace NOX
