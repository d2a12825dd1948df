/*
 * Computes products, determinants and inverses of row-vector transforms, and builds or splits
 * scale, rotation and translation. The determinant and the inverse share one adjugate helper.
 * Rotations pass through GQuaternion in both directions, so BuildSRT and GetSRT depend on its
 * signs matching the row layout used here. Zero-length axes and zero determinants are not tested
 * in the helpers; they come out as infinities or NaNs.
 */
#include "Core/GMatrix.h"

#include <cmath>

#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

namespace NOX {

namespace {

GVector3 Normalized(const GVector3& v) {
    // The root is taken in double, then rounded to float. A zero vector makes inv infinite, and 0
    // times infinity gives NaN in each component.
    const float inv = 1.0f / static_cast<float>(std::sqrt(double(v.Length2())));
    return v * inv;
}

// Writes all four elements of a row; last is 0 for an axis and 1 for the translation, which keeps
// the matrix affine.
void SetRow(GMatrix& mat, unsigned int row, const GVector3& v, float last) {
    mat(row, 0) = v.x;
    mat(row, 1) = v.y;
    mat(row, 2) = v.z;
    mat(row, 3) = last;
}

// The cofactors of a 4x4 matrix, transposed (the adjugate), into out.
void Adjugate(const float* a, float* out) {
    // Being transposed, the cofactors of the first row of a land in out[0], out[4], out[8] and
    // out[12], the four that GetDeterminant and GetInverse pick. The two arrays must not overlap,
    // since later lines still read elements that earlier ones would have overwritten.
    out[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    out[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    out[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    out[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    out[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    out[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    out[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    out[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    out[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    out[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    out[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    out[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    out[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    out[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    out[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    out[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
}

}  // namespace

void GMatrix::SetIdentity() {
    for (unsigned int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

GMatrix GMatrix::operator*(const GMatrix& b) const {
    // The product is collected in a separate matrix, so b may be this matrix and operator*= can
    // assign over its own operand.
    GMatrix r;
    for (unsigned int i = 0; i < 4; ++i) {
        for (unsigned int j = 0; j < 4; ++j) {
            r(i, j) = (*this)(i, 0) * b(0, j) + (*this)(i, 1) * b(1, j) + (*this)(i, 2) * b(2, j) +
                      (*this)(i, 3) * b(3, j);
        }
    }
    return r;
}

GMatrix& GMatrix::operator*=(const GMatrix& b) {
    *this = *this * b;
    return *this;
}

float GMatrix::GetDeterminant() const {
    float adj[16];
    Adjugate(m, adj);
    // For a diagonal of 2, 3, 4, 1, adj[0] is 3 * 4 * 1 = 12 and the other three cofactors are 0,
    // giving 2 * 12 = 24.
    return m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
}

void GMatrix::GetInverse(GMatrix& out) const {
    float adj[16];
    Adjugate(m, adj);
    const float det = m[0] * adj[0] + m[1] * adj[4] + m[2] * adj[8] + m[3] * adj[12];
    const float inv = 1.0f / det;
    // All inputs are already in adj and inv, so out may be this matrix itself.
    for (unsigned int i = 0; i < 16; ++i) out.m[i] = adj[i] * inv;
}

void GMatrix::Invert() {
    GMatrix inverse;
    GetInverse(inverse);
    *this = inverse;
}

GVector3 GMatrix::GetXAxis() const { return GVector3(m[0], m[1], m[2]); }
GVector3 GMatrix::GetYAxis() const { return GVector3(m[4], m[5], m[6]); }
GVector3 GMatrix::GetZAxis() const { return GVector3(m[8], m[9], m[10]); }
GVector3 GMatrix::GetTranslation() const { return GVector3(m[12], m[13], m[14]); }

void GMatrix::SetTranslation(const GVector3& t) {
    m[12] = t.x;
    m[13] = t.y;
    m[14] = t.z;
}

void GMatrix::LookAt(const GVector3& eye, const GVector3& target, const GVector3& up) {
    const GVector3 f = Normalized(target - eye);
    // With up (0, 1, 0) and f (0, 0, 1) this gives (1, 0, 0). The product is shorter than 1 when a
    // unit up is not perpendicular to f, hence the normalising.
    const GVector3 xAxis = Normalized(up.Cross(f));
    const GVector3 yAxis = f.Cross(xAxis);  // already unit length up to rounding
    SetRow(*this, 0, xAxis, 0.0f);
    SetRow(*this, 1, yAxis, 0.0f);
    SetRow(*this, 2, f, 0.0f);
    SetRow(*this, 3, eye, 1.0f);
}

void GMatrix::OrthonormalizeOnZ() {
    const GVector3 zAxis = Normalized(GetZAxis());
    // The old Y axis is never read, so a mirrored block comes out with determinant +1. X needs no
    // normalising below because Y and Z are perpendicular unit vectors.
    const GVector3 yAxis = Normalized(zAxis.Cross(GetXAxis()));
    const GVector3 xAxis = yAxis.Cross(zAxis);
    const GVector3* axes[3] = {&xAxis, &yAxis, &zAxis};
    for (unsigned int row = 0; row < 3; ++row) {
        (*this)(row, 0) = axes[row]->x;
        (*this)(row, 1) = axes[row]->y;
        (*this)(row, 2) = axes[row]->z;
    }
}

void GMatrix::BuildSRT(const GVector3& scale, const GQuaternion& rotation, const GVector3& translation) {
    rotation.ToMatrix(*this);
    const float factors[3] = {scale.x, scale.y, scale.z};
    for (unsigned int row = 0; row < 3; ++row) {
        // Scaling rows, not columns, makes the scale act before the rotation on a row vector.
        for (unsigned int col = 0; col < 3; ++col) (*this)(row, col) *= factors[row];
        (*this)(row, 3) = 0.0f;
    }
    SetRow(*this, 3, translation, 1.0f);
}

void GMatrix::GetSRT(GVector3* scale, GQuaternion* rotation, GVector3* translation) const {
    const float determinant = GetDeterminant();
    // A mirrored matrix gets three negative scales, since negating all three rows flips the
    // determinant and leaves a proper rotation. An X scale of -1 without rotation comes back as
    // (-1, -1, -1) with a half turn about X, which multiply out to the same matrix.
    const float sign = determinant > 1e-8f ? 1.0f : (determinant < -1e-8f ? -1.0f : 0.0f);
    const float sx = GetXAxis().Length() * sign;
    const float sy = GetYAxis().Length() * sign;
    const float sz = GetZAxis().Length() * sign;
    if (scale) scale->Set(sx, sy, sz);
    if (rotation) {
        GMatrix unscaled(IdentityFlag);
        SetRow(unscaled, 0, GetXAxis() * (1.0f / sx), 0.0f);
        SetRow(unscaled, 1, GetYAxis() * (1.0f / sy), 0.0f);
        SetRow(unscaled, 2, GetZAxis() * (1.0f / sz), 0.0f);
        rotation->FromMatrix(unscaled);
    }
    if (translation) *translation = GetTranslation();
}

void GMatrix::BuildRotationDeg(float a, float b, float c) { GQuaternion(a, b, c, eEulerDegFlag).ToMatrix(*this); }

}  // namespace NOX
