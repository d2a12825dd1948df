/*
 * Registers the cars' boxes, sets cars down on the track, runs the collision parts of a step in
 * order and answers proximity queries. Cars are reached through GetPhysics, so a missing vehicle
 * table, a bad index or a car without physics is passed over. In a step PreCompute has to come
 * first, as it prepares the world boxes; ManageVehiclesCollisions then takes the active cars one
 * at a time through track, other cars, wheels, ground check and contact response.
 */
#include "GameLib/Collision/CQW_ObstacleManager.h"

#include <cstdio>

#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/STerrain.h"

using NOX::GVector3;

CQW_ObstacleManager::CQW_ObstacleManager()
    : m_pCollisionManager(nullptr),
      m_uiTrackId(0),
      m_szTrackName(),
      m_pStuntsData(nullptr),
      m_ppMapTerrains(nullptr),
      m_pTerrains(nullptr),
      m_iNumTerrains(0),
      m_iNumMapMaterials(0),
      m_piRoadTerrains(nullptr),
      m_iNumRoadTerrains(0),
      m_bWet(false) {}

CQW_ObstacleManager::~CQW_ObstacleManager() {
    FreeTerrains();
    m_pCollisionManager = nullptr;
}

void CQW_ObstacleManager::SetTrackName(const char* name) {
    // The name must not be this manager's own buffer, as GetTrackName returns it, because snprintf
    // may not copy between overlapping strings.
    if (name) std::snprintf(m_szTrackName, sizeof m_szTrackName, "%s", name);
}

void CQW_ObstacleManager::InitCollisionManager(void* manager, int trackId) {
    // The cast is unchecked: the pointer has to have been a CQW_CollisionManager* when it became a
    // void*.
    m_pCollisionManager = static_cast<CQW_CollisionManager*>(manager);
    m_uiTrackId = static_cast<unsigned int>(trackId);
}

CQW_PhysicsComponent* CQW_ObstacleManager::GetPhysics(int vehicle) const {
    if (!m_pVehicles || vehicle < 0 || vehicle >= m_iNumTotalVehicles) return nullptr;
    return CQW_BaseVehicle::At(m_pVehicles, vehicle).GetPhysicsComponent();
}

bool CQW_ObstacleManager::IsAdjMap() const {
    // Until InitCollisionManager runs the track id is a mere 0, so the null test keeps GetKind
    // from judging it.
    return m_pCollisionManager && CQW_CollisionManager::GetKind(m_uiTrackId) == CQW_CollisionManager::kAdjMap;
}

void CQW_ObstacleManager::Init(bool forceDry) {
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        CQW_PhysicsComponent* car = GetPhysics(v);
        // Without a manager no box is registered, yet the terrains below are still set up.
        if (!car || !m_pCollisionManager) continue;
        const GVector3* local = car->GetBBoxPoint();
        // Corners 0 and 7 are taken as the ends of a diagonal: (-1, 0, -2) and (1, 1.4, 2) give
        // the centre (0, 0.7, 0). Corner 3 minus the centre then gives the half sizes.
        GVector3 centre = (local[0] + local[7]) * 0.5f;
        const GVector3 half = local[3] - centre;
        float extents[3] = {half.x, half.y, half.z};
        unsigned int id = 0;
        // Each call of Init adds a new obstacle for the car and hands the car its id.
        m_pCollisionManager->AddBBoxObstacle(centre, &car->m_mRotation, extents, &id);
        car->SetBBoxObstacleId(id);
    }
    InitTerrains(forceDry);
}

void CQW_ObstacleManager::ManageSimpleVehicleCollisions(int vehicle, float time) {
    CQW_PhysicsComponent* car = GetPhysics(vehicle);
    if (!car) return;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) CalcWheelCollisionNew(car, w);
    CheckVehicleUnderground(time, vehicle);
}

void CQW_ObstacleManager::PreManageSimpleVehicleCollisions(int vehicle) {
    CQW_PhysicsComponent* car = GetPhysics(vehicle);
    if (!car) return;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) CalcWheelCollisionNew(car, w);
    float lowest = 1.0e9f;
    for (int w = 0; w < CVehicle::kNumWheels; ++w) {
        CWheel& wheel = car->GetWheel(w);
        wheel.CalcGroundDistance(*car, true);
        const float negated = -wheel.m_oStatus.fTargetCompression;
        if (negated < lowest) lowest = negated;
    }
    // lowest is minus the largest target compression, so subtracting it raises the car: 0.02,
    // 0.05, 0.03 and 0.01 give -0.05 and a lift of 0.05. If all four are negative the car comes
    // down instead.
    car->m_vPosition.y -= lowest;
}

bool CQW_ObstacleManager::GetCarBSphereCollision(int vehicle, const GVector3& point, float distance2) {
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        // An index that no car has, such as -1, leaves none out.
        if (v == vehicle) continue;
        const CQW_PhysicsComponent* car = GetPhysics(v);
        // Ghosts and hidden cars are passed over here, whereas the camera query below counts them.
        if (!car || car->CheckFlags(CVehicle::eFlag_Ghost | CVehicle::eFlag_Hidden)) continue;
        if ((car->GetCM() - point).Length2() < distance2) return true;
    }
    return false;
}

bool CQW_ObstacleManager::GetCameraCarCollision(int vehicle, const GVector3& point, GVector3& centre, float& radius) {
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        if (v == vehicle) continue;
        const CQW_PhysicsComponent* car = GetPhysics(v);
        if (!car) continue;
        const float r = car->GetBSphereRadius();
        // The factor is just under 1.3 * 1.3 = 1.69, so a point that passes lies inside the sphere
        // handed back: r = 2 accepts distances under about 2.599 and returns a radius of 2.6.
        if ((car->GetCM() - point).Length2() < 1.6883099f * r * r) {
            centre = car->GetCM();
            radius = 1.3f * r;
            return true;
        }
    }
    return false;
}

void CQW_ObstacleManager::PreCompute() {
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        CQW_PhysicsComponent* car = GetPhysics(v);
        // This loop finishes the active cars before any collision is resolved, because a car is
        // tested against cars of higher index.
        if (!car || !car->IsActive()) continue;
        car->PrecalculateBBoxPointWorld();
        // The 2D box, its edge vectors and its centre.
        car->Precalculate2DBBoxWorldYProj();
    }
}

void CQW_ObstacleManager::ManageVehiclesCollisions(float time) {
    // The reset has its own loop over all cars, active or not. Done inside the next loop, it could
    // wipe what an earlier car's turn had recorded for a later one.
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        CQW_PhysicsComponent* car = GetPhysics(v);
        if (car && car->GetPlayComponent()) car->GetPlayComponent()->ResetCollisionState();
    }
    for (int v = 0; v < m_iNumTotalVehicles; ++v) {
        CQW_PhysicsComponent* car = GetPhysics(v);
        if (!car || !car->IsActive()) continue;
        // A pair is met once, in the turn of its lower index: car 0 takes 0-1 and 0-2, car 1 takes
        // 1-2. The track contacts wait for ApplyTrackContacts, so their impulses act on motion
        // that the parts between have already changed.
        TrackCollision(car, v);
        CarCarCollision(car, v, time);
        CalcWheelsCollision(car);
        CheckVehicleUnderground(time, v);
        ApplyTrackContacts(car, time);
    }
}

bool CQW_ObstacleManager::CarSegmentCollision(int vehicle, const GVector3& end, GVector3* contact, int corner) {
    CQW_PhysicsComponent* car = GetPhysics(vehicle);
    if (!car || corner < 0 || corner >= CQW_PhysicsComponent::kNumCorners || !m_pCollisionManager) return false;
    CQW_AdjColliInfo record;
    // The query works on a clone, so the record kept for the car's corner stays as it was for the
    // next step's sweep.
    record.Clone(car->GetBBoxAdjColliInfo()[corner]);
    CQW_ColliInfo query;
    query.m_pAdjInfo = &record;
    query.m_vStart = car->GetBBoxStart()[corner];
    query.m_vEnd = end;
    // The record is asked for a border only after a detected hit. A hit on plain surface returns
    // false too, and contact is then left untouched.
    if (!m_pCollisionManager->SegmentDetectAllCollisions(m_uiTrackId, &query, 0.0f, 0.0f, GVector3::ZERO, nullptr,
                                                        false) ||
        !record.IsBorderCollision()) {
        return false;
    }
    if (contact) *contact = query.m_vHitPoint;
    return true;
}
