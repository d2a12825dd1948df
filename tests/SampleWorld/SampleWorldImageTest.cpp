// The program on the sample disc (a copy without its menu), on the lockstep clock, with
// four frames dumped: the launcher's stand-in behaviour shows the sample world through its
// circling camera, framed from the world's bounding sphere (the ground's,
// SampleSceneBounds.h). The pictures differ from one another; the ground covers its
// outline computed here from the framed camera and the sky shows wherever nothing of the
// world is; in the first, the red box covers the screen rectangle computed here from the
// camera and the box's corners; in the last, taken where the camera looks past the blue
// box at the yellow one, where the blue box (nearer, drawn first) overlaps the yellow one
// (farther, drawn after it) the blue one stays: the depth test kept the later, farther box
// out.
//
// The ground is lit: the middle of every check left in sight, near the lamp and far from
// it, shows its texel times the light computed here at the check's corners.
//
// The boxes are those of data/scenes/sample_scene.py: unlit, one flat colour each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/SampleSceneBounds.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;

namespace {

// The retraces dumped, and the frames run to reach the last.
const std::vector<int> kRetraces = {4, 60, 120, 463};
constexpr int kFrames = 240;

// The camera of a frame, framing the sample world's bounding sphere.
Camera CameraAt(u32 frame) { return Camera({0.0, 0.0, 0.0}, SampleScene::BoundsRadius(), frame); }

// A block of the scene: centre and half sizes, its colour.
struct Block {
    Vec centre, half;
    u8 r, g, b;
};
// The scene's base colours: red (0.9, 0.1, 0.1), blue (0.1, 0.2, 0.9), yellow (0.95, 0.85, 0.1).
const Block kRed{{-6.0, 1.0, 1.0}, {1.0, 1.0, 1.0}, 230, 26, 26};
const Block kBlue{{1.0, 1.0, 4.0}, {1.0, 1.0, 1.0}, 26, 51, 230};
const Block kYellow{{2.5, 1.5, -2.0}, {1.5, 1.5, 1.5}, 242, 217, 26};
// The vehicle (body, cabin and wheels, 4 x 1.95 x 2.4 about its own axes) turned 30
// degrees about Y at (6, 0, -7): the upright box that holds it, for where it may hide
// the ground or the sky.
const double kCos30 = std::sqrt(3.0) / 2.0;
const Block kVehicle{{6.0, 0.975, -7.0}, {2.0 * kCos30 + 1.2 * 0.5, 0.975, 2.0 * 0.5 + 1.2 * kCos30}, 0, 0, 0};

std::vector<Point> Outline(const Camera& camera, const Block& block) {
    return FramedView::Outline(camera, BoxCorners(block.centre, block.half));
}

// The ground: a 40 m grid of 8 x 8 cells at y = 0 facing up, one check of the texture
// per cell, light where column + row is even. Texels as the RGB565 texture keeps them.
constexpr double kCell = 5.0;
const double kHalfGround = SampleScene::kGroundSize / 2.0;
double Expand5(int v) { return (v >> 3 << 3) | (v >> 5); }
double Expand6(int v) { return (v >> 2 << 2) | (v >> 6); }
const double kLightCheck[3] = {Expand5(200), Expand6(200), Expand5(190)};
const double kDarkCheck[3] = {Expand5(90), Expand6(100), Expand5(110)};

std::vector<Point> GroundOutline(const Camera& camera) {
    return FramedView::Outline(camera, {{-kHalfGround, 0, -kHalfGround},
                                        {kHalfGround, 0, -kHalfGround},
                                        {kHalfGround, 0, kHalfGround},
                                        {-kHalfGround, 0, kHalfGround}});
}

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
        if (!s_pictures.empty()) return;
        std::vector<std::vector<u8>> pictures;
        std::string error;
        // The world alone: a copy of the disc without the menu that covers it, and without
        // the race shown in its place.
        TestSupport::TempDir disc;
        ASSERT_TRUE(ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")));
        ASSERT_TRUE(ProgramRun::RemoveRace(disc.Join("disc")));
        ASSERT_TRUE(RunLauncher(disc.Join("disc"), "without menu and race", kFrames, kRetraces, pictures, error))
            << error;
        s_pictures = pictures;
    }

    static std::vector<std::vector<u8>> s_pictures;
};
std::vector<std::vector<u8>> SampleWorldImage::s_pictures;

}  // namespace

TEST_F(SampleWorldImage, FourCameraPositionsAKnownBoxAndTheDepthTest) {
    // Four positions of the camera, four different pictures.
    for (size_t a = 0; a < kRetraces.size(); ++a) {
        for (size_t b = a + 1; b < kRetraces.size(); ++b) EXPECT_NE(s_pictures[a], s_pictures[b]) << a << ", " << b;
    }

    // Seen from above, the ground covers its outline (its faces turned up are not
    // culled, and nothing of it is clipped); the sky shows wherever nothing of the world
    // is, once the behaviour has set its colour (the first frame was cleared before its
    // first update). Pixels on a grid, a few pixels clear of every outline.
    const std::vector<u8> sky = Sky();
    for (size_t picture = 0; picture < kRetraces.size(); ++picture) {
        const Camera camera = CameraAt(FrameShownAt(kRetraces[picture]));
        const std::vector<Point> ground = GroundOutline(camera);
        const std::vector<std::vector<Point>> blocks = {Outline(camera, kRed), Outline(camera, kBlue),
                                                        Outline(camera, kYellow), Outline(camera, kVehicle)};
        int onGround = 0, groundMissing = 0, inSky = 0, skyMissing = 0;
        for (int y = 4; y < kHeight; y += 12) {
            for (int x = 4; x < kWidth; x += 12) {
                if (Inside(ground, x, y, 3.0)) {
                    ++onGround;
                    groundMissing += Is(s_pictures[picture], x, y, sky);
                    continue;
                }
                bool nearSomething = Inside(ground, x, y, -3.0);
                for (const std::vector<Point>& block : blocks) nearSomething |= Inside(block, x, y, -3.0);
                if (nearSomething || picture == 0) continue;
                ++inSky;
                skyMissing += !Is(s_pictures[picture], x, y, sky);
            }
        }
        // The sphere fills the picture's height, so the ground, a square through its
        // middle, is a good part of the picture, and the sky the rest.
        EXPECT_GT(onGround, 200) << picture;
        EXPECT_EQ(groundMissing, 0) << "of " << onGround << " pixels of the ground in picture " << picture;
        if (picture > 0) {
            EXPECT_GT(inSky, 200) << picture;
            EXPECT_EQ(skyMissing, 0) << "of " << inSky << " pixels of sky in picture " << picture;
        }
    }

    const Camera camera = CameraAt(FrameShownAt(kRetraces[0]));
    const std::vector<u8>& first = s_pictures[0];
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
            const bool isRed = Is(first, x, y, redShown);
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
    // Well inside: all but a band of two pixels round the outline.
    EXPECT_GT(inside, Area(red) / 3.0);
    EXPECT_EQ(wrong, 0) << "of " << inside << " pixels inside the red box's outline";
    EXPECT_NEAR(seenLeft, left, 3.0);
    EXPECT_NEAR(seenRight + 1, right, 3.0);
    EXPECT_NEAR(seenTop, top, 3.0);
    EXPECT_NEAR(seenBottom + 1, bottom, 3.0);

    // Where the blue box's and the yellow box's outlines overlap, blue wins.
    const Camera past = CameraAt(FrameShownAt(kRetraces[3]));
    const std::vector<u8>& last = s_pictures[3];
    const std::vector<Point> blue = Outline(past, kBlue), yellow = Outline(past, kYellow);
    const std::vector<u8> blueShown = Shown(kBlue.r, kBlue.g, kBlue.b);
    const std::vector<u8> yellowShown = Shown(kYellow.r, kYellow.g, kYellow.b);
    int overlap = 0, notBlue = 0, yellowOnly = 0, notYellow = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const bool inBlue = Inside(blue, x, y, 2.0), inYellow = Inside(yellow, x, y, 2.0);
            if (inBlue && inYellow) {
                ++overlap;
                notBlue += !Is(last, x, y, blueShown);
            } else if (inYellow && !Inside(blue, x, y, -2.0)) {
                ++yellowOnly;
                notYellow += !Is(last, x, y, yellowShown);
            }
        }
    }
    EXPECT_GT(overlap, 20);
    EXPECT_EQ(notBlue, 0) << "of " << overlap << " pixels where the boxes overlap";
    EXPECT_GT(yellowOnly, 100);
    EXPECT_EQ(notYellow, 0) << "of " << yellowOnly << " pixels of the yellow box alone";
}

TEST_F(SampleWorldImage, TheSunAndTheLampLightTheGround) {
    // The ground is lit per vertex: the middle of a cell lies on the diagonal its two
    // triangles share, halfway between two corners, so it shows their lights' mean times
    // the cell's texel. Every cell whose middle the first picture shows, well inside the
    // cell's own outline and clear of the boxes and the vehicle, from far from the lamp
    // (about a fifth of its light) to near it.
    const Camera camera = CameraAt(FrameShownAt(kRetraces[0]));
    std::vector<std::vector<Point>> blocks = {Outline(camera, kRed), Outline(camera, kBlue), Outline(camera, kYellow),
                                              Outline(camera, kVehicle)};
    int checked = 0, farFromTheLamp = 0;
    for (int i = 0; i < 8; ++i) {
        for (int j = 0; j < 8; ++j) {
            const double x0 = -kHalfGround + kCell * i, z0 = -kHalfGround + kCell * j;
            const Vec corner1{x0 + kCell, 0.0, z0};
            const Vec corner2{x0, 0.0, z0 + kCell};
            const Vec middle{x0 + kCell / 2.0, 0.0, z0 + kCell / 2.0};
            const Point at = camera.Project(middle);
            const int px = static_cast<int>(at.x), py = static_cast<int>(at.y);
            const std::vector<Point> cell =
                FramedView::Outline(camera, {{x0, 0, z0}, corner1, {x0 + kCell, 0, z0 + kCell}, corner2});
            if (!Inside(cell, px, py, 4.0)) continue;
            bool hidden = false;
            for (const std::vector<Point>& block : blocks) hidden |= Inside(block, px, py, -4.0);
            if (hidden) continue;
            ++checked;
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
            const u8* shown = &s_pictures[0][(static_cast<size_t>(py) * kWidth + static_cast<size_t>(px)) * 3];
            for (int c = 0; c < 3; ++c) {
                EXPECT_NEAR(shown[c], expected[c], 3) << "cell " << i << ", " << j << ", component " << c;
            }
            // Far from the lamp the light stays well below the texel's own colour.
            if (light1[2] < 0.8 && light2[2] < 0.8) {
                ++farFromTheLamp;
                EXPECT_LT(shown[2] + 20, Shown(unlit[0], unlit[1], unlit[2])[2]) << "cell " << i << ", " << j;
            }
        }
    }
    EXPECT_GE(checked, 12);
    EXPECT_GE(farFromTheLamp, 1);
    EXPECT_LT(farFromTheLamp, checked);
}
