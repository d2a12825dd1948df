// The movable objects near the cars: sleeping by distance, the push-out of an object a
// car has driven onto, cars that touch nothing, and the step during the rewind replay.
#include <gtest/gtest.h>

#include "GameLib/Collision/CQW_MobObjCone.h"
#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

class VehicleManagerMobile : public Rig {
protected:
    void SetUp() override {
        Rig::SetUp();
        MakeRace(2);
    }
    int Sleep(int i) const { return manager->mobile->GetSleepCounters()[i]; }
    // Moves the (only) cone to the ground point (x, z), at rest.
    void PutCone(float x, float z) {
        cone->GetRef().m_vPosition.x = x;
        cone->GetRef().m_vPosition.z = z;
        cone->GetRef().m_vVelocity = GVector3::ZERO;
        cone->GetRef().m_vMomentum = GVector3::ZERO;
    }
    float CarX(int i) { return Phys(i).Get2DBBoxWorldYCenter()[0]; }
    float CarZ(int i) { return Phys(i).Get2DBBoxWorldYCenter()[1]; }
};

TEST_F(VehicleManagerMobile, DisabledObjectsNeitherMoveNorCount) {
    PutCone(CarX(0), CarZ(0));
    manager->mobile->GetSleepCounters()[0] = 5;
    manager->mobile->SetEnabled(false);
    const GVector3 before = cone->GetRef().m_vPosition;
    const int counter = cone->GetPhysicCounter();
    manager->UpdateMobileObjects(1.0f / 60.0f);
    EXPECT_EQ(cone->GetRef().m_vPosition.x, before.x);
    EXPECT_EQ(cone->GetRef().m_vPosition.z, before.z);
    EXPECT_EQ(cone->GetPhysicCounter(), counter);
    EXPECT_EQ(Sleep(0), 5);
    EXPECT_EQ(manager->log.Count("mobile"), 0);
}

TEST_F(VehicleManagerMobile, AnObjectFarFromEveryCarSleepsForTheStepsOfAFastCar) {
    // 900 m ahead of the nearer car (car 0), straight along its line.
    PutCone(CarX(0), CarZ(0) + 900.0f);
    manager->UpdateMobileObjects(1.0f / 60.0f);
    EXPECT_EQ(Sleep(0), 600);
    // The counter runs down before the object is looked at again.
    manager->UpdateMobileObjects(1.0f / 60.0f);
    EXPECT_EQ(Sleep(0), 599);
}

TEST_F(VehicleManagerMobile, ACarOnARestingObjectPushesItSidewaysAndWakesIt) {
    PutCone(CarX(1), CarZ(1));
    cone->SetPhysicCounter(0);
    const float x = cone->GetRef().m_vPosition.x;
    const float z = cone->GetRef().m_vPosition.z;
    const GVector3 side = Phys(1).m_aAxis[0];
    manager->log.calls.clear();
    manager->UpdateMobileObjects(1.0f / 60.0f);
    // Pushed by its radius along the car's side axis (the object's own step then moves
    // it by its fall only).
    EXPECT_NEAR(cone->GetRef().m_vPosition.x - x, side.x * cone->GetRadius(), 1e-3f);
    EXPECT_NEAR(cone->GetRef().m_vPosition.z - z, side.z * cone->GetRadius(), 1e-3f);
    EXPECT_EQ(cone->GetPhysicCounter(), 900);  // 15 s of steps of 1/60 s
    EXPECT_EQ(Sleep(0), 0);
    EXPECT_EQ(manager->mobile->GetFirstElement(), cone);
}

TEST_F(VehicleManagerMobile, GhostAndHiddenCarsTouchNothing) {
    Phys(0).SetFlags(Phys(0).GetFlags() | CVehicle::eFlag_Ghost);
    Phys(1).SetFlags(Phys(1).GetFlags() | CVehicle::eFlag_Hidden);
    PutCone(CarX(1), CarZ(1));
    cone->SetPhysicCounter(0);
    const float x = cone->GetRef().m_vPosition.x;
    manager->UpdateMobileObjects(1.0f / 60.0f);
    EXPECT_EQ(cone->GetRef().m_vPosition.x, x);
    EXPECT_LE(cone->GetPhysicCounter(), 0);
    // No car seen: the object sleeps as if every car were very far.
    EXPECT_GT(Sleep(0), 1000);
}

TEST_F(VehicleManagerMobile, TheRewindReplayStepsTheObjectsWithTheFrameTime) {
    manager->SetRewind(4, false);
    manager->log.calls.clear();
    manager->UpdateMobileObjects(0.05f);
    EXPECT_EQ(manager->log.Values("mobile"), std::vector<float>({0.05f}));
    EXPECT_EQ(manager->log.Values("mobile-step"), std::vector<float>({g_fFrameTime}));
    manager->SetRewind(0, false);
    manager->log.calls.clear();
    manager->UpdateMobileObjects(0.05f);
    EXPECT_EQ(manager->log.Values("mobile-step"), std::vector<float>({0.05f}));
}

}  // namespace
}  // namespace VehicleManagerTest
