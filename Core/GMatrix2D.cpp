#include "Core/GMatrix2D.h"

#include <cmath>
#include <cstring>

#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector2.h"

namespace NOX {

namespace {

// Both matrices are sixteen floats, row by row: the 4x4 operations are GMatrix's.
GMatrix ToMatrix(const GMatrix2D& a) {
    GMatrix out;
    std::memcpy(out.m, a.m, sizeof out.m);
    return out;
}

}  // namespace

void GMatrix2D::Set(float a, float b, float c, float d, float e, float f, float g, float h, float i) {
    const float rows[4][4] = {{a, b, 0.0f, c}, {d, e, 0.0f, f}, {0.0f, 0.0f, 1.0f, 0.0f}, {g, h, 0.0f, i}};
    std::memcpy(m, rows, sizeof m);
}

GMatrix2D GMatrix2D::operator*(const GMatrix2D& other) const {
    const GMatrix product = ToMatrix(*this) * ToMatrix(other);
    GMatrix2D out;
    std::memcpy(out.m, product.m, sizeof out.m);
    return out;
}

void GMatrix2D::Invert() {
    GMatrix a = ToMatrix(*this);
    a.Invert();
    std::memcpy(m, a.m, sizeof m);
}

bool GMatrix2D::GetSRT(GVector2* translation, float* rotation, GVector2* scale) const {
    if (translation) *translation = GVector2(m[3][0], m[3][1]);
    if (!rotation && !scale) return true;
    // The upper 3x3 block: the rows (m00 m01 m02), (m10 m11 m12), (m20 m21 m22).
    const float det = m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
                      m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
                      m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
    const float sign = det > 1e-8f ? 1.0f : (det < -1e-8f ? -1.0f : 0.0f);
    if (sign == 0.0f) {
        // A flattened transform: dividing the rows by their scales would divide by zero.
        if (scale) *scale = GVector2(0.0f, 0.0f);
        if (rotation) *rotation = 0.0f;
        return false;
    }
    float lengths[3];
    for (int r = 0; r < 3; ++r) lengths[r] = std::sqrt(m[r][0] * m[r][0] + m[r][1] * m[r][1] + m[r][2] * m[r][2]);
    if (scale) *scale = GVector2(sign * lengths[0], sign * lengths[1]);
    if (rotation) {
        GMatrix unit = ToMatrix(*this);
        for (int r = 0; r < 3; ++r) {
            const float s = sign * lengths[r];
            for (unsigned c = 0; c < 3; ++c) unit(static_cast<unsigned>(r), c) = m[r][c] / s;
        }
        GQuaternion q;
        q.FromMatrix(unit);
        *rotation = 2.0f * std::atan2(q.z, q.w) * 57.29578f;
    }
    return true;
}

}  // namespace NOX
