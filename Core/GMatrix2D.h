// The matrix of two-dimensional transforms (menu movies): sixteen floats, a row-major 4x4
// matrix of row vectors with the translation in the last row; a point (x, y) maps to
// (x m00 + y m10 + m30, x m01 + y m11 + m31). The product a x b applies a first, then b.
#pragma once

namespace NOX {

struct GVector2;

struct GMatrix2D {
    float m[4][4];

    // The identity.
    GMatrix2D() { SetIdentity(); }

    void SetIdentity() {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
    // The homogeneous 3x3 matrix of rows (a, b, c), (d, e, f), (g, h, i) placed as the
    // rows (a, b, 0, c), (d, e, 0, f), (0, 0, 1, 0), (g, h, 0, i).
    void Set(float a, float b, float c, float d, float e, float f, float g, float h, float i);
    // The full 4x4 product this x other: a point is transformed by this, then by other.
    GMatrix2D operator*(const GMatrix2D& other) const;
    // The general 4x4 inverse in place, by cofactors and one division by the
    // determinant; a singular matrix is not detected (the elements become infinities or
    // NaNs).
    void Invert();
    // Splits the transform into the last row's translation, the rotation about z in
    // degrees and the scale (each output may be null). The scales take the sign of the
    // determinant; a matrix whose determinant is near zero has no rotation to give:
    // the answer is false with scale and rotation 0 (the translation is still given).
    bool GetSRT(GVector2* translation, float* rotation, GVector2* scale) const;

    bool operator==(const GMatrix2D& other) const {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                if (m[r][c] != other.m[r][c]) return false;
        return true;
    }
    bool operator!=(const GMatrix2D& other) const { return !(*this == other); }
};

}  // namespace NOX
