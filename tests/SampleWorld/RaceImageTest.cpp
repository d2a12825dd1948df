// The race pictures, on the lockstep clock, checked against what the race logged of the
// frames dumped (the camera the view was drawn from, every car's model matrix, the followed
// car's light factor, parts and wheels: tests/SampleWorld/RaceLog.h).
//
// The game (RaceImage): its headless road (data/flow/quick_race.txt) into the quick race on
// the oval, every human car under the autopilot (RR_AUTOPILOT=1), one run for the suite
// with pictures dumped at chosen retraces of the race. In each, player 0's car covers the
// outline computed here from the chase camera and its matrix, near the bottom centre, in
// its paintwork's colour, its shadow just below it darker than the road, the sky above the
// horizon, the road and walls in the track's haze from its start on. The head-up layout
// ("Menu\X2_OverPrint.vxf") is drawn over the race: the pixels under its widgets are left
// out.
//
// The game's own race driven onto the wall, with its skid marks and tyre smoke, is
// DrivenRace's; a career car's bumper hanging after the wall is tests/Main/Race's
// CarDamageGame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/HeadUpLayout.h"
#include "tests/SampleWorld/OvalTrack.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using namespace FramedView;
using namespace OvalTrack;
using RaceLog::CarSeen;
using RaceLog::Local;
using RaceLog::Placed;
using RaceLog::Pose;

namespace {

// The paintworks A and B of the test car (data/cars/test_car.py) as the picture shows them
// lit by the sun (the faces towards it).
const u8 kPaint[2][3] = {{50, 115, 215}, {215, 60, 40}};

// The test car (data/cars/test_car.py): its lower body.
const Vec kBodyLo{-0.9, 0.3, -2.2}, kBodyHi{0.9, 1.1, 2.2};

// The pixels the quick race's head-up layout may draw over.
bool UnderHeadUpLayout(int x, int y) { return HeadUpLayout::Covers(x, y); }
// The opponent flag's point above a car's model origin: its centre of mass (about 0.6 m up)
// and 2 units more; the flag's name and bar stand up to 60 pixels above it, 90 to each side.
constexpr double kFlagLift = 2.6;

// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene), as shown.
std::vector<u8> Road() { return FramedView::Shown(89, 89, 97); }

int Brightness(const std::vector<u8>& picture, int x, int y) {
    const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
    return p[0] + p[1] + p[2];
}

// The race world's sky: a light clear blue, far from the road's grey and the cars' colours
// (paintwork A is a deeper blue: its red stays below 60 even in the sun).
bool SkyLike(const std::vector<u8>& picture, int x, int y) {
    const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
    return p[2] > p[0] + 60 && p[2] > p[1] + 30 && p[0] > 100;
}

bool Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour, int tolerance) {
    const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - colour[c]) > tolerance) return false;
    return true;
}

// The oval's road and walls seen in a picture, pixel pair by pixel pair (a pair shares its
// colour difference on the display), where the pair's pixels see the same surface from
// the picture's camera and no car (or a car's shadow) is in the way: the pair's colour
// lies between the surface's fogged colours at the nearest and farthest depths the pixels
// span. Pairs nearer than the fog's start show the bare colour exactly, farther ones the
// blend.
struct FogCount {
    int nearSeen = 0, nearRight = 0, farSeen = 0, farRight = 0;
};

void CountFoggedTrack(const std::vector<u8>& picture, const Camera& camera, const std::vector<CarSeen>& seen,
                      bool headUp, FogCount& count) {
    std::vector<Vec> cars;
    std::vector<std::vector<Point>> outlines;
    for (const CarSeen& c : seen) {
        const Vec at = Placed(c.body, {0, 0, 0});
        cars.push_back(at);
        if (Dot(Sub(at, camera.eye), camera.zAxis) > 3.0) outlines.push_back(CarOutline(camera, c.body, kModelLo, kModelHi));
    }
    static const int kWall[3] = {217, 51, 38};  // the walls' unlit (0.85, 0.2, 0.15)
    // The surface under screen point (sx, sy) and its depth.
    const auto surface = [&](double sx, double sy, double& depth) {
        const double a = (kWidth / 2.0 - sx) / camera.focal, b = (kHeight / 2.0 - sy) / camera.focal;
        const Vec dir{camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
                      camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
                      camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
        const int kind = TrackHit(camera.eye, dir, depth);
        const Vec g{camera.eye.x + depth * dir.x, 0.0, camera.eye.z + depth * dir.z};
        for (const Vec& c : cars)
            if (std::hypot(g.x - c.x, g.z - c.z) < 4.0) return 0;
        return kind;
    };
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; x += 2) {
            double lo = 1e30, hi = -1.0;
            int kind = -1;
            for (int dx = 0; dx < 2 && kind != 0; ++dx) {
                for (double sy : {y + 0.0, y + 0.5, y + 1.0}) {
                    double d = 0.0;
                    const int k = surface(x + dx + 0.5, sy, d);
                    if (k == 0 || (kind >= 0 && k != kind)) {
                        kind = 0;
                        break;
                    }
                    kind = k;
                    lo = std::min(lo, d), hi = std::max(hi, d);
                }
            }
            if (kind <= 0 || (headUp && (UnderHeadUpLayout(x, y) || UnderHeadUpLayout(x + 1, y)))) continue;
            for (const std::vector<Point>& o : outlines)
                if (Inside(o, x, y, -2.0) || Inside(o, x + 1, y, -2.0)) kind = 0;
            if (kind == 0) continue;
            const bool nearer = hi < kFogStart, farther = lo > kFogStart;
            if (!nearer && !farther) continue;
            const int* colour = kind == 1 ? kRoadColour : kWall;
            const std::vector<u8> a = Fogged(colour, lo), b = Fogged(colour, hi);
            const int tolerance = nearer ? 1 : 3;
            bool right = true;
            for (int dx = 0; dx < 2; ++dx) {
                const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x + dx) * 3];
                for (int c = 0; c < 3; ++c)
                    right = right && p[c] + tolerance >= std::min(a[c], b[c]) &&
                            p[c] <= std::max(a[c], b[c]) + tolerance;
            }
            (nearer ? count.nearSeen : count.farSeen) += 1;
            (nearer ? count.nearRight : count.farRight) += right;
        }
    }
}

// A run of a program, with what its log holds of the race frame by frame.
struct ProgramRunOutcome {
    ProgramRun::Result result;
    std::string error;
    bool ok = false;
    std::vector<Pose> poses;
    std::vector<std::vector<CarSeen>> cars;

    void Run(const ProgramRun::RunSettings& settings) {
        ok = ProgramRun::Run(settings, result, error);
        if (!ok) return;
        poses = RaceLog::AllPoses(result.log);
        cars = RaceLog::AllCars(result.log);
    }
    // A frame's pose and cars; false when the log misses them.
    bool Frame(u32 frame, Pose& pose, std::vector<CarSeen>& seen) const {
        if (frame >= poses.size() || frame >= cars.size()) return false;
        pose = poses[frame];
        seen = cars[frame];
        return pose.step >= 0 && !seen.empty();
    }
};

// The game's quick race on the headless road, shared with the other suites over it; the
// pictures of the race itself are those dumped once its cars have moved off (the one of
// the grid's lights before is the head-up suite's).
const std::vector<int>& kGameRetraces = GameRaceRun::kRetraces;
bool OfTheRace(size_t i) { return kGameRetraces[i] > GameRaceRun::kRaceStart; }

class RaceImage : public ::testing::Test {
protected:
    // One run of the game for the suite.
    void SetUp() override {
        if (s_done) return;
        s_done = true;
        const ProgramRun::RunSettings settings = GameRaceRun::Settings();
        s_run.Run(settings);
    }
    // The frame shown at the i-th retrace dumped, with its pose and cars; false when the
    // log misses them.
    static bool ShownAt(size_t i, u32& frame, Pose& pose, std::vector<CarSeen>& cars) {
        frame = RaceLog::FrameShownAt(s_run.poses, kGameRetraces[i]);
        return frame > 0 && s_run.Frame(frame, pose, cars);
    }

    static bool s_done;
    static ProgramRunOutcome s_run;
};
bool RaceImage::s_done = false;
ProgramRunOutcome RaceImage::s_run;

}  // namespace

TEST_F(RaceImage, PlayersCarSeenFromTheChaseCameraWithItsShadowUnderTheSky) {
    ASSERT_TRUE(s_run.ok) << s_run.error;
    const ProgramRun::Result& r = s_run.result;
    ASSERT_EQ(r.exitCode, 0) << r.log;
    ASSERT_NE(r.log.find("Flow: entered Game"), std::string::npos) << r.log;
    ASSERT_EQ(r.pictures.size(), kGameRetraces.size());
    const std::vector<u8> road = Road();
    FogCount fogAll;
    int shadowSeen = 0;
    int lastStep = -1;
    std::vector<const std::vector<u8>*> seen;
    for (size_t i = 0; i < kGameRetraces.size(); ++i) {
        if (!OfTheRace(i)) continue;
        SCOPED_TRACE("retrace " + std::to_string(kGameRetraces[i]));
        const std::vector<u8>& picture = r.pictures[i];
        seen.push_back(&picture);
        u32 frame = 0;
        Pose pose;
        std::vector<CarSeen> cars;
        ASSERT_TRUE(ShownAt(i, frame, pose, cars)) << "retrace " << kGameRetraces[i];
        // The view follows player 0's car.
        const CarSeen* followed = nullptr;
        for (const CarSeen& c : cars)
            if (c.car == pose.car) followed = &c;
        ASSERT_NE(followed, nullptr) << "car " << pose.car;
        // The race has stepped on since the last picture.
        EXPECT_GT(pose.step, lastStep);
        lastStep = pose.step;
        EXPECT_GT(pose.light, 0.0);
        EXPECT_LE(pose.light, 1.0);
        // A quick race shows no damage.
        EXPECT_EQ(pose.parts, std::string(26, '0'));
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const std::vector<Point> body = CarOutline(camera, pose.body, kBodyLo, kBodyHi);
        const std::vector<Point> model = CarOutline(camera, pose.body, kModelLo, kModelHi);
        double left = kWidth, right = 0, top = kHeight, bottom = 0;
        for (const Point& p : model) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        const double cx = (left + right) / 2, cy = (top + bottom) / 2;
        // Near the bottom centre, whole in the picture and big enough to see.
        EXPECT_NEAR(cx, kWidth / 2.0, kWidth / 5.0);
        EXPECT_GT(cy, kHeight / 2.0);
        ASSERT_GT(left, 0.0);
        ASSERT_LT(right, double(kWidth));
        ASSERT_GT(top, 0.0);
        ASSERT_LT(bottom, double(kHeight - 12));
        EXPECT_GT(Area(body), 2000.0);
        // The pixels well inside the body's outline are the car's: neither sky nor road (the
        // car's faces away from the sun show the scene's ambient (90, 90, 100), a step from
        // the road's grey, which the road shows exactly). A texel or two of the number
        // plate's figures may share the road's grey; a car missing or misplaced leaves
        // thousands.
        int inside = 0, notCar = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Inside(body, x, y, 2.0) || UnderHeadUpLayout(x, y)) continue;
                ++inside;
                notCar += SkyLike(picture, x, y) || Near(picture, x, y, road, 0);
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_LT(notCar, inside / 1000) << "of " << inside << " pixels inside car 0's body";
        // Its shadow on the road under it, seen below the rear bumper between the rear
        // wheels (the camera, some 1.6 m up and 5 m behind, sees under the car), darker than
        // the road.
        const auto pixel = [&](Vec local) {
            const Point p = camera.Project(Placed(pose, local));
            return std::pair<int, int>(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        };
        // (Points of it under the layout's texts are left out.)
        const int roadBrightness = road[0] + road[1] + road[2];
        for (double x : {-0.4, -0.2, 0.0, 0.2, 0.4}) {
            for (double z : {-2.0, -1.95, -1.9, -1.8, -1.7}) {
                const auto [px, py] = pixel({x, 0.0, z});
                ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
                if (UnderHeadUpLayout(px, py)) continue;
                ++shadowSeen;
                EXPECT_LT(Brightness(picture, px, py), roadBrightness / 2) << "under the car at " << x << " " << z;
            }
        }
        // Its paintwork times the light factor: the boot's lid, towards the sun, in the
        // paint's own colour; the rear face, away from it, under the ambient light alone.
        ASSERT_TRUE(followed->paintwork == 0 || followed->paintwork == 1) << followed->paintwork;
        const u8* paintwork = kPaint[followed->paintwork];
        const auto paint = [&](int c, int ambient) {
            return static_cast<u8>(std::lround((paintwork[c] * ambient >> 8) * pose.light));
        };
        const auto [tx, ty] = pixel({0.0, 1.1, -1.7});
        const std::vector<u8> lid = FramedView::Shown(paint(0, 256), paint(1, 256), paint(2, 256));
        ASSERT_FALSE(UnderHeadUpLayout(tx, ty));
        EXPECT_TRUE(Near(picture, tx, ty, lid, 3)) << "the boot's lid at " << tx << " " << ty;
        const auto [rx0, ry0] = pixel({0.0, 0.97, -2.2});
        const std::vector<u8> rear = FramedView::Shown(paint(0, 90), paint(1, 90), paint(2, 100));
        // The sun stands ahead of a car running up the main straight (+z), behind one coming
        // down the back straight, which lights the rear face.
        const double heading = pose.body[10];
        const u8* face = &picture[(static_cast<size_t>(ry0) * kWidth + rx0) * 3];
        const bool faceSeen = !UnderHeadUpLayout(rx0, ry0);
        if (faceSeen && heading > 0.5) {
            EXPECT_TRUE(Near(picture, rx0, ry0, rear, 3)) << "the rear face at " << rx0 << " " << ry0;
        }
        if (faceSeen && heading < -0.5) {
            EXPECT_GT(face[2], rear[2] + 20) << "the lit rear face at " << rx0 << " " << ry0;
        }
        // The road and the walls nearer than the haze's start bare, farther off blended
        // with it: most clear pairs of their pixels (the cars' skid marks and smoke cover
        // up to a tenth of the road in the bend, and a lamp's glow a few).
        FogCount fog;
        CountFoggedTrack(picture, camera, cars, true, fog);
        EXPECT_GT(fog.nearSeen, 1000);
        EXPECT_GE(fog.nearRight, fog.nearSeen * 4 / 5) << "of " << fog.nearSeen << " pairs nearer than the haze";
        EXPECT_GE(fog.farRight, fog.farSeen * 9 / 10) << "of " << fog.farSeen << " pairs in the haze";
        fogAll.farSeen += fog.farSeen;
        // The sky above the horizon: the horizon is where a point far ahead on the level
        // of the eye shows; the walls and the start gantry stand below 30 pixels over it
        // and above 60 pixels over it near the start.
        const Vec ahead = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
        const double horizon =
            camera.Project({pose.eye.x + 5000 * ahead.x, pose.eye.y, pose.eye.z + 5000 * ahead.z}).y;
        // The opponent flag hangs its name and bar over the car ahead (as the head-up view
        // last aimed it, the frame before the picture's or the picture's own), wherever that
        // car is on the picture: the points where it stands are left out. From the back of
        // the grid the start gantry spans the view ahead 1 s in: a third of the points may
        // show it.
        std::vector<Point> flags;
        for (u32 f : {frame - 1, frame}) {
            RaceLog::HeadUp hud;
            if (!RaceLog::FindHeadUp(r.log, f, hud)) continue;
            for (const CarSeen& c : cars) {
                if (c.car != hud.ahead) continue;
                const Vec point = Placed(c.body, {0.0, kFlagLift, 0.0});
                const Vec d{point.x - pose.eye.x, point.y - pose.eye.y, point.z - pose.eye.z};
                if (d.x * (pose.target.x - pose.eye.x) + d.y * (pose.target.y - pose.eye.y) +
                        d.z * (pose.target.z - pose.eye.z) > 0.0)
                    flags.push_back(camera.Project(point));
            }
        }
        const auto underFlag = [&flags](int x, int y) {
            for (const Point& f : flags)
                if (x >= f.x - 90.0 && x <= f.x + 90.0 && y >= f.y - 60.0 && y <= f.y + 12.0) return true;
            return false;
        };
        int skySeen = 0, notSky = 0;
        std::ostringstream where;
        for (int dx : {-150, -100, -50, 0, 50, 100, 150}) {
            for (int up = 30; up <= 50; up += 10) {
                const int x = static_cast<int>(cx) + dx, y = static_cast<int>(horizon) - up;
                ASSERT_GT(y, 0);
                if (UnderHeadUpLayout(x, y) || underFlag(x, y)) continue;
                ++skySeen;
                if (!SkyLike(picture, x, y)) ++notSky, where << " (" << x << ", " << y << ")";
            }
        }
        EXPECT_GE(skySeen, 5);
        EXPECT_LE(notSky * 3, skySeen) << "not sky at" << where.str();
    }
    // The track beyond the haze's start shows in the pictures, the shadow between the
    // layout's texts.
    EXPECT_GT(fogAll.farSeen, 50);
    EXPECT_GT(shadowSeen, 0);
    // Moments of the race, each its own picture.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_NE(*seen[0], *seen[1]);
    EXPECT_NE(*seen[1], *seen[2]);
}
