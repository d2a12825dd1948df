// Cars of a race built in code for the graphics manager's frame: entities with their six
// components wired, a manager that knows them, and the class-static slot pools and the
// multi-screen switch put back as the test found them.
#pragma once
#include <gtest/gtest.h>

#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace CarFrameTest {

using NOX::GVector3;

// The three pools' sizes and holds, kept and restored (their owners emptied).
class SlotPoolsScope {
public:
    SlotPoolsScope() {
        for (int i = 0; i < 3; ++i) {
            m_slots[i] = Pool(i).GetNumSlots();
            m_holds[i] = Pool(i).GetHoldTime();
        }
    }
    ~SlotPoolsScope() {
        for (int i = 0; i < 3; ++i) {
            Pool(i).SetNumSlots(m_slots[i]);
            Pool(i).SetHoldTime(m_holds[i]);
            Pool(i).FreeAll();
        }
        CQW_GraphicsComponent::s_bMulti = m_multi;
    }
    static CQW_GCPrioritySlotManager& Pool(int i) {
        return i == 0 ? CQW_GraphicsManager::s_oParticleSlotManager
                      : (i == 1 ? CQW_GraphicsManager::s_oLOD0SlotManager : CQW_GraphicsManager::s_oLOD1SlotManager);
    }

private:
    int m_slots[3];
    float m_holds[3];
    bool m_multi = CQW_GraphicsComponent::s_bMulti;
};

// count entities (the last a ghost when ghost is set), active and enabled, at rest at
// the origin facing +z.
class Cars {
public:
    Cars(int count, bool ghost) : m_count(count), m_vehicles(new CQW_Vehicle[count]) {
        for (int i = 0; i < count; ++i) {
            m_vehicles[i].InitComponents();
            m_vehicles[i].ConnectComponents(i, ghost);
            Physics(i).SetCarActive(true);
        }
        if (ghost) Physics(count - 1).SetFlags(CVehicle::eFlag_Ghost);
        manager.SetVehicles(ghost ? count - 1 : count, count, m_vehicles);
    }
    ~Cars() { delete[] m_vehicles; }
    Cars(const Cars&) = delete;
    Cars& operator=(const Cars&) = delete;

    CQW_PhysicsComponent& Physics(int i) { return *m_vehicles[i].GetPhysicsComponent(); }
    CQW_GraphicsComponent& Graphics(int i) { return *m_vehicles[i].GetGraphicsComponent(); }
    CQW_CameraComponent& Camera(int i) { return *m_vehicles[i].GetCameraComponent(); }
    CQW_BaseVehicle* Vehicles() { return m_vehicles; }
    int Count() const { return m_count; }

    CQW_GraphicsManager manager;

private:
    int m_count;
    CQW_Vehicle* m_vehicles;
};

}  // namespace CarFrameTest
