// 4x4 matrix of floats, row-major: element (row, col) at index row * 4 + col. Points
// are row vectors transformed as v M; rows 0-2 are the X, Y, Z axes, row 3 the
// translation, and column 3 is (0, 0, 0, 1) for affine matrices.
#pragma once

namespace NOX {

struct GVector3;

struct GMatrix {
    float m[16];

    // Leaves the elements unset, like the other plain maths types.
    GMatrix() = default;

    // No bounds test.
    float operator()(unsigned int row, unsigned int col) const { return m[row * 4 + col]; }
    float& operator()(unsigned int row, unsigned int col) { return m[row * 4 + col]; }

    // Object-to-world matrix of an object at eye whose Z axis points at target and whose
    // Y axis is as close to up as possible. Not a view matrix. Eye equal to target, or
    // up parallel to the direction, is not guarded.
    void LookAt(const GVector3& eye, const GVector3& target, const GVector3& up);
};

}  // namespace NOX
