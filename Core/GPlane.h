// A plane: the points p with normal . p + d = 0. Normal . p + d is the signed distance
// of p when the normal has unit length; the normal points to the positive side.
#pragma once
#include "Core/GVector3.h"

namespace NOX {

struct GPlane {
    GVector3 normal;
    float d;

    // Leaves the values unset, like the other plain maths types.
    GPlane() = default;
    constexpr GPlane(const GVector3& n, float d_) : normal(n), d(d_) {}

    float Distance(const GVector3& p) const { return normal.Dot(p) + d; }
};

}  // namespace NOX
