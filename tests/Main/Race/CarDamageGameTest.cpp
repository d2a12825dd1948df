// A career car's damage in the game as the program runs it (GameTest::CareerRoad: the
// headless road to the main page, the career by pad into the first season race on the
// oval, whose cars read their damage parameters and wear).
//
// Once the race stands on its grid the player's car is put on the main straight 50 m past
// the start line, facing along it, and accelerates (remote 0's A held) straight on into
// the first bend, where it meets the outer wall front first; the other cars are held on
// the grid once the race has started. The blow displaces its front bumper, which from
// then on hangs from its hinge on its spring. The car is then lifted back onto the
// straight and held there, and the race drawn once more, without the game's frame move,
// from a camera the test places in front of it: the bumper's pixels (those that change
// when its model alone is hidden) are those where the bumper's box, placed by its
// model's matrix as it hangs, is the nearest thing seen above the road. One game: it
// takes minutes under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "Engine/Scene/CAABoundingBox.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_DamageableObj.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/CarGraphics/EQW_DamageableParts.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "CameraLib/CCameraMng.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Main/Support/CareerRoad.h"
#include "tests/Main/Support/ShownPicture.h"

namespace {

using GameTest::Picture;
using NOX::GMatrix;
using NOX::GVector3;

// The oval (data/tracks/oval/Oval.track): the main straight runs along x = 60 from z = 0 to
// 300, raced towards +z from the start line at z = 150; the first bend turns about
// (0, 300), its road 7 m either side of the radius 60, at height 0.
constexpr float kMainStraightX = 60.0f, kPlacedZ = 200.0f, kBendZ = 300.0f;
constexpr double kCentreRadius = 60.0, kHalfRoad = 7.0;
// Where the car is held for its picture, and the camera in front of it: 5 m ahead of its
// nose, a little to its left, 1.4 m up, looking at its front bumper.
constexpr float kHeldZ = 220.0f;
constexpr float kEyeAhead = 5.0f, kEyeLeft = 1.0f, kEyeUp = 1.4f;

// The drive, sampled at every retrace: the others held once the race has started, the
// throttle held from the start until the car's first contact in the bend; the parts'
// states seen up to the first displacement of the front bumper.
struct Drive {
    static Drive& The() {
        static Drive drive;
        return drive;
    }
    CAbsRace* race = nullptr;
    CQW_BaseVehicleManager* cars = nullptr;
    CQW_BaseVehicle* human = nullptr;
    int retrace = 0;
    int start = -1;         // the retrace the race was first seen started
    int contact = -1;       // the first contact in the bend
    int displaced = -1;     // the front bumper first displaced
    int damagedBefore = -1; // a part damaged before the bend's contact (none should be)
    GVector3 at, impact;    // the car's centre and the impact point (car's frame) then
    float speedBefore = 0.0f;
    bool throttle = false;

    static void Hold(uint32_t buttons) {
        Host::RemoteInput remote = Host::InputFeed::GetRemote(0);
        remote.buttons = buttons;
        Host::InputFeed::SetRemote(0, remote);
    }
    static void Sample(uint32_t) {
        Drive& d = The();
        const int r = d.retrace++;
        if (!d.race->IsRaceStarted()) return;
        if (d.start < 0) d.start = r;
        for (int k = 0; k < d.cars->GetNumVehicles(); ++k) {
            CQW_BaseVehicle* other = d.cars->GetVehicle(k);
            if (other && other != d.human) other->GetPhysicsComponent()->SetFlags(CVehicle::eFlag_Halted);
        }
        if (!d.throttle) {
            Hold(WPAD_BUTTON_A);
            d.throttle = true;
        }
        const CQW_PhysicsComponent& physics = *d.human->GetPhysicsComponent();
        const CQW_GraphicsComponent& graphics = *d.human->GetGraphicsComponent();
        if (d.contact < 0) d.speedBefore = physics.GetSpeed();
        if (d.contact < 0 && physics.GetCM().z > kBendZ && graphics.GetLastImpactTime() > 0.0f) {
            d.contact = r;
            Hold(0);
        }
        if (d.contact < 0 && d.damagedBefore < 0)
            for (int p = 0; p < CQW_GraphicsComponent::kDamageableParts; ++p)
                if (graphics.GetPart(p).GetPartState() != eQW_PartIntact) d.damagedBefore = r;
        if (d.displaced < 0 && graphics.GetPart(eQW_FrontBumper).GetPartState() == eQW_PartDisplaced) {
            d.displaced = r;
            d.at = physics.GetCM();
            d.impact = graphics.GetLastImpactPoint();
        }
        // A second after the blow, the car has come to a stop at the wall or near it.
        if ((d.contact >= 0 && r > d.contact + 120) || r >= 2900) Host::RequestLeave();
    }
};

// Points as row vectors through a matrix (the engine's convention), and directions.
GVector3 Point(const GVector3& v, const GMatrix& m) {
    return GVector3(v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
                    v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
                    v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2));
}
GVector3 Direction(const GVector3& v, const GMatrix& m) {
    return GVector3(v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0), v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1),
                    v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2));
}

// The camera as drawn: its place and axes (it looks along Z, its X at the screen's
// left), the focal length in pixels of its vertical field of view over the viewport.
struct View {
    GVector3 eye, x, y, z;
    double focal = 0.0, width = 0.0, height = 0.0;

    // The ray through screen point (sx, sy) of the viewport.
    GVector3 Ray(double sx, double sy) const {
        const float a = static_cast<float>((width / 2.0 - sx) / focal);
        const float b = static_cast<float>((height / 2.0 - sy) / focal);
        return z + x * a + y * b;
    }
};

// Whether the ray from eye along dir meets the box (lo, hi) of a model placed by world
// before it meets the road (the plane y = 0).
bool BoxSeenAboveRoad(const GVector3& eye, const GVector3& dir, const GMatrix& world, const GVector3& lo,
                      const GVector3& hi) {
    GMatrix inverse;
    world.GetInverse(inverse);
    const GVector3 o = Point(eye, inverse), d = Direction(dir, inverse);
    const float os[3] = {o.x, o.y, o.z}, ds[3] = {d.x, d.y, d.z};
    const float los[3] = {lo.x, lo.y, lo.z}, his[3] = {hi.x, hi.y, hi.z};
    double enter = 0.0, leave = 1e30;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(ds[i]) < 1e-9) {
            if (os[i] < los[i] || os[i] > his[i]) return false;
            continue;
        }
        double t0 = (los[i] - os[i]) / ds[i], t1 = (his[i] - os[i]) / ds[i];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0), leave = std::min(leave, t1);
    }
    if (enter > leave) return false;
    // The road, along the same ray in world units (the parameter is shared: the inverse
    // maps the ray's points one to one).
    if (dir.y < 0.0f && -eye.y / dir.y < enter) return false;
    return true;
}

// How many of the five points of pixel (px, py) (its centre and its corners) see the box.
int SeenAt(const View& v, int px, int py, const GMatrix& world, const GVector3& lo, const GVector3& hi) {
    int n = 0;
    for (const auto& o : {std::make_pair(0.5, 0.5), std::make_pair(0.0, 0.0), std::make_pair(1.0, 0.0),
                          std::make_pair(0.0, 1.0), std::make_pair(1.0, 1.0)})
        n += BoxSeenAboveRoad(v.eye, v.Ray(px + o.first, py + o.second), world, lo, hi);
    return n;
}

class CarDamageGame : public GameTest::CareerRoad {
protected:
    void SetUp() override {
        Drive::The() = Drive();
        StartAtCareer();
    }
    void TearDown() override {
        Host::RemoveRetraceHook(&Drive::Sample);
        Drive::The() = Drive();
        Host::InputFeed::Reset();
        GameTest::CareerRoad::TearDown();
    }

    // The race as it stands drawn once more by the frame loop, without the game's frame
    // move, and the picture shown.
    Picture Redraw() {
        void* const move = NOX::g_FrameMoveFunc;
        NOX::g_FrameMoveFunc = nullptr;
        RunFrames(1);
        NOX::g_FrameMoveFunc = move;
        return Picture::Shown();
    }
};

TEST_F(CarDamageGame, MeetingTheBendsOuterWallFrontFirstTheFrontBumperHangsWhereItsPlacementPutsIt) {
    testing::internal::CaptureStderr();
    const ::testing::AssertionResult reached = ReachTheSeasonRace();
    const std::string log = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(reached) << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
    CAbsRace* race = CQW_RunningRace::s_poRace;
    ASSERT_NE(race, nullptr);
    CQW_BaseVehicleManager* cars = race->GetBaseVehicleMng();
    CQW_BaseVehicle* human = race->GetHumanVehicle(0);
    ASSERT_TRUE(cars && human && !race->IsRaceStarted()) << "no race standing on its grid";
    CQW_GraphicsComponent& graphics = *human->GetGraphicsComponent();
    CQW_DamageableObj& bumper = graphics.GetPart(eQW_FrontBumper);
    NOX::CModel3d* model = bumper.Get3dModel();
    ASSERT_NE(model, nullptr) << "the car's model has no front bumper";

    // On the main straight, facing along it; A pressed once cuts the grid's camera flight
    // short, the drive holds it from the start on.
    CQW_PhysicsComponent& physics = *human->GetPhysicsComponent();
    GVector3 place, direction;
    physics.GetStart(place, direction);
    physics.SetStart(GVector3(kMainStraightX, place.y, kPlacedZ), direction);
    cars->InitVehicles(false);
    Drive::Hold(WPAD_BUTTON_A);
    RunFrames(2);
    Drive::Hold(0);

    Drive& drive = Drive::The();
    drive.race = race;
    drive.cars = cars;
    drive.human = human;
    testing::internal::CaptureStderr();
    Host::AddRetraceHook(&Drive::Sample);
    RunFrames(3000);
    Host::RemoveRetraceHook(&Drive::Sample);
    testing::internal::GetCapturedStderr();

    // The blow: in the bend, by its outer wall, on the car's front, the bumper displaced
    // by it and by nothing before it.
    ASSERT_GE(drive.start, 0) << "the race never started\n" << Timeline();
    ASSERT_GT(drive.contact, drive.start + 60) << "the car never reached the bend's wall";
    EXPECT_EQ(drive.damagedBefore, -1) << "a part damaged before the bend";
    ASSERT_GE(drive.displaced, 0) << "the front bumper never came loose";
    EXPECT_LE(drive.displaced, drive.contact + 2);
    EXPECT_GT(drive.speedBefore, 20.0f) << "the speed it met the wall at";
    EXPECT_GT(drive.at.z, kBendZ);
    const double radius = std::hypot(drive.at.x, drive.at.z - kBendZ);
    EXPECT_GT(radius, kCentreRadius + kHalfRoad / 2) << "by the outer wall";
    EXPECT_LT(radius, kCentreRadius + kHalfRoad);
    EXPECT_GT(drive.impact.z, 0.0f) << "on the car's front";
    EXPECT_EQ(graphics.GetPart(eQW_RearBumper).GetPartState(), eQW_PartIntact);
    EXPECT_EQ(bumper.GetPartState(), eQW_PartDisplaced) << "the bumper hangs on";
    ASSERT_NE(bumper.GetPivotPos(), 0) << "a hanging bumper has a hinge";

    // Lifted back onto the straight, facing along it, and held there while its bumper
    // settles on its spring.
    physics.InitPosition(GVector3(kMainStraightX, physics.GetCM().y, kHeldZ), GVector3(0.0f, 0.0f, 1.0f),
                         GVector3(0.0f, 1.0f, 0.0f), 0.5f);
    physics.SetFlags(CVehicle::eFlag_Halted);
    RunFrames(120);
    ASSERT_EQ(bumper.GetPartState(), eQW_PartDisplaced);

    // The camera in front of it looking at the bumper's intact place.
    const GMatrix intactWorld = bumper.GetSRTMatrix() * model->GetParent()->GetWorldMatrix();
    const NOX::CAABoundingBox& box = *model->GetLocalBoundingBox();
    const GVector3 lo = box.GetInfVertex(), hi = box.GetSupVertex();
    const GVector3 target = Point((lo + hi) * 0.5f, intactWorld);
    CCameraMng* manager = race->GetCameraMng(0);
    NOX::CCamera* camera = manager ? manager->GetEngineCamera() : nullptr;
    ASSERT_NE(camera, nullptr);
    GMatrix placed;
    placed.LookAt(GVector3(target.x + kEyeLeft, kEyeUp, target.z + kEyeAhead), target, GVector3(0.0f, 1.0f, 0.0f));
    camera->SetLocalMatrix(placed);
    const Picture shown = Redraw();
    const unsigned int flags = model->GetFlags();
    model->SetFlags(NOX::eObject3dHidden, 0xFFFFFFFFu);
    const Picture hidden = Redraw();
    if (!(flags & NOX::eObject3dHidden)) model->SetFlags(0, ~static_cast<unsigned int>(NOX::eObject3dHidden));

    // The camera as it drew.
    View v;
    const GMatrix& w = camera->GetWorldMatrix();
    v.eye = w.GetTranslation(), v.x = w.GetXAxis(), v.y = w.GetYAxis(), v.z = w.GetZAxis();
    ASSERT_NEAR((v.eye - placed.GetTranslation()).Length(), 0.0f, 1e-3f) << "the race moved the camera back";
    const NOX::SViewport& viewport = camera->GetViewport();
    ASSERT_EQ(viewport.x, 0);
    ASSERT_EQ(viewport.y, 0);
    ASSERT_EQ(static_cast<u32>(viewport.width), shown.width);
    ASSERT_LE(static_cast<u32>(viewport.height), shown.height);
    v.width = viewport.width, v.height = viewport.height;
    v.focal = v.height / 2.0 / std::tan(camera->GetFOVDeg() / 2.0 * 3.14159265358979 / 180.0);

    // Where the bumper hangs: its model's matrix turned about the hinge, not the intact one.
    const GMatrix& hanging = model->GetWorldMatrix();
    EXPECT_GT(std::fabs(hanging(0, 1) - intactWorld(0, 1)), 0.1f) << "the bumper is not turned about its hinge";

    // Pixel pairs (a pair shares its colour difference on the display): those whose every
    // point sees the hanging box above the road show the bumper, those where none of
    // either pixel's points does show what the picture without it shows.
    int sure = 0, sureShown = 0, sureAway = 0, elsewhere = 0, elsewhereShown = 0;
    for (int y = 0; y < static_cast<int>(v.height); ++y)
        for (int x = 0; x + 1 < static_cast<int>(v.width); x += 2) {
            const int a = SeenAt(v, x, y, hanging, lo, hi), b = SeenAt(v, x + 1, y, hanging, lo, hi);
            for (int k = 0; k < 2; ++k) {
                const int px = x + k;
                const bool differs = shown.At(px, y) != hidden.At(px, y);
                if ((k == 0 ? a : b) == 5) {
                    ++sure;
                    sureShown += differs;
                    // Where the intact bumper would not be seen at all.
                    sureAway += differs && SeenAt(v, px, y, intactWorld, lo, hi) == 0;
                } else if (a == 0 && b == 0) {
                    ++elsewhere;
                    elsewhereShown += differs;
                }
            }
        }
    EXPECT_GT(sure, 400) << "the bumper seen small";
    EXPECT_GE(sureShown * 100, sure * 97) << sureShown << " of " << sure << " pixels show the bumper";
    EXPECT_EQ(elsewhereShown, 0) << "of " << elsewhere;
    EXPECT_GT(sureAway, 40) << "pixels of the bumper away from its intact place";
}

}  // namespace
