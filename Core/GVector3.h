// Three floats x, y, z: points, directions, and Euler angles (x about X, y about Y,
// z about Z, in radians, whatever order they are applied in).
#pragma once

namespace NOX {

struct GMatrix;
struct GQuaternion;

struct GVector3 {
    float x, y, z;

    // Leaves the components unset, like the other plain maths types.
    GVector3() = default;
    constexpr GVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    // From three consecutive floats in memory.
    explicit GVector3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    void Set(float x_, float y_, float z_) {
        x = x_;
        y = y_;
        z = z_;
    }

    float Dot(const GVector3& o) const { return x * o.x + y * o.y + z * o.z; }
    // this x o
    GVector3 Cross(const GVector3& o) const { return GVector3(y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x); }
    float Length2() const { return Dot(*this); }
    // The square root of Length2 (0 for the zero vector).
    float Length() const;

    GVector3& operator+=(const GVector3& o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    GVector3& operator-=(const GVector3& o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        return *this;
    }
    GVector3& operator*=(float s) {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }

    // In place: (x, y, z, 1) M, then x, y and z times the IEEE reciprocal of the
    // resulting w (1 for affine matrices; an infinite w gives signed zeros, a zero w
    // infinities).
    void TransformPoint(const GMatrix& mat);
    // In place: the point times the upper 3x3 block, plus row 3; no division.
    void TransformPointAff(const GMatrix& mat);
    // In place: the direction times the upper 3x3 block; no translation.
    void TransformVect(const GMatrix& mat);
    // In place: the direction turned back by an orthonormal matrix's rotation (times the
    // transpose of its upper 3x3 block): each component the dot product with a row.
    void InvTransformVectON(const GMatrix& mat);
    // In place: the vector part of q (v, 0) q*, q* the conjugate: the rotation by q when
    // q has unit length (any other length also scales by its square).
    void Transform(const GQuaternion& q);

    static const GVector3 ZERO;
    static const GVector3 UNIT_X;
    static const GVector3 UNIT_Y;
    static const GVector3 UNIT_Z;
    static const GVector3 NEG_UNIT_X;
    static const GVector3 NEG_UNIT_Y;
    static const GVector3 NEG_UNIT_Z;
};

inline GVector3 operator+(const GVector3& a, const GVector3& b) { return GVector3(a.x + b.x, a.y + b.y, a.z + b.z); }
inline GVector3 operator-(const GVector3& a, const GVector3& b) { return GVector3(a.x - b.x, a.y - b.y, a.z - b.z); }
inline GVector3 operator-(const GVector3& a) { return GVector3(-a.x, -a.y, -a.z); }
inline GVector3 operator*(const GVector3& a, float s) { return GVector3(a.x * s, a.y * s, a.z * s); }
inline GVector3 operator*(float s, const GVector3& a) { return GVector3(a.x * s, a.y * s, a.z * s); }
inline bool operator==(const GVector3& a, const GVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
inline bool operator!=(const GVector3& a, const GVector3& b) { return !(a == b); }

}  // namespace NOX
