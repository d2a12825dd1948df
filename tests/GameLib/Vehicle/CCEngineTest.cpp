// The engine and gearbox: the prepared record (curve, settling time, thresholds), the
// torque of a step, the rev limiter's fuel cut, neutral's limits, the shift sequence's
// refusals, the clutch coupling, the manual latch, engine off, and one driven run of the
// automatic box coupled to a wheel.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameLib/Vehicle/CCEngine.h"

namespace {

const float kRpm = 0.104719758f;  // rad/s per rpm
const float kDt = 1.0f / 120.0f;

SEngineProperties Defaults() {
    SEngineProperties p;
    SetDefaultEngineProperties(&p);
    return p;
}

CCEngine Engine(const SEngineProperties& p) {
    CCEngine engine;
    engine.SetProperties(&p);
    return engine;
}

}  // namespace

TEST(CCEngineTest, SetPropertiesPreparesTheRecord) {
    SEngineProperties p = Defaults();
    p.fRpmExtra = 500.0f;
    p.fEngineBrake = -3.0f;
    p.fReleaseThrottle = -0.2f;
    CCEngine engine = Engine(p);
    EXPECT_FLOAT_EQ(engine.m_oProperties.fRpmIdle, 1500.0f * kRpm);
    EXPECT_FLOAT_EQ(engine.m_fRevLimit, 9000.0f * kRpm);
    EXPECT_FLOAT_EQ(engine.m_fOverRevLimit, 1.3f * 8500.0f * kRpm);
    EXPECT_EQ(engine.m_oProperties.fEngineBrake, 0.0f);
    EXPECT_EQ(engine.m_oProperties.fReleaseThrottle, 0.0f);
    EXPECT_EQ(engine.m_fTorqueScale, 500.0f);
    EXPECT_EQ(engine.m_fFinalRatio, 2.1f);
    // The default curve peaks at 1.0 and stays as it is.
    EXPECT_EQ(engine.m_oProperties.afTorqueSamples[14], 1.0f);
    EXPECT_EQ(engine.m_oProperties.afTorqueSamples[0], 0.66f);

    // A curve whose samples all lie below 0.1 is divided by 0.1; a torque of 0 becomes
    // that divisor.
    p = Defaults();
    for (float& s : p.afTorqueSamples) s = 0.05f;
    p.afTorqueSamples[7] = 0.08f;
    p.fMaxTorque = 0.0f;
    engine = Engine(p);
    EXPECT_FLOAT_EQ(engine.m_oProperties.afTorqueSamples[0], 0.5f);
    EXPECT_FLOAT_EQ(engine.m_oProperties.afTorqueSamples[7], 0.8f);
    EXPECT_FLOAT_EQ(engine.m_fTorqueScale, 0.1f);

    // The settling time: -1.8 x the shift time, but no longer than 0.4 s unless the shift
    // itself is.
    const float shifts[][2] = {{0.2f, -0.36f}, {0.3f, -0.4f}, {0.5f, -0.5f}, {0.0f, 0.0f}};
    for (const auto& s : shifts) {
        p = Defaults();
        p.fShiftTime = s[0];
        EXPECT_FLOAT_EQ(Engine(p).m_fSettlingTime, s[1]) << s[0];
    }
}

TEST(CCEngineTest, ShiftThresholds) {
    SEngineProperties p = Defaults();
    p.afGearUpFactor[1] = 0.5f;  // ignored while the first factor is negative
    CCEngine engine = Engine(p);
    const float limit = 8500.0f * kRpm;
    for (int g = 2; g <= 6; ++g) EXPECT_FLOAT_EQ(engine.m_afUpThresholds[g], limit * 0.994f) << g;
    EXPECT_EQ(engine.m_afUpThresholds[7], 0.0f);  // top gear
    EXPECT_EQ(engine.m_afDownThresholds[2], 0.0f);  // first gear
    for (int g = 3; g <= 7; ++g) {
        const float q = p.afGearRatios[g] / p.afGearRatios[g - 1];
        EXPECT_FLOAT_EQ(engine.m_afDownThresholds[g], limit * (q - 0.2f)) << g;
    }

    // Factors of the car's own, and another limit.
    for (int i = 0; i < 6; ++i) {
        p.afGearUpFactor[i] = 0.8f + 0.02f * static_cast<float>(i);
        p.afGearDownFactor[i] = 0.5f + 0.05f * static_cast<float>(i);
    }
    engine = Engine(p);
    engine.RecomputeChangeUpDown(1000.0f);
    for (int g = 2; g <= 6; ++g) EXPECT_FLOAT_EQ(engine.m_afUpThresholds[g], 1000.0f * p.afGearUpFactor[g - 2]) << g;
    for (int g = 3; g <= 7; ++g) {
        const float q = p.afGearRatios[g] / p.afGearRatios[g - 1];
        EXPECT_FLOAT_EQ(engine.m_afDownThresholds[g], p.afGearDownFactor[g - 3] * 1000.0f * q) << g;
    }

    // The global factor, which the cars' globals file may change.
    const float saved = g_fEngineChangeUpFactor;
    g_fEngineChangeUpFactor = 0.9f;
    engine = Engine(Defaults());
    g_fEngineChangeUpFactor = saved;
    EXPECT_FLOAT_EQ(engine.m_afUpThresholds[3], 0.9f * limit);

    // A gear count beyond the tables is brought within them before anything is indexed.
    p = Defaults();
    p.iNumGears = 12;
    engine = Engine(p);
    EXPECT_EQ(engine.m_oProperties.iNumGears, 7);
    EXPECT_EQ(engine.m_afUpThresholds[8], 0.0f);
    EXPECT_GT(engine.m_afDownThresholds[8], 0.0f);
}

TEST(CCEngineTest, TorqueOfAStep) {
    SEngineProperties p = Defaults();
    p.fRpmExtra = 500.0f;
    CCEngine engine = Engine(p);
    const float limiter = 8500.0f * kRpm;
    // The curve over 20 points from 0 to the limiter, flat past it up to the rev limit.
    EXPECT_FLOAT_EQ(engine.GetTorqueAt(0.0f), 500.0f * 0.66f);
    EXPECT_FLOAT_EQ(engine.GetTorqueAt(limiter * 2.5f / 19.0f), 500.0f * 0.5f * (0.77f + 0.83f));
    EXPECT_FLOAT_EQ(engine.GetTorqueAt(limiter * 1.02f), 500.0f * 0.6f);
    EXPECT_EQ(engine.GetTorqueAt(engine.m_fRevLimit * 1.01f), 0.0f);
    EXPECT_EQ(engine.GetTorqueAt(-1.0f), 0.0f);

    struct Case {
        float throttle, clutch, shiftTimer, engineBrake;
        signed char gear;
        float share;  // of T(w)
        float brake;  // times fEngineBrake
    };
    const float R = 0.4f;
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 0.0f, 3, 1.0f, 0.0f},
        {0.0f, 0.0f, 0.0f, 0.0f, 3, -R, 0.0f},
        {0.5f, 0.0f, 0.0f, 0.0f, 3, 0.5f * (1.0f + R) - R, 0.0f},
        {0.5f, 0.0f, 0.0f, 30.0f, 3, 0.5f * (1.0f + R) - R, -0.5f},
        {1.0f, 0.5f, 0.0f, 0.0f, 3, 1.0f, 0.0f},
        // A shift above first gear cuts the drive.
        {1.0f, 0.0f, 0.1f, 0.0f, 4, -R, 0.0f},
        {1.0f, 0.0f, 0.1f, 0.0f, 2, 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        p = Defaults();
        p.fEngineBrake = c.engineBrake;
        engine = Engine(p);
        engine.m_fSpeed = 5000.0f * kRpm;
        engine.m_fThrottle = c.throttle;
        engine.m_fClutch = c.clutch;
        engine.m_fShiftTimer = c.shiftTimer;
        engine.m_cGear = c.gear;
        engine.m_fTorque = 123.0f;
        engine.Frame();
        const float curve = engine.GetTorqueAt(engine.m_fSpeed);
        const float expected = (c.share * curve + c.brake * c.engineBrake) * (1.0f - c.clutch);
        EXPECT_NEAR(engine.m_fTorque, expected, 1e-3f) << c.throttle << " " << c.clutch << " " << int(c.gear);
        EXPECT_EQ(engine.m_fPrevTorque, 123.0f);
    }
}

TEST(CCEngineTest, RevLimiterCutsTheFuelUntilTheSpeedFalls) {
    SEngineProperties p = Defaults();
    p.fEngineBrake = 20.0f;
    CCEngine engine = Engine(p);
    engine.m_fThrottle = 1.0f;
    // Neutral, full throttle: the engine runs into the limiter, which holds it and cuts
    // the fuel; it bounces between 95 % and the limit.
    int cutSteps = 0;
    for (int i = 0; i < 400; ++i) {
        engine.Frame();
        engine.TimeClick(kDt);
        EXPECT_LE(engine.m_fSpeed, engine.m_fRevLimit);
        EXPECT_GE(engine.m_fSpeed, engine.m_oProperties.fRpmIdle);
        if (engine.m_ucFlags & CCEngine::eFlag_RevCut) ++cutSteps;
        if (i > 200) {
            EXPECT_GT(engine.m_fSpeed, 0.85f * engine.m_fRevLimit);
        }
    }
    EXPECT_GT(cutSteps, 0);
    engine.m_ucFlags |= CCEngine::eFlag_RevCut;

    // No drive (only the release torque and the engine brake) until below 95 %.
    const float cut = -0.4f * 500.0f - 20.0f;
    for (float share : {1.0f, 0.99f, 0.96f}) {
        engine.m_fSpeed = share * engine.m_fRevLimit;
        engine.Frame();
        EXPECT_FLOAT_EQ(engine.m_fTorque, cut) << share;
        EXPECT_TRUE(engine.m_ucFlags & CCEngine::eFlag_RevCut) << share;
    }
    engine.m_fSpeed = 0.94f * engine.m_fRevLimit;
    engine.Frame();
    EXPECT_FLOAT_EQ(engine.m_fTorque, cut);
    EXPECT_FALSE(engine.m_ucFlags & CCEngine::eFlag_RevCut);
    engine.Frame();
    EXPECT_GT(engine.m_fTorque, 0.0f);

    // With the clutch open the cut gives no torque at all.
    engine.m_ucFlags |= CCEngine::eFlag_RevCut;
    engine.m_fClutch = 0.5f;
    engine.Frame();
    EXPECT_EQ(engine.m_fTorque, 0.0f);
}

TEST(CCEngineTest, NeutralKeepsTheSpeedBetweenIdleAndTheLimit) {
    CCEngine engine = Engine(Defaults());
    const float idle = engine.m_oProperties.fRpmIdle;
    engine.m_fTorque = -1000.0f;
    engine.TimeClick(kDt);
    EXPECT_EQ(engine.m_fSpeed, idle);
    engine.m_fTorque = 1e6f;
    engine.TimeClick(kDt);
    EXPECT_EQ(engine.m_fSpeed, engine.m_fRevLimit);

    // Right after a downshift into neutral the over-rev limit holds instead.
    engine = Engine(Defaults());
    engine.m_cGear = 2;
    engine.m_fThrottle = 0.0f;
    engine.GearDown();
    ASSERT_EQ(engine.m_cGear, CCEngine::kGearNeutral);
    ASSERT_TRUE(engine.m_ucFlags & CCEngine::eFlag_OverRev);
    engine.m_fTorque = 10.0f;
    engine.m_fSpeed = 1.1f * engine.m_fRevLimit;
    engine.TimeClick(kDt);
    EXPECT_GT(engine.m_fSpeed, engine.m_fRevLimit);
    engine.m_fTorque = 1e6f;
    engine.TimeClick(kDt);
    EXPECT_EQ(engine.m_fSpeed, engine.m_fOverRevLimit);
}

TEST(CCEngineTest, ShiftsStartOnlyWhenAllowed) {
    struct Case {
        const char* what;
        bool automatic;
        float clutch;
        float shiftTimer;
        int action;  // +1 GearUp, -1 GearDown, else GearTo(action - 10)
        signed char expectedGear;  // from gear 4
    };
    const Case cases[] = {
        {"up", true, 0.0f, 0.0f, +1, 5},
        {"down", true, 0.0f, 0.0f, -1, 3},
        {"automatic with a slipping clutch", true, 0.3f, 0.0f, +1, 4},
        {"manual with a slipping clutch", false, 0.3f, 0.0f, +1, 5},
        {"during a shift", true, 0.0f, 0.1f, -1, 4},
        {"up while settling", true, 0.0f, -0.1f, +1, 4},
        {"down while settling", true, 0.0f, -0.1f, -1, 3},
        {"to a higher gear while settling", true, 0.0f, -0.1f, 16, 4},
        {"to a lower gear while settling", true, 0.0f, -0.1f, 12, 2},
        {"to the same gear", true, 0.0f, 0.0f, 14, 4},
        {"past the top gear", true, 0.0f, 0.0f, 18, 4},
        {"below reverse", true, 0.0f, 0.0f, 9, 4},
    };
    for (const Case& c : cases) {
        CCEngine engine = Engine(Defaults());
        engine.m_bAutomatic = c.automatic;
        engine.m_cGear = 4;
        engine.m_fClutch = c.clutch;
        engine.m_fShiftTimer = c.shiftTimer;
        engine.m_fThrottle = 1.0f;
        if (c.action == 1) {
            engine.GearUp();
        } else if (c.action == -1) {
            engine.GearDown();
        } else {
            engine.GearTo(c.action - 10);
        }
        EXPECT_EQ(engine.m_cGear, c.expectedGear) << c.what;
        if (engine.m_cGear != 4) {
            EXPECT_EQ(engine.m_fShiftTimer, 0.2f) << c.what;
            EXPECT_FLOAT_EQ(engine.m_fTotalRatio, 2.1f * engine.m_oProperties.afGearRatios[engine.m_cGear]) << c.what;
            EXPECT_EQ(engine.m_fClutch, engine.m_cGear < 3 ? 0.9f : 0.8f) << c.what;
        }
    }

    // Up sets the up flag; down the down and over-rev flags; a manual button shift with the
    // throttle closed opens the clutch fully; neutral engages no clutch.
    CCEngine engine = Engine(Defaults());
    engine.m_bAutomatic = false;
    engine.m_cGear = 3;
    engine.GearDown();
    EXPECT_EQ(engine.m_ucFlags & 0x70, CCEngine::eFlag_ShiftedDown | CCEngine::eFlag_OverRev);
    EXPECT_EQ(engine.m_fClutch, 1.0f);
    engine.m_fShiftTimer = 0.0f;
    engine.GearTo(1);
    EXPECT_EQ(engine.m_fClutch, 0.0f);
    engine.m_fShiftTimer = 0.0f;
    engine.GearUp();
    EXPECT_EQ(engine.m_ucFlags & (CCEngine::eFlag_ShiftedDown | CCEngine::eFlag_ShiftedUp), CCEngine::eFlag_ShiftedUp);
}

TEST(CCEngineTest, ClutchBringsEngineAndWheelsToOneSpeed) {
    // In third gear at full throttle, the engine at the given speed.
    auto coupled = [](float engineSpeed, float clutch) {
        CCEngine engine = Engine(Defaults());
        engine.m_cGear = 3;
        engine.m_fTotalRatio = 2.1f * 3.0f;
        engine.m_fThrottle = 1.0f;
        engine.m_fSpeed = engineSpeed;
        engine.m_fClutch = clutch;
        return engine;
    };
    const float wheelInertia = 137.0f;
    const float wheelMomentum = 50.0f * wheelInertia;
    CCEngine engine = coupled(600.0f, 0.0f);
    const float after = engine.BlockClutch(wheelMomentum, wheelInertia);
    EXPECT_NEAR(engine.m_fSpeed, engine.m_fTotalRatio * after / wheelInertia, 1e-2f);
    // The momentum the engine gave up went to the wheels through the ratio.
    EXPECT_NEAR((600.0f - engine.m_fSpeed) * 0.02f * engine.m_fTotalRatio, after - wheelMomentum, 1e-1f);

    // A slipping clutch passes its share only.
    CCEngine slipping = coupled(600.0f, 0.75f);
    const float slipped = slipping.BlockClutch(wheelMomentum, wheelInertia);
    EXPECT_NEAR(slipped - wheelMomentum, 0.25f * (after - wheelMomentum), 1e-1f);

    // Dragged below idle: held at idle, half the transfer.
    const float idle = 1500.0f * kRpm;
    CCEngine dragged = coupled(idle, 0.0f);
    const float slow = dragged.BlockClutch(1.0f * wheelInertia, wheelInertia);
    EXPECT_EQ(dragged.m_fSpeed, dragged.m_oProperties.fRpmIdle);
    EXPECT_GT(slow, 1.0f * wheelInertia);

    // Pushed past the rev limit: held there, fuel cut, the wheels turn with the engine.
    CCEngine pushed = coupled(8500.0f * kRpm, 0.0f);
    const float fast = pushed.BlockClutch(200.0f * wheelInertia, wheelInertia);
    EXPECT_EQ(pushed.m_fSpeed, pushed.m_fRevLimit);
    EXPECT_TRUE(pushed.m_ucFlags & CCEngine::eFlag_RevCut);
    EXPECT_FLOAT_EQ(fast, pushed.m_fRevLimit * wheelInertia / pushed.m_fTotalRatio);
}

TEST(CCEngineTest, AHeldManualButtonShiftsOnce) {
    CCEngine engine = Engine(Defaults());
    engine.m_bAutomatic = false;
    engine.m_fThrottle = 0.5f;
    std::vector<int> gears;
    auto hold = [&](int direction, int steps) {
        for (int i = 0; i < steps; ++i) {
            engine.PreManage(kDt, engine.m_fSpeed / 10.0f, direction != 0, false, 10.0f);
            const int before = engine.m_cGear;
            engine.Shift(0.0f, direction);
            if (engine.m_cGear != before) gears.push_back(engine.m_cGear);
        }
    };
    hold(+1, 240);
    EXPECT_EQ(gears, std::vector<int>({2}));
    hold(0, 1);
    hold(+1, 240);
    EXPECT_EQ(gears, std::vector<int>({2, 3}));
    hold(0, 1);
    hold(-1, 240);
    EXPECT_EQ(gears, std::vector<int>({2, 3, 2}));
}

TEST(CCEngineTest, EngineOffFreezesEverything) {
    CCEngine engine = Engine(Defaults());
    engine.m_cGear = 4;
    engine.m_fSpeed = 500.0f;
    engine.m_fThrottle = 1.0f;
    engine.m_fClutch = 0.3f;
    engine.m_fShiftTimer = 0.1f;
    engine.m_fTorque = 100.0f;
    engine.m_fPrevTorque = 90.0f;
    engine.m_fBackfireTimer = 1.0f;
    engine.m_ucFlags = 0xFA;
    engine.SetEngineOff(true);
    EXPECT_EQ(engine.m_ucFlags, CCEngine::eFlag_Off);
    EXPECT_EQ(engine.m_cGear, CCEngine::kGearNeutral);
    for (float v : {engine.m_fSpeed, engine.m_fThrottle, engine.m_fClutch, engine.m_fShiftTimer, engine.m_fTorque,
                    engine.m_fPrevTorque, engine.m_fBackfireTimer}) {
        EXPECT_EQ(v, 0.0f);
    }
    engine.m_fThrottle = 1.0f;
    engine.Frame();
    engine.PreManage(kDt, 10.0f, false, false, 5.0f);
    engine.Shift(0.0f, 1);
    engine.GearUp();
    engine.TimeClick(kDt);
    EXPECT_EQ(engine.m_fTorque, 0.0f);
    EXPECT_EQ(engine.m_fSpeed, 0.0f);
    EXPECT_EQ(engine.m_cGear, CCEngine::kGearNeutral);

    engine.m_fSpeed = 300.0f;
    engine.SetEngineOff(false);
    EXPECT_EQ(engine.m_ucFlags, 0);
    EXPECT_EQ(engine.m_fSpeed, 300.0f);
}

// Full throttle on the automatic box, the engine coupled to a wheel that carries the
// car's inertia; then the brakes.
TEST(CCEngineTest, AutomaticBoxDrivenRun) {
    CCEngine engine = Engine(Defaults());
    const float limiter = engine.m_oProperties.fRpmLimiter;
    const float radius = 0.25f;
    const float wheelInertia = 2000.0f * radius * radius + 4.0f * 3.0f;
    float wheelMomentum = 0.0f;
    int upShifts = 0;
    int slippingSteps = 0;
    for (int step = 0; step < 120 * 90; ++step) {
        const bool braking = step >= 120 * 60;
        engine.m_fThrottle = braking ? 0.0f : 1.0f;
        if (braking) wheelMomentum = std::fmax(0.0f, wheelMomentum - kDt * 4000.0f);
        const float wheelSpeed = wheelMomentum / wheelInertia;
        engine.PreManage(kDt, wheelSpeed, false, braking, wheelSpeed * radius);
        const int gear = engine.m_cGear;
        const float speed = engine.m_fSpeed;
        const float clutch = engine.m_fClutch;
        if (clutch != 0.0f) ++slippingSteps;
        engine.Shift(0.0f, 0);
        if (engine.m_cGear > gear && gear >= CCEngine::kGearFirst) {
            ++upShifts;
            EXPECT_GT(speed, 0.994f * limiter) << step;
            EXPECT_EQ(clutch, 0.0f) << step;
        }
        EXPECT_FALSE(gear == CCEngine::kGearFirst && engine.m_cGear == CCEngine::kGearNeutral) << step;
        engine.Frame();
        engine.TimeClick(kDt);
        if (engine.m_cGear != CCEngine::kGearNeutral) wheelMomentum = engine.BlockClutch(wheelMomentum, wheelInertia);
        EXPECT_LE(engine.m_fSpeed, engine.m_fOverRevLimit) << step;
        if (step == 120 * 60 - 1) {
            EXPECT_EQ(engine.m_cGear, 7);
            EXPECT_GT(wheelSpeed * radius, 60.0f);
        }
    }
    EXPECT_EQ(upShifts, 5);
    EXPECT_GT(slippingSteps, 0);
    EXPECT_EQ(engine.m_cGear, CCEngine::kGearFirst);
    EXPECT_EQ(engine.m_fSpeed, engine.m_oProperties.fRpmIdle);
}
