// A triangle of three corners P0, P1, P2, and its line test.
#pragma once
#include "Core/GVector3.h"

namespace NOX {

class CTriangle {
public:
    // Leaves the corners unset.
    CTriangle() = default;
    CTriangle(const GVector3& p0, const GVector3& p1, const GVector3& p2) : m_P0(p0), m_P1(p1), m_P2(p2) {}

    // Where the line origin + t dir meets the triangle: 1 and t, or 0. Both windings,
    // edges and corners count; t may be negative (callers drop hits behind the origin).
    // A line parallel to the plane (|dir . normal| below 1e-6) meets nothing.
    int GetLineIntersectionV(float& t, const GVector3& origin, const GVector3& dir) const;

    const GVector3& GetP0() const { return m_P0; }
    const GVector3& GetP1() const { return m_P1; }
    const GVector3& GetP2() const { return m_P2; }

    GVector3 m_P0, m_P1, m_P2;
};

}  // namespace NOX
