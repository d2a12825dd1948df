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
// The sample race tool (SampleRace, RaceDriver, RaceOrSampleWorld): an input script drives
// its car 0 (RR_SCRIPT_DRIVES=1) in a practice race of four cars, whose cars show their
// damage, braking into the first bend onto the outer wall, where its front bumper comes to
// hang, while the computer drivers slide through the bend lap after lap: the cars' skid
// marks darken the road only where their wheels ran, their tyre smoke lightens it only
// near them. (The game's autopilot hits no wall, and its cars' marks and smoke stay too
// faint to tell in its pictures, so these stay on the tool.) The setting alone gives the
// script the car; on a disc without the oval the tool shows the sample world.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/HeadUpLayout.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;
using RaceLog::CarSeen;
using RaceLog::Local;
using RaceLog::Placed;
using RaceLog::Pose;
using RaceLog::Wheel;

namespace {

// The oval (data/tracks/oval/Oval.track): the main straight along x = 60 from z = 0 to 300,
// run towards +z from the start at z = 150; the first bend turns about (0, 300) with the
// centre line's radius 60 and the road 14 m wide between walls.
constexpr double kBendZ = 300.0, kCentreRadius = 60.0, kHalfRoad = 7.0;

// The paintworks A and B of the test car (data/cars/test_car.py) as the picture shows them
// lit by the sun (the faces towards it).
const u8 kPaint[2][3] = {{50, 115, 215}, {215, 60, 40}};

// The test car (data/cars/test_car.py): its lower body, and the whole model with the
// wheels (radius 0.35 at x +-0.8, width 0.25) and the cabin.
const Vec kBodyLo{-0.9, 0.3, -2.2}, kBodyHi{0.9, 1.1, 2.2};
const Vec kModelLo{-0.925, 0.0, -2.2}, kModelHi{0.925, 1.6, 2.2};

std::vector<Point> CarOutline(const Camera& camera, const double body[16], Vec lo, Vec hi) {
    std::vector<Vec> corners;
    for (const Vec& c : BoxCorners({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2},
                                   {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2}))
        corners.push_back(Placed(body, c));
    return Outline(camera, corners);
}

// The pixels the quick race's head-up layout may draw over.
bool UnderHeadUpLayout(int x, int y) { return HeadUpLayout::Covers(x, y); }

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

// The oval's haze (data/tracks/oval/Oval.track, "fog 150 900 170 190 210"): the race world
// draws it with the exponential curve, by distance along the view axis from the start on,
// reaching its colour at the end.
constexpr double kFogStart = 150.0, kFogEnd = 900.0;
const int kFogColour[3] = {170, 190, 210};
const int kRoadColour[3] = {89, 89, 97};

// A colour of the track at eye depth d, as shown: the fog's share in 256ths from the curve
// 1 - 2^(-8 t) over the fog's range, blended over the colour.
std::vector<u8> Fogged(const int colour[3], double depth) {
    const double t = std::min(std::max((depth - kFogStart) / (kFogEnd - kFogStart), 0.0), 1.0);
    const int f = std::min(256, static_cast<int>((1.0 - std::exp2(-8.0 * t)) * 256.0 + 0.5));
    u8 c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<u8>((colour[k] * (256 - f) + kFogColour[k] * f + 128) >> 8);
    return Shown(c[0], c[1], c[2]);
}

// The distance from the oval's middle line: the straights run along x = -60 and 60 from
// z = 0 to 300, the bends turn about (0, 0) and (0, 300); the road keeps 53 to 67 m from it
// with its 1 m walls on both lines.
double Across(double x, double z) {
    if (z > kBendZ) return std::hypot(x, z - kBendZ);
    if (z < 0.0) return std::hypot(x, z);
    return std::abs(x);
}

constexpr double kInnerWall = kCentreRadius - kHalfRoad, kOuterWall = kCentreRadius + kHalfRoad, kWallHeight = 1.0;

// What a ray from the eye along dir (of unit depth) meets first of the oval's road and
// walls, and at what depth: 1 the road (1.5 m inside its walls, clear of the cones and
// boxes at its edges), 2 a wall's face (clear of its top and bottom), 0 anything else
// (the verges, the sky, the edges).
int TrackHit(Vec e, Vec dir, double& depth) {
    double first = dir.y < 0.0 ? -e.y / dir.y : 1e9;  // the ground
    int kind = 0;
    const auto wallAt = [&](double u) {
        if (u <= 0.0 || u >= first) return;
        const double h = e.y + u * dir.y;
        if (h < 0.0 || h > kWallHeight) return;
        first = u;
        kind = h > 0.1 && h < kWallHeight - 0.1 ? 2 : 3;
    };
    for (double radius : {kInnerWall, kOuterWall}) {
        // The straights' walls, x = +-radius between z = 0 and 300.
        for (double side : {-radius, radius}) {
            if (std::abs(dir.x) < 1e-12) continue;
            const double u = (side - e.x) / dir.x;
            const double z = e.z + u * dir.z;
            if (z >= 0.0 && z <= kBendZ) wallAt(u);
        }
        // The bends' walls.
        for (double cz : {0.0, kBendZ}) {
            const double ox = e.x, oz = e.z - cz;
            const double a = dir.x * dir.x + dir.z * dir.z, b = 2.0 * (ox * dir.x + oz * dir.z),
                         c = ox * ox + oz * oz - radius * radius;
            const double disc = b * b - 4.0 * a * c;
            if (disc < 0.0 || a < 1e-12) continue;
            for (double sign : {-1.0, 1.0}) {
                const double u = (-b + sign * std::sqrt(disc)) / (2.0 * a);
                const double z = e.z + u * dir.z;
                if (cz == 0.0 ? z < 0.0 : z > kBendZ) wallAt(u);
            }
        }
    }
    depth = first;
    if (kind == 2) return 2;
    if (kind == 3 || first >= 1e9) return 0;
    const double r = Across(e.x + first * dir.x, e.z + first * dir.z);
    return r > kInnerWall + 1.5 && r < kOuterWall - 1.5 ? 1 : 0;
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

// The ground the cars' wheels have run over, in cells of a quarter metre.
class WheelPaths {
public:
    void Add(Vec a, Vec b) {
        const double length = std::hypot(b.x - a.x, b.z - a.z);
        const int steps = static_cast<int>(length / 0.1) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            m_Cells.insert(Key(Cell(a.x + t * (b.x - a.x)), Cell(a.z + t * (b.z - a.z))));
        }
    }
    // Whether a wheel ran within about reach metres of (x, z).
    bool Near(double x, double z, double reach) const {
        const long cx = Cell(x), cz = Cell(z), r = static_cast<long>(std::ceil(reach / kCell));
        for (long i = -r; i <= r; ++i)
            for (long j = -r; j <= r; ++j)
                if (m_Cells.count(Key(cx + i, cz + j))) return true;
        return false;
    }

private:
    static constexpr double kCell = 0.25;
    static long Cell(double v) { return static_cast<long>(std::floor(v / kCell)); }
    static u64 Key(long x, long z) {
        return static_cast<u64>(static_cast<u32>(x)) << 32 | static_cast<u32>(z);
    }
    std::unordered_set<u64> m_Cells;
};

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
        // The opponent flag follows the car it marks anywhere on the picture, and from the
        // back of the grid the start gantry spans the view ahead 1 s in: a third of the
        // points may show them.
        int skySeen = 0, notSky = 0;
        std::ostringstream where;
        for (int dx : {-150, -100, -50, 0, 50, 100, 150}) {
            for (int up = 30; up <= 50; up += 10) {
                const int x = static_cast<int>(cx) + dx, y = static_cast<int>(horizon) - up;
                ASSERT_GT(y, 0);
                if (UnderHeadUpLayout(x, y)) continue;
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

namespace {

// The sample race tool's race: every time below counts from the retrace of its first step,
// once the starting grid has started it; the race steps 1/60 s per retrace from then on.
constexpr int kFirstStep = ProgramRun::kGridSteps + 4;
// The retraces dumped: about 1 s into the race (once the grid's lights have gone from the
// sky), 10 and 30 s.
const std::vector<int> kRetraces = {kFirstStep + 76, kFirstStep + 596, kFirstStep + 1796};
constexpr int kFrames = (kFirstStep + 1796) / 2 + 1;
// The script's moments: car 0 brakes hard and steers out of the first bend, then lets go
// of everything once it stands against the wall.
constexpr int kBrake = kFirstStep + 486, kLetGo = kFirstStep + 776;

bool WriteScript(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f,
                 "0 remote0 probe ok nunchuk\n"
                 // Throttle from the grid's lights on, as a driver waiting for green (during
                 // the cameras' flight A would cut the flight short).
                 "%d remote0 hold A\n"
                 "%d remote0 hold B\n"
                 "%d remote0 stick -1 0\n"
                 "%d remote0 hold none\n"
                 "%d remote0 stick 0 0\n",
                 kFirstStep - 60, kBrake, kBrake, kLetGo, kLetGo);
    return std::fclose(f) == 0;
}

// The tool's race on the sample disc without its menu, car 0 driven by the script in a
// practice race: one run for the suite, three pictures dumped.
class SampleRace : public ::testing::Test {
protected:
    void SetUp() override {
        if (s_done) return;
        s_done = true;
        static TestSupport::TempDir disc;
        ASSERT_TRUE(ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")));
        ASSERT_TRUE(WriteScript(disc.Join("drive.txt")));
        ProgramRun::RunSettings settings;
        settings.disc = disc.Join("disc");
        settings.frames = kFrames;
        settings.retraces = kRetraces;
        settings.input = disc.Join("drive.txt");
        settings.scriptDrives = true;
        settings.practice = true;
        // The suite's tests share the run between their processes.
        settings.share = 1;
        settings.discKind = "without menu, driven";
        s_run.Run(settings);
    }
    // The frame shown at the i-th retrace dumped, with its pose and cars; false when the
    // log misses them.
    static bool ShownAt(size_t i, u32& frame, Pose& pose, std::vector<CarSeen>& cars) {
        frame = FrameShownAt(kRetraces[i]);
        return s_run.Frame(frame, pose, cars);
    }

    static bool s_done;
    static ProgramRunOutcome s_run;
};
bool SampleRace::s_done = false;
ProgramRunOutcome SampleRace::s_run;

}  // namespace

// The drive as logged frame by frame: car 0 whole down the straight; its front bumper first
// hangs in the first bend, after the brake went on, beyond the centre line towards the
// outer wall and slower than when the brake went on; it hangs on to the end, where the
// car stands against the wall. The blow makes its front wheels slide: their skid trails
// start and their tyre smoke is thrown, and every trail fades out for a second.
TEST_F(SampleRace, BrakingIntoTheFirstBendCarZeroHitsTheOuterWallAndItsFrontBumperHangs) {
    ASSERT_TRUE(s_run.ok) << s_run.error;
    ASSERT_EQ(s_run.result.exitCode, 0) << s_run.result.log;
    const std::string& log = s_run.result.log;
    struct Seen {
        Vec at;
        std::string parts;
    };
    std::vector<Seen> seen;  // from frame 1
    Pose pose;
    for (u32 frame = 1; RaceLog::FindPose(log, frame, pose); ++frame)
        seen.push_back({{pose.body[12], pose.body[13], pose.body[14]}, pose.parts});
    ASSERT_GE(seen.size(), static_cast<size_t>(kFrames - 1));
    // Metres a second over the frame before (two steps of the race).
    const auto speed = [&](size_t k) {
        const Vec d = Sub(seen[k].at, seen[k - 1].at);
        return std::sqrt(Dot(d, d)) * 30.0;
    };
    const size_t brake = kBrake / 2 - 1;  // the first frame that reads the brake
    size_t hit = 0;
    while (hit < seen.size() && seen[hit].parts[1] != '2') ++hit;
    ASSERT_LT(hit, seen.size()) << "the front bumper never hangs";
    for (size_t k = 0; k < hit; ++k) ASSERT_EQ(seen[k].parts, std::string(26, '0')) << "frame " << k + 1;
    EXPECT_GT(hit, brake);
    const Vec at = seen[hit].at;
    const double radius = std::hypot(at.x, at.z - kBendZ);
    EXPECT_GT(at.z, kBendZ) << "in the first bend";
    EXPECT_GT(radius, kCentreRadius + kHalfRoad / 2) << "by the outer wall";
    EXPECT_LT(radius, kCentreRadius + kHalfRoad);
    EXPECT_LT(speed(hit), speed(brake) - 2.0) << "braking";
    for (size_t k = hit; k < seen.size(); ++k) ASSERT_EQ(seen[k].parts[1], '2') << "frame " << k + 1;
    EXPECT_LT(speed(seen.size() - 1), 0.5) << "at rest at the end";

    // Its wheels as logged: the front ones slide on the wall's blow, start their skid
    // trails (state 2) and throw their tyre smoke; a trail that stops sliding draws on
    // (state 3) for 1 s of the race's clock (30 frames of two steps), then ends (state 0).
    std::vector<std::vector<Wheel>> wheels;  // from frame 1
    for (u32 frame = 1;; ++frame) {
        std::vector<Wheel> w = RaceLog::FindWheels(log, frame);
        if (w.size() != 4) break;
        wheels.push_back(w);
    }
    ASSERT_GE(wheels.size(), seen.size());
    bool startedAtTheWall[2] = {false, false};
    for (size_t k = hit >= 2 ? hit - 2 : 0; k <= hit + 2 && k < wheels.size(); ++k)
        for (int i = 0; i < 2; ++i) startedAtTheWall[i] |= wheels[k][i].skid == 2 && wheels[k][i].smoke;
    EXPECT_TRUE(startedAtTheWall[0] || startedAtTheWall[1]) << "frame " << hit + 1;
    int fades = 0;
    for (int i = 0; i < 4; ++i) {
        size_t from = 0;
        for (size_t k = 1; k < wheels.size(); ++k) {
            const int before = wheels[k - 1][i].skid, now = wheels[k][i].skid;
            if (now == 3 && before != 3) from = k;
            if (now == 0 && before == 3 && from > 0) {
                ++fades;
                EXPECT_NEAR(static_cast<double>(k - from), 30.0, 1.5) << "wheel " << i << " frame " << k + 1;
            }
            if (now != 3) from = 0;
        }
    }
    EXPECT_GE(fades, 2);
}

// Headless, the input script reaches car 0 only when the stand-in's setting gives it the
// car: with the brake held from the start car 0 backs away from its grid slot (the brake
// reverses a car at rest), while the computer driver of a run without the setting drives
// it forwards. The race starts from the grid: the car stands there until the frame after
// kGridFrames + 1, the first its race has stepped.
TEST(RaceDriver, TheScriptDrivesCarZeroOnlyWhenTheSettingGivesItTheCar) {
    TestSupport::TempDir disc;
    ASSERT_TRUE(ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")));
    const std::string script = disc.Join("brake.txt");
    {
        std::FILE* f = std::fopen(script.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fputs("0 remote0 hold B\n", f);
        std::fclose(f);
    }
    ProgramRunOutcome runs[2];
    ProgramRun::RunSettings settings[2];
    for (int i = 0; i < 2; ++i) {
        settings[i].disc = disc.Join("disc");
        settings[i].frames = ProgramRun::kGridFrames + 92;
        settings[i].retraces = {2 * ProgramRun::kGridFrames + 180};
        settings[i].input = script;
        settings[i].scriptDrives = i == 0;
    }
    std::thread second([&] { runs[1].ok = ProgramRun::Run(settings[1], runs[1].result, runs[1].error); });
    runs[0].ok = ProgramRun::Run(settings[0], runs[0].result, runs[0].error);
    second.join();
    double forwards[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(runs[i].ok) << runs[i].error;
        ASSERT_EQ(runs[i].result.exitCode, 0) << runs[i].result.log;
        ASSERT_EQ(ProgramRun::RaceStartStep(runs[i].result.log), ProgramRun::kGridSteps) << runs[i].result.log;
        Pose first, last;
        ASSERT_TRUE(RaceLog::FindPose(runs[i].result.log, ProgramRun::kGridFrames + 2, first)) << runs[i].result.log;
        ASSERT_TRUE(RaceLog::FindPose(runs[i].result.log, ProgramRun::kGridFrames + 91, last)) << runs[i].result.log;
        const Vec d{last.body[12] - first.body[12], last.body[13] - first.body[13], last.body[14] - first.body[14]};
        forwards[i] = Dot(d, {first.body[8], first.body[9], first.body[10]});
    }
    EXPECT_LT(forwards[0], -1.0) << "car 0 reversed by the script";
    EXPECT_GT(forwards[1], 5.0) << "car 0 driven by the computer";
}

TEST(RaceOrSampleWorld, ADiscWithoutTheOvalShowsTheSampleWorld) {
    TestSupport::TempDir disc;
    ASSERT_TRUE(ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")));
    ASSERT_TRUE(ProgramRun::RemoveRace(disc.Join("disc")));
    ProgramRun::RunSettings settings;
    settings.disc = disc.Join("disc");
    settings.frames = 3;
    ProgramRun::Result result;
    std::string error;
    ASSERT_TRUE(ProgramRun::Run(settings, result, error)) << error;
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.log.find("CSampleWorldView: showing"), std::string::npos) << result.log;
    EXPECT_EQ(result.log.find("CLauncherRace: showing"), std::string::npos) << result.log;
}

// The cars' skid marks, seen on the oval's road: a mark is the skid texture's dark tread
// (grey 40 at most, thinned by its bands to 0.7 of it) blended over the road, so a road
// pixel it covers is darker than the road in the haze at its depth, never darker than the
// tread itself, and lies on ground that a car's wheel ran over (the wheels' contacts
// following the cars' logged matrices, the mark reaching 0.36 m from a contact). Thirty
// seconds in, the field has slid through the first bend lap after lap: the last picture
// shows their marks. (Car 0, driven by the script, never slides for long: its trails,
// logged, stay too faint to tell from the road.)
TEST_F(SampleRace, SkidMarksShowOnTheRoadWhereTheCarsWheelsSlid) {
    ASSERT_TRUE(s_run.ok) << s_run.error;
    const ProgramRun::Result& r = s_run.result;
    ASSERT_EQ(r.pictures.size(), kRetraces.size());
    ASSERT_GT(s_run.cars.size(), static_cast<size_t>(FrameShownAt(kRetraces.back())));
    // Where the wheels touch the ground in a car's model, from car 0 in the first picture.
    const u32 placedAt = FrameShownAt(kRetraces[0]);
    const std::vector<Wheel> contacts = RaceLog::FindWheels(r.log, placedAt);
    ASSERT_EQ(contacts.size(), 4u);
    std::vector<Vec> wheelsInModel;
    for (const Wheel& w : contacts) wheelsInModel.push_back(Local(s_run.poses[placedAt].body, w.at));
    constexpr int kTread = 28;  // the darkest the tread's texels are
    int darkInLast = 0;
    WheelPaths paths;
    u32 pathsTo = 1;
    for (size_t i = 0; i < kRetraces.size(); ++i) {
        SCOPED_TRACE("retrace " + std::to_string(kRetraces[i]));
        u32 frame = 0;
        Pose pose;
        std::vector<CarSeen> cars;
        ASSERT_TRUE(ShownAt(i, frame, pose, cars));
        // The wheels' paths up to this picture (a car first placed, or put back on the
        // track, jumps: no path between its places).
        for (; pathsTo <= frame; ++pathsTo) {
            for (const CarSeen& now : s_run.cars[pathsTo]) {
                for (const CarSeen& before : s_run.cars[pathsTo - 1]) {
                    if (before.car != now.car) continue;
                    for (const Vec& w : wheelsInModel) {
                        const Vec a = Placed(before.body, w), b = Placed(now.body, w);
                        if (std::hypot(b.x - a.x, b.z - a.z) < 3.0) paths.Add(a, b);
                    }
                }
            }
        }
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const std::vector<u8>& picture = r.pictures[i];
        std::vector<Vec> at;
        std::vector<std::vector<Point>> outlines;
        for (const CarSeen& c : cars) {
            at.push_back(Placed(c.body, {0, 0, 0}));
            if (Dot(Sub(at.back(), camera.eye), camera.zAxis) > 3.0)
                outlines.push_back(CarOutline(camera, c.body, kModelLo, kModelHi));
        }
        int dark = 0, onPath = 0, darkerThanTread = 0;
        std::ostringstream offPath;  // the first few, to tell where they lie
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // The road under the pixel's centre, clear of the cars and their shadows.
                const double a = (kWidth / 2.0 - (x + 0.5)) / camera.focal, b = (kHeight / 2.0 - (y + 0.5)) / camera.focal;
                const Vec dir{camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
                              camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
                              camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
                double depth = 0.0;
                if (TrackHit(camera.eye, dir, depth) != 1) continue;
                const double gx = camera.eye.x + depth * dir.x, gz = camera.eye.z + depth * dir.z;
                bool clear = true;
                for (const Vec& c : at) clear = clear && std::hypot(gx - c.x, gz - c.z) >= 4.0;
                for (const std::vector<Point>& o : outlines) clear = clear && !Inside(o, x, y, -2.0);
                if (!clear) continue;
                const std::vector<u8> road = Fogged(kRoadColour, depth);
                const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
                bool darker = true;
                for (int c = 0; c < 3; ++c) darker = darker && p[c] + 8 <= road[c];
                if (!darker) continue;
                ++dark;
                if (paths.Near(gx, gz, 0.75))
                    ++onPath;
                else if (dark - onPath <= 5)
                    offPath << " (" << x << ", " << y << ") at " << gx << " " << gz;
                darkerThanTread += p[0] < kTread - 3 || p[1] < kTread - 3;
            }
        }
        if (i + 1 == kRetraces.size()) darkInLast = dark;
        EXPECT_GE(onPath, dark - dark / 50) << "of " << dark << " darkened road pixels, off the paths" << offPath.str();
        EXPECT_EQ(darkerThanTread, 0) << "of " << dark << " darkened road pixels";
    }
    EXPECT_GT(darkInLast, 200) << "skid marks in the last picture";
}

// The cars' tyre smoke, seen over the oval's road: a puff is light grey ("0.86 0.86 0.84"
// fading out, data/gfx/car_effects.py), so a road pixel it covers is lighter than the road
// in the haze at its depth and as grey; a puff lives 1.6 s, grows to 3.2 m, rises at some
// 2 m a second and keeps 0.3 of its car's speed along the path, so its pixels' lines of
// sight pass within 6 m of a contact of a car's wheels in the 1.6 s before the picture.
// Ten seconds in, the field slides through the first bend ahead of car 0 in its smoke.
TEST_F(SampleRace, TyreSmokeShowsOverTheRoadNearTheCarsWheels) {
    ASSERT_TRUE(s_run.ok) << s_run.error;
    const ProgramRun::Result& r = s_run.result;
    ASSERT_EQ(r.pictures.size(), kRetraces.size());
    const u32 placedAt = FrameShownAt(kRetraces[0]);
    const std::vector<Wheel> contacts = RaceLog::FindWheels(r.log, placedAt);
    ASSERT_EQ(contacts.size(), 4u);
    std::vector<Vec> wheelsInModel;
    for (const Wheel& w : contacts) wheelsInModel.push_back(Local(s_run.poses[placedAt].body, w.at));
    constexpr u32 kPuffLife = 48;  // frames of two steps
    int smokeInSecond = 0;
    for (size_t i = 0; i < kRetraces.size(); ++i) {
        SCOPED_TRACE("retrace " + std::to_string(kRetraces[i]));
        u32 frame = 0;
        Pose pose;
        std::vector<CarSeen> cars;
        ASSERT_TRUE(ShownAt(i, frame, pose, cars));
        std::vector<Vec> thrownFrom;
        for (u32 k = frame > kPuffLife ? frame - kPuffLife : 0; k <= frame; ++k)
            for (const CarSeen& c : s_run.cars[k])
                for (const Vec& w : wheelsInModel) thrownFrom.push_back(Placed(c.body, w));
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const std::vector<u8>& picture = r.pictures[i];
        std::vector<std::vector<Point>> outlines;
        for (const CarSeen& c : cars)
            if (Dot(Sub(Placed(c.body, {0, 0, 0}), camera.eye), camera.zAxis) > 3.0)
                outlines.push_back(CarOutline(camera, c.body, kModelLo, kModelHi));
        int smoke = 0, nearWheels = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const double a = (kWidth / 2.0 - (x + 0.5)) / camera.focal, b = (kHeight / 2.0 - (y + 0.5)) / camera.focal;
                const Vec dir{camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
                              camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
                              camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
                double depth = 0.0;
                if (TrackHit(camera.eye, dir, depth) != 1) continue;
                bool clear = true;
                for (const std::vector<Point>& o : outlines) clear = clear && !Inside(o, x, y, -2.0);
                if (!clear) continue;
                const std::vector<u8> road = Fogged(kRoadColour, depth);
                const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
                bool lighter = true;
                for (int c = 0; c < 3; ++c) lighter = lighter && p[c] >= road[c] + 8;
                const bool grey = std::abs(p[0] - p[1]) <= 8 && p[2] >= p[0] && p[2] <= p[0] + 16;
                if (!lighter || !grey) continue;
                ++smoke;
                const Vec u = Unit(dir);
                bool near = false;
                for (const Vec& w : thrownFrom) {
                    const Vec d = Sub(w, camera.eye);
                    const double along = Dot(d, u);
                    if (along <= 0.0) continue;
                    const Vec off{d.x - along * u.x, d.y - along * u.y, d.z - along * u.z};
                    if (Dot(off, off) < 36.0) {
                        near = true;
                        break;
                    }
                }
                nearWheels += near;
            }
        }
        if (i == 1) smokeInSecond = smoke;
        EXPECT_GE(nearWheels, smoke - smoke / 50) << "of " << smoke << " lightened road pixels";
    }
    EXPECT_GT(smokeInSecond, 100) << "tyre smoke in the second picture";
}
