// A car's skid marks frame by frame: a slide starts a trail (0, 2, 1), a stopped slide
// draws on for a second of the wheel's clock and ends with an invisible quad; terrains
// other than the road's lay no marks of their own; short moves wait until the trail has
// moved far enough; a car out of view ends its trails; a new trail fades in.
#include <gtest/gtest.h>

#include "Engine/Scene/CFrustum.h"
#include "GameLib/Vehicle/STerrain.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/SkidRig.h"
#include "tests/Support/AllocationCount.h"

namespace {

using NOX::GVector3;

constexpr float kDt = 0.125f;  // exact in binary: clocks compare without rounding

class CarSkid : public ::testing::Test {
protected:
    CarSkid() : cars(1, false) {
        Graphics().SetScene(w.world);
        Graphics().InitSkidState();
        CQW_GraphicsComponent::s_bMulti = true;  // in view without a camera
        for (int i = 0; i < 4; ++i) {
            terrain[i] = STerrain::GetDefault();
            terrain[i].iTerrainType = 0;
            Physics().GetWheel(i).SetTerrain(&terrain[i]);
            Physics().GetWheel(i).m_vSide = GVector3(1, 0, 0);
        }
    }
    CQW_GraphicsComponent& Graphics() { return cars.Graphics(0); }
    CQW_PhysicsComponent& Physics() { return cars.Physics(0); }
    // One frame with every wheel sliding by slide, the car at z along the track.
    void Frame(float slide, float z, float speed = 0.0f) {
        Physics().m_oState.fSpeed = speed;
        for (int i = 0; i < 4; ++i) {
            CWheel& wheel = Physics().GetWheel(i);
            wheel.m_oStatus.fSlip = slide;
            wheel.m_fLateralSlip = 0.0f;
            wheel.m_oStatus.fLockFactor = 0.0f;
            wheel.m_oColliInfo.m_vHitPoint = GVector3(float(i), 0.0f, z);
        }
        Graphics().UpdateMatrix(GVector3(0, 0, 0), 1.0f, 0.9f, NOX::CFrustum());
        Graphics().UpdateSkidState(false, kDt);
    }
    unsigned int Quads(int wheel) {
        const NOX_SkidManager& skid = Graphics().GetSkid(wheel);
        return skid.IsWrapped() ? skid.GetCapacity() + skid.GetQuad() : skid.GetQuad();
    }
    // The alpha of the newest quad's new edge.
    int NewestAlpha(int wheel) {
        SkidTest::Strip strip(Graphics().GetSkid(wheel));
        return strip.Alpha(strip.QuadVertex(strip.Newest(), 2));
    }

    CarFrameTest::SlotPoolsScope pools;
    SkidTest::SkidWorld w;
    CarFrameTest::Cars cars;
    STerrain terrain[4];
};

TEST_F(CarSkid, ASlideStartsATrailThatDrawsOnForASecondAndEnds) {
    float z = 0.0f;
    Frame(0.9f, z);
    EXPECT_EQ(Graphics().GetSkidState(0), 2);
    EXPECT_EQ(Quads(0), 0u);
    for (int f = 0; f < 8; ++f) {
        Frame(0.9f, z += 0.5f);
        EXPECT_EQ(Graphics().GetSkidState(0), 1);
        EXPECT_EQ(Quads(0), f + 1u);
    }
    // The slide stops: the trail fades for 1.0 s of the wheel's clock, drawing on.
    const float stopped = Graphics().GetSkidClock(0);
    Frame(0.0f, z += 0.5f);
    EXPECT_EQ(Graphics().GetSkidState(0), 3);
    const unsigned int atStop = Quads(0);
    while (Graphics().GetSkidClock(0) <= stopped + 1.0f) {
        Frame(0.0f, z += 0.5f);
        ASSERT_EQ(Graphics().GetSkidState(0), 3);
        EXPECT_GT(NewestAlpha(0), 0);
    }
    EXPECT_EQ(Quads(0), atStop + 8u);  // one quad per frame of the second
    // Past the second: a last, invisible quad, and the trail is over.
    Frame(0.0f, z += 0.5f);
    EXPECT_EQ(Graphics().GetSkidState(0), 0);
    EXPECT_EQ(Quads(0), atStop + 9u);
    EXPECT_EQ(NewestAlpha(0), 0);
    Frame(0.0f, z += 0.5f);
    EXPECT_EQ(Quads(0), atStop + 9u);
}

TEST_F(CarSkid, TheSlideNeededFallsWithSpeed) {
    struct Case {
        float speed, slide;
        int state;
    } cases[] = {{0.0f, 0.69f, 0}, {0.0f, 0.71f, 2}, {30.0f, 0.31f, 2}, {60.0f, 0.29f, 0}, {15.0f, 0.49f, 0},
                 {15.0f, 0.51f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, slide " << c.slide);
        Graphics().InitSkidState();
        Frame(c.slide, 0.0f, c.speed);
        EXPECT_EQ(Graphics().GetSkidState(0), c.state);
    }
}

TEST_F(CarSkid, OnlyTheRoadsTerrainsStartATrail) {
    for (int type : {0, 1, 2, 3, 5, 10, 16, 17}) {
        SCOPED_TRACE(type);
        const bool road = type == 0 || type == 3 || type == 10 || type == 16;
        Graphics().InitSkidState();
        for (STerrain& t : terrain) t.iTerrainType = type;
        float z = 0.0f;
        for (int f = 0; f < 12; ++f) {
            Frame(0.9f, z += 0.5f);
            const int state = Graphics().GetSkidState(0);
            if (road) {
                EXPECT_EQ(state, f == 0 ? 2 : 1);
            } else {
                // Held fading: never a trail of its own, nothing that shows.
                EXPECT_TRUE(state == 3 || state == 0) << state;
                if (Quads(0) > 0) {
                    EXPECT_EQ(NewestAlpha(0), 0);
                }
            }
        }
    }
}

TEST_F(CarSkid, ShortMovesWaitUntilTheTrailHasMovedFarEnough) {
    Frame(0.9f, 0.0f);
    Frame(0.9f, 0.15f);
    EXPECT_EQ(Quads(0), 0u);
    Frame(0.9f, 0.30f);
    ASSERT_EQ(Quads(0), 1u);
    SkidTest::Strip strip(Graphics().GetSkid(0));
    const GVector3 edge = strip.Position(strip.QuadVertex(strip.Newest(), 3));
    EXPECT_FLOAT_EQ(edge.z, 0.30f);
    EXPECT_FLOAT_EQ(edge.x, 0.0f);  // the contact point is the inner edge
    const GVector3 outer = strip.Position(strip.QuadVertex(strip.Newest(), 2));
    EXPECT_FLOAT_EQ(outer.x, -2.3f * 0.03f);  // wheel 0 marks outwards, 2.3 half-widths
}

TEST_F(CarSkid, ACarOutOfViewEndsAllItsTrailsAtOnce) {
    Frame(0.9f, 0.0f);
    Frame(0.9f, 0.5f);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(Graphics().GetSkidState(i), 1);
    CQW_GraphicsComponent::s_bMulti = false;  // no camera: out of view
    const unsigned int laid = Quads(0);
    Frame(0.9f, 1.0f);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Graphics().GetSkidState(i), 0) << i;
    EXPECT_EQ(Quads(0), laid);
}

TEST_F(CarSkid, ANewTrailFadesInOverHalfASecond) {
    // alpha = slide x 255 x the trail's age while it is under 0.5 s.
    const int expected[] = {int(0.9f * 255.0f * 0.125f), int(0.9f * 255.0f * 0.25f), int(0.9f * 255.0f * 0.375f),
                            int(0.9f * 255.0f), int(0.9f * 255.0f)};
    Frame(0.9f, 0.0f);
    float z = 0.0f;
    for (int expect : expected) {
        Frame(0.9f, z += 0.5f);
        EXPECT_EQ(NewestAlpha(0), expect);
    }
    // A slide beyond 1 marks fully.
    Frame(1.5f, z += 0.5f);
    EXPECT_EQ(NewestAlpha(0), 255);
}

// Laying trails frame after frame, round the ring and beyond, takes no memory.
TEST_F(CarSkid, TrailsAllocateNothingFrameByFrame) {
    float z = 0.0f;
    Frame(0.9f, z);
    Frame(0.9f, z += 0.5f);  // whatever a first quad makes once
    const long before = TestSupport::AllocationCount::Now();
    for (int f = 0; f < 300; ++f) Frame(f % 50 < 40 ? 0.9f : 0.0f, z += 0.5f);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
    EXPECT_TRUE(Graphics().GetSkid(0).IsWrapped());
}

}  // namespace
