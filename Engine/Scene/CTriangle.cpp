/*
 * Intersects a line with a triangle, from either side, and writes t only on a hit; t may be
 * negative, for a hit behind the origin.
 */
#include "Engine/Scene/CTriangle.h"

#include <cmath>

namespace NOX {

int CTriangle::GetLineIntersectionV(float& t, const GVector3& origin, const GVector3& dir) const {
    const GVector3 e1 = m_P1 - m_P0;
    const GVector3 e2 = m_P2 - m_P0;
    const GVector3 n = e1.Cross(e2);
    const float u = dir.Dot(n);
    const float size = std::fabs(u);
    if (size < 1e-6f) return 0;
    const float side = u < 0.0f ? -1.0f : 1.0f;
    const GVector3 w = origin - m_P0;
    const GVector3 q = dir.Cross(w);
    // beta and gamma are the hit's weights for m_P1 and m_P2 multiplied by size, so the inside
    // tests need no division.
    const float beta = side * e2.Dot(q);
    if (beta < 0.0f || beta > size) return 0;
    const float gamma = -side * e1.Dot(q);
    if (gamma < 0.0f || gamma > size - beta) return 0;
    t = -w.Dot(n) / u;
    return 1;
}

}  // namespace NOX
