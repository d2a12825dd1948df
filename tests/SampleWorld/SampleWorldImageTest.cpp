// The program on the sample disc, on the lockstep clock, with three frames dumped: the
// launcher's stand-in behaviour shows the sample world through its circling camera.
// The pictures differ from one another; in the first, the red box covers the screen
// rectangle computed here from the camera and the box's corners, and where the blue box
// (nearer, drawn first) overlaps the yellow one (farther, drawn after it) the blue one
// stays: the depth test kept the later, farther box out.
//
// The ground is lit: the middle of each of a dozen checks, near the lamp and far from
// it, shows its texel times the light computed here at the check's corners.
//
// The boxes are those of data/scenes/sample_scene.py: unlit, one flat colour each.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Launcher/CSampleWorldView.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Support/TempDir.h"

extern char** environ;

namespace {

constexpr int kWidth = 640, kHeight = 480;

// The retraces dumped. On this stand-in the first picture is on display from retrace 4
// (retraces 1 to 3 show the empty display); with the launcher's swap interval of 2, the
// picture on display at retrace r >= 4 is that of frame (r - 1) / 2.
const int kRetraces[3] = {4, 60, 120};
u32 FrameShownAt(int retrace) { return static_cast<u32>((retrace - 1) / 2); }

struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(Vec a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

struct Point {
    double x, y;
};

// The camera of a frame as the engine's camera sees: it looks along its Z axis (towards
// the orbit's target), its X axis is up x Z and shows at the screen's left.
struct Camera {
    Vec eye, xAxis, yAxis, zAxis;
    double focal;
    explicit Camera(u32 frame) {
        const NOX::GVector3 e = CSampleWorldView::EyeAt(frame);
        const NOX::GVector3 t = CSampleWorldView::kOrbitTarget;
        eye = {e.x, e.y, e.z};
        zAxis = Unit(Sub({t.x, t.y, t.z}, eye));
        xAxis = Unit(Cross({0, 1, 0}, zAxis));
        yAxis = Cross(zAxis, xAxis);
        focal = (kHeight / 2.0) / std::tan(CSampleWorldView::kFieldOfView * 3.14159265358979323846 / 360.0);
    }
    Point Project(Vec p) const {
        const Vec d = Sub(p, eye);
        const double depth = Dot(d, zAxis);
        return {kWidth / 2.0 - focal * Dot(d, xAxis) / depth, kHeight / 2.0 - focal * Dot(d, yAxis) / depth};
    }
};

// A box of the scene: centre and full size, its colour.
struct Box {
    Vec centre;
    double size;
    u8 r, g, b;
};
// The scene's base colours: red (0.9, 0.1, 0.1), blue (0.1, 0.2, 0.9), yellow (0.95, 0.85, 0.1).
const Box kRed{{-6.0, 1.0, 1.0}, 2.0, 230, 26, 26};
const Box kBlue{{1.0, 1.0, 4.0}, 2.0, 26, 51, 230};
const Box kYellow{{2.5, 1.5, -2.0}, 3.0, 242, 217, 26};

// The convex outline of a box's corners on screen, counter-clockwise in screen space.
std::vector<Point> Outline(const Camera& camera, const Box& box) {
    std::vector<Point> p;
    for (int i = 0; i < 8; ++i) {
        const double h = box.size / 2.0;
        p.push_back(camera.Project({box.centre.x + (i & 1 ? h : -h), box.centre.y + (i & 2 ? h : -h),
                                    box.centre.z + (i & 4 ? h : -h)}));
    }
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    auto turn = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point> hull(16);
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    hull.resize(k - 1);
    return hull;
}

// Whether the pixel centre lies inside the outline by at least margin pixels.
bool Inside(const std::vector<Point>& hull, int x, int y, double margin) {
    const Point c{x + 0.5, y + 0.5};
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point a = hull[i], b = hull[(i + 1) % hull.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double side = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / len;
        if (side < margin) return false;
    }
    return true;
}

// A flat colour as it comes back from the display's frame buffer (two pixels of it side
// by side share their colour difference).
std::vector<u8> Shown(u8 r, u8 g, u8 b) {
    const u8 rgb[6] = {r, g, b, r, g, b};
    std::vector<u8> line(Host::XfbStride(2)), out(6);
    Host::EncodeXfbLine(rgb, 2, line.data());
    Host::DecodeXfbLine(line.data(), 2, out.data());
    return {out[0], out[1], out[2]};
}

// The ground: a 40 m grid of 8 x 8 cells at y = 0 facing up, one check of the texture
// per cell, light where column + row is even. Texels as the RGB565 texture keeps them.
constexpr double kCell = 5.0;
double Expand5(int v) { return (v >> 3 << 3) | (v >> 5); }
double Expand6(int v) { return (v >> 2 << 2) | (v >> 6); }
const double kLightCheck[3] = {Expand5(200), Expand6(200), Expand5(190)};
const double kDarkCheck[3] = {Expand5(90), Expand6(100), Expand5(110)};

// The lights as the world builder stores them, in 8 bits: the lit materials' ambient
// (0.3 grey), the sun (its colour times its intensity of 0.6) shining down at 45 degrees,
// the lamp's colour (its intensity above 1 went into the attenuation) at its place. The
// lighting materials light without distance attenuation: only the angle counts.
const double kAmbient = 77.0 / 255.0;
const double kSun[3] = {153.0 / 255.0, 145.0 / 255.0, 130.0 / 255.0};
const double kSunCosine = std::sqrt(0.5);  // the ground's normal against the way to the sun
const double kLamp[3] = {1.0, 204.0 / 255.0, 128.0 / 255.0};
const Vec kLampAt{6.0, 5.0, -7.0};

// The light at a ground point, per colour component, clamped as the colour channel does.
void LightAt(Vec p, double out[3]) {
    const Vec toLamp = Sub(kLampAt, p);
    const double lampCosine = toLamp.y / std::sqrt(Dot(toLamp, toLamp));
    for (int c = 0; c < 3; ++c) out[c] = std::min(1.0, kAmbient + kSun[c] * kSunCosine + kLamp[c] * lampCosine);
}

class SampleWorldImage : public ::testing::Test {
protected:
    // The program runs once for the suite: its pictures are kept for every test.
    void SetUp() override {
        if (!s_pictures[0].empty()) return;
        TestSupport::TempDir dir;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "RR_", 3) != 0) env.push_back(*e);
        env.push_back(std::string("RR_DISC=") + RR_DISC_DIR);
        env.push_back("RR_FLASH=" + dir.Join("flash"));
        env.push_back("RR_HOST=" + dir.Join("host"));
        env.push_back("RR_FRAMES=120");
        env.push_back("RR_CLOCK=lockstep");
        env.push_back("RR_DUMP_FRAMES=" + std::to_string(kRetraces[0]) + "," + std::to_string(kRetraces[1]) + "," +
                      std::to_string(kRetraces[2]));
        env.push_back("RR_DUMP_DIR=" + dir.Path());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);
        std::string program = RR_PROGRAM;
        char* argv[] = {&program[0], nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the program ended with " << status;
        std::vector<u8> pictures[3];
        for (int i = 0; i < 3; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "frame_%06d.png", kRetraces[i]);
            u32 width = 0, height = 0;
            ASSERT_TRUE(Host::ReadPng(dir.Join(name), pictures[i], width, height)) << name;
            ASSERT_EQ(width, static_cast<u32>(kWidth));
            ASSERT_EQ(height, static_cast<u32>(kHeight));
        }
        for (int i = 0; i < 3; ++i) s_pictures[i] = pictures[i];
    }

    bool Is(int picture, int x, int y, const std::vector<u8>& colour) const {
        const u8* p = &s_pictures[picture][(static_cast<size_t>(y) * kWidth + x) * 3];
        return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
    }

    static std::vector<u8> s_pictures[3];
};
std::vector<u8> SampleWorldImage::s_pictures[3];

}  // namespace

TEST_F(SampleWorldImage, ThreeCameraPositionsAKnownBoxAndTheDepthTest) {
    // Three positions of the camera, three different pictures.
    EXPECT_NE(s_pictures[0], s_pictures[1]);
    EXPECT_NE(s_pictures[1], s_pictures[2]);
    EXPECT_NE(s_pictures[0], s_pictures[2]);

    // The ground, seen from above, fills the bottom of the pictures: its faces turned up
    // are not culled. The sky fills the top once the behaviour has set its colour (the
    // first frame was cleared before its first update).
    const std::vector<u8> sky = Shown(96, 144, 200);
    for (int picture = 0; picture < 3; ++picture) {
        for (int x = 0; x < kWidth; x += 64) {
            EXPECT_FALSE(Is(picture, x, kHeight - 1, sky)) << picture << ", " << x;
            if (picture > 0) {
                EXPECT_TRUE(Is(picture, x, 0, sky)) << picture << ", " << x;
            }
        }
    }

    const Camera camera(FrameShownAt(kRetraces[0]));
    // The red box: every pixel well inside its outline is red, and the red pixels span
    // the outline's bounding rectangle (to the pixel pairs the display shares colour in).
    const std::vector<Point> red = Outline(camera, kRed);
    const std::vector<u8> redShown = Shown(kRed.r, kRed.g, kRed.b);
    double left = kWidth, right = 0, top = kHeight, bottom = 0;
    for (const Point& p : red) {
        left = std::min(left, p.x), right = std::max(right, p.x);
        top = std::min(top, p.y), bottom = std::max(bottom, p.y);
    }
    ASSERT_GT(left, 0.0);
    ASSERT_LT(right, double(kWidth));
    ASSERT_GT(top, 0.0);
    ASSERT_LT(bottom, double(kHeight));
    int inside = 0, wrong = 0, seenLeft = kWidth, seenRight = -1, seenTop = kHeight, seenBottom = -1;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool isRed = Is(0, x, y, redShown);
            if (Inside(red, x, y, 2.0)) {
                ++inside;
                wrong += !isRed;
            }
            if (isRed) {
                seenLeft = std::min(seenLeft, x), seenRight = std::max(seenRight, x);
                seenTop = std::min(seenTop, y), seenBottom = std::max(seenBottom, y);
            }
        }
    }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrong, 0) << "of " << inside << " pixels inside the red box's outline";
    EXPECT_NEAR(seenLeft, left, 3.0);
    EXPECT_NEAR(seenRight + 1, right, 3.0);
    EXPECT_NEAR(seenTop, top, 3.0);
    EXPECT_NEAR(seenBottom + 1, bottom, 3.0);

    // Where the blue box's and the yellow box's outlines overlap, blue wins.
    const std::vector<Point> blue = Outline(camera, kBlue), yellow = Outline(camera, kYellow);
    const std::vector<u8> blueShown = Shown(kBlue.r, kBlue.g, kBlue.b);
    const std::vector<u8> yellowShown = Shown(kYellow.r, kYellow.g, kYellow.b);
    int overlap = 0, notBlue = 0, yellowOnly = 0, notYellow = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inBlue = Inside(blue, x, y, 2.0), inYellow = Inside(yellow, x, y, 2.0);
            if (inBlue && inYellow) {
                ++overlap;
                notBlue += !Is(0, x, y, blueShown);
            } else if (inYellow && !Inside(blue, x, y, -2.0)) {
                ++yellowOnly;
                notYellow += !Is(0, x, y, yellowShown);
            }
        }
    }
    EXPECT_GT(overlap, 200);
    EXPECT_EQ(notBlue, 0) << "of " << overlap << " pixels where the boxes overlap";
    EXPECT_GT(yellowOnly, 500);
    EXPECT_EQ(notYellow, 0) << "of " << yellowOnly << " pixels of the yellow box alone";
}

TEST_F(SampleWorldImage, TheSunAndTheLampLightTheGround) {
    // The ground is lit per vertex: the middle of a cell lies on the diagonal its two
    // triangles share, halfway between two corners, so it shows their lights' mean times
    // the cell's texel. Cells the boxes and the vehicle leave in sight in the first
    // picture, from far from the lamp (about a fifth of its light) to near it.
    const Camera camera(FrameShownAt(kRetraces[0]));
    const int cells[][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 2}, {2, 4}, {3, 5}, {2, 2},
                            {3, 3}, {7, 1}, {6, 2}, {5, 3}, {6, 4}};
    for (const auto& cell : cells) {
        const int i = cell[0], j = cell[1];
        const Vec corner1{-20.0 + kCell * (i + 1), 0.0, -20.0 + kCell * j};
        const Vec corner2{-20.0 + kCell * i, 0.0, -20.0 + kCell * (j + 1)};
        const Vec middle{(corner1.x + corner2.x) / 2.0, 0.0, (corner1.z + corner2.z) / 2.0};
        double light1[3], light2[3];
        LightAt(corner1, light1);
        LightAt(corner2, light2);
        const double* texel = (i + j) % 2 == 0 ? kLightCheck : kDarkCheck;
        u8 lit[3], unlit[3];
        for (int c = 0; c < 3; ++c) {
            lit[c] = static_cast<u8>(std::lround(texel[c] * (light1[c] + light2[c]) / 2.0));
            unlit[c] = static_cast<u8>(texel[c]);
        }
        const std::vector<u8> expected = Shown(lit[0], lit[1], lit[2]);
        const Point at = camera.Project(middle);
        ASSERT_TRUE(at.x >= 0 && at.x < kWidth && at.y >= 0 && at.y < kHeight) << i << ", " << j;
        const u8* shown = &s_pictures[0][(static_cast<size_t>(at.y) * kWidth + static_cast<size_t>(at.x)) * 3];
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(shown[c], expected[c], 3) << "cell " << i << ", " << j << ", component " << c;
        }
        // Far from the lamp the light stays well below the texel's own colour.
        if (light1[2] < 0.8 && light2[2] < 0.8) {
            EXPECT_LT(shown[2] + 20, Shown(unlit[0], unlit[1], unlit[2])[2]) << "cell " << i << ", " << j;
        }
    }
}
