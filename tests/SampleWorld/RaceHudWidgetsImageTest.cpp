// The quick race's gauge and opponent flag over the game's race (RaceImage's run of its quick
// race on the oval, GameRaceRun.h, shared), each place computed here from the disc's layout
// sources and from what the race logged of the frame before the picture: the layout's
// widgets run before the race steps in a game frame, so a picture shows them as the race
// stood one frame earlier.
// The rpm needle of the player's car lies along the angle its engine speed and its career
// car's "RPM" values give, on the dial wherever the gauge's own texts leave it bare (the
// head-up layout keeps the dial clear); the opponent flag's condition bar stands where race camera 0 projects
// the point 2 units above the car ahead, its level as long as that car's condition. The
// wrong-way sign and the steering wheel need a car turned round, which no script can do:
// tests/Main/Overlay/TurnedRoundGameTest.cpp looks at them in the game run in-process.
// That two runs give the same pictures is the headless road's own check
// (launcher_headless_run compares two whole runs' race frames byte for byte).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/LayoutSource.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using namespace FramedView;
using RaceLog::HeadUp;
using RaceLog::Pose;

namespace {

// A layout's object as placed: the character it shows and where.
struct Placement {
    int id = -1;
    double x = 0.0, y = 0.0;
};

// The first placement of the named object in text (a movie, or one sprite's block of it).
bool Placed(const std::string& text, const std::string& name, Placement& p) {
    size_t at = text.find(" name=" + name + " ");
    if (at == std::string::npos) at = text.find(" name=" + name + "\n");
    if (at == std::string::npos) return false;
    const size_t line = text.rfind('\n', at) + 1;
    const std::vector<double> id = LayoutSource::Numbers(text, line, "id"), m = LayoutSource::Numbers(text, line, "matrix");
    if (id.size() != 1) return false;
    p.id = static_cast<int>(id[0]);
    p.x = m.size() == 6 ? m[4] : 0.0;
    p.y = m.size() == 6 ? m[5] : 0.0;
    return true;
}

// A sprite's block of the movie, from its definition to its end.
std::string Sprite(const std::string& source, int id) {
    const size_t at = source.find("DefineSprite id=" + std::to_string(id) + "\n");
    if (at == std::string::npos) return {};
    return source.substr(at, source.find("EndSprite", at) - at);
}

// A shape's bounds and first solid colour.
struct Shape {
    std::vector<double> bounds, colour;
};
Shape ShapeOf(const std::string& source, int id) {
    const size_t at = source.find("DefineShape id=" + std::to_string(id) + " ");
    if (at == std::string::npos) return {};
    return {LayoutSource::Numbers(source, at, "bounds"), LayoutSource::Numbers(source, source.find("FillStyle solid", at), "color")};
}

std::vector<u8> ShownColour(const std::vector<double>& c) {
    return Shown(static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2]));
}

// The menu player's camera: the logical screen is 640 wide and 480 x 420 / 388 high; a
// point of a layout (448 units high) shows lowered by 45 - 14 x (388 / 420) units and
// scaled to the picture's height.
constexpr double kRatio = 388.0 / 420.0;
constexpr double kLogicalHeight = 480.0 * 420.0 / 388.0;
int PixelX(double x) { return static_cast<int>(std::floor(x)); }
int PixelY(double y) { return static_cast<int>(std::floor((y + 45.0 - 14.0 * kRatio) * kRatio)); }

::testing::AssertionResult Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour,
                                int tolerance) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(colour[c])) > tolerance)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1])
                                                 << "," << int(p[2]) << ", expected " << int(colour[0]) << ","
                                                 << int(colour[1]) << "," << int(colour[2]);
    return ::testing::AssertionSuccess();
}

class RaceHudWidgets : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ok = ProgramRun::Run(GameRaceRun::Settings(), s_run, s_error);
        if (s_ok) s_poses = RaceLog::AllPoses(s_run.log);
    }
    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.log;
        ASSERT_EQ(s_run.pictures.size(), GameRaceRun::kRetraces.size());
    }
    // The picture dumped at a retrace, and what the race logged of the frame before the
    // one it shows (the frame the layout's widgets read): its pose and the head-up line.
    struct Shot {
        const std::vector<u8>* picture = nullptr;
        u32 frame = 0;
        Pose pose;
        HeadUp hud;
    };
    static ::testing::AssertionResult ReadAt(int retrace, Shot& shot) {
        const int index = GameRaceRun::Picture(retrace);
        if (index < 0) return ::testing::AssertionFailure() << "retrace " << retrace << " is not dumped";
        shot.picture = &s_run.pictures[static_cast<size_t>(index)];
        shot.frame = RaceLog::FrameShownAt(s_poses, retrace) - 1;
        if (shot.frame == 0 || shot.frame >= s_poses.size() || s_poses[shot.frame].step < 0)
            return ::testing::AssertionFailure() << "no pose logged before retrace " << retrace;
        shot.pose = s_poses[shot.frame];
        if (!RaceLog::FindHeadUp(s_run.log, shot.frame, shot.hud))
            return ::testing::AssertionFailure() << "no head-up line for frame " << shot.frame;
        if (shot.hud.car != shot.pose.car)
            return ::testing::AssertionFailure() << "the head-up line is car " << shot.hud.car << "'s, not "
                                                 << shot.pose.car;
        return ::testing::AssertionSuccess();
    }

    static bool s_ok;
    static std::string s_error;
    static ProgramRun::Result s_run;
    static std::vector<Pose> s_poses;
};
bool RaceHudWidgets::s_ok = false;
std::string RaceHudWidgets::s_error;
ProgramRun::Result RaceHudWidgets::s_run;
std::vector<Pose> RaceHudWidgets::s_poses;

// The needle ("IMG_lancetta" of "rpm_gauge_01") drawn up from its pivot, turned by the
// angle, placed at the car's x and converted y, moved by its placement; red over the dark
// dial. The points looked at lie on the dial, clear of its speed and gear texts: along
// the needle its red, 4 degrees to either side of it the dial. On the grid's last place
// the car idles (1 s in), then revs up in first gear.
TEST_F(RaceHudWidgets, TheRpmNeedleLiesAlongTheAngleOfThePlayersEngineSpeed) {
    const std::string gauge = LayoutSource::Read("rpm_gauge_01.txt");
    Placement needle, dial, speed, gear;
    ASSERT_TRUE(Placed(gauge, "IMG_lancetta", needle));
    ASSERT_TRUE(Placed(gauge, "IMG_rpm", dial));
    ASSERT_TRUE(Placed(gauge, "TXT_Speed", speed));
    ASSERT_TRUE(Placed(gauge, "TXT_gear", gear));
    const Shape needleShape = ShapeOf(gauge, needle.id), dialShape = ShapeOf(gauge, dial.id);
    ASSERT_EQ(needleShape.bounds.size(), 4u);
    ASSERT_EQ(needleShape.colour.size(), 4u);
    ASSERT_EQ(dialShape.bounds.size(), 4u);
    ASSERT_EQ(dialShape.colour.size(), 4u);
    const std::vector<u8> red = ShownColour(needleShape.colour), dark = ShownColour(dialShape.colour);
    // A text's box ("bounds=0,0,w,h" of its definition) at its place, widened by the
    // glyphs' dark edge.
    const auto box = [&gauge](const Placement& p, double x, double y) {
        const size_t at = gauge.find("DefineEditText id=" + std::to_string(p.id) + " ");
        const std::vector<double> b = LayoutSource::Numbers(gauge, at, "bounds");
        return b.size() == 4 && x >= p.x + b[0] - 3 && x <= p.x + b[2] + 3 && y >= p.y + b[1] - 3 && y <= p.y + b[3] + 3;
    };
    // On the dial by a pixel pair (the display buffer's pixels share their colour
    // difference in pairs), off its texts.
    const auto clear = [&](double x, double y) {
        const int px = PixelX(x);
        return px > PixelX(dial.x + dialShape.bounds[0]) + 1 && (px | 1) < PixelX(dial.x + dialShape.bounds[2]) - 1 &&
               y > dial.y + dialShape.bounds[1] + 2 && y < dial.y + dialShape.bounds[3] - 2 && !box(speed, x, y) &&
               !box(gear, x, y);
    };

    for (int retrace : {GameRaceRun::kRaceStart + 76, GameRaceRun::kRaceStart + 204}) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        Shot shot;
        ASSERT_TRUE(ReadAt(retrace, shot));
        const std::vector<u8>& picture = *shot.picture;
        const HeadUp& hud = shot.hud;
        ASSERT_GT(hud.rpm, hud.floor) << "the engine stands";
        // The scale's top: the car's maximum rounded up to a thousand.
        const double high = std::ceil(hud.top / 1000.0) * 1000.0;
        ASSERT_GT(high, hud.floor);
        const double angle =
            hud.restAngle + (hud.redlineAngle - hud.restAngle) / (high - hud.floor) * (hud.rpm - hud.floor);
        // The needle's middle line, from its pivot out to its tip.
        const double middle = (needleShape.bounds[0] + needleShape.bounds[2]) / 2.0 + hud.pivotX;
        const double tip = -(needleShape.bounds[1] + hud.pivotY);
        const double ox = hud.posX + needle.x;
        const double oy = 0.933333 * (hud.posY / kLogicalHeight) + 0.025 + needle.y;
        const auto along = [&](double degrees, double u, double& x, double& y) {
            const double a = degrees * 3.14159265358979 / 180.0;
            x = ox + middle * std::cos(a) + u * std::sin(a);
            y = oy + middle * std::sin(a) - u * std::cos(a);
        };
        int looked = 0;
        for (double u = tip - 6.0; u <= tip - 1.0; u += 1.5) {
            double x = 0.0, y = 0.0;
            along(angle, u, x, y);
            if (!clear(x, y)) continue;
            ++looked;
            EXPECT_TRUE(Near(picture, PixelX(x), PixelY(y), red, 3))
                << u << " along the needle at " << angle << " degrees";
        }
        EXPECT_GE(looked, 3) << "the needle at " << angle << " degrees lies under the gauge's texts";
        for (double off : {-4.0, 4.0}) {
            double x = 0.0, y = 0.0;
            along(angle + off, tip - 3.0, x, y);
            if (!clear(x, y)) continue;
            EXPECT_TRUE(Near(picture, PixelX(x), PixelY(y), dark, 3)) << off << " degrees beside the needle";
        }
    }
}

// The flag ("HIDE_MOV_OPPONENT") placed where race camera 0 projects the point 2 units up
// from the centre of the car ahead (on the logical screen, which is taller than the
// picture), its bar ("MOV_driver_cond" in it) from that very point on the picture, its
// current level's colour over the length the car's condition fills and the dark rest beyond; the bar's colour neither before it nor
// after it. No other car's flag would stand within 16 pixels of it (more than twice the
// bar's height, and its ends are looked beyond by 6 units), so a flag over another car
// fails. In the first bend (kRaceStart + 500) the field stands too close together on the
// picture for that; the car ahead differs between the two pictures looked at.
TEST_F(RaceHudWidgets, TheFlagsBarStandsWhereRaceCameraZeroProjectsTheCarAhead) {
    const std::string layout = LayoutSource::Read("X2_OverPrint.txt");
    Placement flag, bar, level, rest;
    ASSERT_TRUE(Placed(layout, "HIDE_MOV_OPPONENT", flag));
    ASSERT_TRUE(Placed(Sprite(layout, flag.id), "MOV_driver_cond", bar));
    const std::string barSprite = Sprite(layout, bar.id);
    ASSERT_TRUE(Placed(barSprite, "SHP_cur_driver", level));
    ASSERT_TRUE(Placed(barSprite, "SHP_not_avail", rest));
    const Shape levelShape = ShapeOf(layout, level.id), restShape = ShapeOf(layout, rest.id);
    ASSERT_EQ(levelShape.bounds.size(), 4u);
    ASSERT_EQ(levelShape.colour.size(), 4u);
    ASSERT_EQ(restShape.colour.size(), 4u);
    const std::vector<u8> full = ShownColour(levelShape.colour), empty = ShownColour(restShape.colour);
    const double width = levelShape.bounds[2] - levelShape.bounds[0];
    const double height = levelShape.bounds[3] - levelShape.bounds[1];
    constexpr double kFlagHeight = 2.0;

    for (int retrace : {GameRaceRun::kRaceStart + 204, GameRaceRun::kRaceStart + 1366}) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        Shot shot;
        ASSERT_TRUE(ReadAt(retrace, shot));
        const std::vector<u8>& picture = *shot.picture;
        const Pose& pose = shot.pose;
        const HeadUp& hud = shot.hud;
        ASSERT_GE(hud.ahead, 0) << "the player's car leads";
        ASSERT_GT(hud.maxCondition, 0.0);
        const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
        const Vec point{hud.centre.x + kFlagHeight * hud.up.x, hud.centre.y + kFlagHeight * hud.up.y,
                        hud.centre.z + kFlagHeight * hud.up.z};
        const Point onPicture = camera.Project(point);
        const double fx = onPicture.x, fy = onPicture.y * kLogicalHeight / kHeight;
        // Every other car's point (from its model's origin) well away from it.
        for (const RaceLog::CarSeen& c : RaceLog::FindCars(s_run.log, shot.frame)) {
            if (c.car == hud.ahead || c.car == pose.car) continue;
            const Vec other = RaceLog::Placed(c.body, {0.0, kFlagHeight, 0.0});
            if (Dot(Sub(other, pose.eye), Sub(pose.target, pose.eye)) <= 0.0) continue;
            const Point o = camera.Project(other);
            ASSERT_GT(std::hypot(o.x - onPicture.x, o.y - onPicture.y), 16.0)
                << "car " << c.car << " stands by the flag";
        }
        // Along the bar's middle, clear of its ends and of where its level ends.
        const double x0 = fx + bar.x + levelShape.bounds[0];
        const double filled = width * std::min(1.0, std::max(0.0, hud.condition / hud.maxCondition));
        // The bar's top left at the point itself: the flag's contents stand as much higher
        // in the flag as the menus' camera lowers the layout (45 - 14 x ratio units).
        const int row = static_cast<int>(std::floor(onPicture.y + (levelShape.bounds[1] + height / 2.0) * kRatio));
        int looked = 0;
        for (double u = 5.0; u <= width - 5.0; u += 10.0) {
            if (std::fabs(u - filled) < 4.0) continue;
            ++looked;
            EXPECT_TRUE(Near(picture, PixelX(x0 + u), row, u < filled ? full : empty, 3))
                << u << " along the bar at " << fx << ", " << fy << " (car " << hud.ahead << ")";
        }
        EXPECT_GE(looked, 8);
        for (double u : {-6.0, width + 6.0})
            EXPECT_FALSE(Near(picture, PixelX(x0 + u), row, full, 12)) << u << " along the bar";
    }
}

}  // namespace
