/*
 * Defines the fixed axis vectors and the operations that need a square root, a matrix or a
 * quaternion. Vectors are rows multiplied from the left, so row 3 of a matrix holds the
 * translation. The transforms finish their results in locals before Set overwrites x, y and z,
 * which the later sums still need.
 */
#include "Core/GVector3.h"

#include <cmath>

#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"

namespace NOX {

// Constant-initialised, so they are valid before any other static initialiser runs.
const GVector3 GVector3::ZERO(0.0f, 0.0f, 0.0f);
const GVector3 GVector3::UNIT_X(1.0f, 0.0f, 0.0f);
const GVector3 GVector3::UNIT_Y(0.0f, 1.0f, 0.0f);
const GVector3 GVector3::UNIT_Z(0.0f, 0.0f, 1.0f);
const GVector3 GVector3::NEG_UNIT_X(-1.0f, 0.0f, 0.0f);
const GVector3 GVector3::NEG_UNIT_Y(0.0f, -1.0f, 0.0f);
const GVector3 GVector3::NEG_UNIT_Z(0.0f, 0.0f, -1.0f);

}  // namespace NOX

namespace NOX {

float GVector3::Length() const { return std::sqrt(Length2()); }

void GVector3::TransformPoint(const GMatrix& mat) {
    const float px = x * mat(0, 0) + y * mat(1, 0) + z * mat(2, 0) + mat(3, 0);
    const float py = x * mat(0, 1) + y * mat(1, 1) + z * mat(2, 1) + mat(3, 1);
    const float pz = x * mat(0, 2) + y * mat(1, 2) + z * mat(2, 2) + mat(3, 2);
    const float pw = x * mat(0, 3) + y * mat(1, 3) + z * mat(2, 3) + mat(3, 3);
    // With w = 2 the sums (4, 6, 8) become (2, 3, 4).
    const float inv = 1.0f / pw;
    Set(px * inv, py * inv, pz * inv);
}

// Matches TransformPoint when column 3 of the matrix is (0, 0, 0, 1); w is not computed, so a
// projection needs the other method.
void GVector3::TransformPointAff(const GMatrix& mat) {
    const float px = x * mat(0, 0) + y * mat(1, 0) + z * mat(2, 0) + mat(3, 0);
    const float py = x * mat(0, 1) + y * mat(1, 1) + z * mat(2, 1) + mat(3, 1);
    const float pz = x * mat(0, 2) + y * mat(1, 2) + z * mat(2, 2) + mat(3, 2);
    Set(px, py, pz);
}

void GVector3::TransformVect(const GMatrix& mat) {
    const float px = x * mat(0, 0) + y * mat(1, 0) + z * mat(2, 0);
    const float py = x * mat(0, 1) + y * mat(1, 1) + z * mat(2, 1);
    const float pz = x * mat(0, 2) + y * mat(1, 2) + z * mat(2, 2);
    Set(px, py, pz);
}

// The transpose undoes a rotation only if the rows are perpendicular and of unit length: with a
// uniform scale of 2, TransformVect followed by this gives 4 times the vector.
void GVector3::InvTransformVectON(const GMatrix& mat) {
    const float px = x * mat(0, 0) + y * mat(0, 1) + z * mat(0, 2);
    const float py = x * mat(1, 0) + y * mat(1, 1) + z * mat(1, 2);
    const float pz = x * mat(2, 0) + y * mat(2, 1) + z * mat(2, 2);
    Set(px, py, pz);
}

void GVector3::Transform(const GQuaternion& q) {
    // q and -q give the same result, since both outer factors change sign.
    const GQuaternion rotated = q * GQuaternion(x, y, z, 0.0f) * GQuaternion(-q.x, -q.y, -q.z, q.w);
    Set(rotated.x, rotated.y, rotated.z);
}

}  // namespace NOX
