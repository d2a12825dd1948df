// The rotating track map ("MOV_map") of the quick race's head-up layout over the game's quick
// race on the oval (the shared run of GameRaceRun.h: its pictures of the race under way, the
// field bunched down the main straight, into and in the first bend, down the back straight),
// on the lockstep clock. Every place is computed here from what the run logged of the frame a
// picture shows (every car's model matrix: its origin is the place the map follows, the centre
// of mass less its offset, and its third row the way it points), the map settings'
// world-to-texel transform on the disc and the pictures the track generator drew (the map, the
// dot). The map is drawn with the frame, from the cars as the race left them that frame. Over
// the window's square: player 0's orange dot at its centre, the map texel that player 0's
// place and heading put under each point of it, and each other car as a white dot where its
// offset turned with player 0's heading puts it, checked pixel by pixel wherever the expected
// colour is plain (not on a dot's soft edge nor where the map changes colour); the window's
// outer corners, where the map has faded out, and the split time, hidden through the first
// lap, show the race. That two runs draw the same pictures is the headless road's own check
// (launcher_headless_run).
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/LayoutSource.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using FramedView::kHeight;
using FramedView::kWidth;
using FramedView::Shown;
using FramedView::Vec;
using RaceLog::CarSeen;
using RaceLog::Pose;

namespace {

// The disc's quick-race layout (data/menu/X2_OverPrint.txt): "MOV_map" placed at (16, 296),
// its window (its first child) 128 x 128 from the object's origin, the map faded out over
// its outer 20 units, over the panel "IMG_gfx4"; "MOV_Split_time" at (88, 84), its texts 20
// units high from 12 units left of it. The dots are 16 units square.
constexpr double kMapX = 16.0, kMapY = 296.0, kWindow = 128.0, kBorder = 20.0, kDotHalf = 8.0;
constexpr double kSplitX = 88.0, kSplitY = 84.0;
const std::vector<u8> kOrange = {255, 199, 0}, kWhite = {255, 255, 255};

// The menu player's camera puts the layout's units on the picture: x straight across, y
// lowered by 45 - 14 r units and scaled by r = 388 / 420 (see HeadUpLayout.h).
constexpr double kRatio = 388.0 / 420.0;
int PixelY(double units) { return static_cast<int>(std::floor((units + 45.0 - 14.0 * kRatio) * kRatio)); }
// A pixel's centre in units of the map's window, from the window's centre.
double WindowX(int x) { return x + 0.5 - kMapX - kWindow / 2.0; }
double WindowY(int y) { return (y + 0.5) / kRatio - (45.0 - 14.0 * kRatio) - kMapY - kWindow / 2.0; }

// An RGBA picture the track generator drew.
struct Texture {
    std::vector<u8> rgba;
    u32 width = 0, height = 0;
    const u8* At(int u, int v) const { return &rgba[(static_cast<size_t>(v) * width + u) * 4]; }
};

bool ReadTexture(const std::string& path, Texture& t) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    t.width = image.width;
    t.height = image.height;
    t.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    const bool read = png_image_finish_read(&image, nullptr, t.rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return read && t.rgba.size() == static_cast<size_t>(t.width) * t.height * 4;
}

// The 16 numbers of the map settings' "Transform" (world to texel, row-major); false when
// there are not 16.
bool ReadTransform(const std::string& path, double (&t)[16]) {
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, equals;
        if (!(words >> key >> equals) || key != "Transform" || equals != "=") continue;
        for (double& value : t)
            if (!(words >> value)) return false;
        return true;
    }
    return false;
}

// The map's projection as the head-up map defines it: player 0's car (the model's origin,
// its forward axis) on the map, and the map turned so that the car points up.
struct Projection {
    const double* t;
    double pu = 0.0, pv = 0.0, s = 0.0, c = 0.0;

    double T(int row, int col) const { return t[row * 4 + col]; }
    Projection(const double* transform, const double body[16]) : t(transform) {
        const double x = body[12], y = body[13], z = body[14];
        const double w = T(0, 3) * x + T(1, 3) * y + T(2, 3) * z + T(3, 3);
        pu = (T(0, 0) * x + T(1, 0) * y + T(2, 0) * z + T(3, 0)) / w;
        pv = (T(0, 2) * x + T(1, 2) * y + T(2, 2) * z + T(3, 2)) / w;
        double dx = body[8], dy = body[9], dz = body[10];
        const double ground = std::hypot(dx, dz);
        if (ground * ground > 1e-6) dx /= ground, dy = 0.0, dz /= ground;
        const double mu = T(0, 0) * dx + T(1, 0) * dy + T(2, 0) * dz;
        const double mv = T(0, 2) * dx + T(1, 2) * dy + T(2, 2) * dz;
        s = -mv / std::hypot(T(0, 0), T(0, 2));
        c = 1.0 - s * s > 1e-6 ? std::sqrt(1.0 - s * s) : 0.0;
        if (mu < 0.0) c = -c;
    }
    // The map texel under the window point (dx, dy) from the window's centre (the texture
    // coordinates run over 255 texels of the 256).
    void Texel(double dx, double dy, int* u, int* v) const {
        *u = static_cast<int>(std::floor((pu + s * dx - c * dy) / 255.0 * 256.0));
        *v = static_cast<int>(std::floor((pv + c * dx + s * dy) / 255.0 * 256.0));
    }
    // A car's offset from the window's centre.
    void Offset(const double car[16], const double human[16], double* ox, double* oy) const {
        const double x = car[12] - human[12], y = car[13] - human[13], z = car[14] - human[14];
        const double mu = T(0, 0) * x + T(1, 0) * y + T(2, 0) * z;
        const double mv = T(0, 2) * x + T(1, 2) * y + T(2, 2) * z;
        *ox = mu * s + mv * c;
        *oy = mv * s - mu * c;
    }
};

// What a pixel of the map's window must show, where that is plain.
enum Kind { kUnsure, kHumanDot, kOtherDot, kMapTexel };
struct Expected {
    Kind kind = kUnsure;
    std::vector<u8> colour;
    int car = -1;  // the dot's car
};

// A dot drawn at a window offset.
struct Dot {
    double x, y;
    int car;
};

class RaceHudMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ok = ProgramRun::Run(GameRaceRun::Settings(), s_run, s_error);
        if (!s_ok) return;
        s_poses = RaceLog::AllPoses(s_run.log);
        s_cars = RaceLog::AllCars(s_run.log);
        const std::string scenes = RR_TRACK_SCENE_DIR;
        s_textures = ReadTexture(scenes + "/Oval_map.png", s_map) && ReadTexture(scenes + "/MapDot.png", s_dot);
        s_hasTransform = ReadTransform(std::string(RR_DISC_DIR) + "/Data/Maps/Oval.map", s_transform);
    }
    static void TearDownTestSuite() {
        s_run = ProgramRun::Result();
        s_poses.clear();
        s_cars.clear();
        s_map = Texture();
        s_dot = Texture();
    }
    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.log;
        ASSERT_EQ(s_run.pictures.size(), GameRaceRun::kRetraces.size());
        ASSERT_TRUE(s_textures) << RR_TRACK_SCENE_DIR;
        ASSERT_EQ(s_map.width, 256u);
        ASSERT_EQ(s_map.height, 256u);
        ASSERT_EQ(s_dot.width, 16u);
        ASSERT_EQ(s_dot.height, 16u);
        ASSERT_TRUE(s_hasTransform);
    }

    // A picture of the race under way with the frame it shows.
    struct Shot {
        int retrace;
        const std::vector<u8>* picture;
        std::vector<CarSeen> cars;
        int human = -1;  // the index in cars of player 0's car
    };
    static std::vector<Shot> Shots() {
        std::vector<Shot> shots;
        for (size_t i = 0; i < GameRaceRun::kRetraces.size(); ++i) {
            const int retrace = GameRaceRun::kRetraces[i];
            if (retrace <= GameRaceRun::kRaceStart) continue;
            Shot shot{retrace, &s_run.pictures[i], {}, -1};
            const u32 frame = RaceLog::FrameShownAt(s_poses, retrace);
            if (frame > 0 && frame < s_cars.size()) shot.cars = s_cars[frame];
            for (size_t k = 0; k < shot.cars.size(); ++k)
                if (shot.cars[k].car == s_poses[frame].car) shot.human = static_cast<int>(k);
            shots.push_back(shot);
        }
        return shots;
    }

    // The dots of a shot in the order they are drawn (player 0's last, over the others),
    // those of cars outside the window left out.
    static std::vector<Dot> Dots(const Shot& shot, const Projection& map) {
        std::vector<Dot> dots;
        const double* human = shot.cars[static_cast<size_t>(shot.human)].body;
        for (const CarSeen& c : shot.cars) {
            if (c.body == human) continue;
            double ox = 0.0, oy = 0.0;
            map.Offset(c.body, human, &ox, &oy);
            if (std::fabs(ox) <= kWindow / 2.0 && std::fabs(oy) <= kWindow / 2.0) dots.push_back({ox, oy, c.car});
        }
        dots.push_back({0.0, 0.0, shot.cars[static_cast<size_t>(shot.human)].car});
        return dots;
    }

    // Whether the dot's picture is opaque (1), clear (0) or between (-1) at the texels
    // about the point (dx, dy) from its centre.
    static int DotCover(double dx, double dy) {
        const int u = static_cast<int>(std::floor(dx + kDotHalf)), v = static_cast<int>(std::floor(dy + kDotHalf));
        bool opaque = true, clear = true;
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du) {
                const bool on = u + du >= 0 && u + du < 16 && v + dv >= 0 && v + dv < 16;
                const u8 alpha = on ? s_dot.At(u + du, v + dv)[3] : 0;
                opaque = opaque && alpha == 255;
                clear = clear && alpha == 0;
            }
        return opaque ? 1 : clear ? 0 : -1;
    }

    // What the window point (x, y) from its centre must show.
    static Expected At(const Projection& map, const std::vector<Dot>& dots, double x, double y) {
        Expected e;
        e.kind = kMapTexel;
        for (size_t i = 0; i < dots.size(); ++i) {
            const int cover = DotCover(x - dots[i].x, y - dots[i].y);
            if (cover == 0) continue;
            const bool human = i + 1 == dots.size();
            e.kind = cover < 0 ? kUnsure : human ? kHumanDot : kOtherDot;
            e.car = dots[i].car;
        }
        if (e.kind == kHumanDot) e.colour = Shown(kOrange[0], kOrange[1], kOrange[2]);
        if (e.kind == kOtherDot) e.colour = Shown(kWhite[0], kWhite[1], kWhite[2]);
        if (e.kind != kMapTexel) return e;
        // The map itself only inside its faded border, where it is of one colour.
        e.kind = kUnsure;
        if (std::fabs(x) > kWindow / 2.0 - kBorder || std::fabs(y) > kWindow / 2.0 - kBorder) return e;
        int u = 0, v = 0;
        map.Texel(x, y, &u, &v);
        if (u < 1 || v < 1 || u > 254 || v > 254) return e;
        const u8* texel = s_map.At(u, v);
        for (int dv = -1; dv <= 1; ++dv)
            for (int du = -1; du <= 1; ++du)
                for (int k = 0; k < 3; ++k)
                    if (s_map.At(u + du, v + dv)[k] != texel[k]) return e;
        e.kind = kMapTexel;
        e.colour = Shown(texel[0], texel[1], texel[2]);
        return e;
    }

    // Every pixel of the window whose colour is plain, checked against the picture when its
    // kind is wanted: the display buffer shares its colour between the pixels of a pair
    // (x even and odd), so both of the pair must be plain and of the same colour. The
    // colours and the dots' cars seen; a failure names the pixels that differ (the first
    // few of them).
    static ::testing::AssertionResult CheckWindow(const Shot& shot, const std::vector<Kind>& wanted,
                                                  std::vector<std::vector<u8>>& seen, std::vector<int>& cars) {
        const Projection map(s_transform, shot.cars[static_cast<size_t>(shot.human)].body);
        const std::vector<Dot> dots = Dots(shot, map);
        const int left = static_cast<int>(kMapX), right = static_cast<int>(kMapX + kWindow);
        int wrong = 0;
        std::ostringstream first;
        for (int y = PixelY(kMapY); y <= PixelY(kMapY + kWindow); ++y)
            for (int x = left & ~1; x < right; x += 2) {
                const Expected a = At(map, dots, WindowX(x), WindowY(y));
                const Expected b = At(map, dots, WindowX(x + 1), WindowY(y));
                if (a.kind == kUnsure || a.kind != b.kind || a.colour != b.colour) continue;
                if (std::find(wanted.begin(), wanted.end(), a.kind) == wanted.end()) continue;
                if (std::find(seen.begin(), seen.end(), a.colour) == seen.end()) seen.push_back(a.colour);
                if (a.car >= 0 && std::find(cars.begin(), cars.end(), a.car) == cars.end()) cars.push_back(a.car);
                for (int px = x; px <= x + 1; ++px) {
                    const ::testing::AssertionResult near = Near(*shot.picture, px, y, a.colour, 3);
                    if (near || ++wrong > 5) continue;
                    first << "\n  at (" << WindowX(px) << ", " << WindowY(y) << ") from the window's centre, "
                          << (a.kind == kMapTexel ? "the map" : a.kind == kHumanDot ? "player 0's dot" : "a car's dot")
                          << (a.car >= 0 ? " of car " + std::to_string(a.car) : std::string()) << ": "
                          << near.message();
                }
            }
        if (wrong == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << wrong << " pixels differ" << first.str();
    }

    static ::testing::AssertionResult Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour,
                                           int tolerance) {
        if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
        const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(p[c]) - int(colour[c])) > tolerance)
                return ::testing::AssertionFailure()
                       << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << "," << int(p[2])
                       << ", expected " << int(colour[0]) << "," << int(colour[1]) << "," << int(colour[2]);
        return ::testing::AssertionSuccess();
    }

    static bool s_ok, s_textures, s_hasTransform;
    static std::string s_error;
    static ProgramRun::Result s_run;
    static std::vector<Pose> s_poses;
    static std::vector<std::vector<CarSeen>> s_cars;
    static Texture s_map, s_dot;
    static double s_transform[16];
};
bool RaceHudMap::s_ok = false;
bool RaceHudMap::s_textures = false;
bool RaceHudMap::s_hasTransform = false;
std::string RaceHudMap::s_error;
ProgramRun::Result RaceHudMap::s_run;
std::vector<Pose> RaceHudMap::s_poses;
std::vector<std::vector<CarSeen>> RaceHudMap::s_cars;
Texture RaceHudMap::s_map;
Texture RaceHudMap::s_dot;
double RaceHudMap::s_transform[16];

// Player 0's dot, and the map under the window turned and moved with player 0's car: on
// the straights and in the bend, both of the map's colours (road and grass) are seen where
// player 0's place and heading put them, so that a map turned the other way, or moved by a
// few texels, shows the wrong one along the road's edges.
TEST_F(RaceHudMap, PlayerZerosOrangeDotAtTheCentreOverTheMapItsPlaceAndHeadingTurn) {
    std::vector<std::vector<u8>> colours;
    std::vector<int> cars;
    for (const Shot& shot : Shots()) {
        SCOPED_TRACE("retrace " + std::to_string(shot.retrace));
        ASSERT_GE(shot.human, 0) << "player 0's car is not logged";
        const int x = static_cast<int>(std::floor(kMapX + kWindow / 2.0)), y = PixelY(kMapY + kWindow / 2.0);
        EXPECT_TRUE(Near(*shot.picture, x, y, Shown(kOrange[0], kOrange[1], kOrange[2]), 3));
        EXPECT_TRUE(CheckWindow(shot, {kHumanDot, kMapTexel}, colours, cars));
    }
    // Player 0's orange and the map's two colours.
    EXPECT_EQ(colours.size(), 3u);
}

// The other cars (the field bunched about player 0) as white dots at their offsets turned
// with player 0's heading, each drawn over those before it and under player 0's; a dot a
// few pixels off, or turned the other way in the bend, leaves white where the map shows or
// the map where white is expected. A car just beyond the window's edge has no dot.
TEST_F(RaceHudMap, EveryOtherCarInTheWindowIsAWhiteDotWhereItsTurnedOffsetPutsIt) {
    std::vector<std::vector<u8>> colours;
    std::vector<int> cars;
    for (const Shot& shot : Shots()) {
        SCOPED_TRACE("retrace " + std::to_string(shot.retrace));
        ASSERT_GE(shot.human, 0) << "player 0's car is not logged";
        EXPECT_TRUE(CheckWindow(shot, {kOtherDot}, colours, cars));
        const Projection map(s_transform, shot.cars[static_cast<size_t>(shot.human)].body);
        for (const CarSeen& c : shot.cars) {
            double ox = 0.0, oy = 0.0;
            map.Offset(c.body, shot.cars[static_cast<size_t>(shot.human)].body, &ox, &oy);
            const bool out = std::fabs(ox) > kWindow / 2.0 || std::fabs(oy) > kWindow / 2.0;
            if (!out || std::fabs(ox) > kWindow / 2.0 + kDotHalf || std::fabs(oy) > kWindow / 2.0 + kDotHalf) continue;
            const int x = static_cast<int>(std::floor(kMapX + kWindow / 2.0 + ox));
            const int y = PixelY(kMapY + kWindow / 2.0 + oy);
            EXPECT_FALSE(Near(*shot.picture, x, y, Shown(kWhite[0], kWhite[1], kWhite[2]), 3)) << "car " << c.car;
        }
    }
    EXPECT_EQ(colours.size(), 1u);
    EXPECT_GE(cars.size(), 3u) << "too few other cars' dots seen";
}

// The map fades out toward its window's edge: at the outer corners the picture shows the
// panel behind the map (its colour from the layout's source), not the map's road grey or
// grass green. The split time stays hidden through the one lap: over its texts, the sky of
// the race (the logged camera's horizon well below).
TEST_F(RaceHudMap, TheWindowsOuterCornersShowThePanelAndTheHiddenSplitTheRace) {
    const std::string layout = LayoutSource::Read("X2_OverPrint.txt");
    const size_t panelAt = layout.find("name=IMG_gfx4 ");
    ASSERT_NE(panelAt, std::string::npos);
    const std::vector<double> panelId = LayoutSource::Numbers(layout, layout.rfind('\n', panelAt) + 1, "id");
    ASSERT_EQ(panelId.size(), 1u);
    const size_t shape = layout.find("DefineShape id=" + std::to_string(static_cast<int>(panelId[0])) + " ");
    const std::vector<double> panel = LayoutSource::Numbers(layout, layout.find("FillStyle solid", shape), "color");
    ASSERT_EQ(panel.size(), 4u);
    const std::vector<u8> panelShown =
        Shown(static_cast<u8>(panel[0]), static_cast<u8>(panel[1]), static_cast<u8>(panel[2]));
    for (const Shot& shot : Shots()) {
        SCOPED_TRACE("retrace " + std::to_string(shot.retrace));
        const std::vector<u8>& picture = *shot.picture;
        const int left = static_cast<int>(kMapX), right = static_cast<int>(kMapX + kWindow) - 1;
        const int top = PixelY(kMapY + 0.5), bottom = PixelY(kMapY + kWindow - 1.5);
        for (const auto& c : {std::make_pair(left, top), std::make_pair(right, top), std::make_pair(left, bottom),
                              std::make_pair(right, bottom)})
            EXPECT_TRUE(Near(picture, c.first, c.second, panelShown, 8)) << "corner " << c.first << ", " << c.second;
        const u32 frame = RaceLog::FrameShownAt(s_poses, shot.retrace);
        ASSERT_GT(frame, 0u);
        const Pose& pose = s_poses[frame];
        const FramedView::Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const Vec ahead = FramedView::Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
        const double horizon =
            camera.Project({pose.eye.x + 5000 * ahead.x, pose.eye.y, pose.eye.z + 5000 * ahead.z}).y;
        for (double dx : {10.0, 40.0, 80.0})
            for (double dy : {5.0, 12.0}) {
                const int x = static_cast<int>(std::floor(kSplitX + dx)), y = PixelY(kSplitY + dy);
                ASSERT_LT(y, horizon - 30.0);
                const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
                // The race's sky: a light clear blue (the split's texts are white).
                EXPECT_TRUE(p[2] > p[0] + 60 && p[2] > p[1] + 30 && p[0] > 100)
                    << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
            }
    }
}

}  // namespace
