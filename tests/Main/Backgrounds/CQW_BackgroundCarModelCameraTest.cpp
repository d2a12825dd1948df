// The preview's camera records, the quadratic ease-out and the turntable's fixed steps.
#include <gtest/gtest.h>

#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "tests/Main/Model/ModelTestSupport.h"

namespace {

using Preview = CQW_BackgroundCarModel;

class PreviewCameraTest : public ::testing::Test {
protected:
    void SetUp() override { preview.Init(nullptr); }
    void TearDown() override { preview.Uninit(); }
    static void ExpectSame(const SQW_PreviewCamera& a, const SQW_PreviewCamera& b) {
        EXPECT_EQ(a.vPos.x, b.vPos.x);
        EXPECT_EQ(a.vPos.y, b.vPos.y);
        EXPECT_EQ(a.vPos.z, b.vPos.z);
        EXPECT_EQ(a.vAngles.x, b.vAngles.x);
        EXPECT_EQ(a.vAngles.y, b.vAngles.y);
        EXPECT_EQ(a.vAngles.z, b.vAngles.z);
        EXPECT_EQ(a.fFov, b.fFov);
        EXPECT_EQ(a.fRadius, b.fRadius);
    }
    // Init takes the file layer's RAM drive, which is made on first use: the disc scope
    // gives it back at the end.
    ModelTest::Disc disc;
    Preview preview;
};

TEST_F(PreviewCameraTest, QuadraticSmorzerEasesOutToTheTarget) {
    struct Case {
        float t, expected;
    };
    for (const Case& c : {Case{0.0f, 255.0f}, Case{1.0f, 63.75f}, Case{2.0f, 0.0f}})
        EXPECT_FLOAT_EQ(Preview::QuadraticSmorzer(255.0f, 2.0f, 63.75f, c.t), c.expected) << c.t;
    EXPECT_FLOAT_EQ(Preview::QuadraticSmorzerDeceleration(255.0f, 0.0f, 2.0f), 63.75f);
}

TEST_F(PreviewCameraTest, SetCameraJumpsToAPresetOnce) {
    preview.SetCamera(1);
    EXPECT_EQ(preview.uiCamera, 1u);
    EXPECT_FLOAT_EQ(preview.aoCamera[0].vPos.x, -15.617f);
    EXPECT_FLOAT_EQ(preview.aoCamera[0].vPos.y, 3.0f);
    EXPECT_FLOAT_EQ(preview.aoCamera[0].vPos.z, -0.99f);
    EXPECT_FLOAT_EQ(preview.aoCamera[0].fFov, 0.431965f);
    EXPECT_FLOAT_EQ(preview.aoCamera[0].vAngles.z, -8.91119f);
    // The pad moved the live camera: the same preset again changes nothing.
    preview.aoCamera[0].vPos.x = -10.0f;
    preview.SetCamera(1);
    EXPECT_EQ(preview.aoCamera[0].vPos.x, -10.0f);
}

TEST_F(PreviewCameraTest, AMoveRunsItsStepsAndEndsExactlyOnThePreset) {
    preview.SetCamera(1);
    preview.MoveToCamera(2, 2.0f);
    EXPECT_TRUE(preview.bCameraMoving);
    // Values equal at both ends are never written: marks put there survive the curve.
    preview.aoCamera[0].vPos.x = 111.0f;
    preview.aoCamera[0].vPos.y = 222.0f;
    preview.aoCamera[0].vAngles.x = 333.0f;
    preview.aoCamera[0].vAngles.y = 444.0f;
    int steps = 0;
    while (preview.MovingCamera() && steps < 100) {
        ++steps;
        EXPECT_EQ(preview.aoCamera[0].vPos.x, 111.0f);
        EXPECT_EQ(preview.aoCamera[0].vPos.y, 222.0f);
        EXPECT_EQ(preview.aoCamera[0].vAngles.x, 333.0f);
        EXPECT_EQ(preview.aoCamera[0].vAngles.y, 444.0f);
    }
    EXPECT_EQ(steps, 62);
    EXPECT_EQ(preview.uiCamera, 2u);
    ExpectSame(preview.aoCamera[0], preview.aoCamera[2]);
    EXPECT_FALSE(preview.bCameraMoving);
    // Toward the current preset with no move running: nothing.
    preview.MoveToCamera(2, 2.0f);
    EXPECT_FALSE(preview.MovingCamera());
}

TEST_F(PreviewCameraTest, TheTurntableStepsFixedAndSnapsAtAFullTurn) {
    preview.Enable3DCarRotation(2, -20.0f);
    preview.Frame(0.5f);  // the step is fixed, not dt
    EXPECT_FLOAT_EQ(preview.fYaw, -0.64f);
    preview.fYaw = -359.5f;
    preview.Frame(0.016f);
    EXPECT_EQ(preview.fYaw, 0.0f) << "a full turn snaps to 0, not to the remainder";
    // Mode 0 (the career showroom's) turns the car by itself too, at its own speed,
    // ending a pad rotation.
    preview.Enable3DCarRotation(1, -60.0f);
    preview.bPadActive = true;
    preview.fHoldTime = 0.5f;
    preview.Enable3DCarRotation(0, 5.0f);
    EXPECT_TRUE(preview.bRotation);
    EXPECT_FALSE(preview.bPadMode);
    EXPECT_FALSE(preview.bPadActive);
    EXPECT_EQ(preview.fHoldTime, 0.0f);
    preview.Frame(0.016f);
    EXPECT_FLOAT_EQ(preview.fYaw, 0.16f);
    EXPECT_EQ(preview.fRotationSpeed, 5.0f);
}

TEST_F(PreviewCameraTest, InitTwiceUninitOnceKeepsEverything) {
    preview.Init(nullptr);
    preview.SetCamera(3);
    preview.Uninit();
    EXPECT_EQ(preview.GetInitCount(), 1);
    EXPECT_EQ(preview.uiCamera, 3u);
    // Before Init and after the last Uninit, Frame does nothing.
    Preview idle;
    idle.Enable3DCarRotation(2, 30.0f);
    idle.Frame(0.016f);
    EXPECT_EQ(idle.fYaw, 0.0f);
    idle.Uninit();
    EXPECT_EQ(idle.GetInitCount(), 0);
}

}  // namespace
