/*
 * Walks two segments over the track map: from a start point of the car's box to the box centre,
 * then from the centre to the camera. The first walk brings a copied track record to the centre
 * and the second goes on from it, so their order matters. The result corrects the position already
 * in the data, which means the behaviour that places the camera has to run earlier.
 */
#include "CameraLib/CQW_CamBehavCollision.h"

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/IQW_CameraComponent.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"

using NOX::GVector3;

namespace {

// szCollTrackType "resolve": the camera keeps a height above the track.
constexpr int kCollTrackResolve = 1;

}  // namespace

void CQW_CamBehavCollision::Initialize(const void* params) {
    if (!params) return;
    const SParams* p = static_cast<const SParams*>(params);
    m_poCollisionManager = p->poCollisionManager;
    m_uObstacleId = p->uObstacleId;
}

void CQW_CamBehavCollision::Update(CQW_CamBehavData* d) {
    if (!d || !d->m_poTarget || !d->m_poItem || !m_poCollisionManager) return;
    if (d->m_iSmorzerType == CCameraItem::SMORZER_NONE || d->m_iSmorzerType == CCameraItem::SMORZER_HARDUP) return;
    const CCameraItem::SInfo* r = d->m_poItem->GetCameraInfos();
    IQW_CameraComponent* target = d->m_poTarget;
    GVector3* starts = target->GetBBoxStart();
    CQW_AdjColliInfo* records = target->GetBBoxAdjColliInfo();
    if (!r || !starts || !records) return;
    const GVector3 centre = target->GetBBoxCentre();
    for (int i = 0; i < kNumProbes; ++i) {
        // The walk moves the record; the car's own record stays where the car left it.
        CQW_AdjColliInfo record;
        record.Clone(records[i]);
        CQW_ColliInfo ci;
        ci.m_pAdjInfo = &record;
        ci.m_vStart = starts[i];
        ci.m_vEnd = centre;
        const int hit = m_poCollisionManager->SegmentDetectAllCollisions(m_uObstacleId, &ci, 0.0f, 0.0f, GVector3::ZERO,
                                                                         nullptr, false);
        // A probe point outside a wall gives no position on the track to start from.
        if (hit && record.IsBorderCollision()) continue;

        GVector3 camera = d->GetCameraPosition();
        // The same ci is reused, so its record already stands at the centre when this walk begins.
        ci.m_vStart = centre;
        ci.m_vEnd = camera;
        const int wall = m_poCollisionManager->SegmentDetectAllCollisions(m_uObstacleId, &ci, 0.0f, 0.0f,
                                                                          GVector3::ZERO, nullptr, false);
        bool moved = false;
        if (wall && record.IsBorderCollision()) {
            // Only x and z move to the hit point; the height stays unless the resolve step below
            // sets it.
            camera.x = ci.m_vHitPoint.x;
            camera.z = ci.m_vHitPoint.z;
            moved = true;
        }
        if (r->szCollTrackType == kCollTrackResolve) {
            // With a threshold of 1.5, a depth of -0.5, a camera offset of 2 and the centre at
            // height 10, h is 1 and the camera goes to 13. An h of zero or less leaves the height
            // alone.
            const float h = r->fCollTrackThresh + record.m_fDepth;
            if (h > 0.0f) {
                camera.y = h + r->GetCameraPos(d->m_bLookBack).y + centre.y;
                moved = true;
            }
        }
        if (moved) d->SetCameraPosition(camera);
        // One usable start point is enough. If all eight end on a border, the loop runs out and
        // the camera stays where it was.
        return;
    }
}
