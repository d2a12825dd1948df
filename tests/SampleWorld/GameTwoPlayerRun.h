// The game's two-player race as the headless road of data/flow/quick_race_two.txt races it
// (the two-player menu's single race on the oval, every human car under the autopilot, the
// lockstep clock), cut short 5 s into the race: one run of the game, shared by every suite
// that checks its split screen (ProgramRun's run cache), so that the settings here are
// those of every such suite. Both players' cameras fly along the grid before its lights.
// What its log holds of the cameras the race films (one "view" line per camera a frame)
// is read back here too.
#pragma once
#include <cstdio>
#include <string>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

namespace GameTwoPlayerRun {

// The retrace the cars first move at.
constexpr int kRaceStart = 2516;
// The one retrace dumped, 5 s into the race.
constexpr int kSplitRetrace = kRaceStart + 300;

inline ProgramRun::RunSettings Settings() {
    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/quick_race_two.txt";
    settings.autopilot = true;
    settings.frames = kSplitRetrace / 2 + 10;
    settings.retraces = {kSplitRetrace};
    settings.share = 1;
    return settings;
}

// A camera the race films, as logged, and the rectangle of the picture it is drawn in.
struct View {
    FramedView::Vec eye, target, up;
    double fov;
    int x, y, width, height;
};

inline bool FindView(const std::string& log, u32 frame, int index, View& v) {
    const std::string key =
        RaceLog::NameIn(log) + ": frame " + std::to_string(frame) + " view " + std::to_string(index) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    return std::sscanf(line.c_str() + key.size(),
                       "eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf viewport %d %d %d %d", &v.eye.x,
                       &v.eye.y, &v.eye.z, &v.target.x, &v.target.y, &v.target.z, &v.up.x, &v.up.y, &v.up.z, &v.fov,
                       &v.x, &v.y, &v.width, &v.height) == 14;
}

// A world point on the picture through a view: the camera's projection over the whole
// picture scaled to the viewport's height (square pixels) about the viewport's centre.
inline FramedView::Point Through(const View& v, FramedView::Vec p) {
    using FramedView::kHeight;
    using FramedView::kWidth;
    const FramedView::Point whole = FramedView::Camera(v.eye, v.target, v.up, v.fov).Project(p);
    const double scale = v.height / static_cast<double>(kHeight);
    return {v.x + v.width / 2.0 + (whole.x - kWidth / 2.0) * scale,
            v.y + v.height / 2.0 + (whole.y - kHeight / 2.0) * scale};
}

}  // namespace GameTwoPlayerRun
