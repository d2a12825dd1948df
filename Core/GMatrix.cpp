#include "Core/GMatrix.h"

#include <cmath>

#include "Core/GVector3.h"

namespace NOX {

namespace {

GVector3 Normalized(const GVector3& v) {
    const float inv = 1.0f / static_cast<float>(std::sqrt(double(v.Length2())));
    return v * inv;
}

void SetRow(GMatrix& mat, unsigned int row, const GVector3& v, float last) {
    mat(row, 0) = v.x;
    mat(row, 1) = v.y;
    mat(row, 2) = v.z;
    mat(row, 3) = last;
}

}  // namespace

void GMatrix::LookAt(const GVector3& eye, const GVector3& target, const GVector3& up) {
    const GVector3 f = Normalized(target - eye);
    const GVector3 xAxis = Normalized(up.Cross(f));
    const GVector3 yAxis = f.Cross(xAxis);  // already unit length up to rounding
    SetRow(*this, 0, xAxis, 0.0f);
    SetRow(*this, 1, yAxis, 0.0f);
    SetRow(*this, 2, f, 0.0f);
    SetRow(*this, 3, eye, 1.0f);
}

}  // namespace NOX
