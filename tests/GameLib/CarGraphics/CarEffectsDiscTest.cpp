// The sample disc's pieces of the cars' effects: the oval's track keeps the skid marks'
// texture, and the test car's "Wave" archive gives a wet race's car its spray.
#include <gtest/gtest.h>

#include <cstdio>

#include "Core/GString.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/World/COverlayObj.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/CarGraphics/SkidRig.h"
#include "tests/GameLib/Rigs/DiscScope.h"

namespace {

// Checks car effects against assets read from the sample disc. Each test gets a fresh race world,
// loads its own asset into it and compares what the effect object holds with what the world or car
// model holds. The disc scope is a member, so it is in place before SetUp and outlasts TearDown.
class CarEffectsDisc : public ::testing::Test {
protected:
    void SetUp() override {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        ASSERT_EQ(world->Initialize(), 1);
    }
    // Google Test also runs this when the assertion in SetUp has failed.
    void TearDown() override { NOX::Release(world); }

    GameLibTest::DiscScope disc{RR_SAMPLE_DISC};
    NOX::CGameWorld* world = nullptr;
};

TEST_F(CarEffectsDisc, TheOvalsSkidMarksFindTheirTexture) {
    ASSERT_EQ(world->ImportTrack("Data\\Tracks\\Oval\\Oval.bin", true), 1);
    // Without this check the comparison at the end could pass with null on both sides.
    ASSERT_NE(world->FindTextureByNameStaticWorld(NOX::GString("CarSkid")), nullptr);
    NOX_SkidManager skid;
    ASSERT_TRUE(skid.Init(world, NOX_SkidManager::kCarCapacity));
    const NOX::CMaterial* material = skid.GetOverlay()->GetMesh()->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetTexture(0), world->FindTextureByNameStaticWorld(NOX::GString("CarSkid")));
}

TEST_F(CarEffectsDisc, TheTestCarsWavesSprayInTheWet) {
    CarFrameTest::Cars cars(1, false);
    CQW_GraphicsComponent& car = cars.Graphics(0);
    CVehicleCfg cfg{};
    std::snprintf(cfg.m_szModelFile, sizeof cfg.m_szModelFile, "Data\\Cars\\TestCar\\TestCar.dat");
    std::snprintf(cfg.m_szCarName, sizeof cfg.m_szCarName, "TestCar");
    std::snprintf(cfg.m_szCarFolder, sizeof cfg.m_szCarFolder, "TestCar");
    car.SetScene(world);
    // The last argument skips the damage files and effects, so the spray is set up separately
    // below.
    ASSERT_TRUE(car.Load(&cfg, nullptr, nullptr, false, nullptr, true));
    CAbsRaceSettings settings{};
    settings.m_bWet = true;
    CAbsRace race;
    race.SetSettings(&settings);
    // The wet race is attached before the spray is initialised, so the setting is already there to
    // be read.
    cars.Physics(0).SetRace(&race);
    car.InitSprinklingOfWater(cfg.m_szModelFile, car.GetModel());
    CQW_SprinklingOfWater* spray = car.GetSprinklingOfWater();
    ASSERT_NE(spray, nullptr);
    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        NOX::CModel3d* wave = spray->GetWave(side);
        ASSERT_NE(wave, nullptr);
        ASSERT_NE(wave->GetParent(), nullptr);
        // The chain is car model, dummy, wave, so the wave's local matrix is relative to the
        // dummy.
        EXPECT_TRUE(wave->GetParent()->GetId().IsEqual("dummy_Wave@Wave"));
        EXPECT_EQ(wave->GetParent()->GetParent(), car.GetModel());
        // The left wave beside the car's left (+x), the right one beside its right.
        const float x = wave->GetLocalMatrix().GetTranslation().x;
        EXPECT_NEAR(x, side == 0 ? 0.95f : -0.95f, 1e-5f);
        ASSERT_NE(spray->GetWaveMaterial(side), nullptr);
        // 77 is an arbitrary alpha; reading it back shows that the side's setter reaches that
        // side's own material.
        spray->SetWaterAlpha(side, 77);
        EXPECT_EQ(spray->GetWaveMaterial(side)->GetDiffuse(0).a, 77);
    }
    // The spray is taken off the car while the world still exists; TearDown releases it after this
    // body ends.
    car.SetSprinklingOfWater(nullptr);
}

}  // namespace
