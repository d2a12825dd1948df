// Four-float arithmetic for the car effects' particle rules (the engine's GVector4 is a
// plain record).
#pragma once
#include <cmath>

#include "Core/GVector4.h"

namespace NOX {
namespace ParticleMaths {

inline GVector4 Add(const GVector4& a, const GVector4& b) { return GVector4(a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w); }
inline GVector4 Sub(const GVector4& a, const GVector4& b) { return GVector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w); }
inline GVector4 Scale(const GVector4& a, float k) { return GVector4(a.x * k, a.y * k, a.z * k, a.w * k); }
inline float Length(const GVector4& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z + a.w * a.w); }

}  // namespace ParticleMaths
}  // namespace NOX
