#include "Core/GQuaternion.h"

#include <cmath>

#include "Core/GVector3.h"

namespace NOX {

namespace {

// Past this |sin(pitch)| the X and Z rotations can no longer be told apart.
const float kPoleLimit = 0.99995f;

float Clamp1(float v) {
    if (v > 1.0f) return 1.0f;
    if (v < -1.0f) return -1.0f;
    return v;
}

float Atan2(float y, float x) { return static_cast<float>(std::atan2(double(y), double(x))); }
float Asin(float v) { return static_cast<float>(std::asin(double(v))); }

}  // namespace

void GQuaternion::ToEulerRad(GVector3& out) const {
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
