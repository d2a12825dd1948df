// The game's quick race on the oval driven by its input script: the headless road of
// data/flow/quick_race_driven.txt into a race of one lap, where, without the autopilot,
// remote 0 drives the player's car (the grid's last) from the lights, brakes hard and
// steers out just before the first bend and meets the outer wall in it, while the field
// ahead slides through the bend. One run of the game, on the lockstep clock, shared by the
// suite's test processes, checked against the race's frame log (tests/SampleWorld/RaceLog.h:
// the followed car's matrix and parts, every car's matrix, the followed car's wheels with
// their slide, skid trail and smoke) and against pixels computed here: the cars' skid marks
// darken the road only where their wheels ran, their tyre smoke shows over the track only
// near them.
//
// A quick race is an Instant Action race, whose cars take no wear: its cars never show
// damage, so the car that hits the wall keeps every part whole (a race of a kind whose
// cars wear hangs the bumper that hit the wall).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameRaceRun.h"
#include "tests/SampleWorld/HeadUpLayout.h"
#include "tests/SampleWorld/OvalTrack.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using namespace FramedView;
using namespace OvalTrack;
using RaceLog::CarSeen;
using RaceLog::Placed;
using RaceLog::Pose;
using RaceLog::Wheel;

namespace {

// The script's moments (retraces): the brake goes on with the wheel full left, and
// everything is let go once the car stands against the wall.
constexpr int kBrake = 2946, kLetGo = 3236;
// The retraces dumped: as the car meets the wall, with the field ahead sliding through
// the bend in its smoke, and 1 s on, sliding along the wall, with the field's skid marks
// through the bend ahead.
const std::vector<int> kRetraces = {3046, 3106};
// The run's frames (two retraces each) end as the script does.
constexpr int kFrames = kLetGo / 2 + 2;

Vec At(const double body[16]) { return {body[12], body[13], body[14]}; }

// A car the log placed (a car not placed yet has the identity).
bool IsPlaced(const CarSeen& c) { return c.body[12] != 0.0 || c.body[14] != 0.0; }

// The race's frame log, frame by frame.
struct DrivenRun {
    ProgramRun::Result result;
    std::string error;
    bool ok = false;
    std::vector<Pose> poses;
    std::vector<std::vector<CarSeen>> cars;
    std::vector<std::vector<Wheel>> wheels;  // the followed car's, where logged
};

// A picture dumped, with the frame it shows and the camera and cars that drew it: where
// the cars stand and the outlines of those ahead of the camera.
struct Shot {
    const std::vector<u8>& picture;
    u32 frame;
    Camera camera;
    std::vector<Vec> at;
    std::vector<std::vector<Point>> outlines;
};

class DrivenRace : public ::testing::Test {
protected:
    // One run of the game for the suite.
    static void SetUpTestSuite() {
        ProgramRun::RunSettings settings;
        settings.program = RR_GAME_PROGRAM;
        settings.disc = RR_DISC_DIR;
        settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/quick_race_driven.txt";
        settings.frames = kFrames;
        settings.retraces = kRetraces;
        settings.share = 1;
        DrivenRun& run = Run();
        run.ok = ProgramRun::Run(settings, run.result, run.error);
        if (!run.ok) return;
        run.poses = RaceLog::AllPoses(run.result.log);
        run.cars = RaceLog::AllCars(run.result.log);
        run.wheels.resize(run.poses.size());
        for (u32 f = 0; f < run.poses.size(); ++f)
            if (run.poses[f].step >= 0) run.wheels[f] = RaceLog::FindWheels(run.result.log, f);
    }
    static DrivenRun& Run() {
        static DrivenRun run;
        return run;
    }
    // The picture dumped at a retrace; null when it or the log of its frame is missing.
    static std::unique_ptr<Shot> ShotAt(int retrace) {
        const DrivenRun& run = Run();
        const size_t picture =
            static_cast<size_t>(std::find(kRetraces.begin(), kRetraces.end(), retrace) - kRetraces.begin());
        const u32 frame = RaceLog::FrameShownAt(run.poses, retrace);
        if (picture >= run.result.pictures.size() || frame == 0 || frame >= run.cars.size()) return nullptr;
        const Pose& pose = run.poses[frame];
        std::unique_ptr<Shot> shot(
            new Shot{run.result.pictures[picture], frame, Camera(pose.eye, pose.target, pose.up, pose.fov), {}, {}});
        for (const CarSeen& c : run.cars[frame]) {
            if (!IsPlaced(c)) continue;
            shot->at.push_back(At(c.body));
            if (Dot(Sub(shot->at.back(), shot->camera.eye), shot->camera.zAxis) > 3.0)
                shot->outlines.push_back(CarOutline(shot->camera, c.body));
        }
        if (shot->at.empty()) return nullptr;
        return shot;
    }
    // The first frame logged at or after a retrace; 0 when none.
    static u32 FirstFrameFrom(long long retrace) {
        const std::vector<Pose>& poses = Run().poses;
        for (u32 f = 0; f < poses.size(); ++f)
            if (poses[f].step >= 0 && poses[f].retrace >= retrace) return f;
        return 0;
    }
    // The followed car's wheels in its model, from a frame on the grid.
    static std::vector<Vec> WheelsInModel() {
        const DrivenRun& run = Run();
        const u32 grid = FirstFrameFrom(GameRaceRun::kRaceStart - 20);
        std::vector<Vec> wheels;
        if (grid == 0 || run.wheels[grid].size() != 4) return wheels;
        for (const Wheel& w : run.wheels[grid]) wheels.push_back(RaceLog::Local(run.poses[grid].body, w.at));
        return wheels;
    }
};

// The track under a pixel's centre of a picture, clear of the cars (and, with shadows,
// of the ground within 4 m of where they stand, which their shadows may darken) and of
// the head-up layout: 0 when the pixel shows something else, else what it shows (1 the
// road, 2 a wall's face, as TrackHit), with the depth, the line of sight and the ground
// point met.
int ClearTrack(const Shot& shot, bool shadows, int x, int y, double& depth, Vec& sight, Vec& ground) {
    if (HeadUpLayout::Covers(x, y)) return 0;
    sight = SightThrough(shot.camera, x + 0.5, y + 0.5);
    const int kind = TrackHit(shot.camera.eye, sight, depth);
    if (kind == 0) return 0;
    ground = {shot.camera.eye.x + depth * sight.x, 0.0, shot.camera.eye.z + depth * sight.z};
    for (const Vec& c : shot.at)
        if (shadows && std::hypot(ground.x - c.x, ground.z - c.z) < 4.0) return 0;
    for (const std::vector<Point>& o : shot.outlines)
        if (Inside(o, x, y, -2.0)) return 0;
    return kind;
}

// Whether a line of sight from the eye passes within reach of one of the points ahead.
bool PassesNear(Vec eye, Vec sight, const std::vector<Vec>& points, double reach) {
    const Vec u = Unit(sight);
    for (const Vec& w : points) {
        const Vec d = Sub(w, eye);
        const double along = Dot(d, u);
        if (along <= 0.0) continue;
        const Vec off{d.x - along * u.x, d.y - along * u.y, d.z - along * u.z};
        if (Dot(off, off) < reach * reach) return true;
    }
    return false;
}

}  // namespace

// The drive as logged frame by frame: the followed car runs up the main straight at full
// throttle; after the brake went on it reaches the outer wall in the first bend, slower
// than it was, slides along it and comes to rest there. Its parts stay whole throughout.
// The blow makes a front wheel slide: its skid trail starts; every trail that stops
// sliding draws on for 1 s of the race's clock (give or take the frame that ends it).
TEST_F(DrivenRace, BrakingIntoTheFirstBendThePlayersCarMeetsTheOuterWallAndKeepsItsPartsWhole) {
    const DrivenRun& run = Run();
    ASSERT_TRUE(run.ok) << run.error;
    ASSERT_EQ(run.result.exitCode, 0) << run.result.log;
    ASSERT_NE(run.result.log.find("Flow: entered Game"), std::string::npos) << run.result.log;
    const u32 start = FirstFrameFrom(GameRaceRun::kRaceStart), brake = FirstFrameFrom(kBrake),
              letGo = FirstFrameFrom(kLetGo);
    ASSERT_GT(start, 0u);
    ASSERT_GT(brake, start);
    ASSERT_GT(letGo, brake);
    ASSERT_EQ(run.poses.size(), static_cast<size_t>(kFrames + 1)) << "every frame to the end logged";
    // The race steps 120 times a second of its clock, two to four times a frame: a speed
    // is metres per step over the frames before.
    const auto speed = [&](u32 f, u32 frames) {
        const Pose &a = run.poses[f - frames], &b = run.poses[f];
        const Vec d = Sub(At(b.body), At(a.body));
        return std::hypot(d.x, d.z) / std::max(1, b.step - a.step);
    };
    const int car = run.poses[start].car;
    u32 hit = 0;
    for (u32 f = start; f < run.poses.size(); ++f) {
        const Pose& p = run.poses[f];
        ASSERT_GE(p.step, 0) << "frame " << f;
        ASSERT_EQ(p.car, car) << "frame " << f;
        ASSERT_EQ(p.parts, std::string(26, '0')) << "frame " << f;
        const Vec at = At(p.body);
        if (f < brake) {
            // Up the main straight, on the road.
            EXPECT_GT(at.x, kInnerWall + 1.0) << "frame " << f;
            EXPECT_LT(at.x, kOuterWall - 1.0) << "frame " << f;
            EXPECT_LT(at.z, kBendZ) << "frame " << f;
        }
        // The blow: the first frame after the brake that loses a tenth of the speed.
        if (hit == 0 && f > brake && speed(f, 1) < speed(f - 1, 1) * 0.9) hit = f;
    }
    ASSERT_GT(hit, 0u) << "no blow";
    const Vec at = At(run.poses[hit].body);
    EXPECT_GT(at.z, kBendZ) << "in the first bend, frame " << hit;
    EXPECT_GT(Across(at.x, at.z), kOuterWall - 2.5) << "at the outer wall, frame " << hit;
    EXPECT_LT(speed(hit - 1, 5), speed(brake, 5) * 0.95) << "braking";
    // At rest against the wall before the let-go, and there to the end.
    for (u32 f = letGo - 5; f < run.poses.size(); ++f) {
        const Vec now = At(run.poses[f].body);
        EXPECT_GT(Across(now.x, now.z), kOuterWall - 1.5) << "frame " << f;
        EXPECT_LT(speed(f, 5) * 120.0, 0.5) << "m/s, frame " << f;
    }

    // The followed car's wheels: a front one starts its trail (state 2) at the blow.
    ASSERT_EQ(run.wheels[start].size(), 4u);
    bool started = false;
    for (u32 f = hit - 3; f <= hit + 3; ++f) {
        ASSERT_EQ(run.wheels[f].size(), 4u) << "frame " << f;
        for (int i = 0; i < 2; ++i) started |= run.wheels[f][i].skid == 2 && run.wheels[f][i].slide > 0.3;
    }
    EXPECT_TRUE(started) << "frame " << hit;
    int fades = 0;
    for (int i = 0; i < 4; ++i) {
        u32 from = 0;
        for (u32 f = start + 1; f < run.wheels.size(); ++f) {
            ASSERT_EQ(run.wheels[f].size(), 4u) << "frame " << f;
            const int before = run.wheels[f - 1][i].skid, now = run.wheels[f][i].skid;
            if (now == 3 && before != 3) from = f;
            if (now == 0 && before == 3 && from > 0) {
                ++fades;
                const double seconds = (run.poses[f].step - run.poses[from].step) / 120.0;
                EXPECT_NEAR(seconds, 1.0, 0.07) << "wheel " << i << " frame " << f;
            }
            if (now != 3) from = 0;
        }
    }
    EXPECT_GE(fades, 2);
}

// No car passes through a wall: every car the race placed stays on the road between the
// oval's walls, its middle at least 0.5 m inside them (the cars are 1.85 m wide), through
// the start, the bend and the blow.
TEST_F(DrivenRace, EveryCarKeepsBetweenTheWalls) {
    const DrivenRun& run = Run();
    ASSERT_TRUE(run.ok) << run.error;
    const u32 start = FirstFrameFrom(GameRaceRun::kRaceStart);
    ASSERT_GT(start, 0u);
    int seen = 0;
    for (u32 f = start; f < run.cars.size(); ++f) {
        for (const CarSeen& c : run.cars[f]) {
            if (!IsPlaced(c)) continue;
            ++seen;
            const double r = Across(c.body[12], c.body[14]);
            EXPECT_GT(r, kInnerWall + 0.5) << "car " << c.car << " frame " << f;
            EXPECT_LT(r, kOuterWall - 0.5) << "car " << c.car << " frame " << f;
        }
    }
    EXPECT_GT(seen, 8 * 400);
}

namespace {

// The colour of a picture's pixel.
const u8* Pixel(const std::vector<u8>& picture, int x, int y) {
    return &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
}

// The walls' unlit colour (0.85, 0.2, 0.15 in the track's scene).
constexpr int kWallColour[3] = {217, 51, 38};

// Whether a pixel of the track shows tyre smoke over it: a puff is light grey ("0.86 0.86
// 0.84", data/gfx/car_effects.py) fading out, so the pixel is the track's colour blended
// some way towards the puff's, by the same share in each channel.
bool Smoky(const u8* p, const std::vector<u8>& track) {
    static const int kPuff[3] = {219, 219, 214};
    double along = 0.0, length = 0.0;
    for (int c = 0; c < 3; ++c) {
        along += (p[c] - track[c]) * double(kPuff[c] - track[c]);
        length += double(kPuff[c] - track[c]) * (kPuff[c] - track[c]);
    }
    const double share = along / length;
    if (share < 0.1) return false;
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - (track[c] + share * (kPuff[c] - track[c]))) > 12.0) return false;
    return true;
}

}  // namespace

// The cars' skid marks, seen on the oval's road: a mark is the skid texture's dark tread
// (grey 40 at most, thinned by its bands to 0.7 of it) blended over the road, so a road
// pixel it covers is darker than the road in the haze at its depth, never darker than the
// tread itself, and lies on ground that a car's wheel ran over (the wheels' contacts
// following the cars' logged matrices, the mark reaching 0.36 m from a contact). The
// field has slid through the first bend ahead of the followed car: the second picture
// shows their marks.
TEST_F(DrivenRace, SkidMarksDarkenTheRoadOnlyWhereTheCarsWheelsRan) {
    const DrivenRun& run = Run();
    ASSERT_TRUE(run.ok) << run.error;
    const std::vector<Vec> wheelsInModel = WheelsInModel();
    ASSERT_EQ(wheelsInModel.size(), 4u);
    constexpr int kTread = 28;  // the darkest the tread's texels are
    WheelPaths paths;
    u32 pathsTo = FirstFrameFrom(GameRaceRun::kRaceStart - 20);
    ASSERT_GT(pathsTo, 0u);
    int mostDark = 0;
    for (int retrace : kRetraces) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        const std::unique_ptr<Shot> shot = ShotAt(retrace);
        ASSERT_NE(shot, nullptr);
        // The wheels' paths up to this picture (a car first placed jumps: no path there).
        for (++pathsTo; pathsTo <= shot->frame; ++pathsTo) {
            for (const CarSeen& now : run.cars[pathsTo]) {
                for (const CarSeen& before : run.cars[pathsTo - 1]) {
                    if (before.car != now.car || !IsPlaced(before)) continue;
                    for (const Vec& w : wheelsInModel) {
                        const Vec a = Placed(before.body, w), b = Placed(now.body, w);
                        if (std::hypot(b.x - a.x, b.z - a.z) < 3.0) paths.Add(a, b);
                    }
                }
            }
        }
        --pathsTo;
        int dark = 0, onPath = 0, darkerThanTread = 0;
        std::ostringstream offPath;  // the first few, to tell where they lie
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Vec ground, sight;
                double depth = 0.0;
                if (ClearTrack(*shot, true, x, y, depth, sight, ground) != 1) continue;
                const std::vector<u8> road = Fogged(kRoadColour, depth);
                const u8* p = Pixel(shot->picture, x, y);
                bool darker = true;
                for (int c = 0; c < 3; ++c) darker = darker && p[c] + 8 <= road[c];
                if (!darker) continue;
                ++dark;
                if (paths.Near(ground.x, ground.z, 0.75))
                    ++onPath;
                else if (dark - onPath <= 5)
                    offPath << " (" << x << ", " << y << ") at " << ground.x << " " << ground.z;
                darkerThanTread += p[0] < kTread - 3 || p[1] < kTread - 3;
            }
        }
        mostDark = std::max(mostDark, dark);
        EXPECT_GE(onPath, dark - dark / 50) << "of " << dark << " darkened road pixels, off the paths" << offPath.str();
        EXPECT_EQ(darkerThanTread, 0) << "of " << dark << " darkened road pixels";
    }
    EXPECT_GT(mostDark, 200) << "skid marks in a picture";
}

// The cars' tyre smoke, seen over the oval's road and walls (Smoky); a puff lives 1.6 s,
// grows to 3.2 m, rises at some 2 m a second and keeps 0.3 of its car's speed along the
// path, so its pixels' lines of sight pass within 6 m of a contact of a car's wheels in
// the 1.6 s before the picture. Only the two cars that hold the race's particle slots
// throw smoke, the field ahead as the followed car meets the wall: the first picture
// shows theirs in the bend.
TEST_F(DrivenRace, TyreSmokeShowsOverTheTrackOnlyNearTheCarsWheels) {
    const DrivenRun& run = Run();
    ASSERT_TRUE(run.ok) << run.error;
    const std::vector<Vec> wheelsInModel = WheelsInModel();
    ASSERT_EQ(wheelsInModel.size(), 4u);
    constexpr u32 kPuffLife = 48;  // frames of 1/30 s
    int mostSmoke = 0;
    for (int retrace : kRetraces) {
        SCOPED_TRACE("retrace " + std::to_string(retrace));
        const std::unique_ptr<Shot> shot = ShotAt(retrace);
        ASSERT_NE(shot, nullptr);
        std::vector<Vec> thrownFrom;
        for (u32 k = shot->frame - kPuffLife; k <= shot->frame; ++k)
            for (const CarSeen& c : run.cars[k])
                if (IsPlaced(c))
                    for (const Vec& w : wheelsInModel) thrownFrom.push_back(Placed(c.body, w));
        int smoke = 0, nearWheels = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Vec ground, sight;
                double depth = 0.0;
                const int kind = ClearTrack(*shot, false, x, y, depth, sight, ground);
                if (kind == 0) continue;
                const std::vector<u8> track = Fogged(kind == 1 ? kRoadColour : kWallColour, depth);
                if (!Smoky(Pixel(shot->picture, x, y), track)) continue;
                ++smoke;
                nearWheels += PassesNear(shot->camera.eye, sight, thrownFrom, 6.0);
            }
        }
        mostSmoke = std::max(mostSmoke, smoke);
        EXPECT_GE(nearWheels, smoke - smoke / 50) << "of " << smoke << " pixels of smoke over the track";
    }
    EXPECT_GT(mostSmoke, 100) << "tyre smoke in a picture";
}
