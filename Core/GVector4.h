// Four floats x, y, z, w: planes, particle palettes, homogeneous points.
#pragma once

namespace NOX {

struct GVector4 {
    float x, y, z, w;

    // Leaves the components unset, like the other plain maths types.
    GVector4() = default;
    constexpr GVector4(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
};

inline bool operator==(const GVector4& a, const GVector4& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
inline bool operator!=(const GVector4& a, const GVector4& b) { return !(a == b); }

}  // namespace NOX
