// Two floats x, y: texture coordinates, 2D positions, scales.
#pragma once

namespace NOX {

struct GVector2 {
    float x, y;

    // Leaves the components unset, like the other plain maths types.
    GVector2() = default;
    constexpr GVector2(float x_, float y_) : x(x_), y(y_) {}

    void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }

    static const GVector2 V2_ZERO;
    static const GVector2 V2_UNIT;
    static const GVector2 V2_UNIT_X;
    static const GVector2 V2_UNIT_Y;
    static const GVector2 V2_NEG_UNIT;
    static const GVector2 V2_NEG_UNIT_X;
    static const GVector2 V2_NEG_UNIT_Y;
};

inline bool operator==(const GVector2& a, const GVector2& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const GVector2& a, const GVector2& b) { return !(a == b); }

}  // namespace NOX
