// The game's quick race on the oval's wet layout: its headless road into the quick-race
// menu with the weather list set to its wet row (data/flow/quick_race_wet.txt), the race
// raced by the autopilot (RR_AUTOPILOT=1) on the lockstep clock, one run for the suite
// with two pictures dumped: player 0's car at rest at the back of the grid, and about 5 s
// after the cars move off, under way down the main straight behind the field. Under the
// rain: the sky above the horizon is the rain's grey; player 0's car is lit at the wet
// race's light factor; the spray of its rear wheels stands beside them, the foam lighter
// than the road; and the road near the bottom of the picture shows the water mirror, the
// scene's upper half drawn upside down over the wet road's half, lighter than the dry
// road. Every place is computed from the chase camera and the cars' matrices that the game
// logged for the frame shown (RaceFrame, tests/SampleWorld/RaceLog.h); the head-up
// layout's places are left out.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/HeadUpLayout.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using namespace FramedView;
using RaceLog::Placed;

namespace {

// The retrace the cars move off at on that road (the grid's lights have gone out), and the
// retraces dumped: just before, player 0's car at rest at the back of the grid, no spray
// thrown, the wet road clear beside it; and about 5 s later, the car under way behind the
// field. The run's frames (two retraces each) end with the last.
constexpr int kRaceStart = 2390;
enum { kOnTheGrid, kUnderWay };
const std::vector<int> kRetraces = {kRaceStart - 20, kRaceStart + 296};
const int kFrames = kRetraces.back() / 2 + 1;

// The wet layout's haze (data/tracks/oval/Oval.track, "rainfog 60 500 120 124 132"), the
// colour of its sky too.
const int kRain[3] = {120, 124, 132};
// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene) and the share of the
// water mirror drawn over it under rain (its alpha, tools/trackgen/TrackScene.h).
const int kRoad[3] = {89, 89, 97};
constexpr double kMirror = 0.5;

// The oval's main straight: along x = 60, the road 14 m wide.
constexpr double kStraightX = 60.0, kHalfRoad = 7.0;

// The opponent flag's point above a car's model origin (its centre of mass and 2 units
// more); the flag's name and bar stand up to 60 pixels above it, 90 to each side.
constexpr double kFlagLift = 2.6;

// The paintworks A and B of the test car (data/cars/test_car.py), lit by the sun.
const int kPaint[2][3] = {{50, 115, 215}, {215, 60, 40}};

using HeadUpLayout::Covers;

const u8* Pixel(const std::vector<u8>& picture, int x, int y) {
    return &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
}

bool Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour, int tolerance) {
    const u8* p = Pixel(picture, x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - colour[c]) > tolerance) return false;
    return true;
}

// Where the ray through pixel (x, y) meets the ground, false when it looks above the horizon.
bool Ground(const Camera& camera, double x, double y, Vec& at) {
    const double a = (kWidth / 2.0 - x) / camera.focal, b = (kHeight / 2.0 - y) / camera.focal;
    const Vec dir{camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
                  camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
                  camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
    if (dir.y >= 0.0) return false;
    const double u = -camera.eye.y / dir.y;
    at = {camera.eye.x + u * dir.x, 0.0, camera.eye.z + u * dir.z};
    return true;
}

class WetRaceImage : public ::testing::Test {
protected:
    // One run of the game for the suite's test processes.
    static void SetUpTestSuite() {
        ProgramRun::RunSettings settings;
        settings.program = RR_GAME_PROGRAM;
        settings.disc = RR_DISC_DIR;
        settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/quick_race_wet.txt";
        settings.autopilot = true;
        settings.frames = kFrames;
        settings.retraces = kRetraces;
        settings.share = 1;
        s_ok = ProgramRun::Run(settings, s_result, s_error);
    }

    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_result.exitCode, 0) << s_result.log;
        ASSERT_NE(s_result.log.find("Flow: entered Game"), std::string::npos) << s_result.log;
        ASSERT_EQ(s_result.pictures.size(), kRetraces.size());
        Use(kUnderWay);
    }

    // The picture dumped at kRetraces[i], with the pose and the cars of the frame it shows.
    void Use(int i) {
        shot = i;
        const std::vector<RaceLog::Pose> poses = RaceLog::AllPoses(s_result.log);
        const u32 frame = RaceLog::FrameShownAt(poses, kRetraces[i]);
        ASSERT_GT(frame, 0u) << "no race frame logged before retrace " << kRetraces[i];
        pose = poses[frame];
        cars = RaceLog::FindCars(s_result.log, frame);
        ASSERT_FALSE(cars.empty()) << frame;
        // The opponent flag hangs its name and bar over the car ahead, as the head-up view
        // last aimed it (the frame before the picture's or the picture's own).
        flags.clear();
        const Camera camera = View();
        for (u32 f : {frame - 1, frame}) {
            RaceLog::HeadUp hud;
            if (!RaceLog::FindHeadUp(s_result.log, f, hud)) continue;
            for (const RaceLog::CarSeen& c : cars) {
                if (c.car != hud.ahead) continue;
                const Vec point = Placed(c.body, {0.0, kFlagLift, 0.0});
                if (Dot(Sub(point, camera.eye), camera.zAxis) > 0.0) flags.push_back(camera.Project(point));
            }
        }
    }

    // Whether pixel (x, y) may be under the head-up layout or the flag over the car ahead.
    bool Hidden(int x, int y) const {
        if (Covers(x, y)) return true;
        for (const Point& f : flags)
            if (x >= f.x - 90.0 && x <= f.x + 90.0 && y >= f.y - 60.0 && y <= f.y + 12.0) return true;
        return false;
    }

    Camera View() const { return Camera(pose.eye, pose.target, pose.up, pose.fov); }
    const std::vector<u8>& Picture() const { return s_result.pictures[shot]; }
    std::pair<int, int> PixelOf(const Camera& camera, Vec local) const {
        const Point p = camera.Project(Placed(pose, local));
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }

    int shot = kUnderWay;
    RaceLog::Pose pose;
    std::vector<RaceLog::CarSeen> cars;
    std::vector<Point> flags;
    static bool s_ok;
    static std::string s_error;
    static ProgramRun::Result s_result;
};
bool WetRaceImage::s_ok = false;
std::string WetRaceImage::s_error;
ProgramRun::Result WetRaceImage::s_result;

}  // namespace

// The sky above the horizon is the rain's grey where the dry race's is a clear blue.
TEST_F(WetRaceImage, TheSkyIsTheRainsGrey) {
    const Camera camera = View();
    const Vec ahead = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
    const double horizon = camera.Project({pose.eye.x + 5000 * ahead.x, pose.eye.y, pose.eye.z + 5000 * ahead.z}).y;
    const std::vector<u8> grey = Shown(kRain[0], kRain[1], kRain[2]);
    int seen = 0;
    for (int x = kWidth / 2 - 250; x <= kWidth / 2 + 250; x += 50) {
        for (int up = 40; up <= 120; up += 40) {
            const int y = static_cast<int>(horizon) - up;
            ASSERT_GT(y, 0);
            if (Hidden(x, y)) continue;
            ++seen;
            const u8* p = Pixel(Picture(), x, y);
            EXPECT_TRUE(Near(Picture(), x, y, grey, 2))
                << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
    EXPECT_GE(seen, 4);
}

// A wet race lights its cars at the fixed light factor 0.4 (the car graphics' rule under
// rain): player 0's car's boot lid, towards the sun, shows its paintwork at that share, a
// darker car than the dry race's.
TEST_F(WetRaceImage, PlayersCarIsLitAtTheWetRacesLightFactor) {
    EXPECT_NEAR(pose.light, 0.4, 1e-6);
    const RaceLog::CarSeen* followed = nullptr;
    for (const RaceLog::CarSeen& c : cars)
        if (c.car == pose.car) followed = &c;
    ASSERT_NE(followed, nullptr) << "car " << pose.car;
    ASSERT_TRUE(followed->paintwork == 0 || followed->paintwork == 1) << followed->paintwork;
    const int* paint = kPaint[followed->paintwork];
    u8 lit[3];
    for (int c = 0; c < 3; ++c) lit[c] = static_cast<u8>(std::lround(paint[c] * pose.light));
    const auto [x, y] = PixelOf(View(), {0.0, 1.1, -1.7});
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
    ASSERT_FALSE(Hidden(x, y));
    const u8* p = Pixel(Picture(), x, y);
    EXPECT_TRUE(Near(Picture(), x, y, Shown(lit[0], lit[1], lit[2]), 3))
        << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}

// The spray of player 0's car's rear wheels: on either side just behind the car, outside
// its body, the wave sheets stand across the car's line facing the chase camera
// (data/cars/test_car.py: 0.75 to 1.8 m out, up to a metre high, 2.3 to 2.7 m behind the
// car's middle as the spray grows), their foam lighter than the wet road behind them (the
// bare road with the water mirror's share of the sky's grey), which is all the place shows
// of the road without the spray. The game's chase camera follows closely enough for the
// track map's panel to hide most of the left wheel's spray and the rpm gauge most of the
// right's: a side counts where 3000 of its pixels show, and a car alongside may
// stand over part of those. Drawn by the alpha pass, which a race runs only in replays,
// the spray never showed.
TEST_F(WetRaceImage, TheSprayStandsBesideTheRearWheels) {
    const Camera camera = View();
    int road = 0;
    for (int c = 0; c < 3; ++c) road += static_cast<int>(std::lround(kRoad[c] * (1.0 - kMirror) + kRain[c] * kMirror));
    int sides = 0;
    for (double side : {-1.0, 1.0}) {
        SCOPED_TRACE(side < 0 ? "right" : "left");
        // From just outside the body 1 m out, 0.3 to 1 m up.
        std::vector<Vec> corners;
        for (const Vec& c : BoxCorners({side * 1.45, 0.65, -2.55}, {0.5, 0.35, 0.2})) corners.push_back(Placed(pose, c));
        const std::vector<Point> box = Outline(camera, corners);
        int inside = 0, seen = 0, foam = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Inside(box, x, y, 0.0)) continue;
                ++inside;
                if (Hidden(x, y)) continue;
                ++seen;
                const u8* p = Pixel(Picture(), x, y);
                foam += p[0] + p[1] + p[2] > road + 30;
            }
        }
        EXPECT_GT(inside, 1000);
        if (seen < 3000) continue;
        ++sides;
        EXPECT_GT(foam, seen / 4) << "of " << seen << ", the wet road " << road;
    }
    EXPECT_GE(sides, 1);
}

// Near the bottom of the picture, where the water mirror is at full strength, the wet road
// shows the top of the frame (the rain's grey sky) drawn upside down over it, in the share
// its alpha leaves: lighter than the bare road a dry race shows there, short of the sky's
// grey. The road is taken on the grid, clear of the cars, their spray and their shadows
// (under way, the spray of the field ahead and of player 0's car itself covers the road
// near the camera).
TEST_F(WetRaceImage, TheWetRoadMirrorsTheSkyBelowTheHorizon) {
    ASSERT_NO_FATAL_FAILURE(Use(kOnTheGrid));
    const Camera camera = View();
    // Every car's model (data/cars/test_car.py), none throwing spray at rest.
    std::vector<std::vector<Point>> outlines;
    for (const RaceLog::CarSeen& c : cars) {
        RaceLog::Pose p;
        std::copy(std::begin(c.body), std::end(c.body), p.body);
        std::vector<Vec> corners;
        for (const Vec& k : BoxCorners({0.0, 0.8, 0.0}, {0.95, 0.8, 2.25})) corners.push_back(Placed(p, k));
        if (Dot(Sub(Placed(p, {0, 0, 0}), camera.eye), camera.zAxis) > 3.0) outlines.push_back(Outline(camera, corners));
    }
    ASSERT_FALSE(outlines.empty());
    const int bare = kRoad[0] + kRoad[1] + kRoad[2];
    const int sky = kRain[0] + kRain[1] + kRain[2];
    int seen = 0, right = 0;
    // GX's 165 lowest units of 480: the picture's rows from 315 down.
    for (int y = 320; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Vec at;
            if (Covers(x, y) || !Ground(camera, x + 0.5, y + 0.5, at) || std::abs(at.x - kStraightX) > kHalfRoad - 1.5)
                continue;
            bool clear = true;
            for (const std::vector<Point>& c : outlines) clear = clear && !Inside(c, x, y, -2.0);
            // The cars' shadows lie darker than the bare road, mirrored or not; anything
            // lighter than the sky (a lamp's glow) is more than the mirror ever blends in.
            const u8* p = Pixel(Picture(), x, y);
            if (!clear || p[0] + p[1] + p[2] < bare || p[0] + p[1] + p[2] > sky) continue;
            ++seen;
            bool between = true;
            for (int c = 0; c < 3; ++c) {
                const double share = (p[c] - kRoad[c]) / static_cast<double>(kRain[c] - kRoad[c]);
                between = between && share > 0.1 && share < 0.6;
            }
            right += between;
        }
    }
    EXPECT_GT(seen, 1000);
    EXPECT_GT(right, seen * 9 / 10) << "of " << seen;
}
