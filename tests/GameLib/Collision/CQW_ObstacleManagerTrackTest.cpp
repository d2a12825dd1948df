// The car body against the track: a car driven into a wall stays on the track, a car in
// the open makes no contact, a wall contact acts at the height of the centre of mass,
// the push-out is the shortest push out of every wall crossed (one corner to four over a
// wall, two walls, a tooth of wall across the box's side), an edge contact's depth is
// capped, each of the step's contacts takes its share of the impulse, and a grazing hit
// is reported stronger.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ostream>
#include <vector>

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
    // A road of large triangles from z = 0 to 40 with a hole from x = 6 to 10 between
    // z = 20 and 21: a tooth of wall whose corners stand into the road.
    CQW_PhysicsComponent& OnToothedRoad() {
        CAdjMapWriter writer;
        CAdjMapGenerator::SGrid grid;
        grid.x0 = -10.0f;
        grid.x1 = 10.0f;
        grid.cellsX = 5;
        grid.z0 = 0.0f;
        grid.z1 = 20.0f;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
        grid.z0 = 21.0f;
        grid.z1 = 40.0f;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
        grid.x1 = 6.0f;
        grid.cellsX = 4;
        grid.z0 = 20.0f;
        grid.z1 = 21.0f;
        EXPECT_TRUE(CAdjMapGenerator::AddGrid(writer, grid));
        EXPECT_TRUE(track.LoadMap(writer));
        track.MakeCars(1, &m_cfg);
        track.MakeManager();
        return track.Car(0);
    }
    // The car at rest over (x, z), turned by yaw about the vertical and rolled by roll
    // towards its right (+x when yaw is 0), its starts under it.
    void PlaceTurned(CQW_PhysicsComponent& car, float x, float z, float yaw, float roll) {
        const GVector3 forward(std::sin(yaw), 0.0f, std::cos(yaw));
        const GVector3 right(std::cos(yaw), 0.0f, -std::sin(yaw));
        track.Place(0, x, z, forward);
        const GVector3 ground = car.m_vPosition - GVector3::UNIT_Y * CarTest::RestHeight();
        car.InitPosition(ground, forward, GVector3::UNIT_Y * std::cos(roll) + right * std::sin(roll),
                         CarTest::RestHeight());
        Refresh(car);
    }
    // The largest x and z of the car's corners.
    static GVector3 Farthest(const CQW_PhysicsComponent& car) {
        GVector3 far(-1e9f, 0.0f, -1e9f);
        for (int k = 0; k < CQW_PhysicsComponent::kNumCorners; ++k) {
            far.x = std::fmax(far.x, car.GetBBoxPointWorld()[k].x);
            far.z = std::fmax(far.z, car.GetBBoxPointWorld()[k].z);
        }
        return far;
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
    using Crossing = CQW_ObstacleManager::SWallCrossing;
    const float r = std::sqrt(0.5f);
    const GVector3 x(1, 0, 0), z(0, 0, 1), diagonal(r, 0, r);
    // The normal of a wall that meets the x one at 60 degrees, and of one two degrees off it.
    const GVector3 sharp(-0.5f, 0, std::sqrt(0.75f));
    const GVector3 bent(std::cos(0.035f), 0, std::sin(0.035f));
    struct Case {
        const char* what;
        std::vector<Crossing> crossings;
        GVector3 push;
    };
    const Case cases[] = {
        {"perpendicular walls: the sum", {{x, 0.3f}, {z * -1.0f, 0.2f}}, {0.3f, 0, -0.2f}},
        {"one wall: the deeper", {{x, 0.3f}, {x, 0.1f}}, {0.3f, 0, 0}},
        {"one wall, the deeper last", {{x, 0.1f}, {x, 0.3f}}, {0.3f, 0, 0}},
        {"a corner on the track's side asks nothing", {{x, 0.2f}, {z, -0.1f}}, {0.2f, 0, 0}},
        {"already cleared by the other wall", {{x, 0.2f}, {diagonal, 0.1f}}, {0.2f, 0, 0}},
        // Both corners of the nose, top and bottom, in a square corner: each wall's own
        // crossing (the merge by direction gave (-0.145, 0, -0.121)).
        {"a nose in a square corner",
         {{z * -1.0f, 0.1009f}, {x * -1.0f, 0.1032f}, {z * -1.0f, 0.1009f}, {x * -1.0f, 0.1032f}},
         {-0.1032f, 0, -0.1009f}},
        // One corner over two walls that meet: it ends where they meet.
        {"a corner of 135 degrees", {{x, 0.1f}, {diagonal, 0.1f}}, {0.1f, 0, 0.1f * (std::sqrt(2.0f) - 1.0f)}},
        {"a corner of 60 degrees", {{x, 0.1f}, {sharp, 0.1f}}, {0.1f, 0, 0.15f / std::sqrt(0.75f)}},
        // Walls almost in line: the deeper crossing's own push, not a slide along them.
        {"a wall bent by two degrees", {{x, 0.1f}, {bent, 0.2f}}, bent * 0.2f},
        {"an edge contact deeper than the wall", {{x, 0.1f}, {GVector3(0.8f, 0, 0.6f), 0.25f}}, {0.2f, 0, 0.15f}},
        // Walls on both sides of a body wider than the gap: the deeper ones win.
        {"opposite walls", {{x, 0.1f}, {x * -1.0f, 0.3f}, {z, 0.05f}}, {-0.3f, 0, 0.05f}},
        {"nothing crossed", {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        const GVector3 push = CQW_ObstacleManager::MergePushes(c.crossings.data(), static_cast<int>(c.crossings.size()));
        EXPECT_NEAR(push.x, c.push.x, 1e-5f) << c.what;
        EXPECT_EQ(push.y, 0.0f) << c.what;
        EXPECT_NEAR(push.z, c.push.z, 1e-5f) << c.what;
    }
}

namespace {

// A layout of the car against walls. The car is put clear of the walls, its starts
// taken, then moved across them; one sweep and push-out follow. Corners count the box's
// corners, top and bottom.
struct WallLayout {
    const char* what;
    bool tooth;          // the toothed road, else the road between x = +-12 ending at z = 200
    float yaw, roll;
    float x, z;          // where the car stands before the move; on the road, NaN puts its
                         // farthest corner 0.1 short of the wall at x = 12, or of the end
    float moveX, moveZ;
    int wallCorners;     // wall contacts expected
    int edges;           // edge contacts expected
};

void PrintTo(const WallLayout& layout, std::ostream* os) { *os << layout.what; }

class BodyLayout : public BodyAgainstTrack, public ::testing::WithParamInterface<WallLayout> {};

const float kNan = std::nanf("");
const float kPi = 3.14159265f;

const WallLayout kWallLayouts[] = {
    {"one corner over one wall", false, 0.3f, 0.1f, kNan, 60.0f, 0.2f, 0.0f, 1, 0},
    {"two corners over one wall", false, 0.3f, 0.0f, kNan, 60.0f, 0.2f, 0.0f, 2, 0},
    {"three corners over one wall", false, 0.02f, 0.1f, kNan, 60.0f, 0.3f, 0.0f, 3, 0},
    {"four corners over one wall", false, 0.0f, 0.0f, kNan, 60.0f, 0.2f, 0.0f, 4, 0},
    {"the nose wedged into the corner of two walls", false, 0.4f, 0.0f, kNan, kNan, 0.2f, 0.2f, 4, 0},
    {"the right side across the tooth's corner", true, -0.4f, 0.0f, 4.0f, 21.5f, 0.8f, 0.0f, 0, 1},
    // The same footprint turned half a turn: the left side is the one across.
    {"the left side across the tooth's corner", true, kPi - 0.4f, 0.0f, 4.0f, 21.5f, 0.8f, 0.0f, 0, 1},
    // The nose, then the tail, over the whole tooth, both its corners inside the box.
    {"the front across the tooth", true, 0.5f * kPi, 0.0f, 3.5f, 20.5f, 0.6f, 0.0f, 0, 1},
    {"the rear across the tooth", true, -0.5f * kPi, 0.0f, 3.5f, 20.5f, 0.6f, 0.0f, 0, 1},
    {"rear corners in the tooth, the side across its corner", true, 0.0f, 0.0f, 4.0f, 22.5f, 1.7f, 0.0f, 2, 1},
};

}  // namespace

TEST_P(BodyLayout, IsPushedOutByItsDeepestCrossing) {
    const WallLayout& l = GetParam();
    CQW_PhysicsComponent& car = l.tooth ? OnToothedRoad() : OnRoad();
    float x = l.x, z = l.z;
    if (std::isnan(x) || std::isnan(z)) {
        PlaceTurned(car, 0.0f, 100.0f, l.yaw, l.roll);
        const GVector3 far = Farthest(car);
        if (std::isnan(x)) x = 11.9f - far.x;
        if (std::isnan(z)) z = 199.9f - (far.z - 100.0f);
    }
    PlaceTurned(car, x, z, l.yaw, l.roll);
    track.manager->TrackCollision(&car, 0);
    ASSERT_EQ(car.GetNumColliData(), 0);
    car.m_vPosition += GVector3(l.moveX, 0.0f, l.moveZ);
    Refresh(car);
    const GVector3 before = car.m_vPosition;
    track.manager->TrackCollision(&car, 0);
    const GVector3 push = car.m_vPosition - before;
    EXPECT_EQ(Count(car, 2), l.wallCorners);
    EXPECT_EQ(Count(car, 3), l.edges);
    EXPECT_EQ(Count(car, 1), 0);
    EXPECT_EQ(push.y, 0.0f);
    // Along each wall's normal, the push is that wall's deepest crossing as the sweep
    // measured it (from the corner to where it met the wall), or as an edge along the
    // same normal measured it.
    for (int c = 0; c < car.GetNumColliData(); ++c) {
        const CQW_ColliData& contact = car.GetColliData()[c];
        if (contact.iKind != 2) continue;
        float deepest = 0.0f;
        for (int o = 0; o < car.GetNumColliData(); ++o) {
            const CQW_ColliData& other = car.GetColliData()[o];
            if (other.vNormal.Dot(contact.vNormal) < 0.9999f) continue;
            if (other.iKind == 3) deepest = std::fmax(deepest, other.fDepth);
            if (other.iKind != 2) continue;
            const CQW_ColliInfo& q = car.GetCollisionInfo()[other.iCorner];
            deepest = std::fmax(deepest, (q.m_vHitPoint - car.GetBBoxPointWorld()[other.iCorner]).Dot(q.m_vHitNormal));
        }
        EXPECT_GT(deepest, 0.05f);
        EXPECT_NEAR(push.Dot(contact.vNormal), deepest, 1e-5f) << "corner " << contact.iCorner;
    }
    // An edge contact is cleared; alone, by exactly its depth.
    for (int c = 0; c < car.GetNumColliData(); ++c) {
        const CQW_ColliData& contact = car.GetColliData()[c];
        if (contact.iKind != 3) continue;
        EXPECT_GT(contact.fDepth, 0.0f);
        EXPECT_GE(push.Dot(contact.vNormal), contact.fDepth - 1e-5f);
        if (l.wallCorners == 0) {
            EXPECT_NEAR(push.Length(), contact.fDepth, 1e-5f);
        }
    }
    // On the road, every corner ends inside the walls.
    if (!l.tooth) {
        Refresh(car);
        const GVector3 far = Farthest(car);
        EXPECT_LE(far.x, 12.0f);
        EXPECT_LE(far.z, 200.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(BodyAgainstTrack, BodyLayout, ::testing::ValuesIn(kWallLayouts));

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
    // The car's right side reaches over the tooth without a corner touching it.
    CQW_PhysicsComponent& car = OnToothedRoad();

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
