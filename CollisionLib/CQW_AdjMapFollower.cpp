/*
 * Walks across a map's triangles towards a target in the ground plane. Walk repeats Step until the
 * current triangle holds the target, a border stops it, a callback ends it or no way on is found.
 * Meanwhile the position stays at the start and just the triangle and its entry edge advance, so
 * all steps test the same straight line. Init must come first, because the map pointer is null
 * until then.
 */
#include "CollisionLib/CQW_AdjMapFollower.h"

#include <cmath>
#include <cstring>

#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_ColliInfo.h"

CQW_AdjMapFollower::CQW_AdjMapFollower()
    : m_iTriangle(0),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_pMap(nullptr),
      m_vBorderNormal(0.0f, 0.0f, 0.0f),
      m_iFlags(0),
      m_fHeightDiff(0.0f),
      m_iBorderName(-1),
      m_iEntryEdge(-1) {}

// The border normal and height difference keep their old values; they have meaning after a move
// that sets them.
void CQW_AdjMapFollower::Init(const CQW_AdjMap* map, int triangle, const NOX::GVector3& position) {
    m_pMap = map;
    m_iTriangle = triangle;
    m_vPosition = position;
    m_iFlags = 0;
    m_iBorderName = -1;
    m_iEntryEdge = -1;
}

int CQW_AdjMapFollower::Move(const NOX::GVector2& target, SStep& step) const { return Step(target, step, nullptr); }

int CQW_AdjMapFollower::MoveOnMaterials(const NOX::GVector2& target, SStep& step, AllowedFunc allowed) const {
    return Step(target, step, allowed ? allowed : &TrackMaterial);
}

// Tests the move against the triangle's edges in turn. Neighbours alone are put to the allowed
// test, so a walk may start on a refused triangle and cross it.
int CQW_AdjMapFollower::Step(const NOX::GVector2& target, SStep& step, AllowedFunc allowed) const {
    const CQW_StcTriangle& t = m_pMap->GetTriangle(m_iTriangle);
    const float px = m_vPosition.x;
    const float pz = m_vPosition.z;
    const float mx = target.x - px;
    const float mz = target.y - pz;
    for (int e = 0; e < 3; ++e) {
        // The line still starts at the walk's first position, so it crosses the entry edge again;
        // taking that edge would lead straight back.
        if (e == m_iEntryEdge) continue;
        const NOX::GVector2& a = t.m_aCorners[e];
        const NOX::GVector2& b = t.m_aCorners[e == 2 ? 0 : e + 1];
        const float ex = b.x - a.x;
        const float ez = b.y - a.y;
        // position + s move = a + u edge
        const float den = mx * ez - mz * ex;
        // The move is parallel to the edge, or one of them is almost a point, so there is no
        // usable crossing to divide for.
        if (std::fabs(den) <= 0.000001f) continue;
        const float wx = a.x - px;
        const float wz = a.y - pz;
        // From (0, 0) to (4, 0) against an edge from (2, 3) to (2, -1): den is -16, s is 0.5 and u
        // is 0.75, so the crossing is (2, 0).
        const float s = (wx * ez - wz * ex) / den;
        const float u = (wx * mz - wz * mx) / den;
        if (!(s >= 0.0f && s <= 1.0f && u >= 0.0f && u <= 1.0f)) continue;

        const unsigned short neighbour = t.m_aNeighbours[e];
        if (neighbour < AdjMapFile::kBorder) {
            const int k = t.GetNeighbourEdge(e);
            const CQW_StcTriangle& n = m_pMap->GetTriangle(neighbour);
            const NOX::GVector2& na = n.m_aCorners[k];
            const NOX::GVector2& nb = n.m_aCorners[k == 2 ? 0 : k + 1];
            // Only a move that goes into the neighbour leaves through this edge; one that
            // starts on the edge and heads inwards does not.
            if ((nb.x - na.x) * mz - (nb.y - na.y) * mx > 0.0f) continue;
            if (!allowed || allowed(neighbour, m_pMap)) {
                step.triangle = neighbour;
                step.entryEdge = k;
                return 0;
            }
        }
        // Reached for a border edge or a refused neighbour. The length cannot be zero, as den
        // would have been zero too. In the example above the normal is (-1, 0, 0), against the
        // move.
        const float length = std::sqrt(ex * ex + ez * ez);
        step.edge = e;
        step.crossing.Set(a.x + u * ex, a.y + u * ez);
        step.normal.Set(ez / length, 0.0f, -ex / length);
        return 1;
    }
    return -1;
}

// The way out when no edge leads on. Walk then returns 0 as for an arrival, so a caller that must
// know the difference has to test the position, as GetTrackWidth does.
void CQW_AdjMapFollower::ToCentre(const NOX::GVector3& target) {
    m_vPosition = m_pMap->GetTriangle(m_iTriangle).GetCentre3();
    m_iEntryEdge = -1;
    m_iFlags &= ~kFlagBorder;
    m_iBorderName = -1;
    m_fHeightDiff = m_vPosition.y - target.y;
}

int CQW_AdjMapFollower::Move(const NOX::GVector3& target, int& borderEdge, MoveCallbackFunc callback) {
    return Walk(target, borderEdge, callback, nullptr);
}

int CQW_AdjMapFollower::MoveOnMaterials(const NOX::GVector3& target, int& borderEdge, AllowedFunc allowed) {
    // The test is non-null from here on, which is also how Walk recognises a material walk.
    return Walk(target, borderEdge, nullptr, allowed ? allowed : &TrackMaterial);
}

int CQW_AdjMapFollower::Walk(const NOX::GVector3& target, int& borderEdge, MoveCallbackFunc callback,
                             AllowedFunc allowed) {
    const CQW_StcTriangle* t = &m_pMap->GetTriangle(m_iTriangle);
    // An entry edge left from an earlier walk would hide an edge this one may need.
    m_iEntryEdge = -1;
    if (!t->IsInside(m_vPosition.x, m_vPosition.z)) {
        const NOX::GVector3 centre = t->GetCentre3();
        m_vPosition = centre;
    }
    const NOX::GVector2 target2(target.x, target.z);
    // A straight walk crosses each triangle once at most; rounding at shared corners can
    // make it go round in circles, so a walk longer than the map ends as if it had found
    // no edge.
    const int limit = m_pMap->GetNumTriangles();
    int steps = 0;
    while (!t->IsInside(target.x, target.z)) {
        // Asked before each crossing, so the walk can end in the current triangle. A callback that
        // returns true must have set position and height difference itself.
        if (callback && callback(this, target)) return 0;
        SStep step;
        const int result = steps++ < limit ? Step(target2, step, allowed) : -1;
        if (result == 0) {
            m_iTriangle = step.triangle;
            m_iEntryEdge = step.entryEdge;
            t = &m_pMap->GetTriangle(m_iTriangle);
            continue;
        }
        if (result < 0) {
            ToCentre(target);
            return 0;
        }
        // A border: stop just inside the current triangle, towards its centroid.
        const float inset = allowed ? kMaterialInset : kBorderInset;
        const NOX::GVector2 centre = t->GetCentre();
        const float dx = centre.x - step.crossing.x;
        const float dz = centre.y - step.crossing.y;
        const float distance = std::sqrt(dx * dx + dz * dz);
        NOX::GVector2 stop = centre;
        // Step tests no direction at border edges, so a follower left exactly on one could hit it
        // again at once. With the crossing at (2, 0), the centroid at (0, 0) and an inset of
        // 0.004, the stop is (1.996, 0). If the centroid is nearer than the inset, it is the stop.
        if (distance > inset) stop.Set(step.crossing.x + dx * (inset / distance), step.crossing.y + dz * (inset / distance));
        m_vPosition.Set(stop.x, t->GetHeight(stop.x, stop.y), stop.y);
        m_iEntryEdge = -1;
        m_iFlags |= kFlagBorder;
        m_fHeightDiff = m_vPosition.y - target.y;
        m_iBorderName = allowed ? -1 : t->GetBorderName(step.edge);
        m_vBorderNormal = step.normal;
        // Written at a border and nowhere else, so callers set it to -1 beforehand.
        borderEdge = step.edge;
        return 1;
    }
    // The target's own triangle has not been offered to the callback yet, as the loop ends before
    // asking.
    if (callback && callback(this, target)) return 0;
    m_iFlags &= ~kFlagBorder;
    m_vPosition.Set(target.x, t->GetHeight(target.x, target.z), target.z);
    m_iBorderName = -1;
    m_fHeightDiff = m_vPosition.y - target.y;
    return 0;
}

bool CQW_AdjMapFollower::MoveCallback(CQW_AdjMapFollower* follower, const NOX::GVector3& target) {
    CQW_ColliInfo ci;
    ci.m_vStart = follower->m_vPosition;
    ci.m_vEnd = target;
    if (!follower->m_pMap->GetTriangle(follower->m_iTriangle).SegmentCollisionNoBound(&ci)) return false;
    follower->m_iFlags &= ~kFlagBorder;
    follower->m_vPosition = ci.m_vHitPoint;
    // A tiny positive value makes WalkCollision, which tests for a depth above zero, report a
    // surface hit; zero would read as a miss.
    follower->m_fHeightDiff = 0.000001f;
    follower->m_iBorderName = -1;
    return true;
}

// Reads the material name without checks, relying on Load having proved the index and the
// terminator.
bool CQW_AdjMapFollower::TrackMaterial(int triangle, const CQW_AdjMap* map) {
    static const char* const kRoad[] = {"TARMAC", "CORDOLO", "TARMAC1", "TARMAC2", "WET", "TUNNEL"};
    const char* name = map->GetMaterialName(map->GetTriangle(triangle).GetMaterial());
    for (const char* road : kRoad) {
        if (std::strcmp(name, road) == 0) return true;
    }
    return false;
}
