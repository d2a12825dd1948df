// The sample disc's oval glows, read as the race reads them into a race world that
// imported the oval: the lamps along the main straight's outer edge (a static group),
// the two beacons by the start line that flicker on their seed, and the lights the first
// bend's curve spreads along its outer wall, every group drawing the halo the track's
// world keeps under its name.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/GString.h"
#include "Core/Hash64.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/CQW_GlowGroup.h"
#include "GameLib/World/CQW_GlowManager.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/TrackGen/OvalSource.h"
#include "tools/trackgen/TrackGlows.h"

namespace {

const char* const kMap = "Data\\Tracks\\Oval\\Oval.bin";

class OvalGlows : public ::testing::Test {
protected:
    OvalGlows() : disc(RR_DISC_DIR) {}
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
        ASSERT_EQ(world->ImportTrack(kMap, true), 1);
        NOX::GString suffix;
        ASSERT_EQ(world->GetGlowManager()->Read(kMap, nullptr, world, suffix), 1);
    }
    void TearDown() override { NOX::Release(world); }
    CQW_GlowGroup* Group(const char* name) {
        return static_cast<CQW_GlowGroup*>(world->FindGlowObject(nullptr, NOX::HasName(NOX::Hash64(name))));
    }

    GameLibTest::DiscScope disc;
    NOX::CGameWorld* world = nullptr;
};

}  // namespace

TEST_F(OvalGlows, LampsAlongTheMainStraight) {
    const TrackGen::STrackSource source = TrackGenTest::OvalSource();
    CQW_GlowGroup* lamps = Group("Lamps@Oval");
    ASSERT_NE(lamps, nullptr);
    EXPECT_EQ(lamps->GetGlowType(), eGlowType_Static);
    EXPECT_EQ(lamps->GetNumGlows(), static_cast<int>(source.straight / TrackGen::kLampSpacing));
    ASSERT_NE(lamps->GetRwTexture(), nullptr);
    EXPECT_STREQ(lamps->GetTextureName(), "Oval_glow.png");
    for (int i = 0; i < lamps->GetNumGlows(); ++i) {
        const SQW_Glow& lamp = *lamps->GetGlow(i);
        EXPECT_FLOAT_EQ(lamp.m_vPosition.x, static_cast<float>(source.radius + 0.5 * source.width + 2.0));
        EXPECT_FLOAT_EQ(lamp.m_vPosition.y, static_cast<float>(TrackGen::kLampHeight));
        EXPECT_GE(lamp.m_vPosition.z, 0.0f);
        EXPECT_LE(lamp.m_vPosition.z, static_cast<float>(source.straight));
        EXPECT_EQ(lamp.m_iStaticIndex, i);
    }
}

TEST_F(OvalGlows, BeaconsFlickerOnTheirSeed) {
    CQW_GlowGroup* beacons = Group("Beacons@Oval");
    ASSERT_NE(beacons, nullptr);
    EXPECT_EQ(beacons->GetNumGlows(), 2);
    EXPECT_EQ(beacons->GetAnimation().GetAnimType(), CQW_GlowAnimation::eAnim_RandomStep);
    EXPECT_NE(beacons->GetAnimation().GetSeed(), 0);
    EXPECT_EQ(beacons->GetRwTexture(), Group("Lamps@Oval")->GetRwTexture());
}

TEST_F(OvalGlows, LightsAlongTheFirstBendsOuterWall) {
    const TrackGen::STrackSource source = TrackGenTest::OvalSource();
    CQW_GlowGroup* bend = Group("BendLights@Oval");
    ASSERT_NE(bend, nullptr);
    ASSERT_NE(bend->GetSpline(), nullptr);
    const double radius = source.radius + 0.5 * source.width + 1.5;
    // A light about every 2 m of the half circle.
    EXPECT_NEAR(bend->GetNumGlows(), TrackGenTest::kPi * radius / 2.0, 5.0);
    for (int i = 0; i < bend->GetNumGlows(); ++i) {
        const SQW_Glow& light = *bend->GetGlow(i);
        // Round the bend's middle (0, straight), beyond the main straight's end.
        const float dz = light.m_vPosition.z - static_cast<float>(source.straight);
        EXPECT_NEAR(std::hypot(light.m_vPosition.x, dz), radius, 0.05);
        EXPECT_GE(dz, -1e-3f);
        EXPECT_NEAR(light.m_vPosition.y, TrackGen::kBendLightHeight, 1e-4);
        // Facing the bend's middle.
        EXPECT_LT(light.m_vNormal.x * light.m_vPosition.x + light.m_vNormal.z * dz, 0.0f);
    }
    EXPECT_NE(bend->GetRwTexture(), nullptr);
}
