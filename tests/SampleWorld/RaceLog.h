// What the launcher's race logs of a frame while it dumps frames, read back by the race
// picture tests: the chase camera and car 0's model matrix, light factor and damageable
// parts ("CLauncherRace: frame N step ..."), every car ("... car k ...") and car 0's wheels
// ("... wheel i at ...").
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"

namespace RaceLog {

using FramedView::Vec;

struct Pose {
    Vec eye, target, up;
    double fov = 0.0;
    double body[16] = {};
    double light = 0.0;
    std::string parts;
    int step = -1;
};

inline bool FindPose(const std::string& log, u32 frame, Pose& pose) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " ";
    const size_t at = log.find(key + "step ");
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double* b = pose.body;
    char parts[64] = {0};
    const int read = std::sscanf(
        line.c_str() + key.size(),
        "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf car0 %lf %lf %lf %lf %lf %lf %lf %lf %lf "
        "%lf %lf %lf %lf %lf %lf %lf light %lf parts %63s",
        &pose.step, &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z,
        &pose.up.x, &pose.up.y, &pose.up.z, &pose.fov, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
        &b[8], &b[9], &b[10], &b[11], &b[12], &b[13], &b[14], &b[15], &pose.light, parts);
    pose.parts = parts;
    return read == 29;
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
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " wheel ";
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

inline std::vector<CarSeen> FindCars(const std::string& log, u32 frame) {
    std::vector<CarSeen> cars;
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " car ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        CarSeen c;
        double* b = c.body;
        if (std::sscanf(log.c_str() + at + key.size(),
                        "%d paintwork %d lod %u view %d matrix %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf "
                        "%lf %lf",
                        &c.car, &c.paintwork, &c.lod, &c.view, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                        &b[8], &b[9], &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]) == 20)
            cars.push_back(c);
    }
    return cars;
}

// A point of car 0's model in the world (row vector times the matrix).
inline Vec Placed(const Pose& pose, Vec p) {
    const double* m = pose.body;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

}  // namespace RaceLog
