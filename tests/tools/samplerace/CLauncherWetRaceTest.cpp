// The sample race tool's race run wet (the tool's setting) or dry: a wet race reads the
// oval's wet layout, whose scene is under rain, so the race world copies each frame's
// upper half into its water mirror (a level chase camera copies about half the frame's
// rows; a dry race never copies); and every car of a wet race throws its wheels' spray,
// its two waves shown, grown and opaque behind the rear wheels once it is under way, drawn
// with the car, where a dry race makes none.
#include <gtest/gtest.h>

#include <string>

#include "Engine/Render/ITexture2d.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/CQW_SprinklingOfWater.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/World/AfxWaterMirror.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "Launcher/CLauncher.h"
#include "tools/samplerace/CLauncherRace.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

class LauncherWetRace : public ::testing::Test {
protected:
    void SetUp() override { Host::MutableSettings().discDir = "disc"; }
    void TearDown() override {
        race.Unload();
        launcher.Destroy();
        Host::MutableSettings().raceWet = false;
    }

    // The race loaded wet or dry, then run for frames of 1/30 s, its world updated and
    // drawn by the engine each.
    void Run(bool wet, u32 frames) {
        Host::MutableSettings().raceWet = wet;
        ASSERT_EQ(launcher.Initialize(), 1);
        ASSERT_TRUE(race.Load(launcher.GetEngine(), -1));
        NOX::CEngine& engine = *launcher.GetEngine();
        for (u32 frame = 1; frame <= frames; ++frame) {
            Host::SetRetraceCount(Host::RetraceCount() + 2);
            race.Update(frame, frame == 1 ? 0.0f : static_cast<float>(2 * frame - 3) / 60.0f);
            const float t = static_cast<float>(frame) / 30.0f, dt = 1.0f / 30.0f;
            NOX::CWorldManager& worlds = *engine.GetWorldManager();
            for (unsigned int i = 0; i < worlds.GetSize(); ++i)
                if (worlds.GetAt(i)->IsUpdateEnabled()) worlds.GetAt(i)->Update(t, dt);
            engine.Render(nullptr, t, dt, NOX::ENGINE_RENDER_DEFAULT);
        }
    }

    struct Case {
        bool wet;
        const char* map;
        NOX::WORLD_CLIMATE_STATUS climate;
        int variant;
    };
    void Check(const Case& c);

    EngineTest::Scope scope;
    CLauncher launcher;
    CLauncherRace race;
};

void LauncherWetRace::Check(const Case& c) {
    {
        // 10 s of race: every car well under way.
        Run(c.wet, 300);
        CRace& r = *race.GetRace().GetRace();
        EXPECT_STREQ(r.GetTrackDescription().szMap, c.map);
        NOX::CGameWorld& world = *race.GetWorld();
        EXPECT_EQ(world.GetStaticWorld()->GetSceneEnvParams().m_eClimate, c.climate);
        EXPECT_EQ(world.GetTrackVariant(), c.variant);
        // The mirror's texture takes the size of what it last copied: the viewport's
        // width and, the chase camera about level, about half its height.
        const NOX::AfxWaterMirror* mirror = world.GetAfxWaterMirror();
        ASSERT_NE(mirror, nullptr);
        ASSERT_NE(mirror->GetTexture(), nullptr);
        const GXTexObj* copy = mirror->GetTexture()->GetNativeTexture();
        if (c.wet) {
            EXPECT_EQ(GXGetTexObjWidth(copy), 640u);
            EXPECT_GT(GXGetTexObjHeight(copy), 180u);
            EXPECT_LT(GXGetTexObjHeight(copy), 300u);
        } else {
            // Never copied into: no picture at all.
            EXPECT_EQ(GXGetTexObjHeight(copy), 0u);
        }
        for (int k = 0; k < race.GetRace().GetNumCars(); ++k) {
            SCOPED_TRACE("car " + std::to_string(k));
            const CQW_GraphicsComponent& graphics = *r.GetBaseVehicleMng()->GetVehicle(k)->GetGraphicsComponent();
            const CQW_SprinklingOfWater* spray = graphics.GetSprinklingOfWater();
            if (!c.wet) {
                EXPECT_EQ(spray, nullptr);
                continue;
            }
            ASSERT_NE(spray, nullptr);
            EXPECT_FALSE(spray->IsHidden());
            for (int side = 0; side < 2; ++side) {
                const NOX::CModel3d* wave = spray->GetWave(side);
                ASSERT_NE(wave, nullptr);
                // Hung on the car, shown, and scaled up from its rest size (0.02 across)
                // by the car's speed; its alpha filter well up.
                EXPECT_EQ(wave->GetFlags() & NOX::eObject3dHidden, 0u);
                EXPECT_GT(wave->GetLocalMatrix().GetXAxis().Length(), 0.2f);
                EXPECT_GT(spray->GetAlphaFilter(side).GetCurrHeigh(), 50.0f);
                // Drawn by the car pass as part of its car, which blends it (the cars' alpha
                // pass runs only during replays: a spray in its list never showed in a
                // race): not alpha-flagged, in no alpha list, hung below the car's root.
                EXPECT_EQ(wave->GetFlags() & NOX::eObject3dAlpha, 0u);
                const NOX::CObjects3dManager& alpha = *world.GetDynamicWorld()->GetAlphaObjects3dManager();
                for (unsigned int i = 0; i < alpha.GetSize(); ++i) EXPECT_NE(alpha.GetAt(i), wave) << i;
                const NOX::CObject3d* root = wave;
                while (root->GetParent()) root = root->GetParent();
                EXPECT_EQ(root, graphics.GetModel());
            }
        }
    }
}

}  // namespace

TEST_F(LauncherWetRace, AWetRaceReadsTheWetLayoutMirrorsTheRoadAndSprays) {
    Check({true, "Data\\Tracks\\Oval\\Oval#1Rain.bin", NOX::WORLD_CLIMATE_RAIN, 1});
}

TEST_F(LauncherWetRace, ADryRaceNeitherMirrorsNorSprays) {
    Check({false, "Data\\Tracks\\Oval\\Oval.bin", NOX::WORLD_CLIMATE_SUN, 0});
}
