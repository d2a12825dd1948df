// The steering assistance of a human car: limits from speed and the road ahead, the
// steer-change modes, counter-steer help and the extra-grip switch.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "tests/CurveLib/SampleNet.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"

namespace {

constexpr float kLim = 0.6f;  // the car's steer angle limit

// A car with plain steering fields (limits follow at once, no modulation, no help) over
// three samples 10 m apart, each linking the next.
class AIComponentSteer : public ::testing::Test {
protected:
    AIComponentSteer() : net(3) {
        for (int i = 0; i < 3; ++i) net.Place(i, NOX::GVector3(0.0f, 0.0f, 10.0f * float(i)));
        net.Chain(0, 2);
        net.Apply();
        net.samples[0].m_poLink = &net.samples[1];
        net.samples[1].m_poLink = &net.samples[2];
        ai.SetComponents(nullptr, &car, nullptr, nullptr, nullptr);
        ai.SetSamples(net.samples, 3);
        ai.m_pCurrentSample = &net.samples[0];
        ai.m_fFrameTime = 0.1f;
        car.m_fSteerLimit = kLim;
        car.m_fWheelBase = 2.5f;
        car.m_fMass = 1000.0f;
        car.m_uiControllerCfg = 0;
        car.m_oState.Reset();
        car.m_oEngine.m_fThrottle = 1.0f;
        SVehicleProperties& p = car.m_oProperties;
        p.fSteerSpeedLimit = 50.0f;
        p.fSteerResponse = 40.0f;          // turn limit 0.4 at 10 m/s
        p.fSteerStraightResponse = 20.0f;  // straight limit 0.2 at 10 m/s
        p.fBrakeSteerResponse = 0.0f;
        p.fLoadSteerResponse = 0.0f;
        p.fBrakeSteerSmorzer = p.fAccelSteerSmorzer = 0.5f;
        p.fSteerStraightRadiusThreshold = 0.0f;
        p.fSteerTurnRadiusThreshold = 0.0f;
        p.fSplineAheadDistance = 0.0f;
        p.fRadiusStraight = 0.0f;
        p.fRadiusTurn = 0.1f;
        p.fSteerLimiterChangeUp = p.fSteerLimiterChangeDown = 1.0f;
        p.fSteerChangeUp = p.fSteerChangeDown = p.fSteerChangeInvert = 0.5f;
        p.iSteerChangeMode = 1;
        // No help: as the car's set-up leaves it.
        p.iCounterSteerHelp = 0;
        p.iCounterSteerThreshold = -1;
        p.fCounterSteerTimer = 0.0f;
        p.fCounterSteerDeltaAngle = 0.0f;
        p.fCounterSteerMinSlipAngle = 100.0f;
        p.fCounterSteerSlipDiffAngle = 0.0f;
    }
    void Curvature(float c0, float c1, float c2) {
        net.samples[0].m_fInvRadius = c0;
        net.samples[1].m_fInvRadius = c1;
        net.samples[2].m_fInvRadius = c2;
    }
    bool ExtraGrip() const { return (car.m_oState.usSteerFlags & CVehicle::kSteerFlagExtraGrip) != 0; }
    // One AI step as the human states run it: the player's input, then the result stored.
    float Step(int input) {
        car.SetSteering(input);
        const float s = ai.CalcSteer();
        car.SetSteer(s);
        return s;
    }

    // The car's tuning globals as the car tests set them: the car reads no globals file
    // and leaves the next test's files alone.
    CarTest::GlobalsScope globals;
    CurveTest::SampleNet net;
    CQW_PhysicsComponent car;
    CQW_AIComponent ai;
};

TEST_F(AIComponentSteer, StandingStillTheLimitsMoveToFullLockWithoutExtraGrip) {
    car.m_oProperties.fSteerLimiterChangeUp = 0.5f;
    car.m_oState.fSpeed = 1.0f;
    car.m_oState.fSteerLimit = car.m_oState.fSteerLimitTurn = car.m_oState.fSteerLimitStraight = 0.2f;
    car.m_oState.usSteerFlags = CVehicle::kSteerFlagExtraGrip;
    Curvature(1.0f, 1.0f, 1.0f);  // far beyond fRadiusTurn: ignored standing still
    ai.CalcSteer();
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimit, 0.4f);
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitTurn, 0.4f);
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitStraight, 0.4f);
    EXPECT_FALSE(ExtraGrip());
    ai.CalcSteer();
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimit, 0.5f);
}

TEST_F(AIComponentSteer, CurvatureAheadChoosesTheLimitAndTheExtraGrip) {
    // At 10 m/s the turn limit is 0.4 and the straight one 0.2; between fRadiusStraight 0
    // and fRadiusTurn the current limit is 0.2 + 0.2 x curvature / fRadiusTurn.
    struct Case {
        float ahead, c0, c1, c2, radiusTurn, limit;
        bool grip;
    } cases[] = {
        {5.0f, 0.01f, 0.03f, 0.0f, 0.1f, 0.24f, false},    // curvature 0.02
        {5.0f, -0.01f, -0.03f, 0.0f, 0.1f, 0.24f, false},  // its size counts
        {0.0f, 0.01f, 0.03f, 0.05f, 0.1f, 0.22f, false},
        {15.0f, 0.01f, 0.03f, 0.05f, 0.1f, 0.28f, false},  // 0.04
        {25.0f, 0.01f, 0.03f, 0.05f, 0.1f, 0.30f, false},  // 0.05
        {0.0f, 0.02f, 0.0f, 0.0f, 0.02f, 0.4f, false},     // exactly fRadiusTurn: blended, no extra grip
        {5.0f, 0.01f, 0.03f, 0.0f, 0.021f, 0.2f + 0.2f * 0.02f / 0.021f, false},
        {5.0f, 0.01f, 0.03f, 0.0f, 0.019f, 0.4f, true},    // beyond it: the turn limit
    };
    for (const Case& c : cases) {
        car.m_oProperties.fSplineAheadDistance = c.ahead;
        car.m_oProperties.fRadiusTurn = c.radiusTurn;
        Curvature(c.c0, c.c1, c.c2);
        car.m_oState.fSpeed = 10.0f;
        ai.CalcSteer();
        EXPECT_NEAR(car.m_oState.fSteerLimit, c.limit, 1e-5f) << c.ahead << " " << c.radiusTurn;
        EXPECT_EQ(ExtraGrip(), c.grip) << c.ahead << " " << c.radiusTurn;
    }
}

TEST_F(AIComponentSteer, EqualRadiusThresholdsTakeTheStraightLimit) {
    // The blend between the two thresholds would divide by zero.
    car.m_oProperties.fRadiusStraight = car.m_oProperties.fRadiusTurn = 0.02f;
    Curvature(0.02f, 0.02f, 0.02f);
    car.m_oState.fSpeed = 10.0f;
    ai.CalcSteer();
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimit, 0.2f);
    EXPECT_FALSE(ExtraGrip());
}

TEST_F(AIComponentSteer, BrakingAndFrontLoadWidenTheLimits) {
    SVehicleProperties& p = car.m_oProperties;
    car.m_oState.fSpeed = 10.0f;
    p.fBrakeSteerResponse = 0.5f;
    car.m_oEngine.m_fThrottle = 1.0f;
    ai.CalcSteer();  // full throttle with the blend at 1: left alone
    EXPECT_FLOAT_EQ(ai.m_fSteerBlend, 1.0f);
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitTurn, 0.4f);
    car.m_oEngine.m_fThrottle = 0.0f;
    ai.CalcSteer();  // blend 0.5 x 1 + 0.5 x 0.5
    EXPECT_FLOAT_EQ(ai.m_fSteerBlend, 0.75f);
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitTurn, 0.6f);  // 0.4 x 1.75 = 0.7, cut to the steer limit
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitStraight, 0.35f);

    p.fBrakeSteerResponse = 0.0f;
    p.fLoadSteerResponse = 1.0f;
    p.fCGPosition = 0.0f;
    const float front = 9.81f * 1000.0f * 0.5f;  // the static front load
    car.GetWheel(0).m_oStatus.fLoad = car.GetWheel(1).m_oStatus.fLoad = 0.6f * front;
    ai.CalcSteer();
    EXPECT_NEAR(car.m_oState.fSteerLimitStraight, 0.2f * 1.2f, 1e-5f);
    car.GetWheel(0).m_oStatus.fLoad = car.GetWheel(1).m_oStatus.fLoad = 0.4f * front;  // unloaded: no change
    ai.CalcSteer();
    EXPECT_FLOAT_EQ(car.m_oState.fSteerLimitStraight, 0.2f);
}

TEST_F(AIComponentSteer, ReturningStickNeverTurnsTheWheelsFurtherIn) {
    for (int mode = 0; mode <= 3; ++mode) {
        car.m_oState.Reset();
        car.m_oProperties.iSteerChangeMode = mode;
        car.m_oState.fSpeed = 0.5f;  // limits at full lock
        car.m_oState.fSteerLimit = kLim;
        car.m_oState.acSteerAssist[0] = 100;  // the stick was at 100
        for (float wheels : {0.05f, -0.05f}) {
            const int sign = wheels > 0.0f ? 1 : -1;
            car.m_oState.acSteerAssist[0] = static_cast<int8_t>(100 * sign);
            car.SetSteer(wheels);
            // Returning to 60 asks for 0.6 x (60/127)^2 = 0.134, more than the wheels have.
            const float s = Step(60 * sign);
            EXPECT_LE(std::fabs(s), 0.05f + 1e-6f) << "mode " << mode;
            EXPECT_EQ(car.m_oState.acSteerAssist[1], 2) << "mode " << mode;
        }
        // Moving out from the same angle turns them in.
        car.m_oState.acSteerAssist[0] = 40;
        car.SetSteer(0.05f);
        EXPECT_GT(Step(60), 0.05f) << "mode " << mode;
    }
}

TEST_F(AIComponentSteer, ModeFourIsTheShapedInputClampedWithoutSmoothing) {
    car.m_oProperties.iSteerChangeMode = 4;
    car.m_oState.fSpeed = 20.0f;
    car.SetSteer(-0.5f);
    EXPECT_FLOAT_EQ(Step(64), (64.0f / 127.0f) * (64.0f / 127.0f));
    EXPECT_FLOAT_EQ(Step(-127), -1.0f * 0.6f);
    EXPECT_FLOAT_EQ(Step(0), 0.0f);
    car.m_uiControllerCfg = 0x05;
    EXPECT_FLOAT_EQ(Step(127), kLim);
    EXPECT_NEAR(Step(30), 4.3f * std::pow(30.0f / 127.0f, 1.9f), 1e-6f);
}

TEST_F(AIComponentSteer, WheelCurveReachesFullLockAtAbout46PerCent) {
    car.m_uiControllerCfg = 0x01 | 0x04;
    car.SetSteering(58);
    EXPECT_LT(ai.DirectSteerVal(), 1.0f);
    car.SetSteering(59);  // 46.5 %
    EXPECT_GT(ai.DirectSteerVal(), 1.0f);
    car.SetSteering(127);
    EXPECT_FLOAT_EQ(ai.DirectSteerVal(), 4.3f);
    car.SetSteering(-127);
    EXPECT_FLOAT_EQ(ai.DirectSteerVal(), -4.3f);
    EXPECT_FLOAT_EQ(ai.SteerVal(0.5f), -2.15f);
    car.m_uiControllerCfg = 0x01;  // one bit alone keeps the square
    car.SetSteering(-64);
    EXPECT_FLOAT_EQ(ai.DirectSteerVal(), -(64.0f / 127.0f) * (64.0f / 127.0f));
}

TEST_F(AIComponentSteer, SteeringAgainstTheWheelsCentresTheInputForTheStep) {
    car.m_oProperties.iSteerChangeMode = 2;
    car.m_oProperties.fSteerChangeDown = 1.0f;  // rate limit: the steer angle limit per step
    car.m_oState.fSpeed = 0.5f;
    car.SetSteer(0.2f);
    const float s = Step(-80);
    EXPECT_EQ(car.GetSteering(), 0);
    EXPECT_EQ(car.m_oState.acSteerAssist[0], 0);  // the centred input is remembered
    EXPECT_NEAR(s, -kLim * (80.0f / 127.0f) * (80.0f / 127.0f), 1e-6f);
    // With the wheels already on the input's side the byte stays.
    EXPECT_LT(Step(-127), s);
    EXPECT_EQ(car.GetSteering(), -127);
}

TEST_F(AIComponentSteer, AutomaticCounterSteerFollowsTheRearAndEndsOnTheOtherSide) {
    SVehicleProperties& p = car.m_oProperties;
    p.iCounterSteerHelp = 2;
    p.fCounterSteerTimer = 0.5f;
    p.fCounterSteerDeltaAngle = 0.1f;
    p.fCounterSteerMinSlipAngle = 0.05f;
    p.fCounterSteerSlipDiffAngle = 0.02f;
    car.m_oState.fSpeed = 0.5f;
    CWheel::SBackupable& front = car.GetWheel(1).m_oStatus;
    CWheel::SBackupable& rear = car.GetWheel(3).m_oStatus;

    // The rear slides less than the front plus the difference: nothing starts.
    front.fSlipAngle = 0.2f;
    rear.fSlipAngle = 0.21f;
    Step(100);
    EXPECT_FLOAT_EQ(car.m_oState.fCounterSteerTime, 0.0f);

    // Rear 0.2, front 0: armed with +0.5, then aged by the step; the wheels go to the rear
    // slip plus the delta angle.
    front.fSlipAngle = 0.0f;
    rear.fSlipAngle = 0.2f;
    EXPECT_NEAR(Step(100), 0.3f, 1e-6f);
    EXPECT_NEAR(car.m_oState.fCounterSteerTime, 0.4f, 1e-6f);
    EXPECT_EQ(car.m_oState.acSteerAssist[1], -1);
    EXPECT_EQ(car.m_oState.acSteerAssist[3], 100);

    // A smaller slip shrinks the delta with it.
    rear.fSlipAngle = 0.1f;
    EXPECT_NEAR(Step(100), 0.15f, 1e-6f);

    // Releasing to the other side ends it at once.
    const float s = Step(-100);
    EXPECT_FLOAT_EQ(car.m_oState.fCounterSteerTime, 0.0f);
    EXPECT_EQ(car.m_oState.acSteerAssist[1], 1);
    EXPECT_LT(s, 0.15f);
}

TEST_F(AIComponentSteer, CounterSteerWeakensAsItsTimerRunsDown) {
    SVehicleProperties& p = car.m_oProperties;
    p.iCounterSteerHelp = 2;
    p.fCounterSteerTimer = 0.5f;
    p.fCounterSteerDeltaAngle = 0.1f;
    p.fCounterSteerMinSlipAngle = 0.05f;
    p.fCounterSteerSlipDiffAngle = 0.02f;
    car.m_oState.fSpeed = 0.5f;
    car.SetSteering(100);
    car.GetWheel(3).m_oStatus.fSlipAngle = 0.2f;
    struct Case {
        float timer, steer, expected;
    } cases[] = {
        {0.5f, 0.0f, 0.3f},          // fully at first
        {0.25f, 0.1f, 0.2f},         // half-way: 0.5 x 0.3 + 0.5 x 0.1
        {-0.25f, 0.1f, 0.0f},        // never against the timer's side: 0.5 x 0.1 + 0.05 > 0 is cut
        {0.00005f, 0.1f, 0.1f},      // not running
    };
    for (const Case& c : cases) {
        car.m_oState.fCounterSteerTime = c.timer;
        car.m_oState.acSteerAssist[3] = 100;
        float s = c.steer;
        ai.CounterSteer(s);
        EXPECT_NEAR(s, c.expected, 1e-6f) << c.timer;
    }
    // The last step of a timer ends the counter-steer.
    car.m_oState.fCounterSteerTime = 0.05f;
    float s = 0.0f;
    ai.CounterSteer(s);
    EXPECT_FLOAT_EQ(car.m_oState.fCounterSteerTime, 0.0f);
    EXPECT_EQ(car.m_oState.acSteerAssist[1], 1);
}

TEST_F(AIComponentSteer, QuickReversalCounterSteersALongPauseDoesNot) {
    SVehicleProperties& p = car.m_oProperties;
    p.iCounterSteerHelp = 1;
    p.iCounterSteerThreshold = 5;
    p.fCounterSteerTimer = 0.5f;
    p.fCounterSteerMinSlipAngle = 0.05f;
    car.m_oState.fSpeed = 0.5f;
    car.GetWheel(3).m_oStatus.fSlipAngle = -0.2f;  // the rear slides to the negative side
    for (int pause : {1, 7}) {
        car.m_oState.Reset();
        car.m_oState.fSpeed = 0.5f;
        car.m_oState.acSteerAssist[0] = 60;
        car.SetSteer(0.1f);
        for (int i = 0; i < pause; ++i) Step(0);
        car.SetSteer(0.0f);
        const float s = Step(-60);
        if (pause == 1) {
            // The centred input still remembers the side it came from: the reversal arms
            // the timer towards the negative side and the wheels follow the rear.
            EXPECT_EQ(car.m_oState.acSteerAssist[3], -60);
            EXPECT_NEAR(car.m_oState.fCounterSteerTime, -0.4f, 1e-6f);
            EXPECT_NEAR(s, -0.2f, 1e-6f);
        } else {
            // Centred longer than the threshold: forgotten, plain steering.
            EXPECT_FLOAT_EQ(car.m_oState.fCounterSteerTime, 0.0f);
            EXPECT_EQ(car.m_oState.acSteerAssist[1], 1);
        }
    }
}

}  // namespace
