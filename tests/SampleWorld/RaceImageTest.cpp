// The race the launcher shows on the sample disc (a copy without its menu), drawn by the
// race's own world, run twice at once on the lockstep clock with three pictures dumped,
// after about 1, 10 and 30 s of race (past the starting grid), while an input script drives
// car 0 in a practice race (whose cars show their damage): full throttle from the start,
// then braking hard into the first bend while steering out of it, so that the car runs onto the outer wall and
// stops there. In each picture car 0's model covers the outline computed here from the
// chase camera the program used in that frame and car 0's matrix as its graphics placed
// it (both logged by the program while it dumps frames, with the car's light factor, the
// states of its damageable parts and the other cars), near the bottom centre of the
// picture, in its paintwork's colour, its stop lights lit only while it brakes, its shadow
// just below it darker than the road, the sky above the horizon; the two runs give the
// same pictures. On a disc without the oval the launcher shows the sample world instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;

namespace {

// Every time below counts from the retrace of the race's first step, once the starting grid
// has started it: the race steps 1/60 s per retrace of time from then on.
constexpr int kFirstStep = ProgramRun::kGridSteps + 4;
// The retraces dumped: about 1 s into the race (once the grid's lights have gone from the
// sky), 10 and 30 s.
const std::vector<int> kRetraces = {kFirstStep + 76, kFirstStep + 596, kFirstStep + 1796};
constexpr int kFrames = (kFirstStep + 1796) / 2 + 1;
// The script's moments: car 0 brakes hard and steers out of the first bend, then lets go
// of everything once it stands against the wall. The brake is held at the second picture.
constexpr int kBrake = kFirstStep + 486, kLetGo = kFirstStep + 776;

// The oval (data/tracks/oval/Oval.track): the main straight along x = 60 from z = 0 to 300,
// run towards +z from the start at z = 150; the first bend turns about (0, 300) with the
// centre line's radius 60 and the road 14 m wide between walls.
constexpr double kBendZ = 300.0, kCentreRadius = 60.0, kHalfRoad = 7.0;

// The paintworks of the test car (data/cars/test_car.py) as the picture shows them lit by
// the sun (the faces towards it) and by the scene's ambient light (90, 90, 100) alone.
const u8 kPaintA[3] = {50, 115, 215};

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

// What the program logged of a frame: the chase camera, car 0's model matrix, its light
// factor and its damageable parts' states.
struct Pose {
    Vec eye, target, up;
    double fov;
    double body[16];
    double light;
    std::string parts;
};

bool FindPose(const std::string& log, u32 frame, Pose& pose, int& step) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double* b = pose.body;
    char parts[64] = {0};
    const int read = std::sscanf(
        line.c_str() + key.size(),
        "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf car0 %lf %lf %lf %lf %lf %lf %lf %lf %lf "
        "%lf %lf %lf %lf %lf %lf %lf light %lf parts %63s",
        &step, &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z, &pose.up.x,
        &pose.up.y, &pose.up.z, &pose.fov, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9],
        &b[10], &b[11], &b[12], &b[13], &b[14], &b[15], &pose.light, parts);
    pose.parts = parts;
    return read == 29;
}

// What the program logged of every car in a frame: its paintwork, the level of detail it
// was drawn at, whether it was in view, and its model matrix.
struct CarSeen {
    int car = -1, paintwork = -1;
    unsigned lod = 0;
    int view = 0;
    double body[16];
};

std::vector<CarSeen> FindCars(const std::string& log, u32 frame) {
    std::vector<CarSeen> cars;
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " car ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        CarSeen c;
        double* b = c.body;
        if (std::sscanf(log.c_str() + at + key.size(),
                        "%d paintwork %d lod %u view %d matrix %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf "
                        "%lf %lf",
                        &c.car, &c.paintwork, &c.lod, &c.view, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                        &b[8], &b[9], &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]) == 20)
            cars.push_back(c);
    }
    return cars;
}

// A point of the car model in the world (row vector times the matrix).
Vec Placed(const Pose& pose, Vec p) {
    const double* m = pose.body;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

std::vector<Point> CarOutline(const Camera& camera, const Pose& pose, Vec lo, Vec hi) {
    std::vector<Vec> corners;
    for (const Vec& c : BoxCorners({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2},
                                   {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2}))
        corners.push_back(Placed(pose, c));
    return Outline(camera, corners);
}

// The test car (data/cars/test_car.py): its lower body, and the whole model with the
// wheels (radius 0.35 at x +-0.8, width 0.25) and the cabin.
const Vec kBodyLo{-0.9, 0.3, -2.2}, kBodyHi{0.9, 1.1, 2.2};
const Vec kModelLo{-0.925, 0.0, -2.2}, kModelHi{0.925, 1.6, 2.2};

// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene), as shown.
std::vector<u8> Road() { return Shown(89, 89, 97); }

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

struct ProgramRunOutcome {
    ProgramRun::Result result;
    std::string error;
    bool ok = false;
};

class RaceImage : public ::testing::Test {
protected:
    // The program runs twice for the suite, both at once.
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
        std::thread second([&] { s_runs[1].ok = ProgramRun::Run(settings, s_runs[1].result, s_runs[1].error); });
        s_runs[0].ok = ProgramRun::Run(settings, s_runs[0].result, s_runs[0].error);
        second.join();
    }

    static bool s_done;
    static ProgramRunOutcome s_runs[2];
};
bool RaceImage::s_done = false;
ProgramRunOutcome RaceImage::s_runs[2];

}  // namespace

TEST_F(RaceImage, CarZeroSeenFromTheChaseCameraWithItsShadowUnderTheSky) {
    for (const ProgramRunOutcome& run : s_runs) {
        ASSERT_TRUE(run.ok) << run.error;
        ASSERT_EQ(run.result.exitCode, 0) << run.result.log;
    }
    const ProgramRun::Result& r = s_runs[0].result;
    ASSERT_NE(r.log.find("CLauncherRace: showing the race world"), std::string::npos) << r.log;
    ASSERT_EQ(ProgramRun::RaceStartStep(r.log), ProgramRun::kGridSteps) << r.log;
    const std::vector<u8> road = Road();
    for (size_t i = 0; i < kRetraces.size(); ++i) {
        SCOPED_TRACE("retrace " + std::to_string(kRetraces[i]));
        const std::vector<u8>& picture = r.pictures[i];
        Pose pose;
        int step = -1;
        const u32 frame = FrameShownAt(kRetraces[i]);
        ASSERT_TRUE(FindPose(r.log, frame, pose, step)) << "frame " << frame;
        // The race follows the behaviour's clock: a step per 1/60 s of it.
        EXPECT_EQ(step, static_cast<int>(2 * frame) - 3);
        EXPECT_GT(pose.light, 0.0);
        EXPECT_LE(pose.light, 1.0);
        // Whole until the wall; after it, its front bumper hangs.
        if (kRetraces[i] < kBrake)
            EXPECT_EQ(pose.parts, std::string(26, '0'));
        else
            EXPECT_EQ(pose.parts[1], '2') << pose.parts;
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const std::vector<Point> body = CarOutline(camera, pose, kBodyLo, kBodyHi);
        const std::vector<Point> model = CarOutline(camera, pose, kModelLo, kModelHi);
        double left = kWidth, right = 0, top = kHeight, bottom = 0, cx = 0, cy = 0;
        for (const Point& p : model) {
            left = std::min(left, p.x), right = std::max(right, p.x);
            top = std::min(top, p.y), bottom = std::max(bottom, p.y);
        }
        cx = (left + right) / 2, cy = (top + bottom) / 2;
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
                if (!Inside(body, x, y, 2.0)) continue;
                ++inside;
                notCar += SkyLike(picture, x, y) || Near(picture, x, y, road, 0);
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_LT(notCar, inside / 1000) << "of " << inside << " pixels inside car 0's body";
        // Its shadow on the road under it, seen below the rear bumper between the rear
        // wheels (the camera, 1.6 m up about 5 m behind, sees some 0.7 m under the car),
        // darker than the road a car's width to either side, of which one side at least is
        // open road.
        const Camera& view = camera;
        const auto pixel = [&](Vec local) {
            const Point p = view.Project(Placed(pose, local));
            return std::pair<int, int>(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
        };
        const int roadBrightness = road[0] + road[1] + road[2];
        for (double x : {-0.4, 0.0, 0.4}) {
            const auto [px, py] = pixel({x, 0.0, -1.95});
            ASSERT_TRUE(px >= 0 && px < kWidth && py >= 0 && py < kHeight);
            EXPECT_LT(Brightness(picture, px, py), roadBrightness / 2) << "under car 0 at " << x;
        }
        // Its paintwork A times the light factor: the boot's lid, towards the sun, in the
        // paint's own colour; the rear face, away from it, under the ambient light alone.
        const auto paint = [&](int c, int ambient) {
            return static_cast<u8>(std::lround((kPaintA[c] * ambient >> 8) * pose.light));
        };
        const auto [tx, ty] = pixel({0.0, 1.1, -1.7});
        const std::vector<u8> lid = Shown(paint(0, 256), paint(1, 256), paint(2, 256));
        EXPECT_TRUE(Near(picture, tx, ty, lid, 3)) << "the boot's lid at " << tx << " " << ty;
        const auto [rx0, ry0] = pixel({0.0, 0.97, -2.2});
        const std::vector<u8> rear = Shown(paint(0, 90), paint(1, 90), paint(2, 100));
        EXPECT_TRUE(Near(picture, rx0, ry0, rear, 3)) << "the rear face at " << rx0 << " " << ry0;
        // The stop lights: red while the brake is held, the unlit lamp's grey otherwise.
        const bool braking = kRetraces[i] >= kBrake && kRetraces[i] < kLetGo;
        for (double x : {-0.65, 0.65}) {
            const auto [sx, sy] = pixel({x, 0.8, -2.21});
            const u8* p = &picture[(static_cast<size_t>(sy) * kWidth + sx) * 3];
            if (braking) {
                EXPECT_TRUE(p[0] >= 100 && p[0] > p[1] + 60) << "stop light " << x << ": " << int(p[0]) << " " << int(p[1]);
            } else {
                EXPECT_LT(std::abs(p[0] - p[1]), 20) << "stop light " << x << ": " << int(p[0]) << " " << int(p[1]);
            }
        }
        // Ten seconds in, the other cars have passed car 0 braking: one in paintwork B
        // (red, from its rear face under the ambient light to its lit paint) farther off,
        // drawn at a lower level of detail than car 0.
        if (i == 1) {
            const std::vector<CarSeen> cars = FindCars(r.log, frame);
            ASSERT_FALSE(cars.empty());
            ASSERT_EQ(cars[0].car, 0);
            const double near = Dot(Sub(Placed(pose, {0, 0, 0}), pose.eye), camera.zAxis);
            const CarSeen* other = nullptr;
            for (const CarSeen& c : cars) {
                Pose p;
                std::copy(std::begin(c.body), std::end(c.body), p.body);
                const double depth = Dot(Sub(Placed(p, {0, 0, 0}), pose.eye), camera.zAxis);
                if (c.car != 0 && c.paintwork == 1 && c.view && c.lod > cars[0].lod && depth > near + 20.0) other = &c;
            }
            ASSERT_NE(other, nullptr) << "no car in paintwork B farther off at a lower level of detail";
            Pose p;
            std::copy(std::begin(other->body), std::end(other->body), p.body);
            const std::vector<Point> outline = CarOutline(camera, p, kBodyLo, kBodyHi);
            // Its body also shows its lamps, number plate, black bumper and, above, its
            // cabin's windows: red is the commonest colour, and commoner than blue.
            int seen = 0, red = 0, blue = 0;
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x) {
                    if (!Inside(outline, x, y, 0.5) || Inside(model, x, y, -1.0)) continue;
                    const u8* q = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
                    ++seen;
                    red += q[0] > q[1] + 30 && q[0] > q[2] + 30;
                    blue += q[2] > q[0] + 30;
                }
            }
            EXPECT_GT(seen, 20) << "car " << other->car;
            EXPECT_GT(red, seen / 3) << "car " << other->car << " of " << seen;
            EXPECT_GT(red, blue) << "car " << other->car << " of " << seen;
        }
        const auto [lx, ly] = pixel({-2.0, 0.0, -1.95});
        const auto [rx, ry] = pixel({2.0, 0.0, -1.95});
        const bool leftRoad = lx >= 0 && lx < kWidth && Near(picture, lx, ly, road, 0);
        const bool rightRoad = rx >= 0 && rx < kWidth && Near(picture, rx, ry, road, 0);
        EXPECT_TRUE(leftRoad || rightRoad);
        // The sky above the horizon: the horizon is where a point far ahead on the level
        // of the eye shows; the walls and the start gantry stand below 30 pixels over it
        // and above 60 pixels over it near the start.
        const Vec ahead = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
        const double horizon =
            camera.Project({pose.eye.x + 5000 * ahead.x, pose.eye.y, pose.eye.z + 5000 * ahead.z}).y;
        for (int dx : {-100, 0, 100}) {
            for (int up = 30; up <= 50; up += 10) {
                const int y = static_cast<int>(horizon) - up;
                ASSERT_GT(y, 0);
                EXPECT_TRUE(SkyLike(picture, static_cast<int>(cx) + dx, y)) << dx << " " << up;
            }
        }
    }
    // The same race, the same pictures.
    ASSERT_EQ(s_runs[1].result.pictures.size(), r.pictures.size());
    for (size_t i = 0; i < r.pictures.size(); ++i) EXPECT_TRUE(s_runs[1].result.pictures[i] == r.pictures[i]) << i;
    // Three moments of the race, three pictures.
    EXPECT_NE(r.pictures[0], r.pictures[1]);
    EXPECT_NE(r.pictures[1], r.pictures[2]);
}

// The drive as logged frame by frame: car 0 whole down the straight; its front bumper first
// hangs in the first bend, after the brake went on, beyond the centre line towards the
// outer wall and slower than when the brake went on; it hangs on to the end, where the
// car stands against the wall.
TEST_F(RaceImage, BrakingIntoTheFirstBendCarZeroHitsTheOuterWallAndItsFrontBumperHangs) {
    ASSERT_TRUE(s_runs[0].ok) << s_runs[0].error;
    const std::string& log = s_runs[0].result.log;
    struct Seen {
        Vec at;
        std::string parts;
    };
    std::vector<Seen> seen;  // from frame 1
    Pose pose;
    int step = 0;
    for (u32 frame = 1; FindPose(log, frame, pose, step); ++frame)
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
        int step = 0;
        ASSERT_TRUE(FindPose(runs[i].result.log, ProgramRun::kGridFrames + 2, first, step)) << runs[i].result.log;
        ASSERT_TRUE(FindPose(runs[i].result.log, ProgramRun::kGridFrames + 91, last, step)) << runs[i].result.log;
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
