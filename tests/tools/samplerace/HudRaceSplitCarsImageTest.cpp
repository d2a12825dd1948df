// The cars' bodies in player 1's half of the sample race tool's two-player race on the oval, on
// the lockstep clock. Player 0 drives off; car 1 stays on the grid until the car ahead of
// it is 25 to 60 m away with no other car within 10 m (the race is on and nothing stands
// between car 1 and its chase camera). Where player 1's own camera, which films the lower
// half, projects car 1's centre of mass, the frame differs from the same frame drawn
// without the cars' bodies: the body is drawn there, not only its shadow. (The cars' own
// view test runs against the world's one current camera, which is the last half drawn; a
// split screen must leave the test to each viewport.) Player 1's camera films the lower
// 640 x 240 half with a projection of that shape.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"
#include "Platform/Host/InputFeed.h"
#include "tests/tools/samplerace/HudRaceRig.h"

using namespace SampleRaceTest;

namespace {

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

// Leaves every dynamic model of the race world out of one drawing (the cars' update
// writes the flags again on the next frame; they are put back all the same).
class NoDynamicModels {
public:
    explicit NoDynamicModels(NOX::CGameWorld& world) : m_lists(world.GetFastRenderDynModels()) {
        for (unsigned long i = 0; i < m_lists.m_aModelFlags.size(); ++i) {
            m_flags.push_back(m_lists.m_aModelFlags[i]);
            m_lists.m_aModelFlags[i] = NOX::sFastRenderDynModels::kSkip;
        }
    }
    ~NoDynamicModels() {
        for (unsigned long i = 0; i < m_flags.size() && i < m_lists.m_aModelFlags.size(); ++i)
            m_lists.m_aModelFlags[i] = m_flags[i];
    }
    NoDynamicModels(const NoDynamicModels&) = delete;
    NoDynamicModels& operator=(const NoDynamicModels&) = delete;

private:
    NOX::sFastRenderDynModels& m_lists;
    std::vector<u8> m_flags;
};

TEST(HudRaceSplitCars, PlayerOnesCameraFilmsItsHalfInItsShapeWithItsCarsBody) {
    HudRace rig(2);
    ASSERT_TRUE(rig.Load());
    CQW_BaseVehicleManager* cars = rig.Race()->GetBaseVehicleMng();
    std::string error;
    ASSERT_TRUE(Host::InputFeed::LoadScriptText(
        "0 remote0 probe ok nunchuk\n0 remote1 probe ok nunchuk\n0 remote0 hold A\n", error))
        << error;
    ASSERT_TRUE(rig.FramesUntil([&] { return rig.View(1) && rig.CarAhead(25.0f, 60.0f, 10.0f, 1); }, 1200))
        << "the car ahead of car 1 never came within 25 to 60 m";
    rig.Draw();
    int ahead = -1;
    const CQW_BaseVehicle* own = nullptr;
    Vec3 eye{}, forward{}, up{}, centre{};
    double fov = 0.0, aspect = 0.0;
    NOX::SViewport viewport{};
    rig.Frame([&] {
        ahead = cars->GetPrevVehicle(1, false);
        own = cars->GetVehicle(1);
        CCameraMng* manager = rig.View(1)->GetCameraMng();
        const NOX::CCamera* camera = manager ? manager->GetEngineCamera() : nullptr;
        if (ahead < 0 || !camera) return;
        centre = Of(own->GetPhysicsComponent()->GetCM());
        const NOX::GMatrix& w = camera->GetWorldMatrix();
        eye = Of(w.GetTranslation()), forward = Of(w.GetZAxis()), up = Of(w.GetYAxis());
        fov = camera->GetFOVDeg(), aspect = camera->GetFrustumAspectRatio();
        viewport = camera->GetViewport();
    });
    ASSERT_GE(ahead, 0);
    ASSERT_NE(own, nullptr);
    // The lower half, and a projection of the half's own shape (not the full screen's
    // 4:3 squeezed into it).
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, kPictureHeight / 2);
    EXPECT_EQ(viewport.width, kPictureWidth);
    EXPECT_EQ(viewport.height, kPictureHeight / 2);
    ASSERT_GT(viewport.height, 0);
    EXPECT_NEAR(aspect, static_cast<double>(viewport.width) / viewport.height, 1e-4);
    const std::vector<u8> picture = rig.Draw();
    std::vector<u8> without;
    {
        NoDynamicModels bodiesOut(*rig.Race()->GetWorld());
        without = rig.Draw();
    }
    ASSERT_FALSE(picture.empty());
    ASSERT_FALSE(without.empty());
    // Player 1's chase camera's picture of its own car's centre: a vertical field of view over the
    // viewport's height, the camera's aspect across its width.
    const Vec3 z = Unit(forward), x = Unit(Cross(up, z)), y = Cross(z, x);
    const Vec3 d = Sub(centre, eye);
    const double depth = Dot(d, z);
    ASSERT_GT(depth, 0.0);
    const double f = 1.0 / std::tan(fov / 2.0 * 3.14159265358979 / 180.0);
    const double u = viewport.x + viewport.width / 2.0 * (1.0 - f / aspect * Dot(d, x) / depth);
    const double v = viewport.y + viewport.height / 2.0 * (1.0 - f * Dot(d, y) / depth);
    const int px = static_cast<int>(std::floor(u)), py = static_cast<int>(std::floor(v));
    ASSERT_GE(py, kPictureHeight / 2) << "the car is not in player 1's half";
    ASSERT_LT(py, kPictureHeight);
    EXPECT_NE(PixelOf(picture, px, py), PixelOf(without, px, py)) << "no body at " << px << ", " << py;
}

}  // namespace
