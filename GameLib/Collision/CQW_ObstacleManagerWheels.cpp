// Wheel contact with the track (water, aquaplaning and bumps) and the recovery of a car
// whose wheels went below the ground.
#include <cmath>

#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CollisionLib/CQW_CollisionTri.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Collision/CQW_MathUtil.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/EQW_TerrainType.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::GVector3;

namespace {


// The wheel's contact: point, normal and map material; the other two vertices of the
// contact triangle are those of the track triangle hit, when there is one. The query's
// result keeps the hit triangle's own three corners (the contact point stands in for
// corner 0 of the contact triangle only), so that the ground's light at the hit point is
// weighed between the triangle's corners; without a triangle they all stand at the hit
// point and its shades count alike.
void SetContact(CWheel& wheel, const GVector3& point, const GVector3& normal, int material,
                const CQW_CollisionTri* hit) {
    for (int k = 0; k < 3; ++k)
        wheel.m_oColliInfo.m_aHitCorners[k] = hit ? hit->m_aVertices[k] : wheel.m_oColliInfo.m_vHitPoint;
    CQW_CollisionTri& tri = wheel.m_oContactTri;
    tri.m_aVertices[0] = point;
    if (hit) {
        tri.m_aVertices[1] = hit->m_aVertices[1];
        tri.m_aVertices[2] = hit->m_aVertices[2];
    }
    tri.m_vEdge1 = tri.m_aVertices[1] - tri.m_aVertices[0];
    tri.m_vEdge2 = tri.m_aVertices[2] - tri.m_aVertices[0];
    tri.m_vNormal = normal;
    tri.m_iMaterial = material;
}

}  // namespace

void SetBumpness(GVector3& p, const GVector3& dir, const GVector3& axis, const STerrain* terrain, int wheel,
                 float speed) {
    if (!terrain || terrain->fBumpIntensity < 0.001f || terrain->fBumpLength < 0.001f) return;
    const float length = terrain->fBumpLength;
    // Each wheel index shifts the pattern by 0.31 of a length, so wheels side by side do not rise
    // together.
    float phase = std::fmod(p.Dot(axis) + 0.31f * static_cast<float>(wheel) * length, length);
    // fmod keeps the sign of its first argument, so a negative position is brought back into the
    // range from 0 to length.
    if (phase < 0.0f) phase += length;
    const float s = speed > 20.0f ? 1.0f : speed / 20.0f;
    p += dir * (phase / length * terrain->fBumpIntensity * s);
}

void CQW_ObstacleManager::CalcWheelsCollision(CQW_PhysicsComponent* car) {
    for (int w = 0; w < CVehicle::kNumWheels; ++w) CalcWheelCollisionNew(car, w);
}

// Finds the ground under one wheel and stores it as the wheel's contact. On a map the segment runs
// from the start kept at the last step to a point 15 below the wheel, and the start is then
// renewed for the next step; other obstacles get a plain vertical test.
void CQW_ObstacleManager::CalcWheelCollisionNew(CQW_PhysicsComponent* car, int index) {
    CWheel& wheel = car->GetWheel(index);
    const GVector3 w = car->TransformVector(wheel.m_vLocalOffset);
    CQW_ColliInfo& ci = wheel.m_oColliInfo;
    CQW_AdjColliInfo& record = wheel.GetAdjColliInfo();
    ci.m_pAdjInfo = &record;
    if (!m_pCollisionManager) {
        ci.m_ucHit = 0;
        return;
    }

    if (!IsAdjMap()) {
        // Anything but a map: a plain vertical test under the wheel.
        ci.m_vEnd = GVector3(w.x, w.y - 5.0f, w.z);
        ci.m_vStart = GVector3(w.x, w.y + 0.3f, w.z);
        if (!m_pCollisionManager->SegmentDetectAllCollisions(m_uiTrackId, &ci, 0.0f, 0.0f, GVector3::ZERO, nullptr,
                                                             false)) {
            ci.m_ucHit = 0;
            return;
        }
        ci.m_ucHit = 1;
        wheel.SetTerrain(TerrainOfMaterial(ci.m_iTerrain));
        SetContact(wheel, ci.m_vHitPoint + ci.m_vHitNormal * 0.01f, ci.m_vHitNormal, ci.m_iTerrain, nullptr);
        if (!car->CheckFlags(CVehicle::eFlag_AI)) {
            SetBumpness(wheel.m_oContactTri.m_aVertices[0], wheel.m_oContactTri.m_vNormal, car->m_aAxis[2],
                        wheel.GetTerrain(), index, car->GetSpeed());
        }
        return;
    }

    ci.m_vStart = wheel.GetCollisionStart();
    ci.m_vEnd = GVector3(w.x, w.y - 15.0f, w.z);
    if (!m_pCollisionManager->SegmentDetectAllCollisions(m_uiTrackId, &ci, 0.0f, 0.0f, GVector3::ZERO, nullptr,
                                                         false)) {
        ci.m_ucHit = 0;
        wheel.SetCollisionStart(w);
        return;
    }

    // The track triangle hit, as the walk left it.
    const CQW_AdjMap* map = m_pCollisionManager->GetADJObstacle(m_uiTrackId);
    CQW_CollisionTri hit;
    // The index is checked against the map before use; without a valid triangle the contact is
    // built from the hit point and normal alone.
    const bool haveTriangle = map && record.m_iTriangle >= 0 && record.m_iTriangle < map->GetNumTriangles();
    if (haveTriangle) {
        const CQW_StcTriangle& t = map->GetTriangle(record.m_iTriangle);
        for (int k = 0; k < 3; ++k) hit.m_aVertices[k] = t.GetVertexFrom2f(k);
        hit.m_iMaterial = ci.m_iTerrain;
        hit.ComputeNormal();
    }
    const GVector3 hitPoint = ci.m_vHitPoint;
    const int material = ci.m_iTerrain;

    if (record.IsBorderCollision()) {
        // Over a border the wheel follows its axle partner, which still stands on the
        // track; its contact keeps its own place in the ground plane.
        const CWheel& partner = car->GetWheel(index ^ 1);
        // index ^ 1 pairs 0 with 1 and 2 with 3. Record and start are taken over together, since a
        // walk should start in the triangle its record names. Wheels run in order, so wheel 0 sees
        // wheel 1 as the last step left it, while wheel 1 sees wheel 0 as already updated.
        wheel.SetAdjColliInfo(&partner.GetAdjColliInfo());
        wheel.SetCollisionStart(partner.GetCollisionStart());
        ci.m_vStart = w;
        ci.m_fHitParam = 0.0f;
        ci.m_ucHit = 1;
        wheel.SetTerrain(TerrainOfMaterial(material));
        // At a border the hit normal is the wall's, so the triangle's own normal serves for the
        // ground when there is one.
        const GVector3 normal = haveTriangle ? hit.m_vNormal : ci.m_vHitNormal;
        SetContact(wheel, GVector3(w.x, hitPoint.y, w.z) + normal * 0.01f, normal, material,
                   haveTriangle ? &hit : nullptr);
        // Leaves before the water and bump steps, so this call touches neither the spray state nor
        // the aquaplaning timer.
        return;
    }

    // The next start is lifted by 0.02 and drawn slightly towards the triangle's centre, which
    // keeps it off the triangle's edges.
    wheel.SetCollisionStart(CQW_MathUtil::MoveToTriCenter(GVector3(hitPoint.x, hitPoint.y + 0.02f, hitPoint.z),
                                                          record.GetTriangleCentre(), 0.001f));
    ci.m_vStart = w;
    ci.m_fHitParam = 0.0f;
    ci.m_ucHit = 1;
    wheel.SetTerrain(TerrainOfMaterial(material));
    SetContact(wheel, hitPoint + ci.m_vHitNormal * 0.01f, ci.m_vHitNormal, material, haveTriangle ? &hit : nullptr);

    // Water: spray, drag and aquaplaning.
    const float dt = g_fFrameTime;
    CWheel::SBackupable& status = wheel.m_oStatus;
    EQW_WaterWheelStatus water;
    const int32_t type = wheel.GetTerrain()->iTerrainType;
    if (type == 0 || type == 3 || type == 10) {
        status.ResetAPTime();
        water = eQW_WaterNone;
    } else if (type == eQW_TerrainWater) {
        const SWheelProperties& p = wheel.GetProperties();
        const GVector3& v = wheel.m_vPointVelocity;
        const float speed = v.Length();
        const GVector3 arm = wheel.m_oContactTri.m_aVertices[0] - car->m_vPosition;
        // Above the threshold the timer runs, and until aquaplaning sets in the drag stays at its
        // threshold value; after that this code applies no drag. With a threshold of 20, a speed
        // of 25 still drags by the multiplier times 20^1.3, about 49.
        if (speed > p.fAcquaPlaningSpeed) {
            status.UpdateAPTime(dt, p.fAcquaPlaningStartDelay);
            if (status.IsAP()) {
                water = eQW_WaterAquaplane;
            } else {
                water = eQW_WaterIn;
                // Dividing by speed leaves only the direction of v, so the power term sets the
                // strength. The qualified call picks CIReference's own version of ApplyImpulse.
                car->CIReference::ApplyImpulse(
                    v * (-p.fAcquaPlaningDragSpeedMult * std::pow(p.fAcquaPlaningSpeed, 1.3f) / speed), arm);
            }
        } else {
            status.ResetAPTime();
            water = eQW_WaterIn;
            if (speed > 0.001f) {
                car->CIReference::ApplyImpulse(
                    v * (-p.fAcquaPlaningDragSpeedMult * std::pow(speed, 1.3f) / speed), arm);
            }
        }
    } else if (type == eQW_TerrainTunnel) {
        status.ResetAPTime();
        water = eQW_WaterLeftToo;
    } else {
        status.ResetAPTime();
        water = eQW_WaterLeft;
    }
    CQW_GraphicsComponent* graphics = car->GetGraphicsComponent();
    if (graphics && graphics->GetSprinklingOfWater()) graphics->GetSprinklingOfWater()->SetState(index, water, dt);

    // The bump comes last because it shifts the contact point in place, and the water arm above is
    // measured to the unshifted one.
    if (!car->CheckFlags(CVehicle::eFlag_AI)) {
        SetBumpness(wheel.m_oContactTri.m_aVertices[0], wheel.m_oContactTri.m_vNormal, car->m_aAxis[2],
                    wheel.GetTerrain(), index, car->GetSpeed());
    }
}

// Works on each sunken wheel in turn with an impulse, then moves the whole car once, by the
// average of the contact normals weighted with their depths.
void CQW_ObstacleManager::CheckVehicleUnderground(float, int vehicle) {
    CQW_PhysicsComponent* car = GetPhysics(vehicle);
    if (!car) return;
    GVector3 sum = GVector3::ZERO;
    float deepest = 0.0f;
    int count = 0;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) {
        const CWheel& wheel = car->GetWheel(w);
        const float u = wheel.GetUnderGround();
        if (u == 0.0f) continue;
        const GVector3& normal = wheel.m_oContactTri.m_vNormal;
        sum += normal * u;
        if (u > deepest) deepest = u;
        GVector3 arm;
        car->RotateVector(arm, wheel.m_vLocalOffset + GVector3(0.0f, wheel.GetProperties().fMaxTravel, 0.0f));
        GVector3 impulse;
        car->GetCollisionImpulse(impulse, arm, normal);
        // An impulse that would drive the wheel further into the ground is dropped.
        if (impulse.Dot(normal) > 0.0f) car->ApplyImpulse(impulse, arm);
        ++count;
    }
    if (!(deepest > 0.0f)) return;
    const GVector3 average = sum * (1.0f / static_cast<float>(count));
    const float a2 = average.Length2();
    // Normals that cancel out leave no direction to move in, and a2 is a divisor below.
    if (!(a2 > 0.0f)) return;
    // Scaled by m / a2, the push equals the car's travel into the ground in one step. An average
    // of (0, 0.1, 0), a velocity of -9 in y and a step of 1/60 give m = 0.015 against a2 = 0.01,
    // so the car moves up 0.15. When m is not above a2, or is 2 or more, the push is the average
    // plus 3 percent, here 0.103.
    const float m = -g_fFrameTime * average.Dot(car->m_vVelocity);
    car->Move(m > a2 && m < 2.0f ? average * (m / a2) : average * 1.03f);
}
