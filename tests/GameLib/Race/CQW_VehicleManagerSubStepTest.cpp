// The vehicle sub-step on a generated map: the standstill hold and the overturn recovery.
#include <gtest/gtest.h>

#include "tests/GameLib/Race/VehicleManagerRig.h"

namespace VehicleManagerTest {
namespace {

class VehicleManagerSubStep : public Rig {
protected:
    // The hold cancels the motion the sub-step starts with; the tyres' own grip of the
    // same sub-step is left (less than 0.1 m/s, as the blocked hold shows).
    static constexpr float kTyres = 0.1f;
    void SetUp() override {
        Rig::SetUp();
        MakeRace(1);
    }
    // Car 0 creeping at 0.4 m/s, half forward and half sideways, the brake held.
    void Creep(signed char gear, bool automatic, uint8_t brake) {
        CQW_PhysicsComponent& car = Phys(0);
        car.m_oEngine.m_cGear = gear;
        car.m_oEngine.m_bAutomatic = automatic;
        car.m_aucControls[CVehicle::eControl_Brake] = brake;
        car.m_aucControls[CVehicle::eControl_Accelerator] = 0;
        const GVector3 v = (car.m_aAxis[0] + car.m_aAxis[2]) * (0.4f / std::sqrt(2.0f));
        car.m_vMomentum = v * car.m_fMass;
        car.UpdateAuxVars();
        car.m_oState.fSpeed = 0.4f;
        car.SetStepTime(car.m_fSubStep);
    }
    float Forward() { return Phys(0).m_vVelocity.Dot(Phys(0).m_aAxis[2]); }
    float Sideways() { return Phys(0).m_vVelocity.Dot(Phys(0).m_aAxis[0]); }
};

TEST_F(VehicleManagerSubStep, InNeutralWithTheBrakeHeldTheCarStopsWithinOneSubStep) {
    Creep(CCEngine::kGearNeutral, true, 128);
    manager->SubStep(0, 0);
    EXPECT_NEAR(Forward(), 0.0f, kTyres);
    EXPECT_NEAR(Sideways(), 0.0f, kTyres);
}

TEST_F(VehicleManagerSubStep, InGearOnTheAutomaticBoxOnlyTheSlideStops) {
    Creep(CCEngine::kGearNeutral + 1, true, 128);
    manager->SubStep(0, 0);
    EXPECT_NEAR(Sideways(), 0.0f, kTyres);
    EXPECT_GT(Forward(), 0.2f);
}

TEST_F(VehicleManagerSubStep, ABrakeBelowHalfOnlyStopsTheSlide) {
    Creep(CCEngine::kGearNeutral, true, 126);
    manager->SubStep(0, 0);
    EXPECT_NEAR(Sideways(), 0.0f, kTyres);
    EXPECT_GT(Forward(), 0.2f);
}

TEST_F(VehicleManagerSubStep, ACollisionWithACarBlocksTheHold) {
    Creep(CCEngine::kGearNeutral, true, 128);
    Play(0).m_ucCollisionKinds = CQW_PlayComponent::kCollisionVehicle;
    manager->SubStep(0, 0);
    EXPECT_GT(Forward(), 0.2f);
    EXPECT_GT(std::fabs(Sideways()), 0.2f);
}

TEST_F(VehicleManagerSubStep, ACarAtRestOnItsRoofIsPutBackOnItsWheels) {
    CQW_PhysicsComponent& car = Phys(0);
    const GVector3 heading(std::sin(0.3f), 0.0f, std::cos(0.3f));
    car.InitPosition(GVector3(0.0f, 0.0f, 100.0f), heading, GVector3(0.0f, -1.0f, 0.0f), 1.0f);
    car.m_vMomentum = GVector3::ZERO;
    car.m_vAngularMomentum = GVector3::ZERO;
    car.UpdateAuxVars();
    car.m_oState.fSpeed = 0.0f;
    car.SetTrackHit(true);
    ASSERT_LT(car.m_aAxis[1].y, -0.9f);
    manager->Update(g_fFrameTime);
    EXPECT_GT(car.m_aAxis[1].y, 0.9f);
    EXPECT_GT(car.m_aAxis[2].Dot(heading), 0.99f);
}

}  // namespace
}  // namespace VehicleManagerTest
