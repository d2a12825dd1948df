// Car against car: a head-on pair keeps its momentum, is parted and reports once; ghost
// and hidden cars take no part; the sphere test comes first; and the proximity queries
// of the cameras and the race.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

using NOX::GVector3;

namespace {

class CarAgainstCar : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::FlatPlain(writer, 200.0f, 4));
        ASSERT_TRUE(track.LoadMap(writer));
        track.MakeCars(3, &m_cfg);
        track.MakeManager();
    }
    // Cars 0 and 1 head-on at 10 m/s, their fronts overlapping by overlap; car 2 far away.
    void HeadOn(float overlap = 0.1f) {
        track.Place(0, 0.0f, 50.0f, GVector3::UNIT_Z, 10.0f);
        track.Place(1, 0.2f, 50.0f + 4.4f - overlap, GVector3::NEG_UNIT_Z, 10.0f);
        track.Place(2, 100.0f, 100.0f, GVector3::UNIT_X);
        track.manager->PreCompute();
    }
    GVector3 Momentum() { return track.Car(0).m_vMomentum + track.Car(1).m_vMomentum; }
    GVector3 AngularAbout(const GVector3& o) {
        GVector3 sum = GVector3::ZERO;
        for (int i = 0; i < 2; ++i) {
            CQW_PhysicsComponent& c = track.Car(i);
            sum += c.m_vAngularMomentum + (c.m_vPosition - o).Cross(c.m_vMomentum);
        }
        return sum;
    }

    ObstacleTest::Track track;
};

}  // namespace

TEST_F(CarAgainstCar, AHeadOnPair) {
    HeadOn();
    CQW_PhysicsComponent& a = track.Car(0);
    CQW_PhysicsComponent& b = track.Car(1);
    const GVector3 before = Momentum();
    const float apart = (b.m_vPosition - a.m_vPosition).Length();
    track.manager->CarCarCollision(&a, 0, 1.5f);
    const GVector3 after = Momentum();
    const float scale = 10.0f * a.m_fMass;
    EXPECT_NEAR(after.x, before.x, 1e-5f * scale);
    EXPECT_NEAR(after.y, before.y, 1e-5f * scale);
    EXPECT_NEAR(after.z, before.z, 1e-5f * scale);
    // Slowed and parted.
    EXPECT_LT(a.m_vVelocity.z, 10.0f);
    EXPECT_GT(b.m_vVelocity.z, -10.0f);
    EXPECT_GT((b.m_vPosition - a.m_vPosition).Length(), apart);
    // The lower index reports the pair; both keep a collision state of a car.
    ASSERT_EQ(track.Play(0).GetNbCollisions(), 1);
    EXPECT_EQ(track.Play(0).GetCollision(0).iKind, SQW_CollisionInfo::kVehicle);
    EXPECT_EQ(track.Play(0).GetCollision(0).iOther, 1);
    EXPECT_EQ(track.Play(1).GetNbCollisions(), 0);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(track.Play(i).m_ucCollisionKinds, CQW_PlayComponent::kCollisionVehicle);
        EXPECT_GT(track.Play(i).m_fCollisionImpulse, 0.0f);
        EXPECT_EQ(track.Graphics(i).GetLastImpactTime(), 1.5f);
    }
    EXPECT_EQ(track.Play(2).m_ucCollisionKinds, 0);
}

TEST_F(CarAgainstCar, EachPairOncePerStep) {
    HeadOn();
    track.manager->ManageVehiclesCollisions(0.0f);
    EXPECT_EQ(track.Play(0).GetNbCollisions(), 1);
    EXPECT_EQ(track.Play(1).GetNbCollisions(), 0);
    EXPECT_EQ(track.Play(0).m_ucCollisionKinds, CQW_PlayComponent::kCollisionVehicle);
    EXPECT_EQ(track.Play(1).m_ucCollisionKinds, CQW_PlayComponent::kCollisionVehicle);
}

TEST_F(CarAgainstCar, GhostsAndHiddenCarsTakeNoPart) {
    for (uint32_t flag : {CVehicle::eFlag_Ghost, CVehicle::eFlag_Hidden}) {
        for (int flagged = 0; flagged < 2; ++flagged) {
            HeadOn();
            track.Car(flagged).SetFlags(flag);
            const GVector3 a = track.Car(0).m_vPosition;
            const GVector3 b = track.Car(1).m_vPosition;
            track.Play(0).ResetCollisionState();
            track.Play(1).ResetCollisionState();
            track.manager->CarCarCollision(&track.Car(0), 0, 0.0f);
            EXPECT_EQ(track.Car(0).m_vPosition, a) << flag << " " << flagged;
            EXPECT_EQ(track.Car(1).m_vPosition, b);
            EXPECT_EQ(track.Car(0).m_vVelocity.z, 10.0f);
            EXPECT_EQ(track.Play(0).m_ucCollisionKinds | track.Play(1).m_ucCollisionKinds, 0);
            track.Car(flagged).ClearFlags(flag);
        }
    }
}

TEST_F(CarAgainstCar, TheSpheresAreTestedFirst) {
    HeadOn(0.5f);
    CQW_PhysicsComponent& a = track.Car(0);
    CQW_PhysicsComponent& b = track.Car(1);
    const float d = (a.GetCM() - b.GetCM()).Length();
    // Radii that do not reach: the overlapping boxes are not looked at.
    a.m_fRadius = b.m_fRadius = 0.5f * (d - 0.05f) - 0.01f;
    track.manager->CarCarCollision(&a, 0, 0.0f);
    EXPECT_EQ(track.Play(0).m_ucCollisionKinds, 0);
    EXPECT_EQ(a.m_vVelocity.z, 10.0f);
    a.m_fRadius = b.m_fRadius = 0.5f * (d - 0.05f) + 0.01f;
    track.manager->CarCarCollision(&a, 0, 0.0f);
    EXPECT_EQ(track.Play(0).m_ucCollisionKinds, CQW_PlayComponent::kCollisionVehicle);
}

TEST_F(CarAgainstCar, ProximityQueries) {
    HeadOn(-3.0f);  // 3 m apart
    CQW_ObstacleManager& manager = *track.manager;
    const GVector3 atA = track.Car(0).GetCM();
    const GVector3 atB = track.Car(1).GetCM();
    const float r = track.Car(1).GetBSphereRadius();
    GVector3 centre(-1.0f, -1.0f, -1.0f);
    float radius = -1.0f;
    // The asking car is never the answer, even at its own centre.
    EXPECT_FALSE(manager.GetCameraCarCollision(0, atA, centre, radius));
    EXPECT_FALSE(manager.GetCameraCarCollision(1, atB + GVector3(0.0f, 0.0f, 1.25f * r), centre, radius));
    EXPECT_EQ(radius, -1.0f);
    ASSERT_TRUE(manager.GetCameraCarCollision(0, atB + GVector3(0.0f, 1.25f * r, 0.0f), centre, radius));
    EXPECT_EQ(centre, atB);
    EXPECT_FLOAT_EQ(radius, 1.3f * r);
    EXPECT_FALSE(manager.GetCameraCarCollision(0, atB + GVector3(0.0f, 1.31f * r, 0.0f), centre, radius));

    // The race's sphere query: distance squared below the argument; not the asking car,
    // not a ghost or a hidden car.
    EXPECT_TRUE(manager.GetCarBSphereCollision(0, atB + GVector3(1.0f, 0.0f, 0.0f), 1.01f));
    EXPECT_FALSE(manager.GetCarBSphereCollision(0, atB + GVector3(1.0f, 0.0f, 0.0f), 1.0f));
    EXPECT_FALSE(manager.GetCarBSphereCollision(1, atB, 1.0f));
    for (uint32_t flag : {CVehicle::eFlag_Ghost, CVehicle::eFlag_Hidden}) {
        track.Car(1).SetFlags(flag);
        EXPECT_FALSE(manager.GetCarBSphereCollision(0, atB, 1.0f)) << flag;
        track.Car(1).ClearFlags(flag);
    }
}
