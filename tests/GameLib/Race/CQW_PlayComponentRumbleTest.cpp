// A human car's controller rumble: the effect a collision or the ground under the wheels
// chooses, its strength, and the stop of every effect for a car out of the race.
#include <gtest/gtest.h>

#include <string>

#include "GameLib/Vehicle/STerrain.h"
#include "tests/GameLib/Race/PlayRig.h"
#include "tests/GameLib/Rigs/DiscScope.h"
#include "tests/Support/MemoryFileSystem.h"

namespace PlayTest {
namespace {

// Adds to the rig a human car with loaded rumble effects and a ground the test can choose. A test
// sets speed, ground and collision, calls DoRumble and reads the outcome back from the rumble
// manager's slots through Playing.
class CarRumble : public PlayRig {
protected:
    // The effect file is written in memory from the component's own table of names, so an effect
    // added to the table gets its entry here without further work. A failed ASSERT in this helper
    // leaves the helper alone, not the test that called it.
    void MakeCar() {
        Make(1);
        Human(0);
        TestSupport::MemoryFileSystem fs;
        std::string xml = "<R>";
        // Index 0 is skipped because it stands for no effect: the tests expect m_iRumbleEffect to
        // be 0 when nothing plays.
        for (int e = 1; e < CQW_PlayComponent::kRumbleEffects; ++e)
            xml += std::string("<E name=\"") + CQW_PlayComponent::s_pszRumbleEffect[e] + "\"><C><S val=\"1\"/></C></E>";
        fs.Put(CRumbleManager::kFileName, xml + "</R>");
        ASSERT_TRUE(Play(0).GetRumbleManager().LoadXMLParameters(CRumbleManager::kFileName));
        Ground(0);
    }
    // The four wheels are given the same terrain object, so no row has a car with its wheels on
    // different grounds. The object is a fixture member because the wheels are handed its address
    // and DoRumble runs after this function has returned.
    void Ground(int type) {
        terrain.SetDefaults(type);
        for (int w = 0; w < 4; ++w) Car(0).GetWheel(w).SetTerrain(&terrain);
    }
    // The effect playing for player 0 (its name) and its strength; "" when none.
    std::string Playing(float* intensity) {
        // A slot whose effect is -1 is free. The first busy slot is the answer, so a second effect
        // playing at the same time would not be seen here.
        const CRumbleManager& rumble = Play(0).GetRumbleManager();
        for (int s = 0; s < CRumbleManager::kSlotsPerPlayer; ++s) {
            const CRumbleManager::SEffectPlaybackInfo& slot = rumble.GetSlot(0, s);
            if (slot.m_iEffect == -1) continue;
            *intensity = slot.m_fIntensity;
            return slot.m_sName;
        }
        *intensity = 0.0f;
        return "";
    }
    STerrain terrain;
};

// A collision that is strong enough takes precedence over the ground; a weaker one leaves the
// choice to the ground, as the car brushed on grass shows.
TEST_F(CarRumble, CollisionsAndTheGroundChooseTheEffect) {
    struct Row {
        const char* what;
        uint8_t kinds;
        float impulse;
        float speed;
        int ground;
        const char* effect;
        float intensity;
    };
    // Strengths are 0.8 times a share of at most 1. For walls the share fits speed / 12: 6 m/s
    // gives 0.5, 9 gives 0.75 and 20 is capped at 1. At a crawl the impulse decides, where 500
    // does nothing and 1500 gives 0.5. Between cars the impulse sets the share, and on rough
    // ground the speed does.
    const Row rows[] = {
        {"a wall at 6 m/s", 0x02, 100.0f, 6.0f, 0, "WallColli", 0.8f * 0.5f},
        {"a wall at 9 m/s", 0x02, 100.0f, 9.0f, 0, "WallColli", 0.8f * 0.75f},
        {"a wall at 20 m/s", 0x02, 100.0f, 20.0f, 0, "WallColli", 0.8f},
        {"a wall touched at a crawl", 0x02, 500.0f, 0.5f, 0, "", 0.0f},
        {"a wall hit hard at a crawl", 0x02, 1500.0f, 0.5f, 0, "WallColli", 0.8f * 0.5f},
        {"a car, impulse 200", 0x04, 200.0f, 5.0f, 0, "VehicleColli", 0.8f * 0.5f},
        {"a car, impulse 1000", 0x04, 1000.0f, 5.0f, 0, "VehicleColli", 0.8f},
        {"a car brushed", 0x04, 30.0f, 5.0f, 0, "", 0.0f},
        {"a brushed car on grass", 0x04, 30.0f, 10.0f, 1, "Grass", 0.8f * 0.4f},
        {"grass 4", 0, 0.0f, 10.0f, 4, "Grass", 0.8f * 0.4f},
        {"grass 12", 0, 0.0f, 10.0f, 12, "Grass", 0.8f * 0.4f},
        {"sand 2", 0, 0.0f, 10.0f, 2, "Sand", 0.8f * 0.4f},
        {"sand 5", 0, 0.0f, 10.0f, 5, "Sand", 0.8f * 0.4f},
        {"sand 6", 0, 0.0f, 10.0f, 6, "Sand", 0.8f * 0.4f},
        {"sand 11", 0, 0.0f, 40.0f, 11, "Sand", 0.8f},
        {"a rumble strip", 0, 0.0f, 10.0f, 3, "RumbleStrip", 0.8f * 0.4f},
        {"tarmac 10", 0, 0.0f, 10.0f, 10, "Tarmac2", 0.8f * 0.4f},
        {"the road", 0, 0.0f, 10.0f, 0, "", 0.0f},
        {"ground 7", 0, 0.0f, 10.0f, 7, "", 0.0f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MakeCar();
        Ground(row.ground);
        Car(0).m_oState.fSpeed = row.speed;
        // Rows without a collision kind hand in nothing, so the ground alone can choose their
        // effect.
        if (row.kinds) Play(0).SetCollisionState(row.kinds, row.impulse, -1, 0, 1);
        Play(0).DoRumble(nullptr, 0, 60.0f);
        float intensity = 0.0f;
        EXPECT_EQ(Playing(&intensity), row.effect);
        EXPECT_NEAR(intensity, row.intensity, 1e-5f);
        if (row.effect[0] == '\0') {
            EXPECT_EQ(Play(0).m_iRumbleEffect, 0);
            EXPECT_EQ(Play(0).m_fCollisionImpulse, 0.0f);  // forgotten without an effect
        }
        Car(0).RemoveListener(&log);
    }
}

TEST_F(CarRumble, ACarOutOfTheRaceStopsItsRumble) {
    // Walks the single bits from 0x02 to 0x400 and tries those that belong to kVehNoEffects, so
    // that each flag is shown to stop the rumble by itself.
    for (uint32_t flag = 0x02; flag <= 0x400; flag <<= 1) {
        if (!(flag & CQW_PlayComponent::kVehNoEffects)) continue;
        SCOPED_TRACE(flag);
        MakeCar();
        Ground(1);
        Car(0).m_oState.fSpeed = 10.0f;
        Play(0).DoRumble(nullptr, 0, 60.0f);
        float intensity = 0.0f;
        // An effect has to be running at this point, or the empty result after the flag is set
        // would prove nothing.
        ASSERT_EQ(Playing(&intensity), "Grass");
        Car(0).SetFlags(Car(0).GetFlags() | flag);
        // A scenery hit this hard at 10 m/s would start the wall effect on a car still in the
        // race. The flag must win over it, and the impulse and side handed in here must be gone
        // afterwards.
        Play(0).SetCollisionState(CQW_PlayComponent::kCollisionScenery, 2000.0f, -1, 0, 1);
        Play(0).DoRumble(nullptr, 0, 60.0f);
        EXPECT_EQ(Playing(&intensity), "");
        EXPECT_EQ(Play(0).m_iRumbleEffect, 0);
        EXPECT_EQ(Play(0).m_fCollisionImpulse, 0.0f);
        EXPECT_EQ(Play(0).m_cCollisionSide, 0);
        Car(0).RemoveListener(&log);
    }
}

// The sample disc's effect file holds every effect the cars start, one curve each (the
// controller's one motor).
TEST(RumbleSampleDisc, EveryEffectHasOneCurve) {
    GameLibTest::DiscScope disc(RR_SAMPLE_DISC);
    CRumbleManager rumble;
    ASSERT_TRUE(rumble.LoadXMLParameters(CRumbleManager::kFileName));
    EXPECT_EQ(rumble.GetPatternSize(), 1u);
    for (int e = 1; e < CQW_PlayComponent::kRumbleEffects; ++e) {
        const auto* curves = rumble.FindEffect(CQW_PlayComponent::s_pszRumbleEffect[e]);
        // Stops the test before the pointer is used when the file lacks an effect.
        ASSERT_NE(curves, nullptr) << CQW_PlayComponent::s_pszRumbleEffect[e];
        EXPECT_EQ(curves->size(), 1u);
        for (float v : (*curves)[0].m_afValues) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
}

}  // namespace
}  // namespace PlayTest
