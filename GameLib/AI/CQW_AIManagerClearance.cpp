// The side-clearance analysis of a race's lap: how much room each guidance sample has to
// the track's borders, and the narrow places it marks in the guidance graph for the
// drivers ("Environment" node data: 4 a tight zig-zag, 2 walls closing in).
#include <cmath>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/NoxNew.h"
#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GVector3;

namespace {

// Separate bits of the node's integer: one node can carry both, and setting one keeps whatever
// else is stored there.
constexpr int kZigZag = 4;
constexpr int kClosingIn = 2;

// Moves the cursor onto the track under the point (a short vertical query from it).
void Follow(CQW_CollisionManager& collision, unsigned int id, CQW_AdjColliInfo& cursor, const GVector3& point,
            const GVector3& up) {
    CQW_ColliInfo ci;
    ci.m_pAdjInfo = &cursor;
    ci.m_vStart = point;
    // Callers start at position + up, so the query ends at position - 2 up. The hit itself is
    // dropped; only the cursor is kept.
    ci.m_vEnd = point - up * 3.0f;
    collision.SegmentDetectAllCollisions(id, &ci, 0.0f, 0.0f, GVector3::ZERO, nullptr, false);
}

// The free distance from start along dir to a border within length, or -1.0.
float FreeRoom(CQW_CollisionManager& collision, unsigned int id, const CQW_AdjColliInfo& cursor,
               const GVector3& start, const GVector3& dir, float length) {
    CQW_AdjColliInfo probe;
    // The query works on a copy, so the caller's cursor still stands at the sample when the other
    // side is measured.
    probe.Clone(cursor);
    CQW_ColliInfo ci;
    ci.m_pAdjInfo = &probe;
    ci.m_vStart = start;
    ci.m_vEnd = start + dir * length;
    collision.SegmentDetectAllCollisions(id, &ci, 0.0f, 0.0f, GVector3::ZERO, nullptr, false);
    // A hit on anything but a border also answers -1.0, so later tests take "room > 0" to mean
    // that a border was found.
    if (!ci.IsHit() || !probe.IsBorderCollision()) return -1.0f;
    return (ci.m_vHitPoint - start).Length();
}

}  // namespace

// Walks link 0 from sample to sample, carrying one collision cursor along, and stores two
// distances per sample before the marking pass reads them. If an input is missing it returns early
// and leaves the previous distances as they are.
void CQW_AIManager::InitSplineData(void* collisionManager, int obstacleId) {
    if (GetNumVehicles() <= 0 || !m_pSamples || !collisionManager || !m_pVehicles) return;
    auto& collision = *static_cast<CQW_CollisionManager*>(collisionManager);
    const unsigned int id = static_cast<unsigned int>(obstacleId);
    CQW_BaseVehicle& vehicle = CQW_BaseVehicle::At(m_pVehicles, 0);
    CQW_PhysicsComponent* physics = vehicle.GetPhysicsComponent();
    CQW_AIComponent* ai = vehicle.GetAIComponent();
    if (!physics) return;
    // The walk begins at the first car's sample because the cursor is cloned from that same car's
    // collision state.
    CQW_SplineInfo* start = ai && ai->GetCurrentSplineInfo() ? ai->GetCurrentSplineInfo() : m_pSamples;

    NOX::NOX_SAFE_DELETE_A(m_pfFreeSpace);
    m_pfFreeSpace = NOX::NoxNewA<float>(2ul * static_cast<unsigned long>(m_iNumSamples), __FILE__, __LINE__, __func__, 16);
    if (!m_pfFreeSpace) return;
    // Samples the walk does not reach keep -1 and so count as having no border in reach.
    for (int i = 0; i < 2 * m_iNumSamples; ++i) m_pfFreeSpace[i] = -1.0f;

    CQW_AdjColliInfo cursor;
    cursor.Clone(physics->GetBBoxAdjColliInfo()[0]);
    CQW_SplineInfo* s = start->GetNext(0, m_pSamples) ? start->GetNext(0, m_pSamples) : start;
    Follow(collision, id, cursor, s->m_vPosition + s->m_vUp, s->m_vUp);
    s = start;
    for (int k = 0; k < m_iNumSamples && s; ++k) {
        const GVector3 point = CQW_MathUtil::MoveToTriCenter(s->m_vPosition + s->m_vUp, cursor.GetTriangleCentre(), 0.04f);
        const int i = static_cast<int>(s - m_pSamples);
        // Even entries belong to m_vSide and odd ones to the opposite side; MarkNarrowPlaces
        // relies on this layout. With a unit side vector and a half width of 5 the probe reaches
        // 13, so a border 14 away leaves -1.
        m_pfFreeSpace[2 * i] = FreeRoom(collision, id, cursor, point, s->m_vSide, s->m_fHalfWidthSide + 8.0f);
        m_pfFreeSpace[2 * i + 1] = FreeRoom(collision, id, cursor, point, -s->m_vSide, s->m_fHalfWidthOpposite + 8.0f);
        CQW_SplineInfo* next = s->GetNext(0, m_pSamples);
        if (!next || next == start) break;
        // The cursor must reach the next sample before s does, since the next turn measures from
        // it.
        Follow(collision, id, cursor, next->m_vPosition + next->m_vUp, next->m_vUp);
        s = next;
    }
    MarkNarrowPlaces();
}

void CQW_AIManager::MarkNarrowPlaces() {
    if (!m_pGraph || !m_pfFreeSpace) return;
    const int cell = m_pGraph->GetDictionary().GetIndexOfName("Environment");
    if (cell < 0) return;
    auto flagsOf = [cell](CQW_HermiteCurveGraphNode* node) -> CQW_CurveNodeData* {
        return node ? node->GetData().GetCell(cell) : nullptr;
    };
    // A node without the cell counts as already flagged, so a sample with no usable node is passed
    // over by both tests.
    auto has = [&](CQW_SplineInfo* s, int flag) {
        CQW_CurveNodeData* a = flagsOf(s->m_poNodeA);
        CQW_CurveNodeData* b = flagsOf(s->m_poNodeB);
        return (!a || (a->GetSafeInt32() & flag)) && (!b || (b->GetSafeInt32() & flag));
    };
    // Both end nodes get the flag, so other samples between the same two nodes then count as
    // marked too.
    auto mark = [&](CQW_SplineInfo* s, int flag) {
        for (CQW_HermiteCurveGraphNode* node : {s->m_poNodeA, s->m_poNodeB}) {
            if (CQW_CurveNodeData* d = flagsOf(node)) d->SetInt32(d->GetSafeInt32() | flag);
        }
    };
    auto room = [&](const CQW_SplineInfo* s, int side) { return m_pfFreeSpace[2 * (s - m_pSamples) + side]; };
    auto width = [](const CQW_SplineInfo* s, int side) { return side == 0 ? s->m_fHalfWidthSide : s->m_fHalfWidthOpposite; };
    // A narrow place on side a at S followed within eight samples by one on side b at T.
    auto zigZag = [&](CQW_SplineInfo* s, int a, int b) {
        // The first narrow place is looked for two samples past s, so the flag lands ahead of it.
        CQW_SplineInfo* first = s;
        for (int k = 0; k < 2 && first; ++k) first = first->GetNext(0, m_pSamples);
        if (!first || !(width(first, a) < 4.0f && room(first, a) > 0.0f)) return false;
        CQW_SplineInfo* t = first;
        for (int k = 0; k < 8; ++k) {
            t = t->GetNext(0, m_pSamples);
            if (!t) return false;
            // T lies 3 to 10 samples past s. Both places need a half width under 4 and a border,
            // but only one needs less than 3 of extra room: half width 3.5 with room 6 leaves 2.5
            // and passes.
            if (width(t, b) < 4.0f && room(t, b) > 0.0f &&
                (room(first, a) - width(first, a) < 3.0f || room(t, b) - width(t, b) < 3.0f)) {
                return true;
            }
        }
        return false;
    };

    // Tells, for each side, whether the previous sample had a border there and the run was not cut
    // since.
    bool run[2] = {false, false};
    CQW_SplineInfo* prev = nullptr;
    CQW_SplineInfo* s = m_pSamples;
    for (int k = 0; k < m_iNumSamples && s; ++k) {
        if (!has(s, kZigZag) && (zigZag(s, 0, 1) || zigZag(s, 1, 0))) mark(s, kZigZag);
        // Runs of samples with a wall in reach on each side.
        bool closing = false;
        bool inRun[2];
        for (int side = 0; side < 2; ++side) {
            inRun[side] = run[side] && prev && room(s, side) > 0.0f && room(prev, side) > 0.0f;
            // One side is enough here: room falling from 7 to 4.5 between neighbouring samples is
            // a drop of 2.5 and counts.
            if (inRun[side] && room(prev, side) - room(s, side) > 2.0f) closing = true;
            run[side] = room(s, side) > 0.0f;
        }
        // The second way needs no drop, only a corridor tight on both sides: half widths 5 and 6
        // with rooms 5.5 and 6.5 pass, as 5.5 < 6, 6.5 < 7 and 11 < 12.
        if (inRun[0] && inRun[1] && room(s, 0) < width(s, 0) + 1.0f && room(s, 1) < width(s, 1) + 1.0f &&
            width(s, 0) + width(s, 1) < 12.0f) {
            closing = true;
        }
        // A sample already flagged cuts both runs, so the next sample is not compared with it.
        if (has(s, kClosingIn)) {
            run[0] = run[1] = false;
        } else if (closing) {
            mark(s, kClosingIn);
        }
        prev = s;
        s = s->GetNext(0, m_pSamples);
        // This walk starts at the first sample of the array, not at the car's, and ends when the
        // lap closes; the last sample is not compared with the first.
        if (s == m_pSamples) break;
    }
}
