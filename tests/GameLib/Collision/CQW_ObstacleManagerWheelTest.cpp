// Wheel contact with the track: a wheel over a border follows its axle partner, water
// with its drag and aquaplaning, the bumps of a terrain, and the recovery of a car whose
// wheels went below the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_StcTriangle.h"
#include "Core/NoxNew.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Vehicle/STerrain.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/CarTestSupport.h"
#include "tests/GameLib/Rigs/ObstacleRig.h"

using NOX::GVector3;

namespace {

// Terrain types 0 to 4; type 4 is water.
const char kTerrains[] =
    "<Terrains><Material><szTerrainName>TARMAC</szTerrainName></Material>"
    "<Material><szTerrainName>GRASS</szTerrainName></Material>"
    "<Material><szTerrainName>WET</szTerrainName></Material>"
    "<Material><szTerrainName>GRAVEL</szTerrainName></Material>"
    "<Material><szTerrainName>WATER</szTerrainName></Material></Terrains>";

class WheelContact : public CarTest::CarFixture {
protected:
    void SetUp() override {
        CarTest::CarFixture::SetUp();
        WriteCar(CarTest::TestCarRecords());
        IOLibTest::g_ramDrive->files.push_back({CQW_ObstacleManager::kTerrainsFile, kTerrains});
        m_uOptions = CQW_XmlMng::s_oMe.GetOptions();
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions | CQW_AbsXmlMng::OPTION_PARSE_XML_FIRST);
    }
    void TearDown() override {
        CQW_XmlMng::s_oMe.SetOptions(m_uOptions);
        CarTest::CarFixture::TearDown();
    }
    // One car on a flat square of the terrain given, its wheels' contact taken, its water
    // spray in place.
    CQW_PhysicsComponent& OnFlat(ObstacleTest::Track& on, const std::string& terrain) {
        CAdjMapWriter writer;
        EXPECT_TRUE(CAdjMapGenerator::FlatPlain(writer, 100.0f, 4, terrain));
        EXPECT_TRUE(on.LoadMap(writer));
        on.MakeCars(1, &m_cfg);
        on.MakeManager(true);
        on.Graphics(0).SetSprinklingOfWater(NOX_NEW CQW_SprinklingOfWater(&on.Graphics(0)));
        on.Place(0, 1.0f, 2.0f, GVector3::UNIT_Z);
        return on.Car(0);
    }
    CQW_PhysicsComponent& OnFlat(const std::string& terrain) { return OnFlat(track, terrain); }
    // The water spray's state of a wheel.
    static EQW_WaterWheelStatus Water(ObstacleTest::Track& on, int wheel) {
        return on.Graphics(0).GetSprinklingOfWater()->GetWheel(wheel).eState;
    }
    EQW_WaterWheelStatus Water(int wheel) { return Water(track, wheel); }

    ObstacleTest::Track track;
    uint32_t m_uOptions = 0;
};

}  // namespace

TEST_F(WheelContact, OverABorderTheWheelFollowsItsAxlePartner) {
    CAdjMapWriter writer;
    ASSERT_TRUE(CAdjMapGenerator::StraightRoad(writer, 12.0f, 100.0f, 10));
    ASSERT_TRUE(track.LoadMap(writer));
    track.MakeCars(1, &m_cfg);
    CQW_ObstacleManager& manager = track.MakeManager();
    // The left wheels (+x) of a car at x = 5.5 stand beyond the wall at x = 6.
    track.Place(0, 5.0f, 50.0f, GVector3::UNIT_Z);
    CQW_PhysicsComponent& car = track.Car(0);
    car.m_vPosition.x += 0.5f;
    manager.CalcWheelCollisionNew(&car, 1);
    CWheel& partner = car.GetWheel(1);
    ASSERT_TRUE(partner.m_oColliInfo.IsHit());
    ASSERT_FALSE(partner.GetAdjColliInfo().IsBorderCollision());
    const GVector3 partnerStart = partner.GetCollisionStart();
    const int partnerTriangle = partner.GetAdjColliInfo().m_iTriangle;

    manager.CalcWheelCollisionNew(&car, 0);
    CWheel& wheel = car.GetWheel(0);
    const GVector3 w = car.TransformVector(wheel.m_vLocalOffset);
    ASSERT_GT(w.x, 6.0f);
    EXPECT_TRUE(wheel.m_oColliInfo.IsHit());
    EXPECT_EQ(wheel.GetCollisionStart(), partnerStart);
    EXPECT_EQ(wheel.GetAdjColliInfo().m_iTriangle, partnerTriangle);
    EXPECT_FALSE(wheel.GetAdjColliInfo().IsBorderCollision());
    EXPECT_EQ(wheel.m_oColliInfo.m_vStart, w);
    // Its contact keeps its own place in the ground plane, on the triangle's plane.
    const GVector3& contact = wheel.m_oContactTri.m_aVertices[0];
    EXPECT_FLOAT_EQ(contact.x, w.x);
    EXPECT_FLOAT_EQ(contact.z, w.z);
    EXPECT_NEAR(contact.y, 0.01f, 1e-4f);
    EXPECT_NEAR(wheel.m_oContactTri.m_vNormal.y, 1.0f, 1e-6f);
}

TEST_F(WheelContact, ThroughWaterFastEnoughTheWheelAquaplanes) {
    CQW_PhysicsComponent& car = OnFlat("WATER");
    CWheel& wheel = car.GetWheel(2);
    const SWheelProperties& p = wheel.GetProperties();
    const float speed = p.fAcquaPlaningSpeed + 5.0f;
    const GVector3 velocity(0.0f, 0.0f, speed);
    // Steps until the timer set at the delay has run out.
    const int steps = 1 + static_cast<int>(std::ceil(p.fAcquaPlaningStartDelay / g_fFrameTime));
    bool aquaplaned = false;
    for (int s = 0; s < steps + 3; ++s) {
        wheel.m_vPointVelocity = velocity;
        const GVector3 before = car.m_vMomentum;
        track.manager->CalcWheelCollisionNew(&car, 2);
        ASSERT_EQ(wheel.GetTerrain()->iTerrainType, 4);
        const GVector3 change = car.m_vMomentum - before;
        if (Water(2) == eQW_WaterAquaplane) {
            aquaplaned = true;
            // No drag while aquaplaning.
            EXPECT_EQ(change, GVector3::ZERO) << s;
            EXPECT_GE(static_cast<float>(s) * g_fFrameTime, p.fAcquaPlaningStartDelay - 1e-4f);
        } else {
            EXPECT_FALSE(aquaplaned) << s;
            ASSERT_EQ(Water(2), eQW_WaterIn);
            const float drag = p.fAcquaPlaningDragSpeedMult * std::pow(p.fAcquaPlaningSpeed, 1.3f);
            EXPECT_NEAR(change.z, -drag, 1e-3f * drag) << s;
        }
    }
    EXPECT_TRUE(aquaplaned);

    // A slower wheel drags with its own speed and never aquaplanes.
    for (int s = 0; s < steps + 3; ++s) {
        const float slow = 10.0f;
        wheel.m_vPointVelocity = GVector3(slow, 0.0f, 0.0f);
        const GVector3 before = car.m_vMomentum;
        track.manager->CalcWheelCollisionNew(&car, 2);
        EXPECT_EQ(Water(2), eQW_WaterIn);
        const float drag = p.fAcquaPlaningDragSpeedMult * std::pow(slow, 1.3f);
        EXPECT_NEAR((car.m_vMomentum - before).x, -drag, 1e-3f * drag);
        EXPECT_EQ(wheel.m_oStatus.fAPTime, CWheel::kAPTimerOff);
    }
}

TEST_F(WheelContact, WaterStatesOfOtherTerrains) {
    struct Case {
        const char* terrain;
        EQW_WaterWheelStatus state;
    };
    for (const Case c : {Case{"TARMAC", eQW_WaterNone}, Case{"GRAVEL", eQW_WaterNone}, Case{"GRASS", eQW_WaterLeft}}) {
        ObstacleTest::Track on;
        CQW_PhysicsComponent& car = OnFlat(on, c.terrain);
        on.manager->CalcWheelsCollision(&car);
        for (int w = 0; w < 4; ++w) EXPECT_EQ(Water(on, w), c.state) << c.terrain;
    }
}

TEST_F(WheelContact, BumpsShiftTheContactAlongItsNormal) {
    STerrain bumpy;
    bumpy.SetDefaults(1);
    bumpy.fBumpIntensity = 0.04f;
    bumpy.fBumpLength = 2.0f;
    const GVector3 up = GVector3::UNIT_Y;
    const GVector3 along = GVector3::UNIT_Z;
    struct Case {
        float z;
        int wheel;
        float speed, lift;
    };
    // phase = (z + 0.31 x wheel x length) mod length; lift = phase / length x intensity x
    // min(speed / 20, 1).
    for (const Case c : {Case{0.5f, 0, 20.0f, 0.01f}, Case{0.5f, 0, 40.0f, 0.01f}, Case{0.5f, 0, 10.0f, 0.005f},
                         Case{-0.5f, 0, 20.0f, 0.03f}, Case{0.0f, 1, 20.0f, 0.0124f}}) {
        GVector3 p(3.0f, 1.0f, c.z);
        SetBumpness(p, up, along, &bumpy, c.wheel, c.speed);
        EXPECT_NEAR(p.y - 1.0f, c.lift, 1e-6f) << c.z << " " << c.wheel;
        EXPECT_EQ(p.x, 3.0f);
    }
    bumpy.fBumpIntensity = 0.0005f;
    GVector3 p(0.0f, 1.0f, 0.5f);
    SetBumpness(p, up, along, &bumpy, 0, 20.0f);
    EXPECT_EQ(p.y, 1.0f);
}

TEST_F(WheelContact, UndergroundWheelsLiftTheCar) {
    CQW_PhysicsComponent& car = OnFlat("TARMAC");
    for (int w = 0; w < 4; ++w) car.GetWheel(w).CalcGroundDistance(car, true);
    // No wheel under the ground: nothing changes.
    for (int w = 0; w < 4; ++w) ASSERT_EQ(car.GetWheel(w).GetUnderGround(), 0.0f);
    const GVector3 position = car.m_vPosition;
    track.manager->CheckVehicleUnderground(0.0f, 0);
    EXPECT_EQ(car.m_vPosition, position);
    EXPECT_EQ(car.m_vMomentum, GVector3::ZERO);

    // Sunk until every wheel is pressed u below its travel: one call lifts by 1.03 u.
    car.m_vPosition.y -= 0.3f;
    for (int w = 0; w < 4; ++w) car.GetWheel(w).CalcGroundDistance(car, true);
    const float u = car.GetWheel(0).GetUnderGround();
    ASSERT_GT(u, 0.0f);
    for (int w = 1; w < 4; ++w) ASSERT_NEAR(car.GetWheel(w).GetUnderGround(), u, 1e-5f);
    const float sunk = car.m_vPosition.y;
    track.manager->CheckVehicleUnderground(0.0f, 0);
    EXPECT_NEAR(car.m_vPosition.y - sunk, 1.03f * u, 1e-5f);
    EXPECT_EQ(car.m_vMomentum, GVector3::ZERO);
}

// The ground's light under a wheel is weighed between the hit triangle's corners by how
// near the hit point lies to each: the result keeps the triangle's own three corners (the
// contact point stands only in the contact triangle's corner 0). With the contact point
// as corner 0 the light leaned towards that corner's shade wherever the wheel stood.
TEST_F(WheelContact, TheResultKeepsTheHitTrianglesCorners) {
    CQW_PhysicsComponent& car = OnFlat("TARMAC");
    track.manager->CalcWheelCollisionNew(&car, 0);
    const CWheel& wheel = car.GetWheel(0);
    ASSERT_TRUE(wheel.m_oColliInfo.IsHit());
    const CQW_AdjMap* map = track.collision.GetADJObstacle(track.trackId);
    ASSERT_NE(map, nullptr);
    const int triangle = wheel.GetAdjColliInfo().m_iTriangle;
    ASSERT_GE(triangle, 0);
    for (int k = 0; k < 3; ++k) {
        const GVector3 corner = map->GetTriangle(triangle).GetVertexFrom2f(k);
        EXPECT_LT((wheel.m_oColliInfo.m_aHitCorners[k] - corner).Length(), 1e-4f) << k;
    }
    // The contact point is the wheel's own, above the hit point.
    EXPECT_LT((wheel.m_oContactTri.m_aVertices[0] - (wheel.m_oColliInfo.m_vHitPoint + GVector3(0.0f, 0.01f, 0.0f)))
                  .Length(),
              1e-4f);
    EXPECT_GT((wheel.m_oColliInfo.m_aHitCorners[0] - wheel.m_oColliInfo.m_vHitPoint).Length(), 0.1f);
}
