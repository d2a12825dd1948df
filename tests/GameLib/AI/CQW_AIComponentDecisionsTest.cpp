// The computer driver's decisions: the cars ahead and behind, the rooms to the borders,
// attack, defence and the side to pass on, the probe spheres, lost control and the
// place a wrecked car parks at.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjColliInfo.h"
#include "CollisionLib/CQW_ColliInfo.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/Race/SQW_BonusData.h"
#include "tests/GameLib/Rigs/AIBehaviourRig.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/GameLib/Rigs/GroundProbe.h"

namespace {

using NOX::GVector3;

class AIDecisions : public AITest::BehaviourRig {
protected:
    void TearDown() override {
        obstacles.reset();
        AITest::BehaviourRig::TearDown();
    }
    // A straight walled road of the width along the samples, the obstacle manager over
    // it and the cars, and car 0 on it at (x, z) with its box's segment starts taken.
    void OnRoad(float width, float x, float z) {
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::StraightRoad(writer, width, 200.0f, 20));
        const std::vector<uint8_t> bytes = writer.Build();
        {
            TestSupport::MemoryFileSystem fs;
            fs.Put("host:road.adj", std::string(bytes.begin(), bytes.end()));
            ASSERT_NE(collision.AddADJObstacle("host:road.adj", &trackId), nullptr);
        }
        obstacles = std::make_unique<CQW_ObstacleManager>();
        obstacles->SetVehicles(numCars, numCars, vehicles.get());
        obstacles->InitCollisionManager(&collision, static_cast<int>(trackId));
        bonus.SetDefaults();
        obstacles->SetStuntsData(&bonus);
        obstacles->Init(false);
        AI(0).SetObstacleManager(obstacles.get());
        Place(0, x, z, 0.0f);
        CQW_PhysicsComponent& car = Car(0);
        CQW_AdjColliInfo record;
        GVector3 ground;
        ASSERT_TRUE(CarTest::GroundUnder(collision, trackId, x, z, record, ground));
        car.ResetCarTrackAdjColliInfo(&record, ground + GVector3(0.0f, 0.02f, 0.0f));
        car.PrecalculateBBoxPointWorld();
        car.Precalculate2DBBoxWorldYProj();
        obstacles->TrackCollision(&car, 0);
        Track(0);
    }

    CQW_CollisionManager collision;
    unsigned int trackId = 0;
    SQW_BonusData bonus;
    std::unique_ptr<CQW_ObstacleManager> obstacles;
};

TEST_F(AIDecisions, RoomsAreMeasuredAcrossTheCurrentSample) {
    MakeCars(1);
    Place(0, 2.0f, 50.0f, 10.0f);
    Track(0);
    float minus = 0.0f;
    float plus = 0.0f;
    AI(0).GetDistFromBorder(minus, plus);
    const float m = 0.4f + Car(0).GetSideDistance();
    EXPECT_NEAR(AI(0).GetDistFromSpline(), 2.0f, 1e-4f);
    EXPECT_NEAR(minus, 2.0f + kHalfWidth - m, 1e-4f);
    EXPECT_NEAR(plus, kHalfWidth - m - 2.0f, 1e-4f);
    EXPECT_FALSE(AI(0).IsOutOfTrack(plus - 0.01f));
    EXPECT_TRUE(AI(0).IsOutOfTrack(plus + 0.01f));
}

TEST_F(AIDecisions, TheNextCarIsTheNearestAheadWithinAThousand) {
    MakeCars(4);
    // A long track, so that no gap wraps round the lap.
    for (int i = 0; i < 4; ++i) {
        AI(i).m_fTrackLength = 10000.0f;
        AI(i).m_fHalfTrackLength = 5000.0f;
    }
    struct Case {
        float laps[4];  // lap distances; car 0 asks
        int next, prev;
    } cases[] = {
        {{5000.0f, 4990.0f, 4980.0f, 5020.0f}, 1, 3},
        {{5000.0f, 4000.0f, 3999.0f, 6000.0f}, -1, -1},  // 1000 ahead and behind: too far
        {{5000.0f, 4000.5f, 5000.0f, 5999.5f}, 1, 3},     // just inside; a level car is neither
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 4; ++i) AI(i).m_fLapDistance = c.laps[i];
        EXPECT_EQ(AI(0).GetNextVehicle(), c.next < 0 ? nullptr : Vehicle(c.next)) << c.laps[1];
        EXPECT_EQ(AI(0).GetPrevVehicle(), c.prev < 0 ? nullptr : Vehicle(c.prev)) << c.laps[1];
    }
}

TEST_F(AIDecisions, HiddenCarsAreNeitherAttackedNorDefendedAgainstNorCollisions) {
    MakeCars(3);
    Place(0, 0.0f, 50.0f, 20.0f);
    Place(1, 0.0f, 53.0f, 10.0f);  // ahead, slower, in the front probe
    Place(2, 0.0f, 40.0f, 25.0f);  // behind, faster
    for (int i = 0; i < 3; ++i) Track(i);
    AI(0).SetRaceTime(10.0f);
    EXPECT_TRUE(AI(0).GoInAttack(Vehicle(1)));
    EXPECT_TRUE(AI(0).GoInDefense(Vehicle(2)));
    CQW_BaseVehicle* other = nullptr;
    EXPECT_TRUE(AI(0).CheckCollisionWithAnyVehicle(&other));
    EXPECT_EQ(other, Vehicle(1));

    Car(1).SetFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Hidden);
    Car(2).SetFlags(CVehicle::eFlag_AI | CVehicle::eFlag_Hidden);
    EXPECT_FALSE(AI(0).GoInAttack(Vehicle(1)));
    EXPECT_FALSE(AI(0).GoInDefense(Vehicle(2)));
    EXPECT_FALSE(AI(0).CheckCollisionWithAnyVehicle(&other));
    EXPECT_EQ(other, nullptr);
}

TEST_F(AIDecisions, BelowTheNoCollisionSpeedOnlyHumanCarsCount) {
    MakeCars(2);
    struct Case {
        float speed;
        uint32_t otherFlags;
        bool counts;
    } cases[] = {
        {4.0f, CVehicle::eFlag_AI, false},
        {4.0f, CVehicle::eFlag_Human, true},
        {6.0f, CVehicle::eFlag_AI, true},
        {6.0f, CVehicle::eFlag_Human, true},
    };
    for (const Case& c : cases) {
        Place(0, 0.0f, 50.0f, c.speed);
        Place(1, 0.0f, 54.0f, 0.0f);
        Car(1).ClearFlags(~0u);
        Car(1).SetFlags(c.otherFlags);
        CQW_BaseVehicle* other = nullptr;
        EXPECT_EQ(AI(0).CheckCollisionWithAnyVehicle(&other), c.counts) << c.speed << " " << c.otherFlags;
    }
}

TEST_F(AIDecisions, TheProbeSpheresLieAheadAndToBothSides) {
    MakeCars(2);
    Place(0, 0.0f, 50.0f, 10.0f);
    const float h = 2.0f * std::sqrt(0.5f);  // lateral probes 2.0 along the heading turned 45 degrees
    struct Case {
        float x, z;
        bool inside;
    } cases[] = {
        {0.0f, 54.0f, true},       // the front probe's centre
        {0.0f, 55.9f, true},
        {0.0f, 56.1f, false},
        {h, 50.0f + h, true},      // the side probes
        {-h, 50.0f + h, true},
        {-h - 1.6f, 50.0f + h, false},
        {0.0f, 46.0f, false},      // behind
    };
    for (const Case& c : cases) {
        Place(1, c.x, c.z, 0.0f);
        EXPECT_EQ(AI(0).CheckCollisionWithVehicle(Vehicle(1)), c.inside) << c.x << " " << c.z;
    }
}

TEST_F(AIDecisions, OvertakeSideFollowsTheRoomBesideTheCarAhead) {
    MakeCars(2);
    AI(0).SetRaceTime(10.0f);
    AI(0).m_fOwnBorderRoom = 0.5f;
    struct Case {
        float selfX, otherX, otherZ;
        uint8_t dir;
    } cases[] = {
        // The car ahead keeps more room on its minus side than this car has: pass there
        // (1) unless it is also nearly too narrow there while far ahead.
        {-3.0f, 2.0f, 70.0f, 1},
        // Its minus side is narrower than this car's: pass on its plus side (0) ...
        {3.0f, -2.0f, 70.0f, 0},
        // ... unless that side is narrow too and the car is still far ahead.
        {3.0f, 2.5f, 70.0f, 1},
        {3.0f, 2.5f, 53.0f, 0},  // close behind: the plus side all the same
    };
    for (const Case& c : cases) {
        Place(0, c.selfX, 50.0f, 25.0f);
        Place(1, c.otherX, c.otherZ, 10.0f);
        Track(0);
        Track(1);
        EXPECT_EQ(AI(0).ComputeOvertakeDir(Vehicle(1)), c.dir) << c.selfX << " " << c.otherX << " " << c.otherZ;
    }
    // Before "Overt_OneDirTime" the start direction holds.
    params.fOvertOneDirTime = 20.0f;
    AI(0).SetStartOvertakeDir(1);
    EXPECT_EQ(AI(0).ComputeOvertakeDir(Vehicle(1)), 1);
}

// A record restored from a save may carry any counter: a blocked car's count stops at its
// top instead of overflowing, and the car still counts as blocked.
TEST_F(AIDecisions, TheBlockedCountStopsAtItsTop) {
    MakeCars(1);
    Place(0, 0.0f, 50.0f, 1.0f);
    AI(0).SetCounterAI(0, INT32_MAX - 1);
    AI(0).ManageBlocked();
    AI(0).ManageBlocked();
    EXPECT_EQ(AI(0).GetCounterAI(0), INT32_MAX);
    EXPECT_TRUE(AI(0).IsBlocked(1000));
    AI(0).SetCounterAI(1, INT32_MAX);
    AI(0).IncCounterAI(1);
    EXPECT_EQ(AI(0).GetCounterAI(1), INT32_MAX);
}

TEST_F(AIDecisions, LostControlWhenTheCarSlidesBeyondTheThreshold) {
    MakeCars(1);
    struct Case {
        float speed, yaw;
        bool lost;
    } cases[] = {
        {20.0f, 0.0f, false},
        {20.0f, 0.29f, false},
        {20.0f, 0.32f, true},   // sine 0.315 beyond 0.3
        {4.0f, 0.8f, false},    // below "LosedCtr_MinSpeed"
    };
    for (const Case& c : cases) {
        Place(0, 0.0f, 50.0f, c.speed, c.yaw);
        // The car moves along +z whatever its heading.
        Car(0).m_vMomentum = GVector3::UNIT_Z * (c.speed * Car(0).m_fMass);
        Car(0).UpdateAuxVars();
        EXPECT_EQ(AI(0).HasLosedControl(), c.lost) << c.yaw;
    }
}

TEST_F(AIDecisions, DefenceStartsAndEndsInItsWindow) {
    MakeCars(2);
    AI(0).SetRaceTime(10.0f);
    AI(0).m_fOwnBorderRoom = 0.5f;
    struct Case {
        float otherZ, otherSpeed;
        bool go, leave;
    } cases[] = {
        {40.0f, 25.0f, true, false},
        {47.5f, 25.0f, false, false},  // closer than 2 + "LeaveDefense_Distance", still within the leave one
        {49.0f, 25.0f, false, true},   // closer than "LeaveDefense_Distance"
        {40.0f, 15.0f, false, false},  // slower: nothing to defend against
        {40.0f, 5.0f, false, true},    // this car 10 faster
        {18.0f, 25.0f, false, true},   // beyond 10 + "Defense_Distance"
    };
    for (const Case& c : cases) {
        Place(0, 0.0f, 50.0f, 20.0f);
        Place(1, 0.0f, c.otherZ, c.otherSpeed);
        Track(0);
        Track(1);
        EXPECT_EQ(AI(0).GoInDefense(Vehicle(1)), c.go) << c.otherZ << " " << c.otherSpeed;
        EXPECT_EQ(AI(0).LeaveDefense(Vehicle(1)), c.leave) << c.otherZ << " " << c.otherSpeed;
    }
}

TEST_F(AIDecisions, AttackStartsWithinTheOvertakeDistanceAndEndsOncePassed) {
    MakeCars(2);
    AI(0).SetRaceTime(10.0f);
    AI(0).m_fOwnBorderRoom = 0.5f;
    struct Case {
        float otherZ, otherSpeed;
        bool go, leave;
    } cases[] = {
        {70.0f, 10.0f, true, false},
        {81.0f, 10.0f, false, false},  // beyond "Overtake_Distance", within 5 more
        {86.0f, 10.0f, false, true},
        {70.0f, 25.0f, false, false},  // not slower
        {70.0f, 31.0f, false, true},   // faster by more than 10 beyond "Avoiding_Distance"
        {45.0f, 10.0f, false, false},  // alongside, passed by 5
        {43.0f, 10.0f, false, true},   // passed by more than 6
    };
    for (const Case& c : cases) {
        Place(0, 0.0f, 50.0f, 20.0f);
        Place(1, 0.0f, c.otherZ, c.otherSpeed);
        Track(0);
        Track(1);
        EXPECT_EQ(AI(0).GoInAttack(Vehicle(1)), c.go) << c.otherZ << " " << c.otherSpeed;
        EXPECT_EQ(AI(0).LeaveAttack(Vehicle(1)), c.leave) << c.otherZ << " " << c.otherSpeed;
    }
    // A human car ahead that this driver chose to stay away from is attacked even when
    // it is not slower.
    Career(0).bAvoidAfterOvertake = true;
    Car(1).ClearFlags(~0u);
    Car(1).SetFlags(CVehicle::eFlag_Human);
    Place(1, 0.0f, 55.0f, 25.0f);
    Track(1);
    EXPECT_TRUE(AI(0).GoInAttack(Vehicle(1)));
}

TEST_F(AIDecisions, GuardRailParkingTakesTheBorderOnTheNearerSide) {
    MakeCars(1);
    Career(0).bGuardRailTrack = true;
    Place(0, 2.0f, 50.0f, 10.0f);  // nearer the plus border
    Track(0);
    ASSERT_TRUE(AI(0).IsThereSpaceForPark());
    // Three links ahead of the current sample, each linking three samples on.
    const CQW_SplineInfo* p = AI(0).GetCurrentSplineInfo() + 9;
    EXPECT_NEAR(AI(0).GetParkPosition().x, kHalfWidth, 1e-4f);
    EXPECT_NEAR(AI(0).GetParkPosition().z, p->m_vPosition.z, 1e-4f);
    EXPECT_NEAR(AI(0).m_vParkDirection.z, 1.0f, 1e-5f);

    Place(0, -2.0f, 50.0f, 10.0f);
    Track(0);
    ASSERT_TRUE(AI(0).IsThereSpaceForPark());
    EXPECT_NEAR(AI(0).GetParkPosition().x, -kHalfWidth, 1e-4f);
}

TEST_F(AIDecisions, GuardRailParkingWithNeitherSideWideEnoughFindsNoSpace) {
    MakeCars(1);
    Career(0).bGuardRailTrack = true;
    // Both half-widths 2.2: together wide enough for the width rule (4.5 x 0.9 half-width
    // of the car), but neither beyond 2 x 0.9 + 0.5.
    for (int i = 0; i < kSamples; ++i) net.samples[i].m_fHalfWidthSide = net.samples[i].m_fHalfWidthOpposite = 2.2f;
    ASSERT_NEAR(Car(0).GetSideDistance(), 0.9f, 1e-4f);
    Place(0, 0.5f, 50.0f, 10.0f);
    Track(0);
    const GVector3 before(1.0f, 2.0f, 3.0f);
    AI(0).SetParkPosition(before);
    EXPECT_FALSE(AI(0).IsThereSpaceForPark());
    EXPECT_EQ(AI(0).GetParkPosition().x, before.x);
    EXPECT_EQ(AI(0).GetParkPosition().z, before.z);
}

TEST_F(AIDecisions, ParkingOffAGuardRailTrackLooksForRoomBeyondTheGuideLinesBorders) {
    MakeCars(1);
    // The road reaches 12 each side, the guide line's samples only 6: room to park on
    // the minus side first, at the wall.
    OnRoad(24.0f, 0.0f, 50.0f);
    AI(0).SetParkDirection(GVector3(0.0f, 0.0f, -1.0f));
    ASSERT_TRUE(AI(0).IsThereSpaceForPark());
    EXPECT_NEAR(AI(0).GetParkPosition().x, -12.0f, 0.05f);
    // Where the segment from the car towards the point beside the sample three links
    // ahead meets the wall.
    EXPECT_GT(AI(0).GetParkPosition().z, 49.0f);
    EXPECT_LT(AI(0).GetParkPosition().z, (AI(0).GetCurrentSplineInfo() + 9)->m_vPosition.z);
    EXPECT_EQ(AI(0).m_vParkDirection.z, -1.0f);  // left as it was
}

TEST_F(AIDecisions, ParkingOffAGuardRailTrackBetweenCloseWallsFindsNoSpace) {
    MakeCars(1);
    OnRoad(12.0f, 0.0f, 50.0f);
    const GVector3 before(1.0f, 2.0f, 3.0f);
    AI(0).SetParkPosition(before);
    EXPECT_FALSE(AI(0).IsThereSpaceForPark());
    EXPECT_EQ(AI(0).GetParkPosition().x, before.x);
}

TEST_F(AIDecisions, ParkingIsDoneNearThePlaceOrAlignedOnAGuardRailTrack) {
    MakeCars(1);
    Place(0, 0.0f, 50.0f, 0.0f);
    AI(0).SetParkDirection(GVector3::UNIT_X);
    AI(0).SetParkPosition(Car(0).m_vPosition + GVector3(0.9f, 0.0f, 0.0f));
    EXPECT_TRUE(AI(0).IsParkDone());
    AI(0).SetParkPosition(Car(0).m_vPosition + GVector3(2.0f, 0.0f, 0.0f));
    EXPECT_FALSE(AI(0).IsParkDone());
    Career(0).bGuardRailTrack = true;
    EXPECT_FALSE(AI(0).IsParkDone());
    AI(0).SetParkDirection(GVector3::UNIT_Z);  // along the heading
    EXPECT_TRUE(AI(0).IsParkDone());
}

TEST_F(AIDecisions, SteeringToAPointIsAFixedHalfTowardsIt) {
    MakeCars(1);
    Place(0, 0.0f, 50.0f, 0.0f);
    const GVector3 p = Car(0).m_vPosition;
    AI(0).ManageSteerToPoint(p + GVector3(-5.0f, 0.0f, 20.0f));  // to the right (minus x)
    EXPECT_FLOAT_EQ(Car(0).m_oState.fSteer, 0.5f);
    AI(0).ManageSteerToPoint(p + GVector3(5.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(Car(0).m_oState.fSteer, -0.5f);
    AI(0).ManageSteerToPoint(p + GVector3(0.0f, 0.0f, 20.0f));
    EXPECT_FLOAT_EQ(Car(0).m_oState.fSteer, 0.0f);
    EXPECT_FLOAT_EQ(Car(0).GetWheel(2).m_fSteerAngle, 0.0f);
}

}  // namespace
