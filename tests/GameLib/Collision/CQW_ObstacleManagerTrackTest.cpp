// The car body against the track: a car driven into a wall stays on the track, a car in
// the open makes no contact, a wall contact acts at the height of the centre of mass,
// the push-out merges its corrections, an edge contact's depth is capped, each of the
// step's contacts takes its share of the impulse, and a grazing hit is reported stronger.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

using NOX::GVector3;

namespace {

class BodyAgainstTrack : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
    }
    // One car on a straight road between walls at x = +-halfWidth, from z = 0 to 200.
    CQW_PhysicsComponent& OnRoad(float halfWidth = 12.0f) {
        CAdjMapWriter writer;
        EXPECT_TRUE(CAdjMapGenerator::StraightRoad(writer, 2.0f * halfWidth, 200.0f, 20));
        EXPECT_TRUE(track.LoadMap(writer));
        track.MakeCars(1, &m_cfg);
        track.MakeManager();
        return track.Car(0);
    }
    // The car's corners and 2D box where it stands now.
    static void Refresh(CQW_PhysicsComponent& car) {
        car.PrecalculateBBoxPointWorld();
        car.Precalculate2DBBoxWorldYProj();
    }
    int Count(CQW_PhysicsComponent& car, int kind) {
        int n = 0;
        for (int c = 0; c < car.GetNumColliData(); ++c) n += car.GetColliData()[c].iKind == kind;
        return n;
    }

    ObstacleTest::Track track;
};

}  // namespace

TEST_F(BodyAgainstTrack, ACarDrivenIntoAWallStaysOnTheTrack) {
    CQW_PhysicsComponent& car = OnRoad();
    const GVector3 heading = GVector3(1.0f, 0.0f, 1.0f) * (1.0f / std::sqrt(2.0f));
    track.Place(0, 0.0f, 60.0f, heading, 20.0f);
    bool front = false;
    int walls = 0;
    for (int step = 0; step < 600; ++step) {
        car.SetPedal(CVehicle::eControl_Accelerator, 60);
        track.Step(static_cast<float>(step) * g_fFrameTime);
        for (int c = 0; c < car.GetNumColliData(); ++c) {
            const CQW_ColliData& contact = car.GetColliData()[c];
            walls += contact.iKind != 1;
            const int k = contact.iCorner;
            if (contact.iKind == 2 && (k == 2 || k == 3 || k == 6 || k == 7)) {
                front = true;
                // Front corners are reported as corner 9 (zone bit 0x01).
                EXPECT_NE(track.Play(0).m_aucCollisionZones[0] & 0x01, 0);
            }
        }
        Refresh(car);
        for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) {
            ASSERT_LE(std::fabs(car.GetBBoxPointWorld()[k].x), 12.0f + 1e-3f) << "step " << step << " corner " << k;
            ASSERT_GE(car.GetBBoxAdjColliInfo()[k].m_iTriangle, 0) << "step " << step << " corner " << k;
        }
    }
    EXPECT_TRUE(front);
    EXPECT_GT(walls, 0);
    EXPECT_TRUE(track.Play(0).GetNbCollisions() > 0);
}

TEST_F(BodyAgainstTrack, ACarInTheOpenMakesNoContact) {
    CQW_PhysicsComponent& car = OnRoad();
    track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z);
    for (int step = 0; step < 30; ++step) {
        track.Step();
        EXPECT_EQ(car.GetNumColliData(), 0) << step;
        EXPECT_EQ(track.Play(0).m_ucCollisionKinds, 0);
        // The starts keep to the corners, nudged at most 0.05 towards the triangle centres.
        for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) {
            const GVector3 d = car.GetBBoxStart()[k] - car.GetBBoxPointWorld()[k];
            EXPECT_LE(std::sqrt(d.x * d.x + d.z * d.z), 0.05f + 1e-5f);
            EXPECT_EQ(d.y, 0.0f);
        }
    }
    EXPECT_TRUE(car.GetOnGround());
}

TEST_F(BodyAgainstTrack, AWallContactActsAtTheCentreOfMassHeight) {
    CQW_PhysicsComponent& car = OnRoad();
    // Clear of the wall at x = 12, then 0.3 across it, moving towards it.
    track.Place(0, 10.9f, 60.0f, GVector3::UNIT_Z);
    Refresh(car);
    track.manager->TrackCollision(&car, 0);
    ASSERT_EQ(car.GetNumColliData(), 0);
    car.m_vPosition.x += 0.4f;
    car.m_vMomentum = GVector3(5.0f * car.m_fMass, 0.0f, 0.0f);
    car.UpdateAuxVars();
    Refresh(car);
    track.manager->TrackCollision(&car, 0);
    // The four corners of the right side (odd) cross the border above the surface.
    ASSERT_EQ(car.GetNumColliData(), 4);
    EXPECT_EQ(Count(car, 2), 4);
    for (int c = 0; c < 4; ++c) {
        const CQW_ColliData& contact = car.GetColliData()[c];
        EXPECT_EQ(contact.iCorner % 2, 1);
        EXPECT_LE(car.GetBBoxAdjColliInfo()[contact.iCorner].m_fDepth, 0.0f);
        EXPECT_EQ(contact.vPoint.y, car.m_vPosition.y);
        EXPECT_EQ(contact.vArm.y, 0.0f);
        EXPECT_NEAR(contact.vNormal.x, -1.0f, 1e-6f);
    }
    // Pushed back inside: every corner's projection is the same, so the push is one of
    // them, not their sum.
    Refresh(car);
    float right = -100.0f;
    for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) right = std::fmax(right, car.GetBBoxPointWorld()[k].x);
    EXPECT_NEAR(right, 12.0f, 0.01f);
    EXPECT_LE(right, 12.0f);
    // Their impulses turn the car about no horizontal axis.
    track.manager->ApplyTrackContacts(&car, 0.0f);
    EXPECT_LT(car.m_vMomentum.x, 5.0f * car.m_fMass);
    EXPECT_NEAR(car.m_vAngularMomentum.x, 0.0f, 1e-3f);
    EXPECT_NEAR(car.m_vAngularMomentum.z, 0.0f, 1e-3f);
    EXPECT_EQ(track.Play(0).m_ucCollisionKinds, CQW_PlayComponent::kCollisionScenery);
}

TEST_F(BodyAgainstTrack, PushesMerge) {
    struct Case {
        GVector3 first, second, push;
    };
    const Case cases[] = {
        {{0.3f, 0, 0}, {0, 0, -0.2f}, {0.3f, 0, -0.2f}},  // perpendicular walls: the sum
        {{0.3f, 0, 0}, {0.1f, 0, 0}, {0.3f, 0, 0}},       // one wall: the larger
        {{0.1f, 0, 0}, {0.3f, 0, 0}, {0.3f, 0, 0}},
        {{0.3f, 0, 0}, {-0.1f, 0, 0}, {0.3f, 0, 0}},      // against it, smaller: kept
        {{0.1f, 0, 0}, {-0.3f, 0, 0}, {-0.3f, 0, 0}},     // against it, larger: replaced
        {{0.2f, 0, 0}, {0.1f, 0, 0.1f}, {0.2f, 0, 0.1f}}, // the part along it is not added
    };
    for (const Case& c : cases) {
        GVector3 push = GVector3::ZERO;
        CQW_ObstacleManager::MergePush(push, c.first);
        CQW_ObstacleManager::MergePush(push, c.second);
        EXPECT_NEAR(push.x, c.push.x, 1e-6f);
        EXPECT_NEAR(push.y, c.push.y, 1e-6f);
        EXPECT_NEAR(push.z, c.push.z, 1e-6f);
    }
}

TEST_F(BodyAgainstTrack, TwoBorderCornersPushByTheirMergedProjections) {
    CQW_PhysicsComponent& car = OnRoad();
    track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z);
    Refresh(car);
    struct Case {
        GVector3 normal0, normal1, push;
    };
    // Corner 0 is 0.3 past its wall, corner 3 0.1 past its own.
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, -1}, {0.3f, 0, -0.1f}},  // perpendicular walls: the sum
        {{1, 0, 0}, {1, 0, 0}, {0.3f, 0, 0}},       // one wall: the larger
    };
    for (const Case& c : cases) {
        for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) car.GetBBoxAdjColliInfo()[k].m_iFlags = 0;
        const int corners[2] = {0, 3};
        const GVector3 normals[2] = {c.normal0, c.normal1};
        const float depths[2] = {0.3f, 0.1f};
        for (int i = 0; i < 2; ++i) {
            const int k = corners[i];
            car.GetBBoxAdjColliInfo()[k].m_iFlags = CQW_AdjColliInfo::kFlagBorder;
            CQW_ColliInfo& q = car.GetCollisionInfo()[k];
            q.m_vHitNormal = normals[i];
            // The contact lies on the wall, off the corner along the wall too.
            q.m_vHitPoint = car.GetBBoxPointWorld()[k] + normals[i] * depths[i] + GVector3(0.0f, 0.2f, 0.0f);
        }
        car.SetNumColliData(0);
        const GVector3 before = car.m_vPosition;
        track.manager->PushOut(&car, 2);
        const GVector3 push = car.m_vPosition - before;
        EXPECT_NEAR(push.x, c.push.x, 1e-5f);
        EXPECT_NEAR(push.y, 0.0f, 1e-5f);
        EXPECT_NEAR(push.z, c.push.z, 1e-5f);
        car.m_vPosition = before;
    }
}

TEST_F(BodyAgainstTrack, AnEdgeContactIsNoDeeperThan07) {
    // A road of large triangles with a hole from x = 6 to 10 between z = 20 and 21,
    // which the car's right side reaches over without a corner touching it.
    CAdjMapWriter writer;
    CAdjMapGenerator::SGrid grid;
    grid.x0 = -10.0f;
    grid.x1 = 10.0f;
    grid.cellsX = 5;
    grid.z0 = 0.0f;
    grid.z1 = 20.0f;
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    grid.z0 = 21.0f;
    grid.z1 = 40.0f;
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    grid.x1 = 6.0f;
    grid.cellsX = 4;
    grid.z0 = 20.0f;
    grid.z1 = 21.0f;
    ASSERT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
    ASSERT_TRUE(track.LoadMap(writer));
    track.MakeCars(1, &m_cfg);
    track.MakeManager();
    CQW_PhysicsComponent& car = track.Car(0);

    struct Case {
        float z;
        bool capped;
    };
    for (const Case c : {Case{21.05f, true}, Case{21.3f, false}}) {
        // Clear of the tooth, then moved over it; its starts follow in two passes.
        track.Place(0, 4.8f, c.z, GVector3::UNIT_Z);
        Refresh(car);
        track.manager->TrackCollision(&car, 0);
        car.m_vPosition.x += 2.0f;
        Refresh(car);
        track.manager->TrackCollision(&car, 0);
        const GVector3 before = car.m_vPosition;
        Refresh(car);
        track.manager->TrackCollision(&car, 0);
        ASSERT_EQ(Count(car, 3), 1) << c.z;
        ASSERT_EQ(car.GetNumColliData(), 1);
        const CQW_ColliData& edge = car.GetColliData()[0];
        EXPECT_EQ(edge.iCorner, 4);  // the right side, 7 -> 5
        EXPECT_NEAR(edge.vNormal.x, -1.0f, 1e-6f);
        EXPECT_EQ(edge.vPoint.y, before.y);
        if (c.capped) {
            EXPECT_EQ(edge.fDepth, 0.7f);
        } else {
            EXPECT_GT(edge.fDepth, 0.3f);
            EXPECT_LT(edge.fDepth, 0.7f);
        }
        // The push-out takes the depth along the normal.
        EXPECT_NEAR(car.m_vPosition.x - before.x, -edge.fDepth, 1e-5f);
    }
}

TEST_F(BodyAgainstTrack, FourContactsShareTheirImpulses) {
    CQW_PhysicsComponent& car = OnRoad();
    track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z);
    car.m_vMomentum = GVector3(0.0f, -2.0f * car.m_fMass, 0.0f);
    car.UpdateAuxVars();
    Refresh(car);
    // Four contacts under the bottom corners, as the sweep makes them.
    const int corners[4] = {4, 5, 6, 7};
    car.SetNumColliData(4);
    for (int c = 0; c < 4; ++c) {
        CQW_ColliData& contact = car.GetColliData()[c];
        contact.iKind = 1;
        contact.iCorner = corners[c];
        contact.vArm = car.GetBBoxArmWorld()[corners[c]];
        contact.vPoint = car.GetBBoxPointWorld()[corners[c]];
        contact.vNormal = GVector3::UNIT_Y;
        contact.vVelocity = car.GetRelativeVelocity(contact.vArm);
        contact.iTerrain = 0;
    }
    // Each contact in turn takes a quarter of its own impulse, seeing the motion the
    // ones before it left.
    CIReference body = car;
    float last = 0.0f;
    for (int c = 0; c < 4; ++c) {
        const CQW_ColliData& contact = car.GetColliData()[c];
        last = body.GetCollisionImpulseLength(contact.vArm, contact.vNormal) / 4.0f;
        ASSERT_GT(last, 0.0f);
        body.ApplyImpulse(contact.vNormal * last, contact.vArm);
    }
    track.manager->ApplyTrackContacts(&car, 0.0f);
    for (int c = 0; c < 4; ++c) EXPECT_EQ(car.GetColliData()[c].ucApplied, 1);
    EXPECT_NEAR(car.m_vMomentum.y, body.m_vMomentum.y, 1e-3f);
    EXPECT_NEAR(car.m_vAngularMomentum.x, body.m_vAngularMomentum.x, 1e-3f);
    EXPECT_NEAR(track.Graphics(0).GetLastImpactImpulse(), last, 1e-3f);
    // Together they slow the fall without turning it round.
    EXPECT_LT(car.m_vMomentum.y, 0.0f);
    EXPECT_GT(car.m_vMomentum.y, -2.0f * car.m_fMass);
}

TEST_F(BodyAgainstTrack, AGrazingHitIsReportedStronger) {
    CQW_PhysicsComponent& car = OnRoad();
    track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z, 20.0f);
    Refresh(car);
    for (float sideways : {0.05f, 1.0f, 3.0f, 10.0f}) {
        track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z, 20.0f);
        car.m_vMomentum.x = sideways * car.m_fMass;
        car.UpdateAuxVars();
        car.m_oState.fSpeed = car.m_vVelocity.Length();
        Refresh(car);
        track.Play(0).ResetCollisionState();
        car.SetNumColliData(1);
        CQW_ColliData& contact = car.GetColliData()[0];
        contact.iKind = 2;
        contact.iCorner = 3;
        contact.vNormal = GVector3(-1.0f, 0.0f, 0.0f);
        contact.vPoint = GVector3(12.0f, car.m_vPosition.y, car.m_vPosition.z + 2.0f);
        contact.vArm = contact.vPoint - car.m_vPosition;
        contact.vVelocity = car.GetRelativeVelocity(contact.vArm);
        contact.iTerrain = 0;
        const float j = car.GetCollisionImpulseLength(contact.vArm, contact.vNormal);
        track.manager->ApplyTrackContacts(&car, 0.0f);
        // s: the share of the speed across the wall, after the impulse.
        const float s = std::fabs(car.GetSpeedVector().x) / car.GetSpeed();
        float f = 1.0f;
        if (j < 250.0f && s < 0.3f) f = 20.0f * (1.0f - s / 0.3f) + s / 0.3f;
        EXPECT_NEAR(track.Play(0).m_fCollisionImpulse, f * j, 1e-3f * f * j) << sideways;
        if (sideways < 0.1f) {
            EXPECT_LT(j, 250.0f);
            EXPECT_GT(track.Play(0).m_fCollisionImpulse, 15.0f * j);
        }
        if (sideways > 5.0f) {
            EXPECT_GT(j, 250.0f);
            EXPECT_FLOAT_EQ(track.Play(0).m_fCollisionImpulse, j);
        }
        // Corner 3 is at the front: reported as 9, on the left side (+x).
        EXPECT_NE(track.Play(0).m_aucCollisionZones[0] & 0x01, 0);
        EXPECT_EQ(track.Play(0).m_cCollisionSide, 1);
    }
}

TEST_F(BodyAgainstTrack, TheContactListNeverOverflows) {
    CQW_PhysicsComponent& car = OnRoad(0.5f);
    // A road narrower than the car: every corner crosses a wall, below and above the
    // surface; the list keeps at most its capacity.
    track.Place(0, 0.0f, 60.0f, GVector3::UNIT_Z);
    for (int step = 0; step < 5; ++step) {
        car.m_vPosition.y -= 0.5f;
        Refresh(car);
        track.manager->TrackCollision(&car, 0);
        EXPECT_LE(car.GetNumColliData(), CQW_PhysicsComponent::kMaxColliData);
    }
}

TEST_F(BodyAgainstTrack, ASegmentFromACornersStartFindsOnlyBorders) {
    CQW_PhysicsComponent& car = OnRoad();
    track.Place(0, 10.0f, 60.0f, GVector3::UNIT_Z);
    Refresh(car);
    track.manager->TrackCollision(&car, 0);
    const CQW_AdjColliInfo record = car.GetBBoxAdjColliInfo()[3];
    GVector3 contact(-1.0f, -1.0f, -1.0f);
    // Across the wall at x = 12: a border hit, at the wall.
    EXPECT_TRUE(track.manager->CarSegmentCollision(0, GVector3(13.0f, 0.5f, 62.0f), &contact, 3));
    EXPECT_NEAR(contact.x, 12.0f, 0.01f);
    EXPECT_TRUE(track.manager->CarSegmentCollision(0, GVector3(13.0f, 0.5f, 62.0f), nullptr, 3));
    // Into the ground, or along the road: no border.
    EXPECT_FALSE(track.manager->CarSegmentCollision(0, GVector3(11.0f, -1.0f, 62.0f), &contact, 3));
    EXPECT_FALSE(track.manager->CarSegmentCollision(0, GVector3(11.0f, 0.5f, 70.0f), &contact, 3));
    EXPECT_FALSE(track.manager->CarSegmentCollision(0, GVector3(13.0f, 0.5f, 62.0f), &contact, 8));
    // The corner's own record is left as it was (the query walks with a copy).
    EXPECT_EQ(car.GetBBoxAdjColliInfo()[3].m_iTriangle, record.m_iTriangle);
    EXPECT_EQ(car.GetBBoxAdjColliInfo()[3].m_iFlags, record.m_iFlags);
}
