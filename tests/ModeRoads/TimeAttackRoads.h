// The time attack's two headless roads, each one run shared by every check that looks at
// it (the run cache): data/flow/time_attack.txt over an empty flash, which keeps its flying
// lap's ghost in the save, and data/flow/time_attack_ghost.txt over the flash it left,
// which races that ghost and deletes it.
#pragma once
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "tests/ModeRoads/ModeRoad.h"

namespace TimeAttackRoads {

// The first road's retraces looked at: the hub, the set-up, the run some way into its
// flying lap, just after the lap, the results, the scoreboard and the hub again.
constexpr int kHub = 1620;
constexpr int kSetUp = 1780;
constexpr int kHandOver = 4300;
constexpr int kFlyingLap = 5000;
constexpr int kLapDone = 5620;
constexpr int kResults = 8300;
constexpr int kScoreboard = 9700;
constexpr int kHubAgain = 10000;

// The run ends a few frames after the last of them (the save and its ghost are written well before).
inline const ModeRoad::Run& FirstRun() {
    static const ModeRoad::Run run =
        ModeRoad::Make("time_attack.txt", kHubAgain / 2 + 10,
                       {kHub, kSetUp, kHandOver, kFlyingLap, kLapDone, kResults, kScoreboard, kHubAgain});
    return run;
}

// The second road's: the ghost list, the race some 12 s into the flying lap against the
// ghost, the ghost list again once the save is written (the deletion's list closes by
// itself when no ghost is left), and the hub at the end.
constexpr int kGhostList = 1880;
constexpr int kAgainstTheGhost = 4840;
constexpr int kDeleted = 8780;
constexpr int kHubAtTheEnd = 9000;

inline const ModeRoad::Run& GhostRun() {
    static const ModeRoad::Run run = [] {
        const ModeRoad::Run& first = FirstRun();
        if (!first.made) return first;
        return ModeRoad::Make("time_attack_ghost.txt", 4600, {kGhostList, kAgainstTheGhost, kDeleted, kHubAtTheEnd},
                              first.result.flash);
    }();
    return run;
}

// A ghost car as a race frame logged it ("RaceFrame: frame N ghost car k alpha A shown S
// matrix ...").
struct Ghost {
    int car = -1;
    int alpha = -1;
    bool shown = false;
    ModeRoad::Car at;
};

// The ghost of every race frame that logged one, by frame.
inline std::map<unsigned, Ghost> Ghosts(const std::string& log) {
    std::map<unsigned, Ghost> ghosts;
    const std::string key = "RaceFrame: frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        unsigned frame = 0;
        int shown = 0;
        Ghost g;
        double m[16];
        if (std::sscanf(log.c_str() + at + key.size(),
                        "%u ghost car %d alpha %d shown %d matrix %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf %lf "
                        "%lf %lf %lf %lf",
                        &frame, &g.car, &g.alpha, &shown, &m[0], &m[1], &m[2], &m[3], &m[4], &m[5], &m[6], &m[7],
                        &m[8], &m[9], &m[10], &m[11], &m[12], &m[13], &m[14], &m[15]) != 20)
            continue;
        g.shown = shown != 0;
        g.at = {g.car, m[12], m[13], m[14]};
        ghosts[frame] = g;
    }
    return ghosts;
}

// What player 0's lap widgets read in a race frame ("... times player0 car k laps L lap T
// splits S0 S1 best B splits S0 S1 ghost G splits S0 S1").
struct Times {
    int laps = -1;
    double lap = 0.0, splits[2] = {0.0, 0.0}, best = 0.0, bestSplits[2] = {0.0, 0.0}, ghost = 0.0,
           ghostSplits[2] = {0.0, 0.0};
};

inline std::map<unsigned, Times> AllTimes(const std::string& log) {
    std::map<unsigned, Times> times;
    const std::string key = "RaceFrame: frame ";
    for (size_t at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        unsigned frame = 0;
        int car = 0;
        Times t;
        if (std::sscanf(log.c_str() + at + key.size(),
                        "%u times player0 car %d laps %d lap %lf splits %lf %lf best %lf splits %lf %lf ghost %lf "
                        "splits %lf %lf",
                        &frame, &car, &t.laps, &t.lap, &t.splits[0], &t.splits[1], &t.best, &t.bestSplits[0],
                        &t.bestSplits[1], &t.ghost, &t.ghostSplits[0], &t.ghostSplits[1]) == 12)
            times[frame] = t;
    }
    return times;
}

// The last race frame logged before a retrace (the frame a picture dumped there shows); 0
// when none was.
inline unsigned FrameAt(const std::string& log, long long retrace) {
    const std::vector<RaceLog::Pose> poses = RaceLog::AllPoses(log);
    unsigned frame = 0;
    for (unsigned f = 0; f < poses.size(); ++f)
        if (poses[f].retrace >= 0 && poses[f].retrace <= retrace) frame = f;
    return frame;
}

}  // namespace TimeAttackRoads
