// What a race logs of a frame while frames are dumped, read back by the race picture tests:
// the camera the first view was drawn from and the model matrix, light factor and
// damageable parts of the car it follows (player 0's car), every car, that car's wheels
// and what its head-up widgets read. The game logs them under "RaceFrame" ("RaceFrame:
// frame N retrace R step ...", Main/App/CRaceFrameLog.h).
#pragma once
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"

namespace RaceLog {

using FramedView::Vec;

// The name the log's race frames are written under.
inline std::string NameIn(const std::string&) { return "RaceFrame"; }

struct Pose {
    Vec eye, target, up;
    double fov = 0.0;
    double body[16] = {};
    double light = 0.0;
    std::string parts;
    int step = -1;
    int car = -1;            // the car whose matrix, light and parts these are
    long long retrace = -1;
};

// The pose line of a frame from its first character after "frame N ".
inline bool ReadPose(const char* text, Pose& pose) {
    unsigned long long retrace = 0;
    int skipped = 0;
    if (std::sscanf(text, "retrace %llu %n", &retrace, &skipped) == 1 && skipped > 0) {
        pose.retrace = static_cast<long long>(retrace);
        text += skipped;
    }
    int read = 0;
    if (std::sscanf(text, "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf %n", &pose.step,
                    &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z,
                    &pose.up.x, &pose.up.y, &pose.up.z, &pose.fov, &read) != 11 ||
        read == 0)
        return false;
    text += read;
    // Player 0's car ("player0 car k").
    read = 0;
    if (std::sscanf(text, "player0 car %d %n", &pose.car, &read) != 1 || read == 0) return false;
    text += read;
    double* b = pose.body;
    char parts[64] = {0};
    const int values = std::sscanf(text,
                                   "%lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf light %lf parts %63s",
                                   &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9], &b[10],
                                   &b[11], &b[12], &b[13], &b[14], &b[15], &pose.light, parts);
    pose.parts = parts;
    return values == 18;
}

inline bool FindPose(const std::string& log, u32 frame, Pose& pose) {
    const std::string key = NameIn(log) + ": frame " + std::to_string(frame) + " ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const char* rest = log.c_str() + at + key.size();
        if (std::strncmp(rest, "retrace ", 8) == 0 || std::strncmp(rest, "step ", 5) == 0) {
            const std::string line = log.substr(at + key.size(), log.find('\n', at) - at - key.size());
            return ReadPose(line.c_str(), pose);
        }
    }
    return false;
}

// Every pose the game logged, by frame (frames without one are left with step -1).
inline std::vector<Pose> AllPoses(const std::string& log) {
    std::vector<Pose> poses;
    const std::string key = NameIn(log) + ": frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        unsigned frame = 0;
        int skipped = 0;
        if (std::sscanf(log.c_str() + at + key.size(), "%u %n", &frame, &skipped) != 1 || skipped == 0) continue;
        const char* rest = log.c_str() + at + key.size() + skipped;
        if (std::strncmp(rest, "retrace ", 8) != 0 && std::strncmp(rest, "step ", 5) != 0) continue;
        Pose pose;
        const std::string line = log.substr(at + key.size() + skipped, log.find('\n', at) - at - key.size() - skipped);
        if (!ReadPose(line.c_str(), pose)) continue;
        if (poses.size() <= frame) poses.resize(frame + 1);
        poses[frame] = pose;
    }
    return poses;
}

// The game's frame a picture dumped at a retrace shows: the last one prepared before that
// retrace; 0 when none was logged.
inline u32 FrameShownAt(const std::vector<Pose>& poses, long long retrace) {
    u32 shown = 0;
    for (u32 f = 0; f < poses.size(); ++f)
        if (poses[f].step >= 0 && poses[f].retrace >= 0 && poses[f].retrace < retrace) shown = f;
    return shown;
}

// Where a wheel touches the ground, how much it slides, its skid trail's state and
// whether it throws tyre smoke.
struct Wheel {
    Vec at{0, 0, 0};
    double slide = 0.0;
    int skid = -1, smoke = 0;
};

inline std::vector<Wheel> FindWheels(const std::string& log, u32 frame) {
    std::vector<Wheel> wheels;
    const std::string key = NameIn(log) + ": frame " + std::to_string(frame) + " wheel ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        Wheel w;
        int i = -1;
        if (std::sscanf(log.c_str() + at + key.size(), "%d at %lf %lf %lf slide %lf skid %d smoke %d", &i, &w.at.x,
                        &w.at.y, &w.at.z, &w.slide, &w.skid, &w.smoke) == 7 &&
            i == static_cast<int>(wheels.size()))
            wheels.push_back(w);
    }
    return wheels;
}

// What the program logged of every car in a frame: its paintwork, the level of detail it
// was drawn at, whether it was in view, and its model matrix.
struct CarSeen {
    int car = -1, paintwork = -1;
    unsigned lod = 0;
    int view = 0;
    double body[16] = {};
};

inline bool ReadCar(const char* text, CarSeen& c) {
    double* b = c.body;
    return std::sscanf(text,
                       "%d paintwork %d lod %u view %d matrix %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf "
                       "%lf %lf",
                       &c.car, &c.paintwork, &c.lod, &c.view, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                       &b[8], &b[9], &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]) == 20;
}

inline std::vector<CarSeen> FindCars(const std::string& log, u32 frame) {
    std::vector<CarSeen> cars;
    const std::string key = NameIn(log) + ": frame " + std::to_string(frame) + " car ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        CarSeen c;
        if (ReadCar(log.c_str() + at + key.size(), c)) cars.push_back(c);
    }
    return cars;
}

// Every car as logged frame by frame (one pass over the log: looking each frame up would
// read it a thousand times over).
inline std::vector<std::vector<CarSeen>> AllCars(const std::string& log) {
    std::vector<std::vector<CarSeen>> frames;
    const std::string key = NameIn(log) + ": frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        unsigned frame = 0;
        int skipped = 0;
        if (std::sscanf(log.c_str() + at + key.size(), "%u car %n", &frame, &skipped) != 1 || skipped == 0) continue;
        CarSeen c;
        if (!ReadCar(log.c_str() + at + key.size() + skipped, c)) continue;
        if (frames.size() <= frame) frames.resize(frame + 1);
        frames[frame].push_back(c);
    }
    return frames;
}

// What the game's player 0's head-up widgets read in a frame ("... hud player0 car k ..."):
// the car's engine speed and limiter (rpm), the gauge values of the selected race's
// career car, the car one place ahead (-1: none), that car's centre of mass and up axis,
// and its condition of its maximum. The widgets run before the race steps in a frame: a
// picture shows what the frame before it logged here.
struct HeadUp {
    int car = -1;
    double rpm = 0.0, top = 0.0;
    double floor = 0.0, restAngle = 0.0, redlineAngle = 0.0, posX = 0.0, posY = 0.0, pivotX = 0.0, pivotY = 0.0;
    int ahead = -1;
    Vec centre{0, 0, 0}, up{0, 1, 0};
    double condition = 0.0, maxCondition = 0.0;
};

inline bool FindHeadUp(const std::string& log, u32 frame, HeadUp& h) {
    const std::string key = NameIn(log) + ": frame " + std::to_string(frame) + " hud player0 car ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    return std::sscanf(log.c_str() + at + key.size(),
                       "%d rpm %lf top %lf gauge %lf %lf %lf %lf %lf %lf %lf ahead %d centre %lf %lf %lf up %lf %lf "
                       "%lf condition %lf of %lf",
                       &h.car, &h.rpm, &h.top, &h.floor, &h.restAngle, &h.redlineAngle, &h.posX, &h.posY, &h.pivotX,
                       &h.pivotY, &h.ahead, &h.centre.x, &h.centre.y, &h.centre.z, &h.up.x, &h.up.y, &h.up.z,
                       &h.condition, &h.maxCondition) == 19;
}

// A point of a model in the world (row vector times its matrix).
inline Vec Placed(const double m[16], Vec p) {
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}
inline Vec Placed(const Pose& pose, Vec p) { return Placed(pose.body, p); }

// A point of the world in a model (its matrix turns and moves, it does not scale).
inline Vec Local(const double m[16], Vec p) {
    const Vec d{p.x - m[12], p.y - m[13], p.z - m[14]};
    return {FramedView::Dot(d, {m[0], m[1], m[2]}), FramedView::Dot(d, {m[4], m[5], m[6]}),
            FramedView::Dot(d, {m[8], m[9], m[10]})};
}

}  // namespace RaceLog
