// The computer driver's behaviour: the states' rules with fixed seeds, nitro, an
// overtake on a generated straight, a wrecked car parking, and the driver's replay
// record restoring a run exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GameLib/Base/QW_Rand.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Sound/CQW_NitroSound.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/GameLib/Rigs/AIBehaviourRig.h"

namespace {

using NOX::GVector3;
using S = CQW_AIComponent::EState;

class AIBehaviour : public AITest::BehaviourRig {
protected:
    // The first seed from 1 on whose next draw lies in [low, high).
    static int32_t SeedDrawing(float low, float high) {
        for (int32_t s = 1; s < 1000000; ++s) {
            int32_t probe = s;
            const float r = QW_Rand(probe);
            if (r >= low && r < high) return s;
        }
        ADD_FAILURE() << "no seed draws in [" << low << ", " << high << ")";
        return 1;
    }
    void State(int i, int state, CQW_BaseVehicle* target = nullptr) {
        AI(i).m_sState = static_cast<int16_t>(state);
        AI(i).SetTargetVehicle(target);
    }
};

TEST_F(AIBehaviour, AHeldCarWithTheCountdownFlagRevsAndNeverStartsABurst) {
    MakeCars(1);
    Car(0).SetFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Halted | CVehicle::eFlag_Countdown);
    State(0, S::eState_Init);
    for (int n = 0; n < 500; ++n) {
        Behave(40.0f + 2.0f * float(n));
        ASSERT_EQ(AI(0).GetCurrentState(), S::eState_Init) << n;
        ASSERT_EQ(Pedal(0, CVehicle::eControl_Accelerator), 101) << n;
    }
}

TEST_F(AIBehaviour, TheRevBurstChanceGrowsWithTheRaceTimeUpToSixTenths) {
    MakeCars(1);
    struct Case {
        float time, low, high;
        bool burst;
    } cases[] = {
        {40.0f, 0.0f, 0.039f, true},    {40.0f, 0.041f, 0.1f, false}, {600.0f, 0.5f, 0.599f, true},
        {600.0f, 0.601f, 0.7f, false},  {2000.0f, 0.5f, 0.599f, true}, {2000.0f, 0.601f, 0.7f, false},
    };
    for (const Case& c : cases) {
        Car(0).ClearFlags(~0u);
        Car(0).SetFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Halted);
        State(0, S::eState_Init);
        seed = SeedDrawing(c.low, c.high);
        Behave(c.time);
        EXPECT_EQ(AI(0).GetCurrentState(), c.burst ? S::eState_StartAcceleration : S::eState_Init)
            << c.time << " " << c.low;
        if (c.burst) {
            EXPECT_EQ(AI(0).m_fStartAccelTime, c.time);
        }
    }
    // Revving: throttle from the engine's torque, back to Init near the limiter.
    Behave(2000.0f);
    State(0, S::eState_StartAcceleration);
    Car(0).m_oEngine.m_fSpeed = 0.0f;
    Behave(2000.0f);
    float t = std::fmin(700.0f, std::fmax(300.0f, Car(0).m_oEngine.m_oProperties.fMaxTorque));
    EXPECT_EQ(Pedal(0, CVehicle::eControl_Accelerator), static_cast<int>(127.0f * (1.0f - 0.5f * (t - 300.0f) / 400.0f)));
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_StartAcceleration);
    Car(0).m_oEngine.m_fSpeed = 0.91f * Car(0).m_oEngine.m_oProperties.fRpmLimiter;
    Behave(2000.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_Init);
}

TEST_F(AIBehaviour, TheNitroRuleFiresFromTheDrivingStatesOnlyOnceTheRaceRuns) {
    MakeCars(2);
    Career(0).fVisionRegenRate = 0.0f;  // the tank stays as the case sets it
    struct Case {
        int state;
        float tank, speed, time;
        bool nitro;
    } cases[] = {
        {S::eState_FollowSpline, 21.0f, 10.0f, 5.0f, true},  {S::eState_FollowSpline, 20.0f, 10.0f, 5.0f, false},
        {S::eState_FollowSpline, 21.0f, 16.0f, 5.0f, false}, {S::eState_FollowSpline, 21.0f, 10.0f, -1.0f, false},
        {S::eState_FollowSpline, 21.0f, 10.0f, 0.0f, false}, {S::eState_Overtake, 21.0f, 10.0f, 5.0f, true},
        {S::eState_Overtake, 20.0f, 10.0f, 5.0f, false},     {S::eState_Overtake, 21.0f, 16.0f, 5.0f, false},
        {S::eState_Overtake, 21.0f, 10.0f, -1.0f, false},    {S::eState_Defense, 21.0f, 10.0f, 5.0f, true},
        {S::eState_Defense, 20.0f, 10.0f, 5.0f, false},      {S::eState_Defense, 21.0f, 16.0f, 5.0f, false},
        {S::eState_Defense, 21.0f, 10.0f, -1.0f, false},
    };
    for (const Case& c : cases) {
        AI(0).RestoreNormalPhysic();
        Place(0, 0.0f, 100.0f, c.speed);
        CQW_BaseVehicle* target = nullptr;
        if (c.state == S::eState_Overtake) {
            Place(1, 0.0f, 120.0f, 4.0f);  // slower, 20 ahead
            target = Vehicle(1);
        } else if (c.state == S::eState_Defense) {
            Place(1, 0.0f, 90.0f, 17.0f);  // faster, 10 behind
            target = Vehicle(1);
        } else {
            Place(1, 0.0f, 10.0f, 0.0f);  // far behind
        }
        Track(0);
        Track(1);
        State(0, c.state, target);
        AI(0).m_fNitro = c.tank;
        AI(0).SetRaceTime(c.time);
        if (target) AI(0).m_ucOvertakeDir = AI(0).ComputeOvertakeDir(target);
        Behave(c.time);
        if (c.time == 0.0f) {
            // The start step sends the driver through Init (a car that is not held drives
            // on at once) and fills the tank: still no nitro.
            EXPECT_EQ(AI(0).GetCurrentState(), S::eState_FollowSpline);
            EXPECT_EQ(AI(0).GetNitro(), Career(0).fVisionPoints);
        } else {
            EXPECT_EQ(AI(0).GetCurrentState(), c.nitro ? S::eState_Nitro : c.state)
                << c.state << " tank " << c.tank << " speed " << c.speed << " time " << c.time;
        }
    }
}

TEST_F(AIBehaviour, AnEmptyTankEndsTheNitroStatesOnTheirFirstStep) {
    MakeCars(2);
    params.fNitroThrottleMult = 1.5f;
    params.fNitroGripMult = 1.2f;
    CQW_NitroSound nitro;
    vehicles[0].GetSoundComponent()->SetNitroComponent(&nitro);
    const float torque = Car(0).m_oEngine.m_oProperties.fMaxTorque;
    struct Case {
        int from, to;
    } cases[] = {{S::eState_Nitro, S::eState_FollowSpline}, {S::eState_NitroOvertake, S::eState_Overtake}};
    for (const Case& c : cases) {
        // Overtaking with nitro needs a slower car ahead; nitro alone none to attack.
        Place(0, 0.0f, 100.0f, 10.0f);
        Place(1, 0.0f, c.from == S::eState_Nitro ? 10.0f : 120.0f, 4.0f);
        Track(0);
        Track(1);
        State(0, S::eState_FollowSpline);
        Results(0).ucFlags = sRPGSystem_RaceResults::kFlagNitroUsed;
        AI(0).m_fNitro = 50.0f;
        if (c.from == S::eState_Nitro) AI(0).GoToNitro();
        else AI(0).GoToNitroOvertake(Vehicle(1));
        EXPECT_EQ(Car(0).m_oEngine.m_fTorqueScale, torque * 1.5f);
        EXPECT_EQ(Car(0).m_oState.fGripFactor, 1.2f);
        EXPECT_EQ(Car(0).m_oEngine.m_fRevLimit, Car(0).m_oEngine.m_fOverRevLimit);
        EXPECT_EQ(Results(0).ucFlags & sRPGSystem_RaceResults::kFlagNitroUsed, 0);
        // With fuel the state burns it: 10 a second, counted in the results record.
        const float seconds = Results(0).fNitroTime;
        Behave(5.0f);
        EXPECT_EQ(AI(0).GetCurrentState(), c.from);
        EXPECT_NEAR(AI(0).GetNitro(), 50.0f - 10.0f * 2.0f * g_fFrameTime, 1e-4f);
        EXPECT_NEAR(Results(0).fNitroTime - seconds, 2.0f * g_fFrameTime, 1e-6f);
        EXPECT_EQ(Pedal(0, CVehicle::eControl_Accelerator), 127);
        EXPECT_TRUE(vehicles[0].GetGraphicsComponent()->IsBackFiring());
        EXPECT_EQ(nitro.GetRequestedAmount(), 1.0f);

        AI(0).m_fNitro = 0.0f;
        Behave(5.0f);
        EXPECT_EQ(AI(0).GetCurrentState(), c.to);
        EXPECT_EQ(Car(0).m_oEngine.m_fTorqueScale, torque);
        EXPECT_EQ(Car(0).m_oState.fGripFactor, 1.0f);
        Behave(5.0f);
        EXPECT_EQ(nitro.GetRequestedAmount(), 0.0f);
    }

    // A player's nitro: the button with the throttle held.
    Car(0).ClearFlags(~0u);
    Car(0).SetFlags(CVehicle::eFlag_Human);
    State(0, S::eState_HumanControlled);
    AI(0).m_fNitro = 50.0f;
    Car(0).SetPedal(CVehicle::eControl_Accelerator, 100);
    Car(0).GetInput()[2] |= 0x01;
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_HumanNitro);
    EXPECT_NE(vehicles[0].GetPlayComponent()->m_ucRPGState & CQW_PlayComponent::kStateNitro, 0);
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_HumanNitro);
    AI(0).m_fNitro = 0.0f;
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_HumanControlled);
    EXPECT_EQ(vehicles[0].GetPlayComponent()->m_ucRPGState & CQW_PlayComponent::kStateNitro, 0);
    EXPECT_EQ(Car(0).m_oEngine.m_fTorqueScale, torque);
    vehicles[0].GetSoundComponent()->SetNitroComponent(nullptr);
}

TEST_F(AIBehaviour, RecoverEndsOnceTheSplineSteeringIsNearlyStraight) {
    MakeCars(1);
    struct Case {
        float yaw;
        bool ends;
    } cases[] = {{0.0f, true}, {0.4f, false}, {-0.4f, false}};
    for (const Case& c : cases) {
        Place(0, 0.0f, 100.0f, 0.0f, c.yaw);
        Track(0);
        AI(0).GoToRecover();
        Behave(5.0f);
        EXPECT_EQ(AI(0).GetCurrentState(), c.ends ? S::eState_FollowSpline : S::eState_Recover) << c.yaw;
        EXPECT_EQ(AI(0).GetCounterAI(1), 1);  // long before "Recover_Count" ran out
        EXPECT_EQ(Pedal(0, CVehicle::eControl_Brake), 127);
        if (!c.ends) {
            EXPECT_LT(Car(0).m_oState.fSteer * c.yaw, 0.0f);  // turning back the other way
        }
    }
    // A car that stays crooked reverses until "Recover_Count" runs out.
    Place(0, 0.0f, 100.0f, 0.0f, 0.4f);
    Track(0);
    AI(0).GoToRecover();
    const int steps = static_cast<int>(params.fRecoverCount / (2.0f * g_fFrameTime));
    for (int n = 0; n < steps; ++n) Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_Recover);
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_FollowSpline);
}

// Once "Recover_Count" has run out, a car whose road still lies beyond the turn it may
// steer (turned round, its nose against a wall) goes on backing away while it is moving,
// for at most three times "Recover_Count": stopped there, it drove into the wall again
// and waited out the blocked count once more (a computer car in the oval's first bend
// reversed three times over half a minute). A car within its lock, or one that no longer
// moves (blocked behind too), drives on at "Recover_Count" as before.
TEST_F(AIBehaviour, RecoverGoesOnBackingAwayWhileTheRoadLiesBeyondItsLock) {
    MakeCars(1);
    params.fMaxSteer = 0.6f;
    const int count = static_cast<int>(params.fRecoverCount / (2.0f * g_fFrameTime));
    struct Case {
        const char* name;
        float yaw, speed;
        int steps;  // AI steps in Recover before it drives on
    } const cases[] = {
        {"turned round, backing away", 2.8f, 3.0f, 3 * count + 1},
        {"turned round the other way, backing away", -2.8f, 3.0f, 3 * count + 1},
        {"turned round, standing", 2.8f, 0.5f, count + 1},
        {"within its lock, backing away", 0.1f, 3.0f, count + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Place(0, 0.0f, 100.0f, c.speed, c.yaw);
        Track(0);
        AI(0).GoToRecover();
        int steps = 0;
        bool beyond = false;
        while (AI(0).GetCurrentState() == S::eState_Recover && steps < 10 * count) {
            Behave(5.0f);
            // "Max_Steer", or the car's own lock where that is less.
            if (steps++ == 0) beyond = std::fabs(AI(0).GetSteerAngle(0.0f)) > std::fmin(0.6f, Car(0).m_fSteerLimit);
        }
        EXPECT_EQ(beyond, std::fabs(c.yaw) > 1.0f);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(AI(0).GetCurrentState(), S::eState_FollowSpline);
    }
}

// A car turned round (its target behind asks for full lock) backs away with its turn held
// to "Max_Steer" (and to its car's lock, where that is less): at full lock its nose, stood
// against a wall, swept along the wall and the car crawled back a few decimetres each time
// (a computer car stood 87 s in the oval's first bend). A small turn is reversed as it is.
TEST_F(AIBehaviour, RecoverHoldsItsTurnToTheSteeringLimit) {
    MakeCars(1);
    params.fMaxSteer = 0.6f;
    for (const float yaw : {2.8f, -2.8f, 0.3f}) {
        SCOPED_TRACE(yaw);
        Place(0, 0.0f, 100.0f, 0.0f, yaw);
        Track(0);
        AI(0).GoToRecover();
        Behave(5.0f);
        ASSERT_EQ(AI(0).GetCurrentState(), S::eState_Recover);
        const float spline = AI(0).GetSteerAngle(0.0f);
        // "Max_Steer", or the car's own lock where that is less.
        const float limit = std::fmin(0.6f, Car(0).m_fSteerLimit);
        const float expected = std::fabs(spline) > limit ? (spline > 0.0f ? -limit : limit) : -spline;
        EXPECT_NEAR(Car(0).m_oState.fSteer, expected, 1e-5f);
        if (std::fabs(yaw) > 1.0f) {
            EXPECT_GT(std::fabs(spline), 0.6f);
        }
    }
}

TEST_F(AIBehaviour, TeamMatesAreNeverDefendedAgainst) {
    MakeCars(2);
    Career(0).bDefensive = true;
    struct Case {
        int own, other;
        bool defends;
    } cases[] = {{1, 1, false}, {0, 0, false}, {1, 2, true}, {-1, -1, true}, {-1, 3, true}, {3, -1, true}};
    for (const Case& c : cases) {
        Career(0).iTeamId = c.own;
        Career(1).iTeamId = c.other;
        Place(0, 0.0f, 100.0f, 20.0f);
        Place(1, 0.0f, 90.0f, 25.0f);  // 10 behind, faster
        Track(0);
        Track(1);
        State(0, S::eState_FollowSpline);
        State(1, S::eState_Idle);
        Behave(5.0f);
        EXPECT_EQ(AI(0).GetCurrentState(), c.defends ? S::eState_Defense : S::eState_FollowSpline) << c.own << " " << c.other;
    }
}

TEST_F(AIBehaviour, AHumanCarAheadMakesTheDriverBrakeBeforeTheNoBrakeDistance) {
    MakeCars(2);
    struct Case {
        uint32_t flags;
        float driven;
        bool brakes;
    } cases[] = {
        {CVehicle::eFlag_Human, 0.0f, true},
        {CVehicle::eFlag_AI, 0.0f, false},
        {CVehicle::eFlag_AI, 2000.0f, true},  // beyond the no-brake distance any car counts
        // A ghost (which replays a player's input) is driven through: never a reason to brake.
        {CVehicle::eFlag_Human | CVehicle::eFlag_Ghost, 0.0f, false},
        {CVehicle::eFlag_Human | CVehicle::eFlag_Ghost, 2000.0f, false},
    };
    for (const Case& c : cases) {
        Car(1).ClearFlags(~0u);
        Car(1).SetFlags(c.flags);
        Place(0, 0.0f, 100.0f, 10.0f);
        Place(1, 0.0f, 103.0f, 5.0f);
        Car(0).m_fDistance = c.driven;
        Track(0);
        Track(1);
        State(0, S::eState_FollowSpline);
        State(1, S::eState_Idle);
        Behave(5.0f);
        if (c.brakes) {
            EXPECT_EQ(AI(0).GetCurrentState(), S::eState_Brake) << c.flags;
            EXPECT_EQ(AI(0).GetTargetVehicle(), Vehicle(1));
        } else {
            EXPECT_NE(AI(0).GetCurrentState(), S::eState_Brake) << c.flags;
        }
    }
}

// A computer car behind a slower ghost on the straight drives as if the road ahead were
// empty: the same speed, step for step, as with the ghost far behind it.
TEST_F(AIBehaviour, AComputerCarBehindAGhostKeepsTheSpeedOfAnEmptyRoad) {
    std::vector<float> speeds[2];
    for (int run = 0; run < 2; ++run) {
        MakeCars(2);
        seed = 1;
        Car(1).ClearFlags(~0u);
        Car(1).SetFlags(CVehicle::eFlag_Human | CVehicle::eFlag_Ghost);
        Place(0, 0.0f, 100.0f, 15.0f);
        Track(0);
        State(0, S::eState_FollowSpline);
        float time = 5.0f;
        for (int n = 0; n < 60; ++n) {
            // The ghost, replayed, stays just ahead (or far behind); only car 0 is driven.
            Place(1, 0.0f, run == 0 ? Car(0).m_vPosition.z + 6.0f : 10.0f, 5.0f);
            Track(1);
            AI(0).SetDistFromSpline(AI(0).GetCurveFollower().GetDistanceFromSpline(Car(0).m_vPosition));
            AI(0).UpdateInfoAtCurrentGraphIndex(Car(0).m_vPosition, seed);
            AI(0).SetRaceTime(time);
            AI(0).SetFrameTime(2.0f * g_fFrameTime);
            AI(0).DoBehaviour(seed);
            for (int s = 0; s < 2; ++s, time += g_fFrameTime) CarTest::Step(Car(0), ground);
            speeds[run].push_back(Car(0).GetSpeed());
        }
    }
    for (size_t n = 0; n < speeds[0].size(); ++n) ASSERT_EQ(speeds[0][n], speeds[1][n]) << "step " << n;
    EXPECT_GT(speeds[0].back(), 15.0f);
}

TEST_F(AIBehaviour, AHiddenCarIdlesUntilItIsShownAgain) {
    MakeCars(1);
    Place(0, 0.0f, 100.0f, 10.0f);
    Track(0);
    State(0, S::eState_FollowSpline);
    Car(0).SetFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Hidden);
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_Idle);
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_Idle);
    Car(0).ClearFlags(CVehicle::eFlag_Hidden);
    AI(0).SetCounterAI(0, 50);
    Behave(5.0f);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_FollowSpline);
    EXPECT_EQ(AI(0).GetCounterAI(0), 0);
}

TEST_F(AIBehaviour, AWreckedCarSearchesParksAndEndsWithTheHandbrakeOn) {
    MakeCars(1);
    Career(0).bGuardRailTrack = true;
    Place(0, 0.0f, 20.0f, 10.0f);
    Track(0);
    Results(0).fCarCondition = 0.0f;
    State(0, S::eState_FollowSpline);
    float time = 5.0f;
    bool searched = false;
    bool parked = false;
    for (int n = 0; n < 1500 && AI(0).GetCurrentState() != S::eState_EndPark; ++n) {
        RaceStep(time);
        searched = searched || AI(0).GetCurrentState() == S::eState_SearchForPark;
        parked = parked || AI(0).GetCurrentState() == S::eState_Park;
        if (AI(0).GetCurrentState() == S::eState_SearchForPark) {
            EXPECT_EQ(vehicles[0].GetPlayComponent()->m_fCarCondition, 0.0f);
        }
    }
    EXPECT_TRUE(searched);
    EXPECT_TRUE(parked);
    ASSERT_EQ(AI(0).GetCurrentState(), S::eState_EndPark);
    EXPECT_EQ(AI(0).m_ucParkSearch, 0);
    // The park position lies on a border of the road.
    EXPECT_NEAR(std::fabs(AI(0).GetParkPosition().x), kHalfWidth, 1e-3f);
    Behave(time);
    EXPECT_EQ(Pedal(0, CVehicle::eControl_HandBrake), 127);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_EndPark);
}

// A faster car 20 behind a slower one on the straight, both driven by their AI.
class AIOvertake : public AIBehaviour {
protected:
    void SetUp() override {
        AIBehaviour::SetUp();
        // A driver that pulls out decisively beside the car it passes.
        params.fOvertSteerMult = 0.5f;
        MakeCars(2);
        for (int i = 0; i < kSamples; ++i) net.samples[i].m_pfSpeeds[1] = 12.0f;
        Place(0, 0.0f, 40.0f, 20.0f);
        Place(1, 0.0f, 60.0f, 12.0f);
        Track(0);
        Track(1);
        State(0, S::eState_FollowSpline);
        State(1, S::eState_FollowSpline);
    }
    // Own lap distance minus the other's: positive while the slower car is ahead.
    float Gap() { return AI(0).GetLapDistance() - AI(1).GetLapDistance(); }
};

TEST_F(AIOvertake, TheFasterCarOvertakesOnItsSideAndLeavesOncePassed) {
    float time = 5.0f;
    RaceStep(time);
    ASSERT_EQ(AI(0).GetCurrentState(), S::eState_Overtake);
    EXPECT_EQ(AI(0).GetTargetVehicle(), Vehicle(1));
    const uint8_t dir = AI(0).GetOvertakeDir();
    EXPECT_EQ(dir, AI(0).ComputeOvertakeDir(Vehicle(1)));
    // Side 1 passes on the other car's minus side, 0 on its plus side.
    const float side = dir == 1 ? -1.0f : 1.0f;
    bool alongside = false;
    float exitGap = 0.0f;
    for (int n = 0; n < 600; ++n) {
        const float before = Gap();
        RaceStep(time);
        if (std::fabs(before) < 2.0f) {
            alongside = true;
            EXPECT_GT(side * (AI(0).GetDistFromSpline() - AI(1).GetDistFromSpline()), 1.0f) << n;
        }
        if (AI(0).GetCurrentState() != S::eState_Overtake) {
            exitGap = Gap();
            break;
        }
    }
    EXPECT_TRUE(alongside);
    EXPECT_EQ(AI(0).GetCurrentState(), S::eState_FollowSpline);
    EXPECT_LT(exitGap, -6.0f);
    EXPECT_GT(exitGap, -8.0f);  // left on the first step beyond 6
}

TEST_F(AIOvertake, TheReplayRecordRestoresTheNextTwoHundredStepsExactly) {
    float time = 5.0f;
    for (int n = 0; n < 20; ++n) RaceStep(time);
    std::vector<std::vector<unsigned char>> records(2, std::vector<unsigned char>(CQW_PhysicsComponent::kReplaySize));
    for (int i = 0; i < 2; ++i) Car(i).GetReplayDataBuffer(records[i].data());
    const int32_t savedSeed = seed;
    const float savedTime = time;

    struct Step {
        int16_t state;
        uint8_t pedals[4];
        float steer, nitro, lap;
        bool operator==(const Step& o) const {
            return state == o.state && std::memcmp(pedals, o.pedals, 4) == 0 && steer == o.steer && nitro == o.nitro &&
                   lap == o.lap;
        }
    };
    auto run = [&]() {
        std::vector<Step> log;
        for (int n = 0; n < 200; ++n) {
            RaceStep(time);
            for (int i = 0; i < 2; ++i) {
                Step s{AI(i).m_sState, {}, Car(i).m_oState.fSteer, AI(i).GetNitro(), AI(i).GetLapDistance()};
                std::memcpy(s.pedals, Car(i).GetInput(), 4);
                log.push_back(s);
            }
        }
        return log;
    };
    const std::vector<Step> first = run();
    // The run went through more than one state.
    bool changed = false;
    for (const Step& s : first) changed = changed || s.state != first.front().state;
    EXPECT_TRUE(changed);

    for (int i = 0; i < 2; ++i) {
        CQW_AIComponent& ai = AI(i);
        ai.m_sState = S::eState_KO;
        ai.m_fNitro = 3.0f;
        for (int& c : ai.m_aiCounters) c = 77;
        ai.SetTargetVehicle(Vehicle(1 - i));
        ai.m_ucOvertakeDir ^= 1;
        ai.m_fSpeedErrorScale = 2.0f;
        ai.m_vTargetPoint = GVector3(9.0f, 9.0f, 9.0f);
        ai.m_fLapDistance += 30.0f;
        ai.m_ucWrongWay = 4;
        ai.m_sPendingSample = 5;
        ASSERT_TRUE(ai.SetReplayDataBuffer(records[i].data() + CQW_PhysicsComponent::kReplayAI));
        Car(i).SetReplayDataBuffer(records[i].data());
        ground.Contact(Car(i));
    }
    seed = savedSeed;
    time = savedTime;
    const std::vector<Step> second = run();
    ASSERT_EQ(first.size(), second.size());
    for (size_t n = 0; n < first.size(); ++n) ASSERT_TRUE(first[n] == second[n]) << "step " << n / 2 << " car " << n % 2;
}

}  // namespace
