// The camera component on a simulated car: its answers without a camera, the camera
// anchor, the up it offers, visibility, the wheel load, the player index among the
// race's cars, the crash progress and the guidance samples, and the operations that
// change nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "CameraLib/CQW_CamAI.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "tests/CurveLib/SampleNet.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using NOX::GVector3;

namespace {

// Fixture that connects a camera component to a simulated car, a play component and a driver.
// Tests change the state of those parts directly and read it back through the camera. Car has to
// be called first, since it makes the car and hands the camera its pointers.
class CameraComponent : public CarTest::CarFixture {
protected:
    CQW_PlayComponent play;
    CQW_AIComponent ai;
    CQW_CameraComponent camera;

    CQW_PhysicsComponent& Car() {
        CarPropertyFiles::SCar records = CarTest::TestCarRecords();
        // Known offsets in y and z let the expected anchor be written down in TheAnchorAndTheAxes.
        records.vehicle.fCameraOffsetX = 0.0f;
        records.vehicle.fCameraOffsetY = 1.0f;
        records.vehicle.fCameraOffsetZ = 0.5f;
        CQW_PhysicsComponent& car = MakeCar(records);
        camera.SetComponents(&car, &play, &ai, nullptr, nullptr);
        return car;
    }
};

}  // namespace

TEST_F(CameraComponent, WithoutACamera) {
    Car();
    // 8 is the answer while no camera is set.
    EXPECT_EQ(camera.GetCurrentCameraMode(), 8);
    EXPECT_FALSE(camera.GetCurrentCameraModeBack());
    EXPECT_EQ(camera.GetCameraInfo(), nullptr);
    EXPECT_EQ(camera.GetCameraItem(), nullptr);
    // With one: its mode (the override mode while set), look-back and item; Reset
    // forgets it.
    CCameraItem item;
    item.m_eMode = CCameraItem::MODE_BONNET;
    item.m_bLookBack = true;
    camera.SetActiveCamera(&item);
    EXPECT_EQ(camera.GetCurrentCameraMode(), CCameraItem::MODE_BONNET);
    // The override changes only the answer: m_eMode still holds MODE_BONNET while the component
    // reports MODE_TV.
    item.m_bOverrideMode = true;
    EXPECT_EQ(camera.GetCurrentCameraMode(), CCameraItem::MODE_TV);
    EXPECT_TRUE(camera.GetCurrentCameraModeBack());
    EXPECT_EQ(camera.GetCameraItem(), &item);
    // The component keeps only a pointer to the item, which is a local variable here, so it has to
    // be forgotten or replaced before the item goes away.
    camera.Reset();
    EXPECT_EQ(camera.GetCameraItem(), nullptr);
}

TEST_F(CameraComponent, TheAnchorAndTheAxes) {
    CQW_PhysicsComponent& car = Car();
    // The anchor: the centre of mass plus the rotated (camera offset - centre-of-mass
    // offset); the car stands level facing +z.
    const GVector3 expected = car.m_vPosition + GVector3(0.0f, 1.0f, 0.5f) - car.m_vCGOffset;
    const GVector3 p = camera.GetPosition();
    EXPECT_NEAR(p.x, expected.x, 1e-4f);
    EXPECT_NEAR(p.y, expected.y, 1e-4f);
    EXPECT_NEAR(p.z, expected.z, 1e-4f);
    // The argument is an extra offset in the car's own axes, so 2 along z moves the anchor by 2
    // along axis 2.
    const GVector3 q = camera.GetPosition(GVector3(0.0f, 0.0f, 2.0f));
    EXPECT_NEAR(q.z - p.z, 2.0f * car.m_aAxis[2].z, 1e-4f);
    EXPECT_EQ(camera.GetDirection(), car.m_aAxis[2]);
    EXPECT_EQ(camera.GetSide(), car.m_aAxis[0]);
    EXPECT_EQ(&camera.GetRotation(), &car.m_mRotation);
    EXPECT_EQ(&camera.GetCM(), &car.m_vPosition);
    EXPECT_EQ(camera.GetCameraTarget(), camera.GetBBoxCentre());
    EXPECT_FLOAT_EQ(camera.GetSideDistance(), 0.9f);
    EXPECT_EQ(camera.GetProperties(), &car.GetProperties());
    *car.GetCameraLookInput() = -0.5f;
    EXPECT_FLOAT_EQ(camera.GetCameraRotation(), -0.5f);
    car.SetFlags(CVehicle::eFlag_Frozen);
    EXPECT_TRUE(camera.IsTigerActive());
    play.m_ucRPGState = CQW_PlayComponent::kStateNitro;
    EXPECT_TRUE(camera.IsNitroActive());
    play.m_ucCollisionKinds = CQW_PlayComponent::kCollisionVehicle;
    EXPECT_EQ(camera.GetCollisionState(), CQW_PlayComponent::kCollisionVehicle);
    camera.SetCurrentCameraMode(5);
    EXPECT_EQ(car.m_iCameraMode, 5);
}

TEST_F(CameraComponent, TheUpItOffers) {
    CQW_PhysicsComponent& car = Car();
    GVector3 up;
    EXPECT_TRUE(camera.ComputeCameraUp(up));
    EXPECT_EQ(up, car.m_aAxis[1]);
    // With the car's up pointing down the call returns false, but it still writes up, giving the
    // world's up in place of the car's. A caller can use the vector in both cases.
    car.m_aAxis[1] = GVector3(0.0f, -1.0f, 0.0f);  // upside down
    EXPECT_FALSE(camera.ComputeCameraUp(up));
    EXPECT_EQ(up, GVector3(0.0f, 1.0f, 0.0f));
}

TEST_F(CameraComponent, VisibilityFollowsTheEnabledByte) {
    CQW_PhysicsComponent& car = Car();
    camera.SetInvisible();
    EXPECT_EQ(car.m_aucControls[CVehicle::eControl_Active], 0);
    camera.SetVisible();
    EXPECT_EQ(car.m_aucControls[CVehicle::eControl_Active], 1);
    // While Enabled is 0, SetVisible must not switch the car on. Active is cleared by hand first,
    // because the SetVisible above left it at 1 and the check would otherwise prove nothing.
    car.m_aucControls[CVehicle::eControl_Enabled] = 0;
    car.m_aucControls[CVehicle::eControl_Active] = 0;
    camera.SetVisible();
    EXPECT_EQ(car.m_aucControls[CVehicle::eControl_Active], 0);
}

TEST_F(CameraComponent, WheelsMidLoadFadesInWithSpeed) {
    CQW_PhysicsComponent& car = Car();
    // The mean of the four loads is 22000 / 4 = 5500.
    const float loads[4] = {4000.0f, 5000.0f, 6000.0f, 7000.0f};
    for (int i = 0; i < 4; ++i) car.GetWheel(i).m_oStatus.fLoad = loads[i];
    struct Case {
        float speed;
        float share;
    };
    // The share rises linearly from 0 at speed 2 to 1 at speed 6 and is held at those ends. At
    // speed 4 it is (4 - 2) / 4 = 0.5, which gives 2750.
    for (const Case& c : {Case{0.0f, 0.0f}, Case{2.0f, 0.0f}, Case{4.0f, 0.5f}, Case{6.0f, 1.0f}, Case{30.0f, 1.0f}}) {
        car.m_oState.fSpeed = c.speed;
        EXPECT_NEAR(camera.GetWheelsMidLoad(), 5500.0f * c.share, 1e-2f) << c.speed;
    }
}

TEST_F(CameraComponent, CrashProgress) {
    Car();
    sQW_RPGGameParameters params;
    std::memset(&params, 0, sizeof params);
    params.fCrashEffectTime = 2.0f;
    // The play component keeps the pointer and reads the record on each query, which is why the
    // change to params further down takes effect without another call.
    play.SetRPGRecords(&params, nullptr);
    play.m_fCrashEffectTime = 0.5f;
    play.m_fCrashEffect = 0.8f;
    float duration = 0.0f;
    // The progress is 0.5 / 2.0 = 0.25, and the output argument receives m_fCrashEffect.
    EXPECT_FLOAT_EQ(camera.GetCrashTime(&duration), 0.25f);
    EXPECT_FLOAT_EQ(duration, 0.8f);
    // Dividing by so small a time would give 0.5 / 0.0005 = 1000, so the answer is 0 instead. The
    // output pointer may be null.
    params.fCrashEffectTime = 0.0005f;
    EXPECT_FLOAT_EQ(camera.GetCrashTime(nullptr), 0.0f);
}

TEST_F(CameraComponent, GuidanceSamplesFromTheDriversFollower) {
    Car();
    CQW_CamAI info;
    info.fSplineTime = 9.0f;
    // The driver's follower has no samples yet, so both pointers come back null.
    camera.GetCamAI(&info);
    EXPECT_EQ(info.poCurrSpline, nullptr);
    EXPECT_EQ(info.poPrevSpline, nullptr);
    CurveTest::SampleNet net(4);
    net.Line(0, 3, GVector3(0.0f, 0.0f, -10.0f), GVector3(0.0f, 0.0f, 10.0f));
    net.Apply();
    // Once the follower is initialised on the net, the camera hands out its current and previous
    // samples and its time, with no search of its own.
    ai.GetCurveFollower().Initialize(net.samples, net.Count(), GVector3(0.0f, 0.0f, 4.0f));
    camera.GetCamAI(&info);
    EXPECT_EQ(info.poCurrSpline, ai.GetCurveFollower().GetCurrentSplineInfo());
    EXPECT_EQ(info.poPrevSpline, ai.GetCurveFollower().GetPreviusSplineInfo());
    EXPECT_NE(info.poPrevSpline, nullptr);
    EXPECT_FLOAT_EQ(info.fSplineTime, ai.GetCurveFollower().GetCurrentSplineTime());
}

TEST_F(CameraComponent, TheOperationsThatChangeNothing) {
    CQW_PhysicsComponent& car = Car();
    // The speed is read from the car, so the 99 passed to SetSpeed below must leave 12 as the
    // answer.
    car.m_oState.fSpeed = 12.0f;
    const GVector3 position = camera.GetPosition();
    const GVector3 direction = camera.GetDirection();
    GVector3 v(1.0f, 2.0f, 3.0f);
    CQW_CamAI info;
    camera.SetDirection(v);
    camera.SetSpeed(99.0f);
    camera.SetPosition(v);
    camera.SetCamAI(&info);
    camera.SetFrameTime(0.5f);
    camera.Update();
    EXPECT_EQ(camera.GetPosition(), position);
    EXPECT_EQ(camera.GetDirection(), direction);
    EXPECT_FLOAT_EQ(camera.GetSpeed(), 12.0f);
    EXPECT_EQ(camera.GetCameraItem(), nullptr);
    EXPECT_FLOAT_EQ(camera.GetArmRotation(), 0.0f);
    // The arm rotation is the exception among the setters here: its value is kept and returned.
    camera.SetArmRotation(12.0f);
    EXPECT_FLOAT_EQ(camera.GetArmRotation(), 12.0f);
}

TEST_F(CameraComponent, TheHumanIndexAmongTheRacesCars) {
    CQW_Vehicle vehicles[3];
    const uint32_t flags[3] = {CVehicle::eFlag_Human, CVehicle::eFlag_AI, CVehicle::eFlag_Human};
    for (int k = 0; k < 3; ++k) {
        // The components have to exist before they are connected, and the flags are set on the
        // physics component that results. Each AI component then gets the whole array, so that a
        // car can be placed among the others.
        vehicles[k].InitComponents();
        vehicles[k].ConnectComponents(k, false);
        vehicles[k].GetPhysicsComponent()->SetFlags(flags[k]);
        vehicles[k].GetAIComponent()->SetVehicles(vehicles, 3);
    }
    EXPECT_EQ(vehicles[0].GetCameraComponent()->GetHumanVehicleIndex(), 0);
    EXPECT_EQ(vehicles[1].GetCameraComponent()->GetHumanVehicleIndex(), 0);  // a computer car
    // Only human cars are counted: car 2 is the second of them and gets 1, while its index among
    // all the cars is 2.
    EXPECT_EQ(vehicles[2].GetCameraComponent()->GetHumanVehicleIndex(), 1);
    EXPECT_EQ(vehicles[2].GetCameraComponent()->GetVehicleIndex(), 2);
}
