// One triangle of a track adjacency map: its corners in the ground plane (x, z), its
// plane, its neighbours across its three edges and its packed material, terrain and shade.
// Edge e runs from corner e to corner (e + 1) mod 3; the triangle lies on the right of
// each edge seen from above with x to the right and z up (a point p is inside when
// (b - a) x (p - a) <= 0 for every edge a -> b), so its plane normal points up.
#pragma once
#include "CollisionLib/AdjMapFile.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

struct CQW_ColliInfo;

struct CQW_StcTriangle {
    NOX::GVector2 m_aCorners[3];  // (x, z)
    float m_fD;                   // the plane: n . p + d = 0
    NOX::GVector3 m_vNormal;
    unsigned short m_aNeighbours[3];
    unsigned short m_usShade;
    unsigned int m_uiFlags;

    bool IsBorder(int edge) const { return m_aNeighbours[edge] >= AdjMapFile::kBorder; }
    // The border's name index (the neighbour value minus 0xFEFF); only for a border edge.
    int GetBorderName(int edge) const { return m_aNeighbours[edge] - AdjMapFile::kBorder; }
    // The index that the neighbour across the edge gives the same edge.
    int GetNeighbourEdge(int edge) const {
        return static_cast<int>((m_uiFlags >> (AdjMapFile::kEdgeBits * edge)) & 3u);
    }
    int GetMaterial() const {
        return static_cast<int>((m_uiFlags >> AdjMapFile::kMaterialShift) & AdjMapFile::kMaterialMask);
    }
    int GetTerrain() const {
        return static_cast<int>((m_uiFlags >> AdjMapFile::kTerrainShift) & AdjMapFile::kTerrainMask);
    }
    // Shade level 0, 1 or 2: 0 to 31.
    int GetShadeLevel(int level) const {
        return (m_usShade >> (AdjMapFile::kShadeLevelBits * level)) & AdjMapFile::kShadeLevelMax;
    }
    bool GetSurfaceFlag() const { return (m_usShade & AdjMapFile::kSurfaceFlagBit) != 0; }

    // Inside or on an edge.
    bool IsInside(float x, float z) const;
    // The plane's height at (x, z).
    float GetHeight(float x, float z) const { return -(m_fD + m_vNormal.x * x + m_vNormal.z * z) / m_vNormal.y; }
    NOX::GVector2 GetCentre() const;
    // The centroid at the surface height.
    NOX::GVector3 GetCentre3() const;
    // Corner i in world space, at the plane's height.
    NOX::GVector3 GetVertexFrom2f(int corner) const;

    // The segment of the query against the triangle: 1 on a hit, which stores the hit
    // point, the plane normal, the hit flag and the segment parameter; 0 otherwise (the
    // record is then left as it was).
    int SegmentCollision(CQW_ColliInfo* ci) const;
    // The same against the whole plane of the triangle.
    int SegmentCollisionNoBound(CQW_ColliInfo* ci) const;

private:
    int Segment(CQW_ColliInfo* ci, bool bounded) const;
};
