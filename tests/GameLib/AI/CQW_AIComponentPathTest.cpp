// The driver's path, speed and steering: the speed profile, the target point, the
// pedals, and the tracking of the car along the samples.
#include <gtest/gtest.h>

#include <cmath>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/AI/SQW_AIProfile.h"
#include "GameLib/Base/QW_Rand.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "tests/CurveLib/SampleNet.h"
#include "tests/GameLib/Rigs/AIRig.h"

namespace {

using CurveTest::OvalTrack;
using CurveTest::SampleNet;
using NOX::GVector3;

// n samples round a circle of radius r about the origin in the plane spanned by a and b
// (unit, orthogonal), each linking the next, with the given up vector, one speed entry.
std::unique_ptr<SampleNet> Circle(int n, float r, const GVector3& a, const GVector3& b, const GVector3& up) {
    auto net = std::make_unique<SampleNet>(n);
    for (int i = 0; i < n; ++i) {
        const float t = 6.2831853f * float(i) / float(n);
        net->Place(i, a * (r * std::cos(t)) + b * (r * std::sin(t)));
        net->Link(i, (i + 1) % n);
    }
    net->Apply();
    for (int i = 0; i < n; ++i) {
        CQW_SplineInfo& s = net->samples[i];
        const float t = 6.2831853f * float(i) / float(n);
        s.m_vTangent = b * std::cos(t) - a * std::sin(t);
        s.m_vUp = up;
        s.m_poLink = &net->samples[(i + 1) % n];
        s.AllocateSpeeds(1);
    }
    return net;
}

TEST(AIComponentSpeedProfile, GripAndCurvatureGiveTheSpeed) {
    CQW_CarInfo info{};
    info.fGrip = 1.0f;
    info.fMaxAcceleration = 9.81f;
    SQW_AIProfile profile;  // side-radius multiplier 1
    {
        // Flat, radius 100: inverse radius 0.01, sqrt(9.81 / 0.009).
        auto net = Circle(64, 100.0f, GVector3::UNIT_X, GVector3::UNIT_Z, GVector3::UNIT_Y);
        CQW_AIComponent ai;
        ai.SetVehicleIndex(0);
        ai.SetProfile(&profile);
        ai.SetSamples(net->samples, 64);
        ai.ComputeVel(&info);
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(std::fabs(net->samples[i].m_fInvRadius), 0.01f, 1e-4f) << i;
            EXPECT_NEAR(net->samples[i].m_pfSpeeds[0], 33.0f, 0.05f) << i;
        }
    }
    {
        // A loop standing upright: its up vectors are level (y 0), every sample 150.
        auto net = Circle(64, 100.0f, GVector3::UNIT_X, GVector3::UNIT_Y, GVector3::UNIT_Z);
        CQW_AIComponent ai;
        ai.SetVehicleIndex(0);
        ai.SetSamples(net->samples, 64);  // no profile: "AI_Clean"
        ai.ComputeVel(&info);
        for (int i = 0; i < 64; ++i) {
            EXPECT_NEAR(std::fabs(net->samples[i].m_fInvRadius), 0.01f, 1e-4f) << i;
            EXPECT_EQ(net->samples[i].m_pfSpeeds[0], 150.0f) << i;
        }
    }
}

TEST(AIComponentSpeedProfile, InverseRadiusNeedsBothLinksToAgree) {
    SampleNet net(3);
    net.Place(0, GVector3(0.0f, 0.0f, 0.0f));
    net.Place(1, GVector3(1.0f, 0.0f, 10.0f));   // to the left
    net.Place(2, GVector3(-1.0f, 0.0f, 20.0f));  // then to the right
    net.Chain(0, 2);
    net.Apply();
    net.samples[0].m_poLink = &net.samples[1];
    net.samples[1].m_poLink = &net.samples[2];
    CQW_AIComponent::RecomputeInvRadius(&net.samples[0]);
    EXPECT_EQ(net.samples[0].m_fInvRadius, 0.0f);
    // The same side: the smaller magnitude; no link: 0.
    net.samples[2].m_vPosition = GVector3(8.0f, 0.0f, 20.0f);
    CQW_AIComponent::RecomputeInvRadius(&net.samples[0]);
    const float c1 = 2.0f * 1.0f / 101.0f;
    EXPECT_NEAR(std::fabs(net.samples[0].m_fInvRadius), c1, 1e-5f);
    CQW_AIComponent::RecomputeInvRadius(&net.samples[2]);
    EXPECT_EQ(net.samples[2].m_fInvRadius, 0.0f);
}

class AIPathTest : public AITest::AIRig {
protected:
    // One car on the oval, the race started, then put where the test wants it.
    void SetUp() override {
        AITest::AIRig::SetUp();
        MakeCars(1);
        Car(0).SetFlags(CVehicle::eFlag_AI);
        PutOval(oval);
        Stand(0, GVector3(oval.radius, 0.0f, 2.0f), GVector3::UNIT_Z);
        StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    }
    // The car at (x, z) facing forward at speed, its place and distance from the spline
    // measured as each AI step does.
    void At(const GVector3& p, const GVector3& forward, float speed) {
        Stand(0, p, forward, speed);
        AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);
        manager->PreCalculateForAI(0.0f);
    }
    int Index(const CQW_SplineInfo* s) const { return static_cast<int>(s - manager->GetSplineInfo()); }

    OvalTrack oval;
};

TEST_F(AIPathTest, TheTargetPointLiesOnTheOwnSideOfTheLine) {
    struct Case {
        const char* where;
        GVector3 at;
        GVector3 forward;
        float offset;    // distance from the spline
        float expected;  // the target's offset from the line
    };
    const float r = oval.radius;
    const float bendZ = oval.straight + r;  // the first bend's top, tangent -x, side +z
    for (const Case& c : {Case{"3.0 off on a straight", GVector3(r + 3.0f, 0.0f, 40.0f), GVector3::UNIT_Z, 3.0f, 0.6f},
                          Case{"-3.0 off on a straight", GVector3(r - 3.0f, 0.0f, 40.0f), GVector3::UNIT_Z, -3.0f, -0.6f},
                          Case{"3.0 off in a bend", GVector3(0.0f, 0.0f, bendZ + 3.0f), -GVector3::UNIT_X, 3.0f, 0.6f},
                          Case{"1.5 off on a straight", GVector3(r + 1.5f, 0.0f, 40.0f), GVector3::UNIT_Z, 1.5f, 0.05f}}) {
        SCOPED_TRACE(c.where);
        // A speed ratio of 0.9 or more: 34 m/s against min(profile, 35).
        At(c.at, c.forward, 34.0f);
        ASSERT_NEAR(AI(0).m_fDistFromSpline, c.offset, 0.02f);
        AI(0).ComputeTargetPosition(10.0f);
        const CQW_SplineInfo* l1 = AI(0).GetTargetSplineInfo();
        EXPECT_NEAR((AI(0).GetTargetPoint() - l1->m_vPosition).Dot(l1->m_vSide), c.expected, 5e-3f);
        EXPECT_NEAR((AI(0).GetTargetPoint() - l1->m_vPosition).Length(), std::fabs(c.expected), 5e-3f);
    }
}

TEST_F(AIPathTest, AtTwentyFourTheTargetIsHalfwayToTheLinksLink) {
    At(GVector3(oval.radius, 0.0f, 20.0f), GVector3::UNIT_Z, 24.0f);
    AI(0).ComputeTargetPosition(24.0f);
    const CQW_SplineInfo* l1 = AI(0).GetTargetSplineInfo();
    const CQW_SplineInfo* l2 = l1->m_poLink;
    const GVector3 half = (l1->m_vPosition + l2->m_vPosition) * 0.5f;
    EXPECT_NEAR((AI(0).GetTargetPoint() - half).Length(), 0.0f, 1e-3f);
    AI(0).ComputeTargetPosition(40.0f);
    EXPECT_NEAR((AI(0).GetTargetPoint() - l2->m_vPosition).Length(), 0.0f, 1e-3f);
}

TEST_F(AIPathTest, OnAStraightTheThrottleIsFullOnceMoreThanOnePercentBelow) {
    At(GVector3(oval.radius, 0.0f, 20.0f), GVector3::UNIT_Z, 0.0f);
    ASSERT_NE(AI(0).GetCurrentAIInfo(), nullptr);
    *AI(0).GetCurrentAIInfo() = 30.0f;
    struct Case {
        float speed;
        int throttle;
        int brake;
    };
    for (const Case& c : {Case{29.6f, 127, 0}, Case{29.85f, 0, 0}, Case{20.0f, 127, 0}, Case{33.0f, 0, 127}}) {
        SCOPED_TRACE(c.speed);
        Car(0).SetPedal(CVehicle::eControl_Accelerator, 0);
        Car(0).SetPedal(CVehicle::eControl_Brake, 0);
        Car(0).m_oState.fSpeed = c.speed;
        AI(0).ManageThrottleBrakeSpline(1.0f);
        EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Accelerator), c.throttle);
        EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Brake), c.brake);
    }
}

TEST_F(AIPathTest, WithoutATargetSpeedTheCarBrakesWithoutDividing) {
    // A car at rest where its profile has no speed (no guidance graph, or none computed).
    At(GVector3(oval.radius, 0.0f, 20.0f), GVector3::UNIT_Z, 0.0f);
    *AI(0).GetCurrentAIInfo() = 0.0f;
    Car(0).SetPedal(CVehicle::eControl_Accelerator, 0);
    Car(0).SetPedal(CVehicle::eControl_Brake, 0);
    AI(0).ManageThrottleBrakeSpline(1.0f);
    EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Brake), 127);
    EXPECT_EQ(Car(0).GetPedal(CVehicle::eControl_Accelerator), 0);
    // The target point takes a speed ratio of 1 (the line on a straight).
    AI(0).m_fDistFromSpline = 1.5f;
    AI(0).ComputeTargetPosition(10.0f);
    const CQW_SplineInfo* l1 = AI(0).GetTargetSplineInfo();
    EXPECT_NEAR((AI(0).GetTargetPoint() - l1->m_vPosition).Dot(l1->m_vSide), 0.05f, 1e-4f);
}

// A target behind the car (spun round, or reversed past its line) is steered at as one
// abeam on its side at the same distance: full lock towards it rather than less lock the
// further round it lies, and none at all straight behind (the car drove on away from it).
TEST_F(AIPathTest, ATargetBehindIsSteeredAtAsOneAbeamOnItsSide) {
    At(GVector3(oval.radius, 0.0f, 40.0f), -GVector3::UNIT_Z, 0.0f);
    const GVector3 at = Car(0).m_vPosition;
    const float wheelbase = Car(0).m_fWheelBase;
    ASSERT_GT(wheelbase, 1.0f);
    // The steering for curvature c, as the steering turns it into an angle.
    auto steer = [&](float c) {
        const float k = 3.0f * wheelbase * c;
        return std::fabs(k) < 0.1f ? k * (1.0f - k * k / 3.0f) : std::atan(k);
    };
    struct Case {
        const char* where;
        GVector3 offset;  // target point - car, the car heading -z
        float side;       // +1 / -1: the side it is steered to
    };
    for (const Case& c : {Case{"abeam on +x", GVector3(10.0f, 0.0f, 0.0f), 0.0f},
                          Case{"behind, a little to +x", GVector3(1.0f, 0.0f, 10.0f), 0.0f},
                          Case{"behind, a little to -x", GVector3(-1.0f, 0.0f, 10.0f), 0.0f},
                          Case{"straight behind", GVector3(0.0f, 0.0f, 10.0f), 1.0f}}) {
        SCOPED_TRACE(c.where);
        AI(0).m_vTargetPoint = at + c.offset;
        const float s = AI(0).GetSteerAngle(0.0f);
        const float distance = c.offset.Length();
        // The side of the target: the sign of up . (d x heading), or the plus side.
        const float cross = GVector3::UNIT_Y.Dot(c.offset.Cross(Car(0).m_aAxis[2]));
        const float side = c.side != 0.0f ? c.side : (cross < 0.0f ? -1.0f : 1.0f);
        EXPECT_NEAR(s, steer(side * 2.0f / distance), 1e-5f);
        EXPECT_GT(std::fabs(s), 0.3f);
    }
    // Ahead, the circle through the target as before.
    const GVector3 ahead(2.0f, 0.0f, -10.0f);
    AI(0).m_vTargetPoint = at + ahead;
    const float cross = GVector3::UNIT_Y.Dot(ahead.Cross(Car(0).m_aAxis[2]));
    EXPECT_NEAR(AI(0).GetSteerAngle(0.0f), steer(2.0f * cross / ahead.Dot(ahead)), 1e-5f);
}

TEST_F(AIPathTest, DrivingAgainstTheSamplesCountsUpToFour) {
    At(GVector3(oval.radius, 0.0f, 30.0f), -GVector3::UNIT_Z, 0.0f);
    AI(0).m_ucWrongWay = 0;
    int32_t seed = 1;
    const int expected[6] = {1, 2, 3, 4, 4, 4};
    for (int step = 0; step < 6; ++step) {
        AI(0).UpdateInfoAtCurrentGraphIndex(Car(0).m_vPosition, seed);
        EXPECT_EQ(AI(0).GetWrongWay(), expected[step]) << step;
    }
    Stand(0, Car(0).m_vPosition, GVector3::UNIT_Z);
    AI(0).UpdateInfoAtCurrentGraphIndex(Car(0).m_vPosition, seed);
    EXPECT_EQ(AI(0).GetWrongWay(), 3);
}

TEST_F(AIPathTest, AJumpTwoSamplesAheadIsWalkedOneSampleAStep) {
    At(GVector3(oval.radius, 0.0f, 30.0f), GVector3::UNIT_Z, 0.0f);
    const int start = Index(AI(0).GetCurrentSplineInfo());
    const CQW_SplineInfo& ahead = manager->GetSplineInfo()[start + 2];
    Stand(0, ahead.m_vPosition, GVector3::UNIT_Z);
    int32_t seed = 1;
    for (int step = 1; step <= 3; ++step) {
        AI(0).UpdateInfoAtCurrentGraphIndex(Car(0).m_vPosition, seed);
        EXPECT_EQ(Index(AI(0).GetCurrentSplineInfo()), start + std::min(step, 2)) << step;
    }
    EXPECT_EQ(AI(0).m_sPendingSample, 0);
}

TEST_F(AIPathTest, ResetPositionPutsTheCarOnTheNearestSample) {
    GVector3 position(oval.radius + 1.0f, 0.0f, 61.0f);
    GVector3 direction(1.0f, 0.0f, 0.0f);
    GVector3 up(0.0f, 0.0f, 0.0f);
    AI(0).ComputeResetPosition(0, position, direction, up, false);
    EXPECT_EQ(up, GVector3::UNIT_Y);
    EXPECT_EQ(direction, GVector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(AI(0).GetCurrentSplineInfo()->m_vPosition.z, 61.0f, oval.Step());
    // Without a grid start: the sample nearest the origin, facing along it.
    AI(0).ComputeResetPosition(0, position, direction, up, true);
    EXPECT_EQ(position, GVector3::ZERO);
    EXPECT_EQ(direction, AI(0).GetCurrentSplineInfo()->m_vTangent);
}

}  // namespace

namespace {

class AIBesideTest : public AITest::AIRig {
protected:
    void SetUp() override {
        AITest::AIRig::SetUp();
        MakeCars(2);
        PutOval(oval);
        Stand(0, GVector3(oval.radius + 1.0f, 0.0f, 40.0f), GVector3::UNIT_Z, 10.0f);
        Stand(1, GVector3(oval.radius - 1.0f, 0.0f, 30.0f), GVector3::UNIT_Z, 10.0f);
        StartRace(GVector3(oval.radius, 0.0f, 0.0f));
        params.fMaxSteer = 0.4f;
        params.fMinSteer = 0.01f;
        params.fDefenseDistance = 20.0f;
        params.fDefSpeedMultLimit = 5.0f;
        params.fOvertakeDistance = 25.0f;
        params.fOvertLateralOffs = 2.0f;
        params.fOvertSteerMult = 0.1f;
        params.fOvertSpeedMultLimit = 5.0f;
        for (int i = 0; i < 2; ++i) AI(i).SetAIParams(&params);
        cfgs[0].m_oGameParams.fDefenseSteerMult = 0.05f;
        // The cars where they stand now (Init lifted them), measured as an AI step does.
        Stand(0, GVector3(oval.radius + 1.0f, 0.0f, 40.0f), GVector3::UNIT_Z, 10.0f);
        Stand(1, GVector3(oval.radius - 1.0f, 0.0f, 30.0f), GVector3::UNIT_Z, 10.0f);
        for (int i = 0; i < 2; ++i) AI(i).InitInfoAtCurrentGraphIndex(Car(i).m_vPosition);
        manager->PreCalculateForAI(0.0f);
        AI(0).ComputeTargetPosition(10.0f);
    }

    OvalTrack oval;
    CQW_NewAI_Parameters params;
};

TEST_F(AIBesideTest, DefendingSteersTowardsTheCarBehind) {
    const float a = AI(0).GetSteerAngle(0.0f);
    const float l = AI(0).m_fDistFromSpline - AI(1).m_fDistFromSpline;  // 2: the other is on the minus side
    const float m = (20.0f - (AI(0).GetLapDistance() - AI(1).GetLapDistance())) / 20.0f;
    const float c = m * 0.05f * 0.5f * std::fabs(l);  // gain 5 / 10
    ASSERT_NEAR(l, 2.0f, 0.02f);
    AI(0).ManageSteerDefense(&Vehicle(1));
    EXPECT_NEAR(Car(0).m_oState.fSteer, std::fmin(a + c, 0.4f), 1e-5f);
    EXPECT_EQ(Car(0).GetWheel(2).m_fSteerAngle, 0.0f);
    EXPECT_EQ(Car(0).GetWheel(0).m_fSteerAngle, Car(0).m_oState.fSteer);
}

TEST_F(AIBesideTest, OvertakingSteersBesideAndIsGentlerWhileBraking) {
    // Car 1, behind, attacks car 0 on its plus side: alongside or behind counts fully.
    AI(1).ComputeTargetPosition(10.0f);
    const float a = AI(1).GetSteerAngle(0.0f);
    const float l = AI(1).m_fDistFromSpline - AI(0).m_fDistFromSpline - 2.0f;  // direction 0
    const float gap = AI(1).GetLapDistance() - AI(0).GetLapDistance();
    ASSERT_GT(gap, 0.0f);
    const float m = (25.0f - gap) / 25.0f;
    const float c = m * 0.1f * std::fabs(l) * 1.7f;  // below 20 m/s the gain is 1.7
    const float expected = l > 0.0f ? std::fmin(a + c, 0.4f) : std::fmax(a - c, -0.4f);
    AI(1).ManageSteerOvertake(&Vehicle(0), 0);
    EXPECT_NEAR(Car(1).m_oState.fSteer, expected, 1e-5f);
    AI(1).m_sState = 11;  // Brake
    AI(1).ManageSteerOvertake(&Vehicle(0), 0);
    EXPECT_NEAR(Car(1).m_oState.fSteer, 0.7f * expected, 1e-5f);
    // Corrections below Min_Steer are dropped.
    params.fMinSteer = 10.0f;
    AI(1).ManageSteerOvertake(&Vehicle(0), 0);
    EXPECT_EQ(Car(1).m_oState.fSteer, 0.0f);
}

TEST_F(AIBesideTest, TheLeaderErrsWhenABendFollowsAStraight) {
    sQW_RPGGameParameters& career = cfgs[0].m_oGameParams;
    career.fProbErrFirstPosition = 1.0f;
    career.fErrorFirstPosition = 0.5f;
    career.fNoBrakeDistance = -1.0f;
    Vehicle(0).GetPlayComponent()->m_cRacePosition = 0;
    int32_t seed = 99;
    AI(0).m_ucOnStraight = 1;
    // Into the first bend: its link sample is curved.
    Stand(0, GVector3(oval.radius, 0.0f, oval.straight - 4.0f), GVector3::UNIT_Z, 20.0f);
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);
    ASSERT_GT(std::fabs(AI(0).GetTargetSplineInfo()->m_fInvRadius), 0.002f);
    int32_t expected = seed;
    QW_Rand(expected);
    const float error = 1.0f + QW_Rand(expected) * 0.5f;
    AI(0).ManageThrottleError(seed);
    EXPECT_EQ(seed, expected);
    EXPECT_FLOAT_EQ(AI(0).m_fSpeedErrorScale, error);
    EXPECT_EQ(AI(0).m_ucOnStraight, 0);
    // Still in the bend: the error stays; no longer leading: it ends.
    AI(0).ManageThrottleError(seed);
    EXPECT_FLOAT_EQ(AI(0).m_fSpeedErrorScale, error);
    Vehicle(0).GetPlayComponent()->m_cRacePosition = 1;
    AI(0).ManageThrottleError(seed);
    EXPECT_FLOAT_EQ(AI(0).m_fSpeedErrorScale, 1.0f);
}

}  // namespace
