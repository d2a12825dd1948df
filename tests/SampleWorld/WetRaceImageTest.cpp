// The launcher's race on the oval's wet layout (the stand-in's setting), drawn by the race's
// own world on the lockstep clock with one picture dumped about 5 s into the race, car 0
// driven flat out down the main straight by the input script. Under the rain: the sky above
// the horizon is the rain's grey; the spray of car 0's rear wheels stands beside them, the
// foam lighter than the road; and the road near the bottom of the picture shows the water
// mirror, the scene's upper half drawn upside down over the wet road's half, lighter than
// the dry road. Every place is computed from the chase camera and car 0's matrix that the
// program logged for that frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;
using RaceLog::Placed;

namespace {

constexpr int kFirstStep = ProgramRun::kGridSteps + 4;
// About 5 s into the race: car 0 well under way, still on the main straight.
constexpr int kRetrace = kFirstStep + 296;
constexpr int kFrames = kRetrace / 2 + 1;

// The wet layout's haze (data/tracks/oval/Oval.track, "rainfog 60 500 120 124 132"), the
// colour of its sky too.
const int kRain[3] = {120, 124, 132};
// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene) and the share of the
// water mirror drawn over it under rain (its alpha, tools/trackgen/TrackScene.h).
const int kRoad[3] = {89, 89, 97};
constexpr double kMirror = 0.5;

// The oval's main straight: along x = 60, the road 14 m wide.
constexpr double kStraightX = 60.0, kHalfRoad = 7.0;

bool WriteScript(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return false;
    std::fprintf(f, "0 remote0 probe ok nunchuk\n%d remote0 hold A\n", kFirstStep - 60);
    return std::fclose(f) == 0;
}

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
    static void SetUpTestSuite() {
        static TestSupport::TempDir disc;
        s_ok = ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")) && WriteScript(disc.Join("drive.txt"));
        if (!s_ok) {
            s_error = "the disc or the script cannot be written";
            return;
        }
        ProgramRun::RunSettings settings;
        settings.disc = disc.Join("disc");
        settings.frames = kFrames;
        settings.retraces = {kRetrace};
        settings.input = disc.Join("drive.txt");
        settings.scriptDrives = true;
        settings.wet = true;
        settings.discKind = "without menu";
        settings.share = 1;  // one run for the suite's test processes
        s_ok = ProgramRun::Run(settings, s_result, s_error);
    }

    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_result.exitCode, 0) << s_result.log;
        ASSERT_EQ(s_result.pictures.size(), 1u);
        ASSERT_TRUE(RaceLog::FindPose(s_result.log, FrameShownAt(kRetrace), pose)) << s_result.log;
    }

    Camera View() const { return Camera(pose.eye, pose.target, pose.up, pose.fov); }
    const std::vector<u8>& Picture() const { return s_result.pictures[0]; }
    std::pair<int, int> PixelOf(const Camera& camera, Vec local) const {
        const Point p = camera.Project(Placed(pose, local));
        return {static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))};
    }

    RaceLog::Pose pose;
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
    for (int x : {kWidth / 2 - 200, kWidth / 2, kWidth / 2 + 200}) {
        for (int up = 40; up <= 120; up += 40) {
            const int y = static_cast<int>(horizon) - up;
            ASSERT_GT(y, 0);
            const u8* p = Pixel(Picture(), x, y);
            EXPECT_TRUE(Near(Picture(), x, y, grey, 2))
                << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
        }
    }
}

// A wet race lights its cars at the fixed light factor 0.4 (the car graphics' rule under
// rain): car 0's boot lid, towards the sun, shows its paintwork A at that share, a darker
// car than the dry race's.
TEST_F(WetRaceImage, CarZeroIsLitAtTheWetRacesLightFactor) {
    EXPECT_NEAR(pose.light, 0.4, 1e-6);
    const u8 paint[3] = {50, 115, 215};
    u8 lit[3];
    for (int c = 0; c < 3; ++c) lit[c] = static_cast<u8>(std::lround(paint[c] * pose.light));
    const auto [x, y] = PixelOf(View(), {0.0, 1.1, -1.7});
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight);
    const u8* p = Pixel(Picture(), x, y);
    EXPECT_TRUE(Near(Picture(), x, y, Shown(lit[0], lit[1], lit[2]), 3))
        << x << " " << y << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
}

// The spray of car 0's rear wheels: foam on either side just behind the car, outside its
// body, where the waves stand across the car's line facing the chase camera
// (data/cars/test_car.py: 2.3 to 2.7 m behind the car's middle as the spray grows), lighter
// than the ground 2.2 m out at the same depth, which no spray covers (the open wet road on
// one side, the cars' shadow on the other). Drawn by the alpha pass, which a race runs only
// in replays, the spray never showed.
TEST_F(WetRaceImage, TheSprayStandsBesideTheRearWheels) {
    const Camera camera = View();
    for (double side : {-1.0, 1.0}) {
        SCOPED_TRACE(side < 0 ? "right" : "left");
        // From just outside the body 0.4 m out, the lowest 0.2 m.
        std::vector<Vec> corners;
        for (const Vec& c : BoxCorners({side * 1.15, 0.1, -2.45}, {0.2, 0.08, 0.1})) corners.push_back(Placed(pose, c));
        const std::vector<Point> box = Outline(camera, corners);
        const auto [bx, by] = PixelOf(camera, {side * 2.2, 0.0, -2.45});
        ASSERT_TRUE(bx >= 0 && bx < kWidth && by >= 0 && by < kHeight);
        const u8* b = Pixel(Picture(), bx, by);
        const int beside = b[0] + b[1] + b[2];
        int seen = 0, foam = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Inside(box, x, y, 0.0)) continue;
                ++seen;
                const u8* p = Pixel(Picture(), x, y);
                foam += p[0] + p[1] + p[2] > beside + 30;
            }
        }
        EXPECT_GT(seen, 200);
        EXPECT_GT(foam, seen / 2) << "of " << seen << ", the ground beside " << beside;
    }
}

// Near the bottom of the picture, where the water mirror is at full strength, the wet road
// shows the top of the frame (the rain's grey sky) drawn upside down over it, in the share
// its alpha leaves: lighter than the bare road a dry race shows there, short of the sky's
// grey. The road is taken clear of the cars, their spray and their shadows.
TEST_F(WetRaceImage, TheWetRoadMirrorsTheSkyBelowTheHorizon) {
    const Camera camera = View();
    // Car 0 with its spray, and the other cars.
    std::vector<std::vector<Point>> cars;
    for (const RaceLog::CarSeen& c : RaceLog::FindCars(s_result.log, FrameShownAt(kRetrace))) {
        RaceLog::Pose p;
        std::copy(std::begin(c.body), std::end(c.body), p.body);
        std::vector<Vec> corners;
        for (const Vec& k : BoxCorners({0.0, 0.85, -0.3}, {1.8, 0.85, 2.6})) corners.push_back(Placed(p, k));
        if (Dot(Sub(Placed(p, {0, 0, 0}), camera.eye), camera.zAxis) > 3.0) cars.push_back(Outline(camera, corners));
    }
    ASSERT_FALSE(cars.empty());
    const int bare = kRoad[0] + kRoad[1] + kRoad[2];
    const int sky = kRain[0] + kRain[1] + kRain[2];
    int seen = 0, right = 0;
    // GX's 165 lowest units of 480: the picture's rows from 315 down.
    for (int y = 320; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            Vec at;
            if (!Ground(camera, x + 0.5, y + 0.5, at) || std::abs(at.x - kStraightX) > kHalfRoad - 1.5) continue;
            bool clear = true;
            for (const std::vector<Point>& c : cars) clear = clear && !Inside(c, x, y, -2.0);
            // The cars' shadows lie darker than the bare road, mirrored or not; the water
            // their wheels throw up (the droplets' particles, flying back past the camera)
            // lighter than the sky, which the mirror only ever blends in.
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
