// One headless run of a mode road (data/flow/<road>), as make run makes it, shared by every
// test process that asks for the same road (ProgramRun's run cache), and what the checks
// read from its log: the flow's states, a file the game did not find, where the cars stood.
#pragma once
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

namespace ModeRoad {

struct Run {
    bool made = false;
    std::string error;
    ProgramRun::Result result;
};

// The road run for frames (two retraces each), the retraces dumped (which also has the game
// log its race frame by frame), over the flash files given (none: an empty flash folder).
inline Run Make(const std::string& road, int frames, const std::vector<int>& retraces,
                const ProgramRun::Files& flash = {}) {
    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/" + road;
    settings.autopilot = true;
    settings.frames = frames;
    settings.retraces = retraces;
    settings.flash = flash;
    settings.share = 1;
    Run run;
    run.made = ProgramRun::Run(settings, RR_RUN_CACHE, run.result, run.error);
    return run;
}

// The states the flow entered, in order ("Flow: entered <state>").
inline std::vector<std::string> Entered(const std::string& log) {
    std::vector<std::string> states;
    const std::string key = "Flow: entered ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const size_t from = at + key.size();
        states.push_back(log.substr(from, log.find_first_of("\r\n", from) - from));
    }
    return states;
}

// The first of the states not entered in this order among the states entered; empty when
// all were.
inline std::string FirstNotEntered(const std::string& log, const std::vector<std::string>& road) {
    size_t next = 0;
    for (const std::string& state : Entered(log))
        if (next < road.size() && state == road[next]) ++next;
    return next < road.size() ? road[next] : std::string();
}

// How many times the flow entered state.
inline int Count(const std::string& log, const std::string& state) {
    const std::vector<std::string> states = Entered(log);
    return static_cast<int>(std::count(states.begin(), states.end(), state));
}

// The log's line that tells of a file the game looked for and did not find (as the
// headless road's checks look for them); empty when none.
inline std::string MissingFile(const std::string& log) {
    std::string lower = log;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* word : {"i/o error", "did not open", "no such file", "missing"}) {
        const size_t at = lower.find(word);
        if (at == std::string::npos) continue;
        const size_t from = log.rfind('\n', at);
        const size_t start = from == std::string::npos ? 0 : from + 1;
        return log.substr(start, log.find('\n', at) - start);
    }
    return std::string();
}

// The log's last lines, to tell why a run failed.
inline std::string Tail(const std::string& log) { return log.size() > 2000 ? log.substr(log.size() - 2000) : log; }

// A car where the race placed it.
struct Car {
    int car = -1;
    double x = 0.0, y = 0.0, z = 0.0;
};

inline double Distance(const Car& a, const Car& b) {
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// Every car of the last race frame the game logged before retrace (the frame a picture
// dumped there shows); empty when none was logged.
inline std::vector<Car> CarsAt(const std::string& log, long long retrace) {
    const std::vector<RaceLog::Pose> poses = RaceLog::AllPoses(log);
    u32 frame = 0;
    for (u32 f = 0; f < poses.size(); ++f)
        if (poses[f].retrace >= 0 && poses[f].retrace <= retrace) frame = f;
    std::vector<Car> cars;
    if (frame == 0) return cars;
    for (const RaceLog::CarSeen& seen : RaceLog::FindCars(log, frame))
        cars.push_back({seen.car, seen.body[12], seen.body[13], seen.body[14]});
    return cars;
}

// A race frame's time and its replay's mode, as the game logged them ("RaceFrame: frame N
// time T replay M": M 1 while the race records, 2 while it plays its replay back).
struct Moment {
    u32 frame = 0;
    double time = 0.0;
    int replay = -1;
};

inline std::vector<Moment> Moments(const std::string& log) {
    std::vector<Moment> moments;
    const std::string key = "RaceFrame: frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        Moment m;
        if (std::sscanf(log.c_str() + at + key.size(), "%u time %lf replay %d", &m.frame, &m.time, &m.replay) == 3)
            moments.push_back(m);
    }
    return moments;
}

// Every car of every race frame logged, by frame.
inline std::vector<std::vector<Car>> AllCars(const std::string& log) {
    std::vector<std::vector<Car>> frames;
    for (const std::vector<RaceLog::CarSeen>& seen : RaceLog::AllCars(log)) {
        frames.emplace_back();
        for (const RaceLog::CarSeen& c : seen) frames.back().push_back({c.car, c.body[12], c.body[13], c.body[14]});
    }
    return frames;
}

}  // namespace ModeRoad
