// The launcher's race as a quick race of the game model (RR_RACE_HUD=1), on the lockstep
// clock, remote 0 with its Nunchuk in: the race main movie's black fade over the race at
// retrace 10; at retrace 600 the quick race's head-up layout over the race, each of its
// pictures in its colour at its place (read here from the movie's source and put on the
// picture through the menu player's camera), and the race through the transparent movie:
// sky above the horizon and road beside car 0, at pixels computed from the chase camera
// and car 0's matrix the program logged for that frame. Two runs give the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;

namespace {

const std::vector<int> kRetraces = {10, 600};
enum { kFade, kLayout };
constexpr int kFrames = 305;

std::string Source(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numbers of "key=a,b,..." on the line that starts at from.
std::vector<double> Numbers(const std::string& text, size_t from, const std::string& key) {
    std::vector<double> out;
    const size_t eol = text.find('\n', from);
    const size_t at = text.find(" " + key + "=", from);
    if (at == std::string::npos || at > eol) return out;
    std::stringstream values(text.substr(at + key.size() + 2, text.find_first_of(" \n", at + 1) - at - key.size() - 2));
    std::string item;
    while (std::getline(values, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

// A picture of the layout: its shape's colour and size, and where it is placed.
struct Picture {
    std::string name;
    std::vector<double> colour, bounds, at;
};

std::vector<Picture> Pictures(const std::string& source) {
    std::vector<Picture> out;
    for (size_t line = source.find("PlaceObject2 "); line != std::string::npos;
         line = source.find("PlaceObject2 ", line + 1)) {
        const size_t nameAt = source.find(" name=", line);
        const size_t eol = source.find('\n', line);
        if (nameAt > eol) continue;
        Picture p;
        p.name = source.substr(nameAt + 6, source.find_first_of(" \n", nameAt + 1) - nameAt - 6);
        if (p.name.compare(0, 7, "IMG_gfx") != 0) continue;
        const std::vector<double> id = Numbers(source, line, "id");
        const std::vector<double> m = Numbers(source, line, "matrix");
        if (id.size() != 1 || m.size() != 6) continue;
        const size_t shape = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        if (shape == std::string::npos) continue;
        p.bounds = Numbers(source, shape, "bounds");
        p.colour = Numbers(source, source.find("FillStyle solid", shape), "color");
        p.at = {m[4], m[5]};
        out.push_back(p);
    }
    return out;
}

// The menu player's camera: the logical screen is 640 wide and 480 x 420 / 388 high,
// lowered by 45 - 14 x (388 / 420) units.
Point OnScreen(double x, double y) {
    const double ratio = 388.0 / 420.0;
    const double logicalHeight = 480.0 * 420.0 / 388.0;
    return {x, (y + 45.0 - 14.0 * ratio) * 480.0 / logicalHeight};
}

const u8* Pixel(const std::vector<u8>& picture, int x, int y) {
    return &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
}

::testing::AssertionResult Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour,
                                int tolerance) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = Pixel(picture, x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(colour[c])) > tolerance)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1])
                                                 << "," << int(p[2]) << ", expected " << int(colour[0]) << ","
                                                 << int(colour[1]) << "," << int(colour[2]);
    return ::testing::AssertionSuccess();
}

// The race world's sky: a clear blue, far from the road's grey and the cars' colours.
::testing::AssertionResult SkyLike(const std::vector<u8>& picture, int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = Pixel(picture, x, y);
    if (p[2] > p[0] + 60 && p[2] > p[1] + 30) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", not sky";
}

// The chase camera and car 0's model matrix the program logged for a frame.
struct Pose {
    Vec eye, target, up;
    double fov;
    double body[16];
};

bool FindPose(const std::string& log, u32 frame, Pose& pose) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double* b = pose.body;
    int step = 0;
    const int read = std::sscanf(
        line.c_str() + key.size(),
        "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf car0 %lf %lf %lf %lf %lf %lf %lf %lf %lf "
        "%lf %lf %lf %lf %lf %lf %lf",
        &step, &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z, &pose.up.x,
        &pose.up.y, &pose.up.z, &pose.fov, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9],
        &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]);
    return read == 27;
}

// A point of car 0's model in the world (row vector times the matrix).
Vec Placed(const Pose& pose, Vec p) {
    const double* m = pose.body;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

struct Outcome {
    ProgramRun::Result result;
    std::string error;
    bool ok = false;
};

class RaceHudImage : public ::testing::Test {
protected:
    // The program runs twice for the suite, both at once.
    static void SetUpTestSuite() {
        static TestSupport::TempDir dir;
        const std::string script = dir.Join("nunchuk.txt");
        std::ofstream(script) << "0 remote0 probe ok nunchuk\n";
        ProgramRun::RunSettings settings;
        settings.disc = RR_DISC_DIR;
        settings.frames = kFrames;
        settings.retraces = kRetraces;
        settings.input = script;
        settings.raceHud = 1;
        std::thread second([&] { s_runs[1].ok = ProgramRun::Run(settings, s_runs[1].result, s_runs[1].error); });
        s_runs[0].ok = ProgramRun::Run(settings, s_runs[0].result, s_runs[0].error);
        second.join();
    }
    void SetUp() override {
        for (const Outcome& run : s_runs) {
            ASSERT_TRUE(run.ok) << run.error;
            ASSERT_EQ(run.result.exitCode, 0) << run.result.log;
        }
    }
    static const ProgramRun::Result& Run() { return s_runs[0].result; }
    static Outcome s_runs[2];
};
Outcome RaceHudImage::s_runs[2];

TEST_F(RaceHudImage, TheFadeCoversTheRaceFirst) {
    EXPECT_NE(Run().log.find("the race views open \"Menu\\X2_OverPrint.vxf\" for player 0"), std::string::npos);
    EXPECT_NE(Run().log.find("the race main movie \"Menu\\GO_StopStart.vxf\" started the race"), std::string::npos);
    // The fade's black over the movie's whole stage, the race's sky shown only above it
    // (the stage is 448 units high, less than the player's logical screen).
    const std::vector<u8>& picture = Run().pictures[kFade];
    const std::vector<u8> black = Shown(0, 0, 0);
    const Point top = OnScreen(0.0, 0.0), bottom = OnScreen(0.0, 448.0);
    for (int y = static_cast<int>(std::ceil(top.y)) + 1; y < static_cast<int>(bottom.y) - 1; y += 16)
        for (int x = 0; x < kWidth; x += 32) ASSERT_TRUE(Near(picture, x, y, black, 0));
    EXPECT_TRUE(SkyLike(picture, 8, static_cast<int>(top.y) / 2));
}

TEST_F(RaceHudImage, TheLayoutsPicturesInTheirColoursAtTheirPlaces) {
    const std::vector<Picture> pictures = Pictures(Source("X2_OverPrint.txt"));
    // Ten bound by the view, the eleventh drawn by the movie alone: all shown.
    ASSERT_EQ(pictures.size(), 11u);
    const std::vector<u8>& picture = Run().pictures[kLayout];
    for (const Picture& p : pictures) {
        ASSERT_EQ(p.colour.size(), 4u) << p.name;
        ASSERT_EQ(p.bounds.size(), 4u) << p.name;
        const std::vector<u8> colour = Shown(static_cast<u8>(p.colour[0]), static_cast<u8>(p.colour[1]),
                                             static_cast<u8>(p.colour[2]));
        // The centre and points 3 units inside each corner.
        const double x0 = p.at[0] + p.bounds[0], y0 = p.at[1] + p.bounds[1];
        const double x1 = p.at[0] + p.bounds[2], y1 = p.at[1] + p.bounds[3];
        for (const Point& u : {Point{(x0 + x1) / 2, (y0 + y1) / 2}, Point{x0 + 3, y0 + 3}, Point{x1 - 3, y1 - 3}}) {
            const Point s = OnScreen(u.x, u.y);
            EXPECT_TRUE(Near(picture, static_cast<int>(s.x), static_cast<int>(s.y), colour, 2)) << p.name;
        }
    }
}

TEST_F(RaceHudImage, TheRaceShowsThroughTheLayout) {
    const std::vector<u8>& picture = Run().pictures[kLayout];
    Pose pose;
    ASSERT_TRUE(FindPose(Run().log, FrameShownAt(kRetraces[kLayout]), pose));
    const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
    // Sky: far ahead of the camera, well above its height (its forward axis levelled).
    const Vec forward = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
    for (double side : {-0.3, 0.0, 0.3}) {
        const Vec right = {forward.z, 0.0, -forward.x};
        const Vec far = {pose.eye.x + 500.0 * (forward.x + side * right.x), pose.eye.y + 80.0,
                         pose.eye.z + 500.0 * (forward.z + side * right.z)};
        const Point p = camera.Project(far);
        EXPECT_TRUE(SkyLike(picture, static_cast<int>(p.x), static_cast<int>(p.y))) << "side " << side;
    }
    // Road: the ground beside car 0, a metre clear of its body on either side.
    const std::vector<u8> road = Shown(89, 89, 97);
    for (double x : {-2.0, 2.0}) {
        const Point p = camera.Project(Placed(pose, {x, 0.0, -0.5}));
        EXPECT_TRUE(Near(picture, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), road, 12))
            << "beside car 0 at " << x;
    }
}

TEST_F(RaceHudImage, TwoRunsGiveTheSamePictures) {
    for (size_t i = 0; i < kRetraces.size(); ++i)
        EXPECT_TRUE(s_runs[0].result.pictures[i] == s_runs[1].result.pictures[i]) << "retrace " << kRetraces[i];
}

}  // namespace
