// The tyre and the wheel's spin: slip at walking pace, the friction ellipse, aquaplaning,
// a free-rolling wheel, a braked wheel that stops, the differential, the contact flags.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/Vehicle/CVehicle.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

using NOX::GVector3;

namespace {

// A car with the test car's records applied, standing still; one wheel at a time is put
// on the ground with a chosen ground velocity, spin and load.
class WheelTest : public ::testing::Test {
protected:
    void SetUp() override { Apply(CarTest::TestCarRecords()); }

    void Apply(const CarPropertyFiles::SCar& records) {
        CarTest::MountWheels(car);
        ASSERT_EQ(car.ApplyProperties(&records.vehicle, &records.front, &records.rear, &records.engine, nullptr), 1);
        for (int i = 0; i < CVehicle::kNumWheels; ++i) car.GetWheel(i).Init(car);
    }

    // The wheel in its ground frame (forward +z, side +x, up +y), loaded and on the ground.
    CWheel& Prepare(int i, const GVector3& groundVelocity, float spinSpeed, float load = 5000.0f) {
        CWheel& w = car.GetWheel(i);
        w.m_vUp = GVector3::UNIT_Y;
        w.m_vGroundForward = GVector3::UNIT_Z;
        w.m_vSide = GVector3::UNIT_X;
        w.m_vGroundVelocity = groundVelocity;
        w.m_oStatus.fAngularSpeed = spinSpeed / w.m_fRadius;
        w.m_oStatus.fLoad = load;
        w.m_oStatus.fCompression = 0.1f;
        w.m_oStatus.fTargetCompression = 0.1f;
        return w;
    }
    // The force the ground passes on: the tyre force within the friction limit.
    static GVector3 Limited(const CWheel& w) { return w.m_vTyreForce * w.m_oStatus.fGripLimit; }

    CarTest::GlobalsScope globals;
    CVehicle car;
};

}  // namespace

TEST_F(WheelTest, SlipAtWalkingPaceComesFromTheSlipSpeed) {
    // P 1.5, reduction 0.5, threshold 0.2; in gear with the throttle full nothing is
    // scaled down.
    car.m_oState.fThrottle = 1.0f;
    car.m_oEngine.m_cGear = CCEngine::kGearFirst;
    struct Case {
        float groundSpeed, slipSpeed;
        float mu, slip;
    };
    const Case cases[] = {
        {0.5f, 3.5f, 0.75f, 1.0f},    // V < 1 and more than 3 m/s of slip: ratio 1
        {0.5f, 2.4f, 1.2f, 0.0f},     // ratio 0.2 x 2.4 / 3 = 0.16, below the threshold
        {0.5f, 3.0f, 1.5f, 0.0f},     // ratio 0.2: the peak
        {10.0f, 5.0f, 1.21875f, 0.375f},  // V >= 1: ratio 5 / 10
        {10.0f, 10.0f, 0.75f, 1.0f},
    };
    for (const Case& c : cases) {
        CWheel& w = Prepare(0, GVector3(0.0f, 0.0f, c.groundSpeed), c.groundSpeed + c.slipSpeed);
        w.CalcForce(true, 1.0f);
        EXPECT_NEAR(w.m_vTyreForce.z, c.mu * 5000.0f, 0.5f) << c.groundSpeed << " " << c.slipSpeed;
        EXPECT_NEAR(w.m_oStatus.fSlip, c.slip, 1e-5f) << c.groundSpeed << " " << c.slipSpeed;
        EXPECT_EQ(w.m_oStatus.fGripLimit, 1.0f);
    }
}

// The lock factor follows its target fast upward and slowly downward; a threshold below
// -1 makes the target negative, so that a locked wheel whose slip passes below the
// threshold loses its lock at once (only a threshold of exactly -1, which would divide
// by 0, gives no target).
TEST_F(WheelTest, LockFactor) {
    car.m_oState.fBrake = 1.0f;  // braking: the slip is not scaled down as free rolling
    struct Case {
        float threshold, before, spinSpeed;  // spinSpeed at 10 m/s forward: ratio (spin - 10) / 10
        float after;
    };
    const Case cases[] = {
        {-0.5f, 0.0f, 2.5f, 0.45f},   // ratio -0.75: target (-0.5 + 0.75) / 0.5 = 0.5, fast upward
        {-0.5f, 0.8f, 10.0f, 0.76f},  // rolling: target 0, slowly downward
        {-1.01f, 0.8f, -10.0f, 0.0f}, // ratio -2 below -1.01: a negative target, the lock gone at once
        {-1.0f, 0.8f, -10.0f, 0.76f}, // exactly -1: no target, slowly downward
    };
    for (const Case& c : cases) {
        CWheel& w = Prepare(0, GVector3(0.0f, 0.0f, 10.0f), c.spinSpeed);
        w.m_oProperties.fSpinRatioThreshold = c.threshold;
        w.m_oStatus.fLockFactor = c.before;
        w.CalcForce(true, 1.0f);
        EXPECT_NEAR(w.m_oStatus.fLockFactor, c.after, 1e-5f) << c.threshold << " " << c.before << " " << c.spinSpeed;
        EXPECT_TRUE(std::isfinite(w.m_vTyreForce.Length()));
    }
}

TEST_F(WheelTest, FrictionEllipse) {
    car.m_oState.fThrottle = 1.0f;
    struct Case {
        float sideGrip;
        GVector3 velocity;
        float spin;
        float limit;  // the limited force's size, in units of the capacity
    };
    const Case cases[] = {
        {1.0f, GVector3(0.0f, 0.0f, 10.0f), 15.0f, 1.0f},  // forward only: a circle
        {1.0f, GVector3(2.0f, 0.0f, 10.0f), 10.0f, 1.0f},  // sideways only
        {1.0f, GVector3(2.0f, 0.0f, 10.0f), 15.0f, 1.0f},  // both
        {0.5f, GVector3(0.0f, 0.0f, 10.0f), 15.0f, 1.0f},  // forward half-axis: the capacity
        {0.5f, GVector3(2.0f, 0.0f, 10.0f), 10.0f, 0.5f},  // side half-axis: g x the capacity
        {0.0f, GVector3(0.0f, 0.0f, 10.0f), 15.0f, 1.0f},  // no side grip: forward still the capacity
        {0.0f, GVector3(2.0f, 0.0f, 10.0f), 10.0f, 0.0f},
    };
    for (const Case& c : cases) {
        CWheel& w = Prepare(0, c.velocity, c.spin);
        w.m_oProperties.fSideGripMultiplier = c.sideGrip;
        w.m_oProperties.fGrip = 0.2f;  // every force here exceeds the capacity
        w.CalcForce(true, 1.0f);
        const float capacity = 0.2f * 5000.0f;
        ASSERT_TRUE(std::isfinite(w.m_oStatus.fGripLimit));
        EXPECT_NEAR(Limited(w).Length(), c.limit * capacity, 1.0f) << c.sideGrip << " " << c.velocity.x << " " << c.spin;
    }
}

TEST_F(WheelTest, EllipseOfAnyDirectionForSideGripOne) {
    car.m_oState.fThrottle = 1.0f;
    for (float side : {0.5f, 1.0f, 3.0f, 8.0f}) {
        for (float spin : {10.0f, 12.0f, 20.0f}) {
            CWheel& w = Prepare(0, GVector3(side, 0.0f, 10.0f), spin);
            w.m_oProperties.fGrip = 0.1f;
            w.CalcForce(true, 1.0f);
            EXPECT_NEAR(Limited(w).Length(), 500.0f, 0.5f) << side << " " << spin;
        }
    }
}

TEST_F(WheelTest, AnAquaplaningWheelHasNoGrip) {
    car.m_oState.fThrottle = 1.0f;
    CWheel& w = Prepare(0, GVector3(1.0f, 0.0f, 20.0f), 22.0f);
    w.m_oStatus.UpdateAPTime(0.0f, 0.0f);
    ASSERT_TRUE(w.m_oStatus.IsAP());
    w.CalcForce(true, 1.0f);
    EXPECT_GT(w.m_vTyreForce.Length(), 0.0f);
    EXPECT_EQ(w.m_oStatus.fGripLimit, 0.0f);

    w.m_oStatus.ResetAPTime();
    w.m_oStatus.UpdateAPTime(0.0f, 0.2f);
    EXPECT_FALSE(w.m_oStatus.IsAP());
    w.CalcForce(true, 1.0f);
    EXPECT_GT(w.m_oStatus.fGripLimit, 0.0f);
}

TEST_F(WheelTest, AFreeRollingUndrivenWheelPassesAFifth) {
    CWheel& w = Prepare(0, GVector3(0.0f, 0.0f, 10.0f), 15.0f);
    w.m_oProperties.fTraction = 0.0f;
    car.m_oState.fThrottle = 0.5f;
    w.CalcForce(true, 1.0f);
    const float driven = w.m_vTyreForce.z;
    car.m_oState.fThrottle = 0.0f;
    Prepare(0, GVector3(0.0f, 0.0f, 10.0f), 15.0f);
    w.CalcForce(true, 1.0f);
    EXPECT_NEAR(w.m_vTyreForce.z, 0.2f * driven, 0.01f);
    EXPECT_GT(driven, 0.0f);
}

TEST_F(WheelTest, ABrakedWheelStopsInsteadOfReversing) {
    struct Case {
        float spin, brakeTorque, after;
    };
    const float dt = g_fFrameTime;
    const Case cases[] = {
        {5.0f, 3000.0f, 0.0f},
        {-5.0f, 3000.0f, 0.0f},
        {5.0f, 100.0f, 5.0f - dt * 100.0f / 3.0f},  // inertia 3: slows, keeps turning
        {0.0f, 3000.0f, 0.0f},                      // a braked wheel at rest stays at rest
    };
    for (const Case& c : cases) {
        CWheel& w = Prepare(0, GVector3::ZERO, 0.0f);
        w.m_oStatus.fAngularSpeed = c.spin;
        w.m_fRoadTorque = 0.0f;
        w.m_fBrakeTorque = c.brakeTorque;
        w.TimeClick(dt);
        EXPECT_NEAR(w.m_oStatus.fAngularSpeed, c.after, 1e-5f) << c.spin << " " << c.brakeTorque;
    }
}

TEST_F(WheelTest, ALockedDifferentialEqualisesTheDrivenWheels) {
    const float spins[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    struct Case {
        float differential;
        signed char gear;
    };
    for (const Case& c : {Case{1.0f, CCEngine::kGearNeutral}, Case{1.0f, CCEngine::kGearFirst},
                          Case{0.0f, CCEngine::kGearNeutral}}) {
        car.m_oProperties.fDifferential = c.differential;
        CCEngine& engine = car.m_oEngine;
        engine.m_cGear = c.gear;
        engine.m_fTotalRatio = engine.m_fFinalRatio * engine.m_oProperties.afGearRatios[c.gear];
        engine.m_fClutch = 0.0f;
        engine.m_fShiftTimer = 0.0f;
        for (int i = 0; i < 4; ++i) car.GetWheel(i).m_oStatus.fAngularSpeed = spins[i];
        car.TimeClick(g_fFrameTime);
        for (int i = 1; i < 4; ++i) {
            const float L0 = car.GetWheel(0).m_oProperties.fInertia * car.GetWheel(0).m_oStatus.fAngularSpeed;
            const float Li = car.GetWheel(i).m_oProperties.fInertia * car.GetWheel(i).m_oStatus.fAngularSpeed;
            if (c.differential == 1.0f) {
                EXPECT_NEAR(Li, L0, 1e-3f) << i << " gear " << int(c.gear);
            } else {
                // Open and uncoupled: each keeps its own.
                EXPECT_NEAR(car.GetWheel(i).m_oStatus.fAngularSpeed, spins[i], 1e-3f) << i;
            }
        }
    }
}

TEST_F(WheelTest, OneAirborneWheelClearsTheContactOfAll) {
    for (int i = 0; i < 4; ++i) Prepare(i, GVector3::ZERO, 0.0f);
    car.TimeClick(g_fFrameTime);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(car.GetWheel(i).m_bInContact) << i;
    car.GetWheel(3).m_oStatus.fTargetCompression = CWheel::kNoGround;
    car.TimeClick(g_fFrameTime);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(car.GetWheel(i).m_bInContact) << i;
}

TEST_F(WheelTest, GroundDistanceFromTheContactTriangle) {
    CWheel& w = car.GetWheel(0);
    car.m_vPosition = GVector3(0.0f, 1.0f, 0.0f);
    w.m_oContactTri.m_aVertices[0] = GVector3(0.8f, 0.2f, 1.3f);
    w.m_oContactTri.m_vNormal = GVector3::UNIT_Y;
    w.m_oColliInfo.m_ucHit = 0;
    w.CalcGroundDistance(car, true);
    EXPECT_EQ(w.m_oStatus.fTargetCompression, CWheel::kNoGround);
    w.m_oColliInfo.m_ucHit = 1;
    w.CalcGroundDistance(car, true);
    // Mounting point at 1 + (0.3 - 0.5 - static); the plane 0.2: target = radius + d.
    const float mount = 1.0f + w.m_vLocalOffset.y;
    EXPECT_NEAR(w.m_oStatus.fTargetCompression, 0.35f + (0.2f - mount), 1e-6f);
    // Deep below the ground: held at the bump stop, the rest reported as depth.
    w.m_oContactTri.m_aVertices[0].y = 2.0f;
    w.CalcGroundDistance(car, true);
    EXPECT_EQ(w.m_oStatus.fTargetCompression, w.m_fMaxCompression);
    EXPECT_NEAR(w.GetUnderGround(), 0.35f + (2.0f - mount) - w.m_fMaxCompression, 1e-5f);
    // A normal facing away from the wheel is no ground.
    w.m_oContactTri.m_vNormal = GVector3::NEG_UNIT_Y;
    w.CalcGroundDistance(car, true);
    EXPECT_EQ(w.m_oStatus.fTargetCompression, CWheel::kNoGround);
}

TEST_F(WheelTest, AquaplaningTimer) {
    CWheel::SBackupable s;
    s.Reset();
    EXPECT_FALSE(s.IsAP());
    s.UpdateAPTime(0.1f, 0.25f);
    EXPECT_EQ(s.fAPTime, 0.25f);
    s.UpdateAPTime(0.1f, 0.25f);
    s.UpdateAPTime(0.1f, 0.25f);
    EXPECT_FALSE(s.IsAP());
    s.UpdateAPTime(0.1f, 0.25f);
    EXPECT_TRUE(s.IsAP());
    s.ResetAPTime();
    EXPECT_FALSE(s.IsAP());
}
