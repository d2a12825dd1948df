// The default camera, one behaviour update at a time on a target double: the speed fade
// of the acceleration shift, accelerations beyond the bound, the rotation input with
// and without smoothing and its hold, the rotup up, and the wheel-load vibration.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraLib/CQW_CamBehavData.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "tests/CameraLib/CameraTestSupport.h"

using namespace CameraTest;

namespace {

constexpr float kStep = 1.0f / 60.0f;

struct DefaultFixture : ::testing::Test {
    CameraStateScope state;
    TargetDouble target;
    CCameraItem item;
    CQW_CamBehavDefault behaviour;
    CQW_CamBehavData data;
    CCameraItem::SInfo& r = CCameraItem::s_aosInfo[0];

    DefaultFixture() {
        CCameraItem::m_aiCameraIndex[0] = 0;
        r = CCameraItem::SInfo{};
        r.fFocal = r.fFinalFocal = 60.0f;
        r.vCameraPos = GVector3(0.0f, 2.0f, -5.0f);
        r.vCameraDir = GVector3(0.0f, 1.0f, 0.0f);
        r.fMaxCamDeceleration = 1000.0f;
        r.fExtCamMinSpeedThresh = 100.0f;
        r.fExtCamMaxSpeedThresh = 200.0f;
        r.fExtCamAccSmorz = 1.0f;
        r.fExtCamYAccMult = 0.01f;
        r.fIntCamAccSmorz = 1.0f;
        r.fIntCamYAccMult = 0.01f;
        r.bIntReallyFixed = true;
        r.fCameraAngle = 40.0f;
        r.fRotationSpeed = 0.5f;
        r.fExtCamBrakeAccStart = -1e9f;
        r.fExtCamBrakeAccEnd = -2e9f;
        item.m_iSettingsSlot = 0;
        item.m_bReset = false;
        data.m_poItem = &item;
        data.m_poTarget = &target;
        data.m_fFrameTime = kStep;
        data.m_iSmorzerType = CCameraItem::SMORZER_HARD;
        target.position = GVector3(0.0f, 1.0f, 0.0f);
    }
    // Two frames at speeds from and to; the look-at point's height above its rest
    // place (the target's position plus vCameraDir) after the second.
    float ShiftAfter(float from, float to, bool internal) {
        behaviour.m_fPrevSpeed = -1.0f;
        behaviour.m_fFilteredAcc = 0.0f;
        data.m_iSmorzerType = internal ? CCameraItem::SMORZER_NONE : CCameraItem::SMORZER_HARD;
        for (float s : {from, to}) {
            target.speed = s;
            behaviour.Update(&data);
        }
        const float rest = internal ? target.position.y + r.vCameraPos.y : target.position.y + r.vCameraDir.y;
        return data.m_vInterest.y - rest;
    }
};

}  // namespace

TEST_F(DefaultFixture, TheAccelerationShiftFadesInUpTo17MetresASecond) {
    const float a = 6.0f;  // m/s^2
    const float full = ShiftAfter(30.0f - a * kStep, 30.0f, false);
    EXPECT_NEAR(full, a * 0.01f, 1e-4f);
    const float half = ShiftAfter(8.5f - a * kStep, 8.5f, false);
    EXPECT_NEAR(half, full * 0.5f, 1e-5f);
}

TEST_F(DefaultFixture, AccelerationsBeyondTheBound) {
    r.fMaxCamDeceleration = 10.0f;
    const float jump = 30.0f * kStep;  // 30 m/s^2
    // The chase camera ignores them; the in-car camera takes the bound.
    EXPECT_NEAR(ShiftAfter(20.0f, 20.0f + jump, false), 0.0f, 1e-6f);
    EXPECT_NEAR(ShiftAfter(20.0f, 20.0f + jump, true), 10.0f * 0.01f, 1e-5f);
    EXPECT_NEAR(ShiftAfter(20.0f, 20.0f - jump, true), -10.0f * 0.01f, 1e-5f);
}

TEST_F(DefaultFixture, RotationInputWithoutSmoothing) {
    r.bSmoothRotation = false;
    struct Case {
        float input;
        float arm;
    };
    const Case cases[] = {{0.0005f, 0.0f}, {-0.001f, 0.0f}, {0.3f, -40.0f}, {-0.3f, 40.0f}, {1.0f, -40.0f}};
    for (const Case& c : cases) {
        target.rotationInput = c.input;
        behaviour.Update(&data);
        EXPECT_FLOAT_EQ(target.arm, c.arm) << c.input;
    }
    // Smoothed input turns in proportion; looking back it turns nothing.
    r.bSmoothRotation = true;
    target.rotationInput = 0.3f;
    behaviour.Update(&data);
    EXPECT_FLOAT_EQ(target.arm, -12.0f);
    data.m_bLookBack = true;
    behaviour.Update(&data);
    EXPECT_FLOAT_EQ(target.arm, 0.0f);
}

TEST_F(DefaultFixture, TheRotationSmoothingHoldsForFourFrames) {
    r.bSmoothRotation = true;
    target.rotationInput = 0.5f;
    behaviour.Update(&data);
    EXPECT_FLOAT_EQ(data.m_fRotSmorz, 0.5f);
    target.rotationInput = 0.0f;
    for (int frame = 1; frame <= 4; ++frame) {
        behaviour.Update(&data);
        EXPECT_FLOAT_EQ(data.m_fRotSmorz, 0.5f) << frame;
    }
    behaviour.Update(&data);
    EXPECT_NEAR(data.m_fRotSmorz, 0.075f * (1.0f + 0.01f * 0.0f), 0.01f);
}

TEST_F(DefaultFixture, RotupKeepsTheUpVertical) {
    data.m_iSmorzerType = CCameraItem::SMORZER_ROTUP;
    const GVector3 leaning(0.3f, 0.954f, 0.0f);
    target.SetRows(GVector3(0.954f, -0.3f, 0.0f), leaning, GVector3(0.0f, 0.0f, 1.0f));
    data.m_vUp = leaning;
    for (int i = 0; i < 3; ++i) {
        behaviour.Update(&data);
        EXPECT_EQ(data.m_vUp, GVector3(0.0f, 1.0f, 0.0f));
    }
    // A soft damper follows the car's lean instead.
    data.m_iSmorzerType = CCameraItem::SMORZER_HARD;
    behaviour.Update(&data);
    EXPECT_GT(data.m_vUp.x, 0.0f);
}

TEST_F(DefaultFixture, LoadVibrationStartsOnTheSecondFrame) {
    data.m_iSmorzerType = CCameraItem::SMORZER_NONE;
    r.fMaxVibrInterest = 0.5f;
    r.fLoadQuotient = 1000.0f;
    target.speed = 20.0f;
    target.wheelLoad = 5000.0f;
    const float rest = target.position.y + r.vCameraPos.y;
    behaviour.Update(&data);
    EXPECT_NEAR(data.m_vInterest.y - rest, 0.0f, 1e-6f);
    target.wheelLoad = 4800.0f;
    behaviour.Update(&data);
    EXPECT_NEAR(data.m_vInterest.y - rest, 0.2f, 1e-5f);
    target.wheelLoad = 3000.0f;
    behaviour.Update(&data);
    EXPECT_NEAR(data.m_vInterest.y - rest, 0.5f, 1e-5f);  // bounded
    // Switched off: it forgets the load, and starts afresh when switched on again.
    r.fMaxVibrInterest = 0.0f;
    behaviour.Update(&data);
    EXPECT_EQ(behaviour.m_fPrevLoad, CQW_CamBehavDefault::kNoLoad);
}

// A load quotient of 0 divided by zero: an infinite or NaN look-at point.
TEST_F(DefaultFixture, ALoadQuotientOfZeroMovesNothing) {
    data.m_iSmorzerType = CCameraItem::SMORZER_NONE;
    r.fMaxVibrInterest = 0.5f;
    r.fLoadQuotient = 0.0f;
    target.speed = 20.0f;
    const float rest = target.position.y + r.vCameraPos.y;
    for (float load : {5000.0f, 5000.0f, 4000.0f}) {
        target.wheelLoad = load;
        behaviour.Update(&data);
        ASSERT_TRUE(std::isfinite(data.m_vInterest.y));
        EXPECT_NEAR(data.m_vInterest.y - rest, 0.0f, 1e-6f);
    }
}
