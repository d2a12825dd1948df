#include "Core/GMatrix2D.h"

#include <cstring>

#include "Core/GMatrix.h"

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

}  // namespace NOX
