// The game as the program runs it (GameTest::GameProgram), on the headless road's script
// into the quick race: once the race stands on its grid, the race's world (its sky, track
// and cars) is drawn behind the head-up layout, through the engine camera of the layout's
// camera manager, and not left black.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/World/CGameWorld.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

using Rgb = std::array<u8, 3>;

class GameRaceWorld : public GameTest::GameProgram {
protected:
    void SetUp() override {
        StartRoad();
    }
    // The colour a uniform picture of c has once shown (the display buffer's encoding
    // rounds it).
    static Rgb Shown(const Rgb& c) {
        std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
        const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
        return {shown[0], shown[1], shown[2]};
    }
    static bool Near(const Rgb& a, const Rgb& b, int tolerance) {
        for (int c = 0; c < 3; ++c)
            if (std::abs(a[c] - b[c]) > tolerance) return false;
        return true;
    }
    // The colour the oval's scene gives its sky: the sky model's material, drawn unlit.
    static bool SkyColour(const CAbsRace& race, Rgb& out) {
        const NOX::CGameWorld* world = race.GetWorld();
        const NOX::CModel3d* sky = world ? world->GetSkyModel() : nullptr;
        const NOX::CObject3d::MeshArray* meshes = sky ? sky->GetMeshArray() : nullptr;
        const NOX::CMaterial* material = meshes && !meshes->empty() && (*meshes)[0] ? (*meshes)[0]->GetMaterial() : nullptr;
        if (!material) return false;
        const NOX::GColor c = material->GetDiffuse(0);
        out = {c.r, c.g, c.b};
        return true;
    }
};

// The world is drawn from the grid on: a few hundred retraces after the race state is
// entered (the race itself starts some 730 retraces later), the upper half of the
// picture shows the sky's colour over much of it, and little of the picture is left
// black. Without the race's cameras in its world, all but the layout's shapes is black.
TEST_F(GameRaceWorld, TheGridShowsTheRaceWorldBehindTheLayout) {
    Host::MutableSettings().autopilot = true;
    testing::internal::CaptureStderr();
    const bool reached = RunUntil("Game", 60 * 180);
    CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
    if (race) RunFrames(240);
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << Timeline();
    ASSERT_NE(race, nullptr);
    ASSERT_FALSE(race->IsRaceStarted());

    // Every view the race films drives a camera of the race's world.
    ASSERT_GT(race->GetNumCameraMngs(), 0);
    for (int i = 0; i < race->GetNumCameraMngs(); ++i) {
        const CCameraMng* cameras = race->GetCameraMng(i);
        ASSERT_NE(cameras, nullptr);
        EXPECT_EQ(cameras->GetWorld(), race->GetWorld()) << i;
        EXPECT_NE(cameras->GetEngineCamera(), nullptr) << i;
    }

    Rgb skyColour{};
    ASSERT_TRUE(SkyColour(*race, skyColour));
    const Rgb sky = Shown(skyColour);
    const Rgb black = Shown({0, 0, 0});
    ASSERT_FALSE(Near(sky, black, 16));

    std::vector<u8> picture;
    u32 width = 0, height = 0;
    VIImpl::VIDisplay::ShownPicture(picture, width, height);
    ASSERT_EQ(width, static_cast<u32>(FrameTest::kWidth));
    ASSERT_GE(height, static_cast<u32>(FrameTest::kHeight));
    size_t skyPixels = 0, upper = 0, blackPixels = 0;
    const size_t total = static_cast<size_t>(width) * height;
    for (u32 y = 0; y < height; ++y) {
        for (u32 x = 0; x < width; ++x) {
            const size_t i = (static_cast<size_t>(y) * width + x) * 3;
            const Rgb pixel{picture[i], picture[i + 1], picture[i + 2]};
            if (Near(pixel, black, 2)) ++blackPixels;
            if (y < height / 2) {
                ++upper;
                if (Near(pixel, sky, 8)) ++skyPixels;
            }
        }
    }
    EXPECT_GT(skyPixels * 4, upper) << skyPixels << " of " << upper << " upper pixels show the sky ("
                                    << int(sky[0]) << " " << int(sky[1]) << " " << int(sky[2]) << ")";
    EXPECT_LT(blackPixels * 10, total) << blackPixels << " of " << total << " pixels are black";
}

}  // namespace
