// A walker on one adjacency map: it stands on a triangle at a position and moves towards
// a target in the ground plane, crossing into neighbours until it reaches the target's
// triangle or a border. Queries of wheels, car bodies, objects and cameras walk only the
// triangles between their last position and the new one.
#pragma once
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "Core/GVector2.h"
#include "Core/GVector3.h"

class CQW_AdjMap;

class CQW_AdjMapFollower {
public:
    typedef CQW_AdjColliInfo::MoveCallbackFunc MoveCallbackFunc;
    // Whether a walk may enter a triangle.
    typedef bool (*AllowedFunc)(int triangle, const CQW_AdjMap*);

    enum { kFlagBorder = 1 };  // the last move ended at a border

    // How far inside the last triangle a stopped walk is left: clear of the edge it hit,
    // so that the next walk starts inside.
    static constexpr float kBorderInset = 0.004f;
    static constexpr float kMaterialInset = 0.001f;

    // What one step found: the triangle entered and the edge it was entered by, or the
    // border edge with the crossing point and the edge's inward horizontal normal.
    struct SStep {
        int triangle;
        int entryEdge;
        int edge;
        NOX::GVector2 crossing;
        NOX::GVector3 normal;
    };

    CQW_AdjMapFollower();

    // Stands on the triangle (which must be one of the map's) at the position, flags clear.
    void Init(const CQW_AdjMap* map, int triangle, const NOX::GVector3& position);

    // Walks to the target's (x, z). 1 when the walk stopped at a border: the follower is
    // left kBorderInset inside the last triangle at its surface, with the border's normal
    // and name index, and borderEdge receives the edge. 0 otherwise: at the target at the
    // surface height, or wherever the callback placed it. The height difference is the
    // surface height at the follower minus the target's height.
    int Move(const NOX::GVector3& target, int& borderEdge, MoveCallbackFunc callback);
    // As Move without a callback, but an edge into a triangle that allowed refuses is a
    // border too, and a border leaves the follower kMaterialInset inside with no name
    // index. A null test means TrackMaterial.
    int MoveOnMaterials(const NOX::GVector3& target, int& borderEdge, AllowedFunc allowed);

    // One step from the position towards the target: 0 when it enters a neighbour, 1 at a
    // border, -1 when it crosses no edge. The follower does not change.
    int Move(const NOX::GVector2& target, SStep& step) const;
    int MoveOnMaterials(const NOX::GVector2& target, SStep& step, AllowedFunc allowed) const;

    // The callback of wheel and body queries: stops the walk where the segment from the
    // follower to the target pierces the plane of the current triangle.
    static bool MoveCallback(CQW_AdjMapFollower* follower, const NOX::GVector3& target);
    // True for the road materials "TARMAC", "CORDOLO", "TARMAC1", "TARMAC2", "WET" and
    // "TUNNEL" (exactly, letter case included).
    static bool TrackMaterial(int triangle, const CQW_AdjMap* map);

    int GetTriangle() const { return m_iTriangle; }
    const NOX::GVector3& GetPosition() const { return m_vPosition; }
    void SetPosition(const NOX::GVector3& position) { m_vPosition = position; }
    const CQW_AdjMap* GetMap() const { return m_pMap; }
    const NOX::GVector3& GetBorderNormal() const { return m_vBorderNormal; }
    int GetFlags() const { return m_iFlags; }
    float GetHeightDiff() const { return m_fHeightDiff; }
    int GetBorderName() const { return m_iBorderName; }

private:
    int Step(const NOX::GVector2& target, SStep& step, AllowedFunc allowed) const;
    int Walk(const NOX::GVector3& target, int& borderEdge, MoveCallbackFunc callback, AllowedFunc allowed);
    void ToCentre(const NOX::GVector3& target);

    int m_iTriangle;
    NOX::GVector3 m_vPosition;
    const CQW_AdjMap* m_pMap;
    NOX::GVector3 m_vBorderNormal;
    int m_iFlags;
    float m_fHeightDiff;
    int m_iBorderName;  // -1 for none
    int m_iEntryEdge;   // the edge the walk entered the current triangle by, -1 for none
};
