// The anticipation of a track-side camera: its look-at point leads the car by a
// multiplier that grows while the car is near the picture's centre and shrinks as the car
// drifts out, faster once it has left the picture (or is behind the camera).
#include <gtest/gtest.h>

#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavAnticipation.h"
#include "Core/GVector2.h"
#include "Engine/Camera/CCamera.h"
#include "tests/CameraLib/EffectTarget.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace CameraTest;

namespace {

// A camera at the origin looking along +z with a 60-degree picture of 640 x 480, drawn
// once so that it has its viewport; the car 20 ahead.
class Anticipation : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        GMatrix look;
        look.LookAt(GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 0.0f, 1.0f), GVector3(0.0f, 1.0f, 0.0f));
        camera.SetLocalMatrix(look);
        camera.SetProjPerspective(60.0f, 4.0f / 3.0f, 0.1f, 1000.0f);
        camera.BeginCameraUpdate(&MakeDevice());
        camera.EndCameraUpdate();
        item.m_bReset = false;
        d->m_poItem = &item;
        d->m_poTarget = &target;
        d->SetCQWCamera(&camera);
        d->SetCameraPosition(GVector3(0.0f, 0.0f, 0.0f));
        target.SetYaw(0.0f);
    }
    void TearDown() override {
        d->SetCQWCamera(nullptr);
        RenderTest::RenderDeviceTest::TearDown();
    }
    // The car 20 ahead, off the axis by the given fraction of the picture's width.
    void CarAcross(float fraction) {
        const float halfWidth = 20.0f * (4.0f / 3.0f) * std::tan(30.0f * 3.14159265f / 180.0f);
        target.position = GVector3(2.0f * fraction * halfWidth, 0.0f, 20.0f);
    }
    // One frame: the look-at point starts at the car.
    float Frame() {
        d->SetCameraInterest(target.position);
        behaviour.Update(d);
        return behaviour.m_fMult;
    }

    NOX::CCamera camera;
    EffectTarget target;
    CCameraItem item;
    CQW_CamBehavData* d = item.GetCamBehavData();
    CQW_CamBehavAnticipation behaviour;
};

TEST_F(Anticipation, ACentredCarDrawsTheLookAtPointAheadUpToTheMaximum) {
    CarAcross(0.0f);
    NOX::GVector2 screen;
    ASSERT_EQ(camera.ProjectPoint(target.position, screen), 1);
    ASSERT_NEAR(screen.x, 320.0f, 1e-2f);
    EXPECT_NEAR(Frame(), 7.075f, 1e-5f);
    EXPECT_NEAR(Frame(), 7.15f, 1e-5f);
    // The look-at point leads the car along its direction by the multiplier.
    EXPECT_NEAR((d->GetCameraInterest() - (target.position + GVector3(0.0f, 0.0f, 7.15f))).Length(), 0.0f, 1e-4f);
    for (int i = 0; i < 200; ++i) Frame();
    EXPECT_FLOAT_EQ(behaviour.m_fMult, 15.0f);
}

TEST_F(Anticipation, ACarDriftingOutLetsTheMultiplierFall) {
    // 0.4 of the picture from its centre.
    CarAcross(0.4f);
    NOX::GVector2 screen;
    ASSERT_EQ(camera.ProjectPoint(target.position, screen), 1);
    ASSERT_NEAR(std::fabs(screen.x / 640.0f - 0.5f), 0.4f, 1e-4f);
    EXPECT_NEAR(Frame(), 6.85f, 1e-4f);
    EXPECT_NEAR(Frame(), 6.7f, 1e-4f);
    // 0.1 beyond the picture's edge: the step and four times the excess.
    CarAcross(0.6f);
    EXPECT_NEAR(Frame(), 6.7f - 0.25f - 0.4f, 1e-4f);
    // Never below 0.
    for (int i = 0; i < 20; ++i) Frame();
    EXPECT_EQ(behaviour.m_fMult, 0.0f);
    // A restarting item starts again from fMultInit.
    const CQW_CamBehavAnticipation::SParams p = {12.0f, 3.0f};
    behaviour.Initialize(&p);
    item.m_bReset = true;
    CarAcross(0.0f);
    EXPECT_NEAR(Frame(), 3.075f, 1e-5f);
}

TEST_F(Anticipation, ACarBehindTheCameraIsOutOfThePicture) {
    // The camera cannot project it; it counts as far out as a car gets, not as a point
    // at the picture's corner.
    target.position = GVector3(0.0f, 0.0f, -20.0f);
    EXPECT_NEAR(Frame(), 7.0f - 0.25f - 4.0f, 1e-5f);
    EXPECT_EQ(Frame(), 0.0f);
}

}  // namespace
