// Small vector helpers the camera items and behaviours share.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GVector3.h"

namespace CameraVectors {

constexpr float kDegToRad = 0.0174533f;
constexpr float kRadToDeg = 57.295776f;

// v scaled to length 1; a zero vector stays as it is.
inline NOX::GVector3 Normalized(const NOX::GVector3& v) {
    const float length = v.Length();
    return length > 0.0f ? v * (1.0f / length) : v;
}

// v carried by m.
inline NOX::GVector3 Rotated(const NOX::GVector3& v, const NOX::GMatrix& m) {
    NOX::GVector3 r = v;
    r.TransformVect(m);
    return r;
}

}  // namespace CameraVectors
