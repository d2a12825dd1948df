// The launcher frames whatever world the disc holds from its bounding sphere: a model 2
// units across and the same model 600 units across (far from the origin) fill the same
// share of the picture, a good part of it. Each world is a box written here as an OBJ
// scene and turned into the disc's world archive by the world builder; the program runs
// on the lockstep clock and the picture's pixels that are not sky are counted against
// the box's outline computed here from the framed camera.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/Support/TempDir.h"

extern char** environ;

using namespace FramedView;

namespace {

// The picture counted (the first picture is cleared before the behaviour sets the sky's
// colour), and the frames run to reach it.
constexpr int kRetrace = 60;
constexpr int kFrames = 31;

// The box: 2 x 1 x 1.4 times a scale, about a centre.
struct BoxWorld {
    Vec centre;
    double scale;
    Vec Half() const { return {1.0 * scale, 0.5 * scale, 0.7 * scale}; }
};

// The box as an OBJ scene with its material: corner k (from 1) lies on the + side of x
// when (k - 1) & 1, of y when (k - 1) & 2, of z when (k - 1) & 4; faces counter-clockwise
// seen from outside, a normal each, one colour.
void WriteBoxScene(const TestSupport::TempDir& dir, const std::string& name, const BoxWorld& box) {
    std::string obj = "mtllib " + name + ".mtl\no box\n";
    char line[128];
    for (const Vec& v : BoxCorners(box.centre, box.Half())) {
        std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", v.x, v.y, v.z);
        obj += line;
    }
    obj += "vn 0 0 1\nvn 0 0 -1\nvn 1 0 0\nvn -1 0 0\nvn 0 1 0\nvn 0 -1 0\nusemtl paint\n";
    obj += "f 5//1 6//1 8//1 7//1\nf 2//2 1//2 3//2 4//2\nf 6//3 2//3 4//3 8//3\n";
    obj += "f 1//4 5//4 7//4 3//4\nf 7//5 8//5 4//5 3//5\nf 1//6 2//6 6//6 5//6\n";
    dir.WriteFile(name + ".mtl", "newmtl paint\nKd 0.8 0.3 0.1\n");
    dir.WriteFile(name + ".obj", obj);
}

// Runs the world builder program; its exit status.
int RunWorldBuild(const std::string& scene, const std::string& output) {
    std::vector<std::string> args = {RR_WORLDBUILD, scene, output};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, RR_WORLDBUILD, nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

struct Coverage {
    double shown = 0.0, outline = 0.0;  // shares of the picture
};

// Builds a disc whose world is the box, runs the program on it and measures the share of
// the picture that is not sky, and the share the box's outline covers.
Coverage Measure(const BoxWorld& box) {
    Coverage coverage;
    TestSupport::TempDir dir;
    WriteBoxScene(dir, "box", box);
    std::filesystem::create_directories(dir.Join("disc/Worlds"));
    EXPECT_EQ(RunWorldBuild(dir.Join("box.obj"), dir.Join("disc/Worlds/sample.bin")), 0);
    std::vector<std::vector<u8>> pictures;
    std::string error;
    const std::string kind = "box of scale " + std::to_string(box.scale);
    EXPECT_TRUE(RunLauncher(dir.Join("disc"), kind, kFrames, {kRetrace}, pictures, error)) << error;
    if (pictures.size() != 1) return coverage;

    const std::vector<u8> sky = Sky();
    int notSky = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) notSky += !Is(pictures[0], x, y, sky);
    }
    // The world's sphere is the box's: about its centre, through its corners.
    const Vec h = box.Half();
    const Camera camera(box.centre, std::sqrt(Dot(h, h)), FrameShownAt(kRetrace));
    const double frame = double(kWidth) * kHeight;
    coverage.shown = notSky / frame;
    coverage.outline = Area(Outline(camera, BoxCorners(box.centre, box.Half()))) / frame;
    return coverage;
}

}  // namespace

TEST(FramedWorld, AModelTwoUnitsAcrossAndOneSixHundredAcrossFillTheSameShareOfThePicture) {
    const Coverage small = Measure({{0.5, 1.0, -0.3}, 1.0});
    const Coverage large = Measure({{1500.0, -200.0, 800.0}, 300.0});
    for (const Coverage& c : {small, large}) {
        EXPECT_GT(c.shown, 0.25);
        EXPECT_LT(c.shown, 0.90);
        // All of the box is drawn where the framed camera puts it: nothing clipped by the
        // near or far plane, nothing else on the picture (the display's shared colour
        // differences blur its edge by a pixel).
        EXPECT_NEAR(c.shown, c.outline, 0.01);
    }
    EXPECT_NEAR(small.shown, large.shown, 0.01);
}
