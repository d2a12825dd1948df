// Where one query point (a wheel, a box corner, a movable object's vertex, the camera)
// last stood on a track map: its triangle and what the last query found there. A map
// query that carries it walks from that triangle across neighbours instead of testing
// every triangle.
#pragma once
#include "Core/GVector3.h"

class CQW_AdjMapFollower;

struct CQW_AdjColliInfo {
    // Called at each triangle of a walk; true stops the walk (it has placed the follower).
    typedef bool (*MoveCallbackFunc)(CQW_AdjMapFollower*, const NOX::GVector3&);

    enum {
        kFlagBorder = 1,   // the last query ended at a border
        kFlagSurface = 2,  // the last query met the surface
    };

    int m_iTriangle;      // -1 for none
    int m_iFlags;
    float m_fDepth;       // surface height minus the segment end's height at the last query
    int m_iBorderEdge;    // edge of the last border hit, -1 for none
    float m_fCentreX;     // the triangle's centroid, at its surface height
    float m_fCentreHeight;
    float m_fCentreZ;
    int m_iSurfaceFlag;   // maps of kind 21: the triangle's surface flag (0 or 1); else -1
    MoveCallbackFunc m_pMoveCallback;

    CQW_AdjColliInfo();

    // A whole copy.
    void Clone(const CQW_AdjColliInfo& other) { *this = other; }

    bool IsBorderCollision() const { return (m_iFlags & kFlagBorder) != 0; }
    bool IsSurfaceCollision() const { return (m_iFlags & kFlagSurface) != 0; }
    NOX::GVector3 GetTriangleCentre() const { return NOX::GVector3(m_fCentreX, m_fCentreHeight, m_fCentreZ); }
};
