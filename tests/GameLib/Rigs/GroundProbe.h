// The ground under a point of a loaded track map: a vertical segment from 100 above to
// 100 below, the triangle's record kept for the car's track contact.
#pragma once
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "Core/GVector3.h"

namespace CarTest {

// Whether the map has ground at (x, z); `ground` is the hit point, or (x, 0, z) without.
inline bool GroundUnder(CQW_CollisionManager& collision, unsigned int trackId, float x, float z,
                        CQW_AdjColliInfo& record, NOX::GVector3& ground) {
    CQW_ColliInfo ci;
    ci.m_pAdjInfo = &record;
    ci.m_vStart = NOX::GVector3(x, 100.0f, z);
    ci.m_vEnd = NOX::GVector3(x, -100.0f, z);
    collision.SegmentDetectAllCollisions(trackId, &ci, 0.01f, 0.01f, NOX::GVector3::ZERO, nullptr, false);
    ground = ci.IsHit() ? ci.m_vHitPoint : NOX::GVector3(x, 0.0f, z);
    return ci.IsHit();
}

}  // namespace CarTest
