// A car's rig for the tests and the benchmarks: wheel models placed as the car graphics
// would place them, flat ground that fills each wheel's contact the way the track contact
// does on a flat map, and the car's step in the vehicle manager's order (the pre-step,
// each physics sub-step, then the contact).
#pragma once
#include <cmath>

#include "Core/GVector3.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace CarTest {

using NOX::GVector3;

constexpr float kWheelRadius = 0.35f;
constexpr float kCGHeight = 0.5f;

// The wheel models of the test car: (+-0.8, 0.3, +-1.3), the left wheels at +x.
inline void MountWheels(CVehicle& car, float x = 0.8f, float y = 0.3f, float z = 1.3f) {
    const GVector3 positions[4] = {GVector3(x, y, z), GVector3(-x, y, z), GVector3(x, y, -z), GVector3(-x, y, -z)};
    for (int i = 0; i < CVehicle::kNumWheels; ++i) {
        CWheel& wheel = car.GetWheel(i);
        wheel.m_pVehicle = &car;
        wheel.m_iIndex = i;
        wheel.m_fRadius = kWheelRadius;
        wheel.m_vModelPosition = positions[i];
    }
}

// A plane of ground. Contact fills each wheel's ground query and contact triangle for
// the point of the plane under its mounting point, raised by 0.01 along the normal as the
// track contact raises it.
struct Ground {
    GVector3 point = GVector3::ZERO;
    GVector3 normal = GVector3::UNIT_Y;

    // A plane through the origin rising by angle (radians) towards +z.
    static Ground Slope(float angle) {
        Ground g;
        g.normal = GVector3(0.0f, std::cos(angle), -std::sin(angle));
        return g;
    }
    float HeightAt(float x, float z) const {
        return point.y - (normal.x * (x - point.x) + normal.z * (z - point.z)) / normal.y;
    }
    void Contact(CQW_PhysicsComponent& car) const {
        for (int i = 0; i < CVehicle::kNumWheels; ++i) {
            CWheel& wheel = car.GetWheel(i);
            const GVector3& o = wheel.m_vLocalOffset;
            const GVector3 w = car.m_vPosition + car.m_aAxis[0] * o.x + car.m_aAxis[1] * o.y + car.m_aAxis[2] * o.z;
            const GVector3 hit(w.x, HeightAt(w.x, w.z), w.z);
            const GVector3 contact = hit + normal * 0.01f;
            CQW_CollisionTri& tri = wheel.m_oContactTri;
            tri.m_aVertices[0] = contact;
            tri.m_aVertices[1] = GVector3(contact.x + 1.0f, HeightAt(contact.x + 1.0f, contact.z) + 0.01f * normal.y,
                                          contact.z);
            tri.m_aVertices[2] = GVector3(contact.x, HeightAt(contact.x, contact.z + 1.0f) + 0.01f * normal.y,
                                          contact.z + 1.0f);
            tri.m_vEdge1 = tri.m_aVertices[1] - tri.m_aVertices[0];
            tri.m_vEdge2 = tri.m_aVertices[2] - tri.m_aVertices[0];
            tri.m_vNormal = normal;
            tri.m_iMaterial = 0;
            wheel.m_oColliInfo.m_ucHit = 1;
            wheel.m_oColliInfo.m_vHitPoint = hit;
            wheel.m_oColliInfo.m_vHitNormal = normal;
        }
    }
};

// One game step of 1/120 s: the pre-step, each physics sub-step (the first one full),
// then the ground contact for the next step.
inline void Step(CQW_PhysicsComponent& car, const Ground& ground, bool locked = false) {
    car.PreManage(g_fFrameTime, locked);
    const int iterations = car.GetProperties().iIterations;
    car.SetStepTime(car.m_fSubStep);
    for (int s = 0; s < iterations; ++s) {
        if (car.IsEnabled()) car.Frame(car.m_fSubStep, s == 0);
        car.UpdatePosition();
    }
    car.SetStepTime(g_fFrameTime);
    ground.Contact(car);
}

// The height of the centre of mass at which the test car rests with its wheels at the
// static compression on flat ground at 0.
inline float RestHeight() { return kWheelRadius - 0.3f + kCGHeight + 0.01f; }

}  // namespace CarTest
