// The opponent flag of player 1 in the sample race tool's two-player race on the oval (each half
// of the screen its player's camera and "X2_multiplayer" layout), on the lockstep clock.
// Player 0 drives off; car 1 creeps off the grid untouched until the car ahead of it is
// 25 to 60 m away and no other car within 10 m. Player 1's flag (its bar shown) stands
// where player 1's own camera, which films the lower half, projects the point 2 units
// above the car ahead of car 1: in player 1's half, its movie's offset taken off. Two runs
// draw the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Overlay/Hud/CQW_ZVGOMultiplayer.h"
#include "Platform/Host/InputFeed.h"
#include "tests/tools/samplerace/HudRaceRig.h"

using namespace SampleRaceTest;

namespace {

// The two-player layout (224 units high, player 1's drawn 224 units lower): the flag's
// condition bar 120 x 8 from 60 left of the flag's origin, its current level blue, the
// rest dark.
constexpr float kBarLeft = -60.0f, kBarWidth = 120.0f, kBarHeight = 8.0f;
constexpr float kFlagHeight = 2.0f;

struct Vec3 {
    double x, y, z;
};
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Unit(Vec3 a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
Vec3 Of(const NOX::GVector3& v) { return {v.x, v.y, v.z}; }

struct Shot {
    std::vector<u8> picture, without;  // the frame, and the same frame without player 1's layout
    float ratio = 0.0f;
    int step = 0;
    bool target = false;
    int flagMode = -1;
    Vec3 eye{}, forward{}, up{}, point{};  // player 1's camera and the point over the car ahead
    double fov = 0.0, aspect = 0.0;
    int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
    float logicalW = 0.0f, logicalH = 0.0f, screenW = 0.0f, screenH = 0.0f;
};

Shot Scenario() {
    Shot shot;
    HudRace rig(2);
    if (!rig.Load()) return shot;
    CQW_BaseVehicleManager* cars = rig.Race()->GetBaseVehicleMng();
    // Both remotes in with their Nunchuks; player 0 drives off, player 1 does not.
    std::string error;
    if (!Host::InputFeed::LoadScriptText("0 remote0 probe ok nunchuk\n0 remote1 probe ok nunchuk\n0 remote0 hold A\n",
                                         error))
        return shot;
    if (!rig.FramesUntil([&] { return rig.View(0) && rig.CarAhead(25.0f, 60.0f, 10.0f, 1); }, 1200)) return shot;
    rig.Draw();
    CQW_ZVGOQuickRace* view = rig.View(1);
    // A two-player race's flag shows only the name, and the disc's two-player race names
    // none of the tool's computer cars: the bar is shown for the picture.
    shot.flagMode = view->GetFlag().GetMode();
    view->GetFlag().SetMode(CQW_ZOGO_RPGFlag::eMode_BarAndName);
    rig.Frame([&] {
        const int a = cars->GetPrevVehicle(1, false);
        CCameraMng* manager = view->GetCameraMng();
        const NOX::CCamera* camera = manager ? manager->GetEngineCamera() : nullptr;
        if (a < 0 || !camera) return;
        const CQW_PhysicsComponent& target = *cars->GetVehicle(a)->GetPhysicsComponent();
        shot.target = true;
        shot.point = Of(target.GetCM() + target.m_aAxis[1] * kFlagHeight);
        const NOX::GMatrix& w = camera->GetWorldMatrix();
        shot.eye = Of(w.GetTranslation());
        shot.forward = Of(w.GetZAxis());
        shot.up = Of(w.GetYAxis());
        shot.fov = camera->GetFOVDeg();
        shot.aspect = camera->GetFrustumAspectRatio();
        const NOX::SViewport& v = camera->GetViewport();
        shot.viewportX = v.x, shot.viewportY = v.y, shot.viewportW = v.width, shot.viewportH = v.height;
    });
    shot.picture = rig.Draw();
    shot.without = rig.Draw(view->GetFile());
    shot.ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    shot.logicalW = CQW_ZPlayerCfg::s_vLogicalSize.x, shot.logicalH = CQW_ZPlayerCfg::s_vLogicalSize.y;
    shot.screenW = CQW_ZPlayerCfg::s_vScreenSize.x, shot.screenH = CQW_ZPlayerCfg::s_vScreenSize.y;
    shot.step = rig.LauncherRace().GetStep();
    return shot;
}

class HudRaceSplitFlag : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (Shot& shot : s_shots) shot = Scenario();
    }
    static void TearDownTestSuite() {
        for (Shot& shot : s_shots) shot = Shot();
    }
    static Shot s_shots[2];
};
Shot HudRaceSplitFlag::s_shots[2];

TEST_F(HudRaceSplitFlag, PlayerOnesFlagStandsWhereItsOwnCameraProjectsTheCarAhead) {
    const Shot& shot = s_shots[0];
    ASSERT_FALSE(shot.picture.empty()) << "the car ahead of car 1 never came within 25 to 60 m";
    ASSERT_TRUE(shot.target);
    EXPECT_EQ(shot.flagMode, CQW_ZVGOMultiplayer::kMultiplayerFlagMode);
    // The camera's picture of the point: its viewport's pixels (a vertical field of view
    // over the viewport's height, the camera's aspect across its width), on the screen
    // in logical units.
    const Vec3 z = Unit(shot.forward);
    const Vec3 x = Unit(Cross(shot.up, z));
    const Vec3 y = Cross(z, x);
    const Vec3 d = Sub(shot.point, shot.eye);
    const double depth = Dot(d, z);
    ASSERT_GT(depth, 0.0);
    ASSERT_GT(shot.aspect, 0.0);
    const double f = 1.0 / std::tan(shot.fov / 2.0 * 3.14159265358979 / 180.0);
    const double px = shot.viewportX + shot.viewportW / 2.0 * (1.0 - f / shot.aspect * Dot(d, x) / depth);
    const double py = shot.viewportY + shot.viewportH / 2.0 * (1.0 - f * Dot(d, y) / depth);
    ASSERT_GE(py, shot.viewportY);
    const double fx = px * shot.logicalW / shot.screenW, fy = py * shot.logicalH / shot.screenH;
    // In player 1's half, along the bar's middle: its current level or the dark rest,
    // nothing else; beside it and below it, the frame as it is without the layout.
    const int row = PixelY(static_cast<float>(fy + kBarHeight / 2.0), shot.ratio);
    ASSERT_GE(row, kPictureHeight / 2) << "the flag is not in player 1's half";
    const std::vector<u8> level = Shown(80, 160, 240), rest = Shown(30, 30, 30);
    for (double u : {3.0, 30.0, 60.0, 90.0, 117.0}) {
        const std::vector<u8> pixel = PixelOf(shot.picture, PixelX(static_cast<float>(fx + kBarLeft + u)), row);
        EXPECT_TRUE(Near(pixel, level, 3) || Near(pixel, rest, 3)) << u << " along the bar at " << fx << ", " << fy;
    }
    for (const auto& p : {std::make_pair(kBarLeft - 6.0, kBarHeight / 2.0),
                          std::make_pair(kBarLeft + kBarWidth + 6.0, kBarHeight / 2.0),
                          std::make_pair(0.0, kBarHeight + 6.0)}) {
        const int x0 = PixelX(static_cast<float>(fx + p.first)), y0 = PixelY(static_cast<float>(fy + p.second), shot.ratio);
        EXPECT_EQ(PixelOf(shot.picture, x0, y0), PixelOf(shot.without, x0, y0)) << x0 << ", " << y0;
    }
}

TEST_F(HudRaceSplitFlag, TwoRunsDrawTheSamePicture) {
    ASSERT_FALSE(s_shots[0].picture.empty());
    ASSERT_EQ(s_shots[0].step, s_shots[1].step);
    EXPECT_TRUE(s_shots[0].picture == s_shots[1].picture);
}

}  // namespace
