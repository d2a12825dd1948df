// A segment query: the segment from start to end is tested against an obstacle or a track
// map, which fills in the result. Wheels, car bodies, movable objects, the shadow and the
// race camera each keep one per query point.
#pragma once
#include "Core/GColor.h"
#include "Core/GVector3.h"

struct CQW_AdjColliInfo;

struct CQW_ColliInfo {
    NOX::GVector3 m_vStart;
    NOX::GVector3 m_vEnd;

    // The result; valid while the hit flag is set.
    NOX::GVector3 m_vHitPoint;
    NOX::GVector3 m_vHitNormal;
    float m_fHitParam;        // where along the segment (0 at the start, 1 at the end)
    int m_iTerrain;           // terrain name index: a string of the map's table
    int m_iCollisionKind;     // 2 for a box obstacle
    unsigned char m_ucHit;    // 1 on a hit
    NOX::GColor m_aShade[3];  // the hit triangle's three shade levels as grey colours
    // The hit triangle's corners, for the shades' weights at the hit point (a wheel's
    // contact fills them); all three at the hit point when they are not known, which
    // weighs the shades alike.
    NOX::GVector3 m_aHitCorners[3];

    // The remembered map position that turns a map query into a short walk; null for a
    // search of the whole map.
    CQW_AdjColliInfo* m_pAdjInfo;

    CQW_ColliInfo();

    bool IsHit() const { return m_ucHit != 0; }
};
