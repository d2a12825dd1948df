// The movable objects near the cars: far objects sleep for as many steps as a car at
// 90 m/s would need to reach them, near ones are tested against the cars, and objects a
// car has driven into are pushed out of it and woken.
#include <cmath>

#include "Core/GVector2.h"
#include "GameLib/Collision/CQW_MobObj.h"
#include "GameLib/Collision/CQW_MobObjMngr.h"
#include "GameLib/Collision/SQW_MobObjParam.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

using NOX::GVector2;
using NOX::GVector3;

namespace {

// The fastest car the sleep counters are sized for, m/s.
constexpr float kFastestCar = 90.0f;

}  // namespace

// Handles each awake object in one of three distance bands per car: beyond reach it is ignored,
// between the inner distance and reach it gets the exact box test, and closer still it is pushed
// out. Track and mutual collisions follow once all objects have been moved.
void CQW_BaseVehicleManager::UpdateMobileObjects(float dt) {
    CQW_MobObjMngr* manager = m_poMobObjMngr;
    if (!manager || !manager->IsEnabled() || !m_pVehicles) return;
    const bool normal = m_iTigerState == eRewind_Racing;
    // Outside normal racing g_fFrameTime replaces dt, so the impulses' 1 / step does not depend on
    // the dt passed in.
    const float step = normal ? dt : g_fFrameTime;
    const float invStep = 1.0f / step;
    manager->Update(dt, step, normal);

    // Car 0's bounding sphere stands for every car's size here.
    const float reach = CQW_BaseVehicle::At(m_pVehicles, 0).GetPhysicsComponent()->GetBSphereRadius() +
                        manager->GetMargin();
    const float far2 = reach * reach;
    const float near2 = manager->GetInnerSquaredDistance();
    CQW_MobObj** objects = manager->GetMobObjArray();
    int* sleep = manager->GetSleepCounters();
    const int count = manager->GetNumObjects();
    for (int i = 0; i < count; ++i) {
        CQW_MobObj* object = objects[i];
        if (!object) continue;
        // A count of 3 skips three updates; the fourth tests the object again.
        if (sleep[i] > 0) {
            --sleep[i];
            continue;
        }
        CIReference& body = object->GetRef();
        // Stays at this value when every car is a ghost or hidden; the sleep is then sized for
        // about 31,623 m, or 351 s at 90 m/s.
        float min2 = 1000000000.0f;
        for (int k = 0; k < m_iNumTotalVehicles; ++k) {
            CQW_BaseVehicle& v = CQW_BaseVehicle::At(m_pVehicles, k);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            if (car.CheckFlags(CVehicle::eFlag_Ghost | CVehicle::eFlag_Hidden)) continue;
            const float* centre = car.Get2DBBoxWorldYCenter();
            const float dx = centre[0] - body.m_vPosition.x;
            const float dz = centre[1] - body.m_vPosition.z;
            const float d2 = dx * dx + dz * dz;
            // Recorded before any break, so a car within reach keeps min2 at or below far2 and the
            // object does not go to sleep.
            if (d2 < min2) min2 = d2;
            if (d2 > far2) continue;
            if (d2 > near2) {
                GVector2 points[4], edges[4];
                for (int c = 0; c < 4; ++c) {
                    points[c] = GVector2(car.Get2DBBoxWorldYProj()[c][0], car.Get2DBBoxWorldYProj()[c][1]);
                    edges[c] = GVector2(car.Get2DBBoxWorldYEdge()[c][0], car.Get2DBBoxWorldYEdge()[c][1]);
                }
                const GVector2 c2(centre[0], centre[1]);
                SQW_MobObjParam param = {d2, manager->GetMargin(), dx, dz, body.m_vPosition.x, body.m_vPosition.z};
                const int hit = car.CheckFlags(CVehicle::eFlag_Human)
                                    ? object->CheckSingleCollisionWithCarAndApplyImpulseHighlight(
                                          points, edges, c2, &car, 1.8f, invStep, v.GetPlayComponent(), param)
                                    : object->CheckSingleCollisionWithCarAndApplyImpulse(
                                          points, edges, c2, &car, 1.8f, invStep, v.GetPlayComponent(), param);
                // One hit per object and update is enough; the cars after this one are not tested.
                if (hit) break;
                continue;
            }
            // The car has driven into the object: out of the car with it.
            const float radius = object->GetRadius();
            // The difference points from object to car, so subtracting it moves the object away.
            // With dx 0.3, dz 0.4 and radius 1, d is 0.5 and the object moves by -0.6 and -0.8.
            if (d2 > 0.000001f) {
                const float d = std::sqrt(d2);
                body.m_vPosition.x -= dx / d * radius;
                body.m_vPosition.z -= dz / d * radius;
            } else {
                const float vx = body.m_vVelocity.x;
                const float vz = body.m_vVelocity.z;
                const float speed2 = vx * vx + vz * vz;
                if (speed2 > 0.000001f) {
                    // With the centres together there is no direction to push in, so the object
                    // goes back along its own path. At speed 10 and radius 0.5, k2 is -0.049, a
                    // move of 0.49 backwards.
                    const float k2 = 0.001f - radius / std::sqrt(speed2);
                    body.m_vPosition.x += vx * k2;
                    body.m_vPosition.z += vz * k2;
                } else {
                    // Without a velocity either, the car's first axis gives the direction.
                    const GVector3& side = car.m_aAxis[0];
                    body.m_vPosition += side * radius;
                }
            }
            object->WakeUp(invStep);  // 15 s
            break;
        }
        // Whole steps, with the same allowance as a wake-up: in float, 900 m at 1/60 s
        // would truncate to 599.
        sleep[i] = min2 > far2 ? CQW_MobObj::StepsIn(std::sqrt(min2) / kFastestCar, 1.0f / dt) : 0;
    }

    int walked = 0;
    // Bounded by count, so a list linked into a ring cannot hold the loop.
    for (CQW_BiListElement* e = manager->GetFirstElement(); e && walked < count; e = e->GetNext(), ++walked) {
        CQW_MobObj* object = static_cast<CQW_MobObj*>(e);
        // Stopping here relies on the objects with a running counter standing at the front of the
        // list.
        if (object->GetPhysicCounter() <= 0) break;
        object->CheckCollisionWithTrackAndApplyImpulse(manager->GetCollisionManager(), manager->GetTrack());
    }
    manager->CheckSelfCollision(invStep, 2.0f);
}
