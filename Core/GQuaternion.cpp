/*
 * Converts rotations between quaternions, axis and angle, Euler angles and matrices. The signs in
 * ToMatrix, FromMatrix, ToEulerRad and the degree constructor all follow one row-vector
 * convention, so a change to one must be made in the others.
 */
#include "Core/GQuaternion.h"

#include <cmath>

#include "Core/GMath.h"
#include "Core/GMatrix.h"
#include "Core/GVector3.h"

namespace NOX {

namespace {

// Past this |sin(pitch)| the X and Z rotations can no longer be told apart.
const float kPoleLimit = 0.99995f;

// Rounding can push a sine or cosine slightly past 1, where asin would give NaN. A NaN argument
// passes through unchanged.
float Clamp1(float v) {
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

float Atan2(float y, float x) { return static_cast<float>(std::atan2(double(y), double(x))); }
float Asin(float v) { return static_cast<float>(std::asin(double(v))); }

}  // namespace

void GQuaternion::ToEulerRad(GVector3& out) const {
    // This is the sine of the Y angle. Within the limit it needs no clamping before Asin.
    const float s = 2.0f * (w * y - x * z);
    if (s >= -kPoleLimit && s <= kPoleLimit) {
        out.x = Atan2(Clamp1(2.0f * (y * z + w * x)), Clamp1(1.0f - 2.0f * x * x - 2.0f * y * y));
        out.y = Asin(s);
        out.z = Atan2(Clamp1(2.0f * (x * y + w * z)), Clamp1(1.0f - 2.0f * y * y - 2.0f * z * z));
    } else {
        // Also taken for NaN.
        out.x = Atan2(Clamp1(2.0f * (w * x - y * z)), Clamp1(1.0f - 2.0f * x * x - 2.0f * z * z));
        out.y = Asin(Clamp1(s));
        out.z = 0.0f;
    }
}

}  // namespace NOX

namespace NOX {

GQuaternion::GQuaternion(const GVector3& axis, float angle, EEulerRadFlag) {
    const float length2 = axis.Length2();
    if (length2 == 0.0f) {
        x = y = z = 0.0f;
        w = 1.0f;
        return;
    }
    // Dividing by the length here normalises the axis: (0, 0, 2) with angle pi gives s = 1 / 2, so
    // z = 1 and w is about 0.
    const float s = std::sin(angle * 0.5f) / std::sqrt(length2);
    x = axis.x * s;
    y = axis.y * s;
    z = axis.z * s;
    w = std::cos(angle * 0.5f);
}

GQuaternion::GQuaternion(float a, float b, float c, EEulerDegFlag) {
    // Degrees become radians, then half angles. With a = 90 and b = c = 0, x and w are both about
    // 0.7071.
    const float ha = a * 0.017453292f * 0.5f, hb = b * 0.017453292f * 0.5f, hc = c * 0.017453292f * 0.5f;
    const float ca = std::cos(ha), sa = std::sin(ha);
    const float cb = std::cos(hb), sb = std::sin(hb);
    const float cc = std::cos(hc), sc = std::sin(hc);
    x = sa * cb * cc - ca * sb * sc;
    y = ca * sb * cc + sa * cb * sc;
    z = ca * cb * sc - sa * sb * cc;
    w = ca * cb * cc + sa * sb * sc;
}

GQuaternion GQuaternion::operator*(const GQuaternion& q) const {
    return GQuaternion(w * q.x + q.w * x + y * q.z - z * q.y, w * q.y + q.w * y + z * q.x - x * q.z,
                       w * q.z + q.w * z + x * q.y - y * q.x, w * q.w - x * q.x - y * q.y - z * q.z);
}

void GQuaternion::ToMatrix(GMatrix& out) const {
    out.SetIdentity();
    // The formulas below would give the same identity for four zeros; this only skips them.
    if (x == 0.0f && y == 0.0f && z == 0.0f && w == 0.0f) return;
    out(0, 0) = 1.0f - 2.0f * (y * y + z * z);
    out(0, 1) = 2.0f * x * y + 2.0f * w * z;
    out(0, 2) = 2.0f * x * z - 2.0f * w * y;
    out(1, 0) = 2.0f * x * y - 2.0f * w * z;
    out(1, 1) = 1.0f - 2.0f * (x * x + z * z);
    out(1, 2) = 2.0f * y * z + 2.0f * w * x;
    out(2, 0) = 2.0f * x * z + 2.0f * w * y;
    out(2, 1) = 2.0f * y * z - 2.0f * w * x;
    out(2, 2) = 1.0f - 2.0f * (x * x + y * y);
}

void GQuaternion::FromMatrix(const GMatrix& m) {
    const float trace = m(0, 0) + m(1, 1) + m(2, 2);
    if (trace > 0.0f) {
        // For a rotation the trace plus 1 is 4 w * w, so s is 2 |w|. A positive trace keeps s
        // above 1 and the division by it well conditioned.
        const float s = fsqrt(trace + 1.0f);
        w = s * 0.5f;
        const float t = 0.5f / s;
        x = (m(1, 2) - m(2, 1)) * t;
        y = (m(2, 0) - m(0, 2)) * t;
        z = (m(0, 1) - m(1, 0)) * t;
        return;
    }
    static const unsigned int kNext[3] = {1, 2, 0};
    unsigned int i = 0;
    // Otherwise w may be near 0, so the largest diagonal element picks the component to divide by;
    // ties keep the earlier axis. A half turn about Y has diagonal (-1, 1, -1): i is 1, s is 2 and
    // y becomes 1.
    if (m(1, 1) > m(0, 0)) i = 1;
    if (m(2, 2) > m(i, i)) i = 2;
    const unsigned int j = kNext[i];
    const unsigned int k = kNext[j];
    const float s = fsqrt(m(i, i) - m(j, j) - m(k, k) + 1.0f);
    float q[3];
    q[i] = s * 0.5f;
    const float t = 0.5f / s;
    w = (m(j, k) - m(k, j)) * t;
    q[j] = (m(i, j) + m(j, i)) * t;
    q[k] = (m(i, k) + m(k, i)) * t;
    x = q[0];
    y = q[1];
    z = q[2];
}

}  // namespace NOX
