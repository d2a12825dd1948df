// The game's quick race on the oval as its headless road races it (data/flow/quick_race.txt,
// every human car under the autopilot, the lockstep clock): one run of the game, shared by
// every suite that checks what the race shows or plays, made once for all their test
// processes (ProgramRun's run cache). A suite that needs another retrace dumped adds it here
// rather than running the game again; the suites find their pictures by retrace (Picture).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "tests/SampleWorld/ProgramRun.h"

namespace GameRaceRun {

// The retrace the race's cars first move at (the grid's lights have gone out).
constexpr int kRaceStart = 2366;
// The grid's last red lamp: the starting grid's movie ("Menu\Starting_Grid.vxf", one of its
// frames a game frame of two retraces) lights it 15 frames before its "FRM_GO" starts the
// race; a retrace half-way through.
constexpr int kLastRedLamp = kRaceStart - 16;
// The retraces dumped: the grid's lights over the race, then about 1 s into the race down
// the main straight, then as the player's car (the grid's last, which waits there at its
// engine's idle until the field ahead clears) revs up in first gear, its rpm needle still
// pointing left of the head-up layout's track map, then as the field reaches the first
// bend and in it (between the two the smoke of a field all on its one and last lap hides
// much of the road by the car) and, 23 s in, down the back straight. The race's own pictures are those from kRaceStart on.
const std::vector<int> kRetraces = {kLastRedLamp,      kRaceStart + 76,  kRaceStart + 204,
                                    kRaceStart + 500,  kRaceStart + 820, kRaceStart + 1366};
// The run's frames (two retraces each) end soon after the last picture.
constexpr int kFrames = (kRaceStart + 1366) / 2 + 30;

inline ProgramRun::RunSettings Settings() {
    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt";
    settings.autopilot = true;
    settings.frames = kFrames;
    settings.retraces = kRetraces;
    // The race heard (OvalHeard) is checked on this run's WAV.
    settings.audio = true;
    settings.share = 1;
    return settings;
}

// The index of a retrace among those dumped, -1 when it is not dumped.
inline int Picture(int retrace) {
    const auto at = std::find(kRetraces.begin(), kRetraces.end(), retrace);
    return at == kRetraces.end() ? -1 : static_cast<int>(at - kRetraces.begin());
}

}  // namespace GameRaceRun
