// Where the launcher's race view draws a car's model and wheels, from a car set by hand:
// turned a quarter about up and standing somewhere on the track.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "GameLib/Vehicle/CVehicle.h"
#include "Launcher/CCarPose.h"

using NOX::GMatrix;
using NOX::GVector3;

namespace {

constexpr float kStatic = 0.12f;  // the suspension's static compression

GVector3 Apply(const GMatrix& m, const GVector3& p) {
    return GVector3(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
                    p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
                    p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
}

void ExpectNear(const GVector3& a, const GVector3& b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}

class CarPose : public ::testing::Test {
protected:
    void SetUp() override {
        // Facing +x (a quarter turn about up), the centre of mass at (10, 2, -5).
        car.m_mRotation.BuildRotationDeg(0.0f, 90.0f, 0.0f);
        car.m_aAxis[0] = car.m_mRotation.GetXAxis();
        car.m_aAxis[1] = car.m_mRotation.GetYAxis();
        car.m_aAxis[2] = car.m_mRotation.GetZAxis();
        car.m_vPosition = GVector3(10.0f, 2.0f, -5.0f);
        car.m_vCGOffset = GVector3(0.0f, 0.5f, 0.1f);
        const GVector3 models[4] = {GVector3(0.8f, 0.35f, 1.3f), GVector3(-0.8f, 0.35f, 1.3f),
                                    GVector3(0.8f, 0.35f, -1.3f), GVector3(-0.8f, 0.35f, -1.3f)};
        for (int i = 0; i < 4; ++i) {
            CWheel& w = car.GetWheel(i);
            w.m_vModelPosition = models[i];
            w.m_vModelOffset = models[i] - car.m_vCGOffset - GVector3(0.0f, kStatic, 0.0f);
            w.m_oStatus.fCompression = kStatic;
            w.m_oStatus.fAngle = 0.0f;
            w.m_fSteerAngle = 0.0f;
        }
    }
    CVehicle car;
};

}  // namespace

TEST_F(CarPose, TheModelAndItsWheelsStandWhereTheBodyIs) {
    const GMatrix body = CCarPose::Body(car);
    // The model's centre of mass is the body's position; its axes are the body's.
    ExpectNear(Apply(body, car.m_vCGOffset), car.m_vPosition, "centre of mass");
    ExpectNear(body.GetZAxis(), car.m_aAxis[2], "forward");
    ExpectNear(body.GetYAxis(), car.m_aAxis[1], "up");
    // At the static compression each wheel is where the model puts its node.
    for (int i = 0; i < 4; ++i) {
        const GMatrix wheel = CCarPose::Wheel(car, i);
        ExpectNear(wheel.GetTranslation(), Apply(body, car.GetWheel(i).m_vModelPosition), "wheel at rest");
        ExpectNear(wheel.GetXAxis(), car.m_aAxis[0], "axle");
    }
}

TEST_F(CarPose, WheelsRideUpWithTheSuspensionTurnWithTheSteeringAndSpin) {
    const GMatrix body = CCarPose::Body(car);
    // Compressed 5 cm more than at rest: 5 cm higher along the body's up.
    car.GetWheel(3).m_oStatus.fCompression = kStatic + 0.05f;
    ExpectNear(CCarPose::Wheel(car, 3).GetTranslation(),
               Apply(body, car.GetWheel(3).m_vModelPosition) + car.m_aAxis[1] * 0.05f, "compressed");
    // Steering a quarter turn: the front wheels' axles point along the body's forward
    // axis, one way or the other; the rear ones keep theirs.
    car.GetWheel(0).m_fSteerAngle = 1.5707963f;
    for (int i = 0; i < 4; ++i) {
        const float along = CCarPose::Wheel(car, i).GetXAxis().Dot(car.m_aAxis[2]);
        EXPECT_NEAR(std::fabs(along), i < 2 ? 1.0f : 0.0f, 1e-4f) << i;
    }
    // Spinning turns the wheel about its axle: the axle stays.
    car.GetWheel(0).m_fSteerAngle = 0.0f;
    car.GetWheel(2).m_oStatus.fAngle = 1.0f;
    const GMatrix spun = CCarPose::Wheel(car, 2);
    ExpectNear(spun.GetXAxis(), car.m_aAxis[0], "spun axle");
    EXPECT_NEAR(spun.GetYAxis().Dot(car.m_aAxis[1]), std::cos(1.0f), 1e-4f);
    ExpectNear(spun.GetTranslation(), Apply(body, car.GetWheel(2).m_vModelPosition), "spun wheel");
}
