// 4x4 matrix of floats, row-major: element (row, col) at index row * 4 + col. Points
// are row vectors transformed as v M; rows 0-2 are the X, Y, Z axes, row 3 the
// translation, and column 3 is (0, 0, 0, 1) for affine matrices. In a product A * B
// the transform A applies first.
#pragma once

namespace NOX {

struct GQuaternion;
struct GVector3;

struct GMatrix {
    float m[16];

    // Tag of the constructor that makes the identity.
    enum EIdentityFlag { IdentityFlag };

    // Leaves the elements unset, like the other plain maths types.
    GMatrix() = default;
    explicit GMatrix(EIdentityFlag) { SetIdentity(); }

    // No bounds test.
    float operator()(unsigned int row, unsigned int col) const { return m[row * 4 + col]; }
    float& operator()(unsigned int row, unsigned int col) { return m[row * 4 + col]; }

    void SetIdentity();

    // this * b: element (i, j) is the sum over k of this(i, k) * b(k, j).
    GMatrix operator*(const GMatrix& b) const;
    // this := this * b.
    GMatrix& operator*=(const GMatrix& b);

    // Determinant of the whole 4x4 matrix, by cofactors of the first row.
    float GetDeterminant() const;
    // The general inverse: cofactors divided by the determinant. A singular matrix is
    // not detected (the division gives infinities and NaNs).
    void GetInverse(GMatrix& out) const;
    void Invert();

    // Rows 0, 1, 2 and 3, first three elements.
    GVector3 GetXAxis() const;
    GVector3 GetYAxis() const;
    GVector3 GetZAxis() const;
    GVector3 GetTranslation() const;
    // Writes the first three elements of row 3; the fourth stays.
    void SetTranslation(const GVector3& t);

    // Object-to-world matrix of an object at eye whose Z axis points at target and whose
    // Y axis is as close to up as possible. Not a view matrix. Eye equal to target, or
    // up parallel to the direction, is not guarded.
    void LookAt(const GVector3& eye, const GVector3& target, const GVector3& up);
    // Makes the upper 3x3 block orthonormal keeping the Z axis's direction: Z normalised,
    // Y = normalised Z x X, X = Y x Z. The fourth column and row 3 stay. A zero Z axis,
    // or X parallel to Z, is not guarded.
    void OrthonormalizeOnZ();

    // Scale, then rotation, then translation: the rotation block of the quaternion
    // (GQuaternion::ToMatrix), row i times scale component i, row 3 (translation, 1).
    void BuildSRT(const GVector3& scale, const GQuaternion& rotation, const GVector3& translation);
    // The parts BuildSRT would take (each output may be null): the scale is the length of
    // rows 0 to 2 times the sign of the determinant (0 when it lies within 1e-8 of 0),
    // the rotation the quaternion of the rows divided by their scales, the translation
    // row 3.
    void GetSRT(GVector3* scale, GQuaternion* rotation, GVector3* translation) const;
    // The rotation by a about X, then b about Y, then c about Z (degrees); row 3
    // (0, 0, 0, 1).
    void BuildRotationDeg(float a, float b, float c);
};

}  // namespace NOX
