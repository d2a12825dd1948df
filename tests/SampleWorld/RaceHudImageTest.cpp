// The race's head-up layouts over the race picture, on the lockstep clock.
//
// The game (RaceImage's run of its quick race on the oval, GameRaceRun.h, shared): the race
// main movie, the starting grid ("Menu\Starting_Grid.vxf"), shows its lights over the race
// before the cars move off: the last red lamp lit in its colour at its place in the lights'
// housing, the places of the lamps before it back in the housing's colour, the sky beside
// it. Once racing, the quick race's head-up layout ("Menu\X2_OverPrint.vxf") lies over
// every picture of the race, each of its panels (the "IMG_gfx" pictures behind the widgets)
// in its colour at its place (read here from the movie's source and put on the picture
// through the menu player's camera), and the race shows through the movie between them:
// sky between the top panels, well above the horizon the logged camera puts there, and
// road in the lower half between the map's panel and the rpm gauge, where the camera's ray
// meets it clear of every car. That two runs of the game give the same pictures, the
// head-up layout in them, is the headless road's own check (launcher_headless_run compares
// two whole runs' race frames byte for byte), so no second race of the game is made for it
// here.
//
// The game's two-player race (data/flow/quick_race_two.txt: the two-player menu's single
// race, one run of its own, shared): each half of the screen shows the race from its own
// player's camera (as logged, with its viewport) under that player's layout
// ("Menu\X2_multiplayer.vxf").
//
// The Nunchuk notice of a split-screen race is checked in the game's own process
// (tests/Main/Overlay/NunchukNoticeGameTest.cpp), where the options can give player 1 a
// controller layout that needs the Nunchuk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/GameTwoPlayerRun.h"
#include "tests/SampleWorld/HeadUpLayout.h"
#include "tests/SampleWorld/LayoutSource.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;
using RaceLog::CarSeen;
using RaceLog::Placed;
using RaceLog::Pose;

namespace {

// A picture of the layout: its shape's colour and size, and where it is placed. The
// pictures are the panels behind the widgets' texts: the points looked at are 3 units in
// from each corner, clear of every text.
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
        const std::vector<double> id = LayoutSource::Numbers(source, line, "id");
        const std::vector<double> m = LayoutSource::Numbers(source, line, "matrix");
        if (id.size() != 1 || m.size() != 6) continue;
        const size_t shape = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        if (shape == std::string::npos) continue;
        p.bounds = LayoutSource::Numbers(source, shape, "bounds");
        p.colour = LayoutSource::Numbers(source, source.find("FillStyle solid", shape), "color");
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

// The shape's colour as the picture shows it.
std::vector<u8> ShownColour(const std::vector<double>& c) {
    return Shown(static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2]));
}

// The race world's sky: a light clear blue, far from the road's grey and the cars' colours
// (paintwork A is a deeper blue: its red stays below 60 even in the sun).
::testing::AssertionResult SkyLike(const std::vector<u8>& picture, int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = Pixel(picture, x, y);
    if (p[2] > p[0] + 60 && p[2] > p[1] + 30 && p[0] > 100) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", not sky";
}

// Whether a car's body (its box, 1.85 x 2 x 4.4 m, a few pixels more) covers the picture's
// point, seen through the camera of the pose.
bool OnPictureOfACar(const Camera& camera, const Pose& pose, const CarSeen& car, const Point& at) {
    double left = 1e9, right = -1e9, top = 1e9, bottom = -1e9;
    for (double x : {-0.925, 0.925})
        for (double y : {0.0, 2.0})
            for (double z : {-2.2, 2.2}) {
                const Vec p = RaceLog::Placed(car.body, {x, y, z});
                const Vec d{p.x - pose.eye.x, p.y - pose.eye.y, p.z - pose.eye.z};
                if (d.x * (pose.target.x - pose.eye.x) + d.y * (pose.target.y - pose.eye.y) +
                        d.z * (pose.target.z - pose.eye.z) <= 0.0)
                    return false;
                const Point s = camera.Project(p);
                left = std::min(left, s.x), right = std::max(right, s.x);
                top = std::min(top, s.y), bottom = std::max(bottom, s.y);
            }
    return at.x >= left - 4.0 && at.x <= right + 4.0 && at.y >= top - 4.0 && at.y <= bottom + 4.0;
}

// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene), as shown.
std::vector<u8> Road() { return Shown(89, 89, 97); }

// Whether a point of the ground lies on the oval's road, 1.5 m clear of its walls
// (data/tracks/oval/Oval.track: the straights along x = -60 and 60 from z = 0 to 300, the
// bends about (0, 0) and (0, 300), the road 14 m wide about that middle line).
bool OnTheOvalsRoad(double x, double z) {
    const double across = z > 300.0 ? std::hypot(x, z - 300.0) : z < 0.0 ? std::hypot(x, z) : std::abs(x);
    return across > 53.0 + 1.5 && across < 67.0 - 1.5;
}

// The shapes of the starting grid's movie: the colour and bounds of the shape a placed
// object shows (a sprite's first shape), and where the lights' housing is placed.
struct GridMovie {
    std::string source = LayoutSource::Read("Starting_Grid.txt");

    std::vector<double> Shape(const std::string& placedName, std::vector<double>& bounds) const {
        size_t line = source.find("name=" + placedName + " ");
        if (line == std::string::npos) line = source.find("name=" + placedName + "\n");
        if (line == std::string::npos) return {};
        const std::vector<double> id = LayoutSource::Numbers(source, source.rfind('\n', line) + 1, "id");
        if (id.size() != 1) return {};
        const size_t def = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        if (def == std::string::npos) return {};
        bounds = LayoutSource::Numbers(source, def, "bounds");
        return LayoutSource::Numbers(source, source.find("FillStyle solid", def), "color");
    }
    std::vector<double> LightsAt() const {
        const size_t at = source.find("name=MOV_semaforo ");
        return at == std::string::npos ? std::vector<double>() : LayoutSource::Numbers(source, source.rfind('\n', at) + 1, "matrix");
    }
};

// The game's quick race as RaceImage's run races it (shared through the run cache), with
// what its log holds frame by frame.
class RaceHudImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ok = ProgramRun::Run(GameRaceRun::Settings(), s_run, s_error);
        if (!s_ok) return;
        s_poses = RaceLog::AllPoses(s_run.log);
        s_cars = RaceLog::AllCars(s_run.log);
    }
    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.log;
        ASSERT_NE(s_run.log.find("Flow: entered Game"), std::string::npos) << "no race on the road\n" << s_run.log;
        ASSERT_EQ(s_run.pictures.size(), GameRaceRun::kRetraces.size());
    }
    static const std::vector<u8>& PictureAt(int retrace) {
        return s_run.pictures[static_cast<size_t>(GameRaceRun::Picture(retrace))];
    }
    // The pose the picture dumped at a retrace shows; false when the log misses it.
    static bool PoseAt(int retrace, Pose& pose, u32& frame) {
        frame = RaceLog::FrameShownAt(s_poses, retrace);
        if (frame == 0 || frame >= s_poses.size()) return false;
        pose = s_poses[frame];
        return pose.step >= 0;
    }
    // The retraces dumped once the race's cars have moved off.
    static std::vector<int> RaceRetraces() {
        std::vector<int> out;
        for (int r : GameRaceRun::kRetraces)
            if (r > GameRaceRun::kRaceStart) out.push_back(r);
        return out;
    }

    static bool s_ok;
    static std::string s_error;
    static ProgramRun::Result s_run;
    static std::vector<Pose> s_poses;
    static std::vector<std::vector<CarSeen>> s_cars;
};
bool RaceHudImage::s_ok = false;
std::string RaceHudImage::s_error;
ProgramRun::Result RaceHudImage::s_run;
std::vector<Pose> RaceHudImage::s_poses;
std::vector<std::vector<CarSeen>> RaceHudImage::s_cars;

// The lights picture is dumped while the player's car still stands on the grid, which it
// leaves at the race's start; the housing where the movie places it, the lamp "1" lit over
// it (the lamps of 3 and 2 gone: the housing's colour where they were), the race's sky
// beside it.
TEST_F(RaceHudImage, TheGridsLightsShowOverTheRaceFirst) {
    ASSERT_GE(GameRaceRun::Picture(GameRaceRun::kLastRedLamp), 0);
    Pose lights;
    u32 frame = 0;
    ASSERT_TRUE(PoseAt(GameRaceRun::kLastRedLamp, lights, frame));
    // The first frame after it where the followed car has left that place (by a
    // millimetre: it pulls away slowly): the race's start.
    long long movedAt = -1;
    for (u32 f = frame + 1; f < s_poses.size() && movedAt < 0; ++f) {
        const Pose& p = s_poses[f];
        if (p.step < 0) continue;
        if (std::hypot(p.body[12] - lights.body[12], p.body[14] - lights.body[14]) > 0.001) movedAt = p.retrace;
    }
    ASSERT_GT(movedAt, static_cast<long long>(GameRaceRun::kLastRedLamp)) << "the car never moves off";
    EXPECT_LE(movedAt, GameRaceRun::kRaceStart + 4);

    const GridMovie movie;
    const std::vector<double> at = movie.LightsAt();
    std::vector<double> housingBounds, lampBounds, thirdBounds, secondBounds;
    const std::vector<double> housing = movie.Shape("IMG_semaphoreOff", housingBounds);
    const std::vector<double> lamp = movie.Shape("IMG_semaphore1", lampBounds);
    movie.Shape("IMG_semaphore3", thirdBounds);
    movie.Shape("IMG_semaphore2", secondBounds);
    ASSERT_EQ(at.size(), 6u);
    ASSERT_EQ(housing.size(), 4u);
    ASSERT_EQ(lamp.size(), 4u);
    ASSERT_EQ(thirdBounds.size(), 4u);
    ASSERT_EQ(secondBounds.size(), 4u);
    const std::vector<u8>& picture = PictureAt(GameRaceRun::kLastRedLamp);
    const auto centre = [&at](const std::vector<double>& b) {
        return OnScreen(at[4] + (b[0] + b[2]) / 2.0, at[5] + (b[1] + b[3]) / 2.0);
    };
    const Point lit = centre(lampBounds), third = centre(thirdBounds), second = centre(secondBounds);
    const Point edge = OnScreen(at[4] + housingBounds[0] + 3.0, at[5] + (housingBounds[1] + housingBounds[3]) / 2.0);
    EXPECT_TRUE(Near(picture, static_cast<int>(lit.x), static_cast<int>(lit.y), ShownColour(lamp), 2));
    EXPECT_TRUE(Near(picture, static_cast<int>(third.x), static_cast<int>(third.y), ShownColour(housing), 2));
    EXPECT_TRUE(Near(picture, static_cast<int>(second.x), static_cast<int>(second.y), ShownColour(housing), 2));
    EXPECT_TRUE(Near(picture, static_cast<int>(edge.x), static_cast<int>(edge.y), ShownColour(housing), 2));
    // The sky beside the housing, well above the horizon of the player's camera.
    const Camera camera(lights.eye, lights.target, lights.up, lights.fov);
    const Vec ahead = Unit({lights.target.x - lights.eye.x, 0.0, lights.target.z - lights.eye.z});
    const double horizon =
        camera.Project({lights.eye.x + 5000 * ahead.x, lights.eye.y, lights.eye.z + 5000 * ahead.z}).y;
    const Point beside = OnScreen(at[4] + housingBounds[0] - 20.0, at[5] + 20.0);
    ASSERT_LT(beside.y, horizon - 40.0);
    EXPECT_TRUE(SkyLike(picture, static_cast<int>(beside.x), static_cast<int>(beside.y)));
}

// The points of a panel looked at: 3 units in from each of its corners.
std::vector<Point> PanelPoints(const Picture& p, double layoutY) {
    const double x0 = p.at[0] + p.bounds[0], y0 = layoutY + p.at[1] + p.bounds[1];
    const double x1 = p.at[0] + p.bounds[2], y1 = layoutY + p.at[1] + p.bounds[3];
    return {{x0 + 3, y0 + 3}, {x1 - 3, y0 + 3}, {x0 + 3, y1 - 3}, {x1 - 3, y1 - 3}};
}

TEST_F(RaceHudImage, TheLayoutsPanelsInTheirColourAtTheirPlaces) {
    const std::vector<Picture> pictures = Pictures(LayoutSource::Read("X2_OverPrint.txt"));
    // The times', the positions', the condition bars' and the map's.
    ASSERT_EQ(pictures.size(), 4u);
    ASSERT_GE(RaceRetraces().size(), 1u);
    for (int retrace : RaceRetraces()) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        const std::vector<u8>& picture = PictureAt(retrace);
        for (const Picture& p : pictures) {
            ASSERT_EQ(p.colour.size(), 4u) << p.name;
            ASSERT_EQ(p.bounds.size(), 4u) << p.name;
            for (const Point& u : PanelPoints(p, 0.0)) {
                const Point s = OnScreen(u.x, u.y);
                EXPECT_TRUE(Near(picture, static_cast<int>(s.x), static_cast<int>(s.y), ShownColour(p.colour), 2))
                    << p.name;
            }
        }
    }
}

// Between the layout's panels the movie is transparent: across the top, between the times'
// panel and the positions' (the sky, high over the horizon), and in the lower half, between
// the map's panel and the rpm gauge's dial (the road, where the camera's ray meets it clear
// of every car).
TEST_F(RaceHudImage, TheRaceShowsThroughTheLayout) {
    const std::vector<Picture> pictures = Pictures(LayoutSource::Read("X2_OverPrint.txt"));
    ASSERT_EQ(pictures.size(), 4u);
    // The top panels' gap and the bottom row's, from the panels' own places.
    double topLeft = 0, topRight = 1e9, top = 1e9, mapRight = 0;
    for (const Picture& p : pictures) {
        if (p.at[1] < 40.0 && p.at[0] < 320.0) topLeft = std::max(topLeft, p.at[0] + p.bounds[2]);
        if (p.at[1] < 40.0 && p.at[0] > 320.0) topRight = std::min(topRight, p.at[0] + p.bounds[0]);
        top = std::min(top, p.at[1]);
        if (p.at[1] > 200.0) mapRight = std::max(mapRight, p.at[0] + p.bounds[2]);
    }
    const std::string gauge = LayoutSource::Read("rpm_gauge_01.txt");
    const size_t dialAt = gauge.find("name=IMG_rpm ");
    ASSERT_NE(dialAt, std::string::npos);
    const double dialLeft = LayoutSource::Numbers(gauge, gauge.rfind('\n', dialAt) + 1, "matrix")[4];
    ASSERT_LT(topLeft + 40.0, topRight);
    ASSERT_LT(mapRight + 40.0, dialLeft);
    std::vector<Point> skyGaps, roadGaps;
    for (double x = topLeft + 20.0; x <= topRight - 20.0; x += (topRight - topLeft - 40.0) / 4.0)
        skyGaps.push_back(OnScreen(x, top + 12.0));
    // The lower half between the map's panel and the gauge, where the layout draws nothing
    // (HeadUpLayout.h): the road wherever no car stands.
    for (double y = 250.0; y <= 440.0; y += 38.0)
        for (double x = mapRight + 12.0; x <= dialLeft - 12.0; x += 24.0) {
            const Point p = OnScreen(x, y);
            if (!HeadUpLayout::Covers(static_cast<int>(p.x), static_cast<int>(p.y))) roadGaps.push_back(p);
        }
    ASSERT_GE(skyGaps.size(), 3u);
    ASSERT_GE(roadGaps.size(), 3u);
    int roadSeen = 0;
    for (int retrace : RaceRetraces()) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        const std::vector<u8>& picture = PictureAt(retrace);
        Pose pose;
        u32 frame = 0;
        ASSERT_TRUE(PoseAt(retrace, pose, frame));
        ASSERT_LT(frame, s_cars.size());
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const Vec ahead = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
        const double horizon =
            camera.Project({pose.eye.x + 5000 * ahead.x, pose.eye.y, pose.eye.z + 5000 * ahead.z}).y;
        for (const Point& g : skyGaps) {
            ASSERT_LT(g.y, horizon - 60.0);
            EXPECT_TRUE(SkyLike(picture, static_cast<int>(g.x), static_cast<int>(g.y)));
        }
        for (const Point& g : roadGaps) {
            // The ground under the gap's pixel.
            const double a = (kWidth / 2.0 - (std::floor(g.x) + 0.5)) / camera.focal;
            const double b = (kHeight / 2.0 - (std::floor(g.y) + 0.5)) / camera.focal;
            const Vec dir{camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
                          camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
                          camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
            if (dir.y >= 0.0) continue;
            const double u = -pose.eye.y / dir.y;
            const double gx = pose.eye.x + u * dir.x, gz = pose.eye.z + u * dir.z;
            // Clear of every car's footprint (1.85 x 4.4 m) by a metre, where its shadow
            // may fall, and of every car's body (2 m tall) standing between the camera and
            // that ground.
            bool clear = OnTheOvalsRoad(gx, gz);
            for (const CarSeen& c : s_cars[frame]) {
                const Vec local = RaceLog::Local(c.body, {gx, 0.0, gz});
                clear = clear && (std::abs(local.x) > 0.925 + 1.0 || std::abs(local.z) > 2.2 + 1.0) &&
                        !OnPictureOfACar(camera, pose, c, g);
            }
            if (!clear) continue;
            ++roadSeen;
            EXPECT_TRUE(Near(picture, static_cast<int>(g.x), static_cast<int>(g.y), Road(), 12))
                << "the road at " << gx << " " << gz;
        }
    }
    EXPECT_GT(roadSeen, 0);
}

// The game's two-player race (GameTwoPlayerRun.h, shared with RaceHudSplit).
using GameTwoPlayerRun::FindView;
using GameTwoPlayerRun::Through;
using GameTwoPlayerRun::View;
constexpr int kTwoPlayerRaceStart = GameTwoPlayerRun::kRaceStart;
constexpr int kSplitRetrace = GameTwoPlayerRun::kSplitRetrace;

class RaceHudTwoPlayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ok = ProgramRun::Run(GameTwoPlayerRun::Settings(), s_run, s_error);
    }
    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.log;
        ASSERT_NE(s_run.log.find("Flow: entered Game"), std::string::npos) << "no race on the road\n" << s_run.log;
        ASSERT_EQ(s_run.pictures.size(), 1u);
    }
    static bool s_ok;
    static std::string s_error;
    static ProgramRun::Result s_run;
};
bool RaceHudTwoPlayers::s_ok = false;
std::string RaceHudTwoPlayers::s_error;
ProgramRun::Result RaceHudTwoPlayers::s_run;

// Each half of the screen: its viewport as logged, the sky far ahead of its camera, the car
// that camera follows (the nearest ahead of it: player 0's as logged in the top half) in
// the middle of its body neither sky nor road, and its player's layout over it, each of
// the layout's panels in its colour at its place in that half (player 1's layout stands
// in the lower half as player 0's in the upper: 240 rows lower, 240 x 420 / 388 units). That two runs of the road give the same pictures is the one-player road's check
// (launcher_headless_run); this suite makes one run.
TEST_F(RaceHudTwoPlayers, EachHalfShowsItsOwnCamerasRaceUnderItsLayout) {
    const std::vector<Pose> poses = RaceLog::AllPoses(s_run.log);
    const u32 frame = RaceLog::FrameShownAt(poses, kSplitRetrace);
    ASSERT_GT(frame, 0u);
    const Pose& pose = poses[frame];
    // The race under way: player 0's car first leaves its grid place (where it stands
    // 200 retraces before) at the race's start.
    const u32 grid = RaceLog::FrameShownAt(poses, kTwoPlayerRaceStart - 200);
    ASSERT_GT(grid, 0u);
    long long movedAt = -1;
    for (u32 f = grid + 1; f < poses.size() && movedAt < 0; ++f)
        if (poses[f].step >= 0 &&
            std::hypot(poses[f].body[12] - poses[grid].body[12], poses[f].body[14] - poses[grid].body[14]) > 0.001)
            movedAt = poses[f].retrace;
    EXPECT_NEAR(static_cast<double>(movedAt), kTwoPlayerRaceStart, 4.0);
    const std::vector<CarSeen> cars = RaceLog::FindCars(s_run.log, frame);
    ASSERT_FALSE(cars.empty());
    const std::vector<u8>& picture = s_run.pictures[0];
    const std::vector<Picture> pictures = Pictures(LayoutSource::Read("X2_multiplayer.txt"));
    ASSERT_FALSE(pictures.empty());
    const struct {
        int view;
        int top;
        double layoutY;
    } halves[] = {{0, 0, 0.0}, {1, kHeight / 2, (kHeight / 2) * 420.0 / 388.0}};
    for (const auto& h : halves) {
        SCOPED_TRACE("view " + std::to_string(h.view));
        View v;
        ASSERT_TRUE(FindView(s_run.log, frame, h.view, v));
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, h.top);
        EXPECT_EQ(v.width, kWidth);
        EXPECT_EQ(v.height, kHeight / 2);
        // Sky far ahead and high, in this half.
        const Vec forward = Unit({v.target.x - v.eye.x, 0.0, v.target.z - v.eye.z});
        const Vec right = {forward.z, 0.0, -forward.x};
        for (double side : {-0.3, 0.3}) {
            const Point p = Through(v, {v.eye.x + 500.0 * (forward.x + side * right.x), v.eye.y + 80.0,
                                        v.eye.z + 500.0 * (forward.z + side * right.z)});
            ASSERT_GE(p.y, h.top);
            ASSERT_LT(p.y, h.top + v.height);
            EXPECT_TRUE(SkyLike(picture, static_cast<int>(p.x), static_cast<int>(p.y))) << "side " << side;
        }
        // The car this camera follows.
        const CarSeen* followed = nullptr;
        double nearest = 1e9;
        for (const CarSeen& c : cars) {
            const Vec at = Placed(c.body, {0, 0, 0});
            const Vec d = Sub(at, v.eye);
            const double along = d.x * forward.x + d.z * forward.z;
            if (along > 0.0 && along < nearest) nearest = along, followed = &c;
        }
        ASSERT_NE(followed, nullptr);
        ASSERT_LT(nearest, 12.0);
        if (h.view == 0) {
            EXPECT_EQ(followed->car, pose.car);
        }
        const Point body = Through(v, Placed(followed->body, {0.0, 0.7, 0.0}));
        const int bx = static_cast<int>(std::lround(body.x)), by = static_cast<int>(std::lround(body.y));
        ASSERT_TRUE(bx >= 0 && bx < kWidth && by >= h.top && by < h.top + v.height) << bx << ", " << by;
        EXPECT_FALSE(SkyLike(picture, bx, by));
        EXPECT_FALSE(Near(picture, bx, by, Road(), 12));
        // The layout's panels over it.
        for (const Picture& p : pictures) {
            ASSERT_EQ(p.colour.size(), 4u) << p.name;
            ASSERT_EQ(p.bounds.size(), 4u) << p.name;
            for (const Point& u : PanelPoints(p, h.layoutY)) {
                const Point c = OnScreen(u.x, u.y);
                EXPECT_TRUE(Near(picture, static_cast<int>(c.x), static_cast<int>(c.y), ShownColour(p.colour), 2))
                    << p.name;
            }
        }
    }
}

}  // namespace
