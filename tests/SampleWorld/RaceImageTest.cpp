// The race the launcher shows on the sample disc (a copy without its menu), run twice at
// once on the lockstep clock with three pictures dumped, after about 1, 10 and 30 s of
// race: in each, car 0's model covers the outline computed here from the chase camera the
// program used in that frame and car 0's matrix (both logged by the program while it dumps
// frames), near the bottom centre of the picture, with the road's colour just below it;
// the two runs give the same pictures. On a disc without the oval the launcher shows the
// sample world instead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;

namespace {

// The retraces dumped: the race steps 1/60 s per retrace of time.
const std::vector<int> kRetraces = {60, 600, 1800};
constexpr int kFrames = 901;

// What the program logged of a frame: the chase camera and car 0's model matrix.
struct Pose {
    Vec eye, target, up;
    double fov;
    double body[16];
};

bool FindPose(const std::string& log, u32 frame, Pose& pose, int& step) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double* b = pose.body;
    const int read = std::sscanf(
        line.c_str() + key.size(),
        "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf car0 %lf %lf %lf %lf %lf %lf %lf %lf %lf "
        "%lf %lf %lf %lf %lf %lf %lf",
        &step, &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z, &pose.up.x,
        &pose.up.y, &pose.up.z, &pose.fov, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9],
        &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]);
    return read == 27;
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
        ProgramRun::RunSettings settings;
        settings.disc = disc.Join("disc");
        settings.frames = kFrames;
        settings.retraces = kRetraces;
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

TEST_F(RaceImage, CarZeroSeenFromTheChaseCameraWithTheRoadBelow) {
    for (const ProgramRunOutcome& run : s_runs) {
        ASSERT_TRUE(run.ok) << run.error;
        ASSERT_EQ(run.result.exitCode, 0) << run.result.log;
    }
    const ProgramRun::Result& r = s_runs[0].result;
    ASSERT_NE(r.log.find("CRaceView: showing"), std::string::npos) << r.log;
    const std::vector<u8> sky = Sky(), road = Road();
    for (size_t i = 0; i < kRetraces.size(); ++i) {
        SCOPED_TRACE("retrace " + std::to_string(kRetraces[i]));
        const std::vector<u8>& picture = r.pictures[i];
        Pose pose;
        int step = -1;
        const u32 frame = FrameShownAt(kRetraces[i]);
        ASSERT_TRUE(FindPose(r.log, frame, pose, step)) << "frame " << frame;
        // The race follows the behaviour's clock: a step per 1/60 s of it.
        EXPECT_EQ(step, static_cast<int>(2 * frame) - 3);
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
        // Every pixel well inside the body's outline is the car's: neither sky nor road.
        int inside = 0, notCar = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                if (!Inside(body, x, y, 2.0)) continue;
                ++inside;
                notCar += Is(picture, x, y, sky) || Near(picture, x, y, road, 3);
            }
        }
        EXPECT_GT(inside, 1000);
        EXPECT_EQ(notCar, 0) << "of " << inside << " pixels inside car 0's body";
        // The road just below the car: a short row 4 to 10 pixels under the model's outline.
        int below = 0, notRoad = 0;
        for (int y = static_cast<int>(bottom) + 4; y <= static_cast<int>(bottom) + 10; y += 3) {
            for (int x = static_cast<int>(cx) - 12; x <= static_cast<int>(cx) + 12; ++x) {
                if (Inside(model, x, y, -3.0)) continue;
                ++below;
                notRoad += !Near(picture, x, y, road, 3);
            }
        }
        EXPECT_GT(below, 40);
        EXPECT_EQ(notRoad, 0) << "of " << below << " pixels below car 0";
    }
    // The same race, the same pictures.
    ASSERT_EQ(s_runs[1].result.pictures.size(), r.pictures.size());
    for (size_t i = 0; i < r.pictures.size(); ++i) EXPECT_TRUE(s_runs[1].result.pictures[i] == r.pictures[i]) << i;
    // Three moments of the race, three pictures.
    EXPECT_NE(r.pictures[0], r.pictures[1]);
    EXPECT_NE(r.pictures[1], r.pictures[2]);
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
    EXPECT_EQ(result.log.find("CRaceView: showing"), std::string::npos) << result.log;
}
