// A contact triangle in world space (the triangle under a wheel), with its edges and
// normal once ComputeNormal has run, and the map material it belongs to (an index of the
// map's terrain names: the wheel takes its terrain from it). The constructor sets nothing.
#pragma once
#include "Core/GVector3.h"

struct CQW_CollisionTri {
    NOX::GVector3 m_aVertices[3];
    NOX::GVector3 m_vEdge1;  // vertex 1 - vertex 0
    NOX::GVector3 m_vEdge2;  // vertex 2 - vertex 0
    NOX::GVector3 m_vNormal;
    int m_iMaterial;

    // Stores both edges and edge 1 x edge 2, normalised; a triangle too small to have a
    // direction (squared normal length at most 0.000001) gets (0, 1, 0). Returns the normal.
    const NOX::GVector3& ComputeNormal();
};
