/*
 * Derives two edges and a unit normal from the vertices; exchanging vertices 1 and 2 turns the
 * normal round, so their order matters.
 */
#include "CollisionLib/CQW_CollisionTri.h"

#include <cmath>

const NOX::GVector3& CQW_CollisionTri::ComputeNormal() {
    m_vEdge1 = m_aVertices[1] - m_aVertices[0];
    m_vEdge2 = m_aVertices[2] - m_aVertices[0];
    m_vNormal = m_vEdge1.Cross(m_vEdge2);
    const float length2 = m_vNormal.Length2();
    if (length2 > 0.000001f) {
        m_vNormal *= 1.0f / std::sqrt(length2);
    } else {
        m_vNormal.Set(0.0f, 1.0f, 0.0f);
    }
    return m_vNormal;
}
