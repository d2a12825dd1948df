// A computer car driven the way its FollowSpline state drives (each AI step: the target
// point for its speed, the spline steering and the spline throttle), on a generated oval
// road between walls: the map, the guidance graph and the samples all come from the
// project's writers, and the car takes the vehicle manager's step order.
#include <gtest/gtest.h>

#include <cmath>

#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "GameLib/Vehicle/CCEngine.h"
#include "tests/GameLib/Rigs/AIRig.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

using CurveTest::OvalTrack;
using NOX::GVector3;

class AIDriveTest : public AITest::AIRig {
protected:
    // The manager's parameters with the sample disc's tuning values that a car's getting
    // out of a wall turns on (blocked and recover counts, steering, lost control).
    CQW_NewAI_Parameters RecoveryTuning() const {
        CQW_NewAI_Parameters params = manager->GetParameters();
        params.fBlockedCheckCount = 3.0f;
        params.fRecoverCount = 2.0f;
        params.fMinSteer = 0.005f;
        params.fLosedCtrMinSpeed = 8.0f;
        params.fSplineBrakeMultTreshold = 0.05f;
        params.fNoCollisionMinSpeed = 3.0f;
        return params;
    }
    // The road: one quad per sample between the line's two half-widths; the free edges
    // (inside and outside) are walls.
    bool LoadRoad(const OvalTrack& oval) { return LoadRoad(oval.Samples()); }
    bool LoadRoad(const std::vector<CQW_SaveSplineInfo>& samples) {
        CAdjMapWriter writer;
        const size_t n = samples.size();
        for (size_t i = 0; i < n; ++i) {
            const CQW_SaveSplineInfo& a = samples[i];
            const CQW_SaveSplineInfo& b = samples[(i + 1) % n];
            const GVector3 aIn = a.vPosition - a.vSide * a.fHalfWidthOpposite;
            const GVector3 aOut = a.vPosition + a.vSide * a.fHalfWidthSide;
            const GVector3 bIn = b.vPosition - b.vSide * b.fHalfWidthOpposite;
            const GVector3 bOut = b.vPosition + b.vSide * b.fHalfWidthSide;
            CAdjMapWriter::STriangle t;
            t.borders[0] = t.borders[1] = t.borders[2] = "WALL";
            t.corners[0] = aIn, t.corners[1] = aOut, t.corners[2] = bOut;
            if (!writer.AddTriangle(t)) return false;
            t.corners[0] = aIn, t.corners[1] = bOut, t.corners[2] = bIn;
            if (!writer.AddTriangle(t)) return false;
        }
        const std::vector<uint8_t> bytes = writer.Build();
        if (bytes.empty()) return false;
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:oval.adj", std::string(bytes.begin(), bytes.end()));
        return collision.AddADJObstacle("host:oval.adj", &trackId) != nullptr;
    }

    void MakeObstacles() {
        obstacles = std::make_unique<CQW_ObstacleManager>();
        obstacles->SetVehicles(numCars, numCars, vehicles.get());
        obstacles->InitCollisionManager(&collision, static_cast<int>(trackId));
        bonus.SetDefaults();
        obstacles->SetStuntsData(&bonus);
        obstacles->Init(false);
    }

    // After the manager placed the car (1 m above its point): put it on the road there,
    // its box and wheels in contact with the map.
    void Settle(int i) {
        CQW_PhysicsComponent& car = Car(i);
        const GVector3 forward = car.m_aAxis[2];
        CQW_AdjColliInfo record;
        CQW_ColliInfo ci;
        ci.m_pAdjInfo = &record;
        ci.m_vStart = car.m_vPosition + GVector3(0.0f, 50.0f, 0.0f);
        ci.m_vEnd = car.m_vPosition - GVector3(0.0f, 50.0f, 0.0f);
        collision.SegmentDetectAllCollisions(trackId, &ci, 0.01f, 0.01f, GVector3::ZERO, nullptr, false);
        ASSERT_TRUE(ci.IsHit());
        car.InitPosition(ci.m_vHitPoint, forward, GVector3::UNIT_Y, CarTest::RestHeight());
        car.ResetCarTrackAdjColliInfo(&record, ci.m_vHitPoint + GVector3(0.0f, 0.02f, 0.0f));
        car.PrecalculateBBoxPointWorld();
        car.Precalculate2DBBoxWorldYProj();
        obstacles->CalcWheelsCollision(&car);
    }

    // One fixed step of every car, then the collisions.
    void FixedStep(float time) {
        for (int i = 0; i < numCars; ++i) {
            CQW_PhysicsComponent& car = Car(i);
            car.PreManage(g_fFrameTime, false);
            const int iterations = car.GetProperties().iIterations;
            car.SetStepTime(car.m_fSubStep);
            for (int s = 0; s < iterations; ++s) {
                if (car.IsEnabled()) car.Frame(car.m_fSubStep, s == 0);
                car.UpdatePosition();
            }
            car.SetStepTime(g_fFrameTime);
        }
        obstacles->PreCompute();
        obstacles->ManageVehiclesCollisions(time);
    }

    // The AI step of the FollowSpline state.
    void FollowSpline(int i) {
        CQW_PhysicsComponent& car = Car(i);
        for (int b = CVehicle::eControl_Accelerator; b <= CVehicle::eControl_HandBrake; ++b) {
            car.SetPedal(static_cast<CVehicle::EControl>(b), 0);
        }
        AI(i).ComputeTargetPosition(car.GetSpeed());
        AI(i).SetSteer(AI(i).GetSteerAngle(0.0f));
        AI(i).ManageThrottleBrakeSpline(1.0f);
    }

    CQW_CollisionManager collision;
    unsigned int trackId = 0;
    SQW_BonusData bonus;
    std::unique_ptr<CQW_ObstacleManager> obstacles;
};

TEST_F(AIDriveTest, OneCarDrivesThreeLapsOnItsRoadAtItsProfileSpeed) {
    OvalTrack oval;
    ASSERT_TRUE(LoadRoad(oval));
    MakeCars(1);
    Car(0).SetFlags(CVehicle::eFlag_AI);
    PutOval(oval);
    MakeObstacles();
    Stand(0, GVector3(oval.radius, 0.0f, 4.0f), GVector3::UNIT_Z);
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    Settle(0);
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);

    const int count = manager->GetNumSplineInfo();
    CQW_SplineInfo* samples = manager->GetSplineInfo();
    // The bends' apexes, half way round each.
    const int apexes[2] = {static_cast<int>(std::lround((oval.straight + 1.5708f * oval.radius) / oval.Step())),
                           static_cast<int>(std::lround((2.0f * oval.straight + 4.7124f * oval.radius) / oval.Step()))};
    for (int a : apexes) {
        // The profile lies below what the car can reach, and far below on the straights.
        EXPECT_LT(samples[a].m_pfSpeeds[0], 40.0f);
        EXPECT_GT(samples[a].m_pfSpeeds[0], 10.0f);
    }
    // Before the braking pass every straight sample was at 150: what is left is the
    // speed from which the car can still brake for the next bend, rising away from it.
    EXPECT_GT(samples[count / 8].m_pfSpeeds[0], samples[count / 8 + 10].m_pfSpeeds[0]);
    EXPECT_GT(samples[count / 8 + 10].m_pfSpeeds[0], samples[apexes[0]].m_pfSpeeds[0]);

    const float length = manager->GetTrackLength();
    float driven = 0.0f;
    float lap = AI(0).GetLapDistance();
    int apexPasses = 0;
    float worst = 0.0f;
    const CQW_SplineInfo* last = nullptr;
    for (int step = 0; step < 24000 && driven < 3.0f * length; ++step) {
        if (step % 2 == 0) {
            manager->PreCalculateForAI(0.0f);
            FollowSpline(0);
        }
        FixedStep(static_cast<float>(step) * g_fFrameTime);

        const CQW_SplineInfo* s = AI(0).GetCurrentSplineInfo();
        ASSERT_NE(s, nullptr);
        float progress = lap - AI(0).GetLapDistance();
        if (progress > 0.5f * length) progress -= length;
        if (progress < -0.5f * length) progress += length;
        driven += progress;
        lap = AI(0).GetLapDistance();
        // On its road, every corner inside the walls.
        const float d = (Car(0).m_vPosition - s->m_vPosition).Dot(s->m_vSide);
        ASSERT_LE(d, s->m_fHalfWidthSide) << "step " << step;
        ASSERT_GE(d, -s->m_fHalfWidthOpposite) << "step " << step;
        Car(0).PrecalculateBBoxPointWorld();
        for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) {
            const float c = (Car(0).GetBBoxPointWorld()[k] - s->m_vPosition).Dot(s->m_vSide);
            ASSERT_LE(c, s->m_fHalfWidthSide + 1e-3f) << "step " << step << " corner " << k;
            ASSERT_GE(c, -s->m_fHalfWidthOpposite - 1e-3f) << "step " << step << " corner " << k;
        }
        for (int a : apexes) {
            if (s == &samples[a] && s != last) {
                const float profile = samples[a].m_pfSpeeds[0];
                const float off = std::fabs(Car(0).GetSpeed() - profile) / profile;
                worst = std::fmax(worst, off);
                EXPECT_LE(off, 0.15f) << "apex " << a << " speed " << Car(0).GetSpeed() << " profile " << profile;
                ++apexPasses;
            }
        }
        last = s;
    }
    EXPECT_GE(driven, 3.0f * length);
    EXPECT_EQ(apexPasses, 6);
    std::printf("three laps of %.1f m; worst apex speed off its profile by %.1f %%\n", length, 100.0f * worst);
}

}  // namespace

namespace {

// A car that spun and stopped nose-on against the inner wall of a bend, so that the
// spline steering is near full lock: the whole driver (crawling counts as blocked,
// Recover reverses it, FollowSpline drives on) gets it going along the road again after
// a single reversing. Recover must reverse for all of "Recover_Count": standing in
// neutral for the automatic box's wait would use up half of it, and with its wheels at
// full lock the car then backs away too little to clear the wall.
TEST_F(AIDriveTest, ACarNoseOnAgainstTheWallBacksAwayOnceAndDrivesOn) {
    OvalTrack oval;
    ASSERT_TRUE(LoadRoad(oval));
    MakeCars(1);
    Car(0).SetFlags(CVehicle::eFlag_AI);
    PutOval(oval);
    MakeObstacles();
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    // In the first bend (centred at (0, straight)), 0.8 rad round it, facing the bend's
    // centre with 0.1 m between its nose and the inner wall.
    const float angle = 0.8f;
    const float r = oval.radius - oval.halfWidth + 2.3f;
    const GVector3 inwards(-std::cos(angle), 0.0f, -std::sin(angle));
    Stand(0, GVector3(0.0f, 0.0f, oval.straight) - inwards * r, inwards);
    Settle(0);
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);
    cfgs[0].m_oRaceResults.fDriverCondition = 100.0f;
    cfgs[0].m_oGameParams.fLosedCtrTreshold = 0.5f;
    CQW_NewAI_Parameters params = RecoveryTuning();
    AI(0).SetAIParams(&params);
    AI(0).GoToFollowSpline();

    int32_t seed = 1;
    float time = g_fFrameTime;
    int recovers = 0;
    int lastState = AI(0).GetCurrentState();
    float recoverStart = -1.0f;
    float reverseAfter = -1.0f;  // from entering Recover to reverse gear, the first time
    bool away = false;
    for (int step = 0; step < 60 * 60 && !away; ++step) {
        if (step % 2 == 0) {
            manager->PreCalculateForAI(time);
            AI(0).SetRaceTime(time);
            AI(0).SetFrameTime(2.0f * g_fFrameTime);
            AI(0).DoBehaviour(seed);
            const int state = AI(0).GetCurrentState();
            if (state == CQW_AIComponent::eState_Recover && lastState != state && ++recovers == 1) recoverStart = time;
            lastState = state;
        }
        FixedStep(time);
        if (recoverStart >= 0.0f && reverseAfter < 0.0f && Car(0).m_oEngine.m_cGear == CCEngine::kGearReverse) {
            reverseAfter = time - recoverStart;
        }
        time += g_fFrameTime;
        const CQW_SplineInfo* s = AI(0).GetCurrentSplineInfo();
        ASSERT_NE(s, nullptr);
        away = Car(0).GetSpeed() > 5.0f && Car(0).m_aAxis[2].Dot(s->m_vTangent) > 0.9f;
    }
    EXPECT_TRUE(away) << "heading " << Car(0).m_aAxis[2].x << " " << Car(0).m_aAxis[2].z;
    EXPECT_EQ(recovers, 1);
    EXPECT_GE(reverseAfter, 0.0f);
    EXPECT_LT(reverseAfter, 0.5f);  // not the automatic box's wait of a second
    std::printf("away from the wall after %.1f s and %d reversings\n", time, recovers);
}

}  // namespace

namespace {

// A car that lost control in a bend and came to rest with its nose in the outer wall, at
// an angle to the road, up to turned round (as a computer car ends up in the oval's first
// bend): the whole driver gets it going along the road again promptly, after at most one
// reversing. Each case is the angle between the car's heading and the road, towards the
// wall.
class AIDriveOutOfTheWall : public AIDriveTest, public ::testing::WithParamInterface<float> {};

TEST_P(AIDriveOutOfTheWall, BacksAwayOnceAndDrivesOnWithinSeconds) {
    const float degrees = GetParam();
    OvalTrack oval;
    ASSERT_TRUE(LoadRoad(oval));
    MakeCars(1);
    Car(0).SetFlags(CVehicle::eFlag_AI);
    PutOval(oval);
    MakeObstacles();
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    // 0.8 rad round the first bend (a left-hand one about (0, straight)).
    const float angle = 0.8f;
    const float turn = degrees * 3.14159265f / 180.0f;
    const GVector3 centre(0.0f, 0.0f, oval.straight);
    const GVector3 outwards(std::cos(angle), 0.0f, std::sin(angle));
    const GVector3 along(-std::sin(angle), 0.0f, std::cos(angle));
    const GVector3 heading = along * std::cos(turn) + outwards * std::sin(turn);
    // Placed on the line, then moved out until its outermost corner is 0.1 from the wall.
    Stand(0, centre + outwards * oval.radius, heading);
    Car(0).PrecalculateBBoxPointWorld();
    float reach = 0.0f;
    for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k)
        reach = std::fmax(reach, (Car(0).GetBBoxPointWorld()[k] - Car(0).m_vPosition).Dot(outwards));
    Stand(0, centre + outwards * (oval.radius + oval.halfWidth - 0.1f - reach), heading);
    Settle(0);
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);
    cfgs[0].m_oRaceResults.fDriverCondition = 100.0f;
    cfgs[0].m_oGameParams.fLosedCtrTreshold = 0.5f;
    CQW_NewAI_Parameters params = RecoveryTuning();
    params.fMaxSteer = 0.6f;
    AI(0).SetAIParams(&params);
    AI(0).GoToFollowSpline();

    int32_t seed = 1;
    float time = g_fFrameTime;
    int recovers = 0;
    int lastState = AI(0).GetCurrentState();
    bool away = false;
    for (int step = 0; step < 60 * 60 && !away; ++step) {
        if (step % 2 == 0) {
            manager->PreCalculateForAI(time);
            AI(0).SetRaceTime(time);
            AI(0).SetFrameTime(2.0f * g_fFrameTime);
            AI(0).DoBehaviour(seed);
            const int state = AI(0).GetCurrentState();
            if (state == CQW_AIComponent::eState_Recover && lastState != state) ++recovers;
            lastState = state;
        }
        FixedStep(time);
        time += g_fFrameTime;
        const CQW_SplineInfo* s = AI(0).GetCurrentSplineInfo();
        ASSERT_NE(s, nullptr);
        away = Car(0).GetSpeed() > 5.0f && Car(0).m_aAxis[2].Dot(s->m_vTangent) > 0.9f;
    }
    EXPECT_TRUE(away) << "heading " << Car(0).m_aAxis[2].x << " " << Car(0).m_aAxis[2].z;
    // A shallow angle drives off without reversing.
    EXPECT_LE(recovers, 1);
    // Three seconds of crawling before the driver calls itself blocked, one reversing and
    // the drive off (turned round, the car reversed twice and took 16.6 s).
    EXPECT_LT(time, 10.0f);
    std::printf("%.0f degrees into the wall: away after %.1f s and %d reversings\n", degrees, time, recovers);
}

INSTANTIATE_TEST_SUITE_P(Angles, AIDriveOutOfTheWall, ::testing::Values(30.0f, 50.0f, 70.0f, 90.0f, 120.0f, 150.0f));

}  // namespace

namespace {

TEST_F(AIDriveTest, SideClearanceMeasuresTheWallsAndMarksNarrowPlaces) {
    OvalTrack oval;
    std::vector<CQW_SaveSplineInfo> samples = oval.Samples();
    // On the first straight the road narrows to 3 m each side from sample 20 to 40.
    for (int i = 20; i <= 40; ++i) samples[i].fHalfWidthSide = samples[i].fHalfWidthOpposite = 3.0f;
    ASSERT_TRUE(LoadRoad(samples));
    MakeCars(1);
    CQW_HermiteCurveGraphWriter::SGraph graph = oval.Graph();
    graph.dictionary.push_back({"Environment", CQW_CurveNodeData::eInt});
    for (auto& node : graph.nodes) {
        CQW_CurveNodeData zero;
        zero.SetInt32(0);
        node.values.push_back(zero);
    }
    PutGraph(graph);
    PutSamples(samples);
    MakeObstacles();
    Stand(0, GVector3(oval.radius, 0.0f, 4.0f), GVector3::UNIT_Z);
    StartRace(GVector3(oval.radius, 0.0f, 0.0f));
    Settle(0);
    AI(0).InitInfoAtCurrentGraphIndex(Car(0).m_vPosition);
    manager->InitSplineData(&collision, static_cast<int>(trackId));

    const float* room = manager->GetFreeSpace();
    ASSERT_NE(room, nullptr);
    // Measured from 1.0 above the line (moved at most 0.04 towards its triangle's centre)
    // to where the border meets the road.
    for (int i : {5, 30, 60, 200}) {
        const float w = std::sqrt(samples[i].fHalfWidthSide * samples[i].fHalfWidthSide + 1.0f);
        EXPECT_NEAR(room[2 * i], w, 0.05f) << i;
        EXPECT_NEAR(room[2 * i + 1], w, 0.05f) << i;
    }
    // The narrowing lies between nodes 0 and 1: both get walls closing in and the zig-zag
    // of narrow room on both sides; the other nodes keep 0.
    const CQW_HermiteCurveGraph* g = manager->GetGraph();
    ASSERT_NE(g, nullptr);
    const int cell = g->GetDictionary().GetIndexOfName("Environment");
    ASSERT_GE(cell, 0);
    const int expected[4] = {6, 6, 0, 0};
    for (int n = 0; n < 4; ++n) EXPECT_EQ(g->GetNode(n)->GetData().GetCell(cell)->GetSafeInt32(), expected[n]) << n;
}

}  // namespace
