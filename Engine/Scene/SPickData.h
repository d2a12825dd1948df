// The records of a line pick: SPickMesh carries the line through one mesh's own space,
// SPickData through the scene nodes (world space), keeping the closest hit so far.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Scene/CTriangle.h"
#include "Platform/Types.h"

namespace NOX {

class CMesh;
class CObject3d;

// Pick flags given to IntersectLine.
enum ePickFlags {
    ePickTwoSided = 1,    // a triangle missed is tried again with its corners reversed
    ePickSkipHidden = 2,  // a hidden node reports no hit
};

struct SPickMesh {
    GVector3 m_vOrigin;     // in the mesh's space
    GVector3 m_vDirection;  // unit length as the model pick passes it
    float m_fT;             // along the direction to the closest hit so far
    CTriangle m_Triangle;   // corners of the closest hit
    bool m_bReversed;       // that hit came from the corners in reverse order

    // Leaves every field unset.
    SPickMesh() = default;
};

struct SPickData {
    GVector3 m_vOrigin;     // in world space
    GVector3 m_vDirection;  // in world space
    float m_fDistance;      // world distance to the closest hit so far; set by the caller
    CObject3d* m_pNode;     // the node and mesh hit
    CMesh* m_pMesh;
    u32 m_uiReserved;       // no pick writes it
    CTriangle m_Triangle;   // in the hit mesh's own space
    bool m_bReversed;

    // No hit yet; origin, direction and distance are the caller's to set.
    SPickData() : m_fDistance(0.0f), m_pNode(nullptr), m_pMesh(nullptr), m_uiReserved(0), m_bReversed(false) {}
};

}  // namespace NOX
