// The camera shakes: the crash shake of the player camera, the hand-held noise of
// track-side cameras drawn from the cameras' shared random numbers, and the vibration of
// a track-side camera as a car passes it.
#include <gtest/gtest.h>

#include <cmath>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CQW_CamBehavCrash.h"
#include "CameraLib/CQW_CamBehavTargetNoise.h"
#include "CameraLib/CQW_CamBehavVibration.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "tests/CameraLib/CameraTestSupport.h"
#include "tests/CameraLib/EffectTarget.h"

using namespace CameraTest;

namespace {

// One item on settings slot 0 (record 0) with a crash shake, filming the target; its
// behaviour data set up as the item sets it before its behaviours run.
struct ShakeFixture : ::testing::Test {
    CameraStateScope state;
    CameraRandScope rand;
    EffectTarget target;
    CCameraItem item;
    CQW_CamBehavData* d = item.GetCamBehavData();

    ShakeFixture() {
        CCameraItem::SInfo& r = CCameraItem::s_aosInfo[0];
        std::memset(&r, 0, sizeof r);
        r.vCrashSpeed = GVector3(3.0f, 5.0f, 7.0f);
        r.vCrashIntensity = GVector3(0.2f, 0.3f, 0.4f);
        CCameraItem::m_aiCameraIndex[0] = 0;
        item.m_iSettingsSlot = 0;
        item.m_bReset = false;
        d->m_poItem = &item;
        d->m_poTarget = &target;
        d->m_fFrameTime = 0.1f;
        d->m_vUp = GVector3(0.0f, 1.0f, 0.0f);
        d->m_vDirection = GVector3(0.0f, 0.0f, 1.0f);
        d->SetCameraPosition(GVector3(1.0f, 2.0f, 3.0f));
    }
};

TEST_F(ShakeFixture, TheCrashShakeGrowsWithTheSquareOfTheCrashProgress) {
    CQW_CamBehavCrash crash;
    target.crashStrength = 2.0f;
    // No crash: nothing moves and the phase stands.
    crash.Update(d);
    EXPECT_EQ(d->GetCameraPosition(), GVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(crash.m_fPhase, 0.0f);

    // Side (up x view = +x), up and view axes, each its own sine of the phase.
    const float phase = 0.5f;
    auto shakeAt = [&](float progress) {
        crash.m_fPhase = phase;
        target.crashProgress = progress;
        d->SetCameraPosition(GVector3(1.0f, 2.0f, 3.0f));
        crash.Update(d);
        return d->GetCameraPosition() - GVector3(1.0f, 2.0f, 3.0f);
    };
    const GVector3 full = shakeAt(1.0f);
    EXPECT_FLOAT_EQ(crash.m_fPhase, phase + 0.1f);
    EXPECT_NEAR(full.x, std::sin(phase * 3.0f) * 2.0f * 0.2f, 1e-5f);
    EXPECT_NEAR(full.y, std::sin(phase * 5.0f) * 2.0f * 0.3f, 1e-5f);
    EXPECT_NEAR(full.z, std::sin(phase * 7.0f) * 2.0f * 0.4f, 1e-5f);
    const GVector3 half = shakeAt(0.5f);
    EXPECT_NEAR(half.x, full.x * 0.25f, 1e-5f);
    EXPECT_NEAR(half.y, full.y * 0.25f, 1e-5f);
    EXPECT_NEAR(half.z, full.z * 0.25f, 1e-5f);
    const GVector3 none = shakeAt(0.0f);
    EXPECT_EQ(none, GVector3(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(crash.m_fPhase, phase);

    // While the rewind holds the car the shake stops, its phase with it.
    target.tiger = true;
    crash.m_fPhase = phase;
    target.crashProgress = 1.0f;
    d->SetCameraPosition(GVector3(1.0f, 2.0f, 3.0f));
    crash.Update(d);
    EXPECT_EQ(d->GetCameraPosition(), GVector3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(crash.m_fPhase, phase);
}

TEST_F(ShakeFixture, TheCamerasShareOneSequenceOfRandomNumbers) {
    // The first two draws of the sequence from 123456 (the minimal standard generator on
    // the masked state).
    EXPECT_EQ(CQW_BaseCamBehaviour::s_iCameraRandSeed, 123456);
    EXPECT_NEAR(CQW_BaseCamBehaviour::CameraRand(), 888219137.0f * 4.656613e-10f, 1e-6f);
    EXPECT_NEAR(CQW_BaseCamBehaviour::CameraRand(), 1140205262.0f * 4.656613e-10f, 1e-6f);
}

TEST_F(ShakeFixture, TwoNoisyCamerasShakeDifferently) {
    NOX::CCamera* camera = NOX_NEW NOX::CCamera();
    GMatrix look;
    look.LookAt(GVector3(0.0f, 2.0f, -10.0f), GVector3(0.0f, 0.0f, 0.0f), GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(look);
    d->SetCQWCamera(camera);
    target.speed = 20.0f;
    target.position = GVector3(0.0f, 0.0f, 0.0f);
    d->m_fFrameTime = 1.0f / 60.0f;
    d->SetCameraPosition(GVector3(0.0f, 2.0f, -20.0f));

    CQW_CamBehavTargetNoise first, second;
    bool moved = false;
    // Both cameras run every frame, as two views would; each kick takes two draws per
    // spring from the one sequence.
    for (int frame = 0; frame < 240; ++frame) {
        for (CQW_CamBehavTargetNoise* noise : {&first, &second}) {
            d->SetCameraInterest(target.position);
            noise->Update(d);
            const GVector3 shift = d->GetCameraInterest() - target.position;
            moved = moved || shift.Length() > 1e-5f;
            // The look-at point moves across the view only.
            EXPECT_NEAR(shift.Dot(camera->GetWorldMatrix().GetZAxis()), 0.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(moved);
    // Each spring was kicked with its own draws: stiffness m (base + range x draw)^2
    // within the ranges, and different between the cameras.
    for (int i = 0; i < 2; ++i) {
        for (const CQW_CamBehavTargetNoise* noise : {&first, &second}) {
            const float f = std::sqrt(noise->m_aoSprings[i].k);
            EXPECT_GT(f, 5.0f);
            EXPECT_LE(f, 10.0f);
            EXPECT_FLOAT_EQ(noise->m_aoSprings[i].c, 0.03f);
        }
        EXPECT_NE(first.m_aoSprings[i].k, second.m_aoSprings[i].k);
        EXPECT_NE(first.m_aoSprings[i].x, second.m_aoSprings[i].x);
    }
    d->SetCQWCamera(nullptr);
    NOX::Release(camera);
}

// A vibration of 0.5 s delay and 1 s shake; the car drives along +z at x = 5 past the
// camera at the origin, 1/8 s a frame, crossing the camera's plane after frame 4.
struct VibrationFixture : ShakeFixture {
    CQW_CamBehavVibration vibration;
    NOX::CCamera* camera = nullptr;

    VibrationFixture() {
        camera = NOX_NEW NOX::CCamera();
        const CQW_CamBehavVibration::SParams p = {GVector3(20.0f, 1.0f, 0.5f), GVector3(15.0f, 0.5f, 0.5f), 1.0f, 0.5f};
        vibration.Initialize(&p);
        GMatrix look;
        look.LookAt(GVector3(0.0f, 0.0f, 0.0f), GVector3(5.0f, 0.0f, 0.0f), GVector3(0.0f, 1.0f, 0.0f));
        camera->SetLocalMatrix(look);
        d->SetCQWCamera(camera);
        d->m_fFrameTime = 0.125f;
        d->SetCameraPosition(GVector3(0.0f, 0.0f, 0.0f));
    }
    ~VibrationFixture() override {
        d->SetCQWCamera(nullptr);
        NOX::Release(camera);
    }
    // Frame i with the car at z = -4.5 + 1.2 i: whether the look-at point moved.
    bool Frame(int i) {
        target.position = GVector3(5.0f, 0.0f, -4.5f + 1.2f * static_cast<float>(i));
        d->SetCameraInterest(target.position);
        vibration.Update(d);
        return (d->GetCameraInterest() - target.position).Length() > 1e-6f;
    }
};

TEST_F(VibrationFixture, APassingCarShakesTheCameraAfterTheDelay) {
    target.speed = 15.0f;
    std::string shaken;
    for (int i = 0; i < 24; ++i) {
        shaken += Frame(i) ? 'x' : '.';
        if (i == 4) {
            EXPECT_FLOAT_EQ(vibration.m_fTimer, 1.5f);  // the crossing
        }
    }
    // Four frames of delay (0.5 s), eight of shake (1 s), then idle again.
    EXPECT_EQ(shaken, std::string(9, '.') + std::string(8, 'x') + std::string(7, '.'));
    EXPECT_EQ(vibration.m_fTimer, -1.0f);
}

TEST_F(VibrationFixture, ASlowOrDistantCarGivesNoShake) {
    // Slower than 10: the kick is nothing.
    target.speed = 10.0f;
    for (int i = 0; i < 24; ++i) EXPECT_FALSE(Frame(i)) << i;
    // Faster, but the camera's plane is never crossed.
    target.speed = 30.0f;
    vibration.m_fTimer = -1.0f;
    vibration.m_bHasPrev = false;
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Frame(i)) << i;
    EXPECT_EQ(vibration.m_fTimer, -1.0f);
    // A restarting item forgets which side the car was on: the next frame on the other
    // side is no crossing.
    item.m_bReset = true;
    EXPECT_FALSE(Frame(5));
    EXPECT_EQ(vibration.m_fTimer, -1.0f);
}

}  // namespace
