// The career's headless roads as the program plays them (data/flow/career.txt; a road that
// carries on starts over the flash folder it left), each one run of the game on the
// lockstep clock with the autopilot, shared by every check that looks at it (ProgramRun's
// run cache), and what they leave on the flash read back by the game's own save reader.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/SampleWorld/ProgramRun.h"

namespace RoadsTest {

// Frames run after a road's last press, in which its effect is seen. Each road ends on the
// autosave its last press brings: the save is written and the hub stands again within some
// 45 frames of that press (the career road's last state, the overview's tip, about 15 frames
// after it), and the frames after are the hub standing still, which no check looks at.
constexpr int kMarginFrames = 100;

// The run of the career's first road over an empty flash: the program's log, exit code and
// the flash it left.
const ProgramRun::Result& CareerRun();
// The run of data/flow/career_continue.txt over the flash folder the first road left.
const ProgramRun::Result& ContinueRun();
// The first road's flash with "Ada" carried to level 5 and given its awards (LevelledUp);
// with RR_ROAD_FLASH_OUT set, also written to that folder, to play the road over by hand.
const ProgramRun::Files& LevelFiveFlash();
// The run of data/flow/career_challenge.txt over LevelFiveFlash().
const ProgramRun::Result& ChallengeRun();

// The retraces CareerRun dumps, in order: the race's grid under the camera's flight and
// the count, then its first seconds under way (from about retrace 3456), the head-up view
// over the race.
const std::vector<int>& RaceStartRetraces();
// A second run of the career road, ended a few frames after the last of those retraces,
// drawing with another count of threads than the first (the tests' environment gives
// one): the same retraces dumped.
const ProgramRun::Result& RaceStartRun();

// Whether the states named were entered in this order ("Flow: entered <name>" lines of the
// log; other states may stand between them); the first one missing in its order otherwise.
::testing::AssertionResult EnteredInOrder(const std::string& log, const std::vector<std::string>& states);
// Whether the log tells of a file the game looked for and did not find.
::testing::AssertionResult NoFileMissing(const std::string& log);

// What the save file holds, as the game's save reader reads it.
struct SavedCareer {
    bool read = false;      // the file was there and the reader took it
    int usedSlots = 0;      // driver slots in use
    std::string name;       // the first used slot's driver (ASCII)
    int xp = 0;             // its experience and level as its slot header shows them
    int level = 0;
    int racesDone = -1;     // the career loaded from that slot: the player's races done
    int careerXP = -1;      // its experience points
    std::vector<int> fitted;  // the gear items fitted
    std::vector<std::string> fittedTags;  // their records' tags ("Body5"), by type
    std::vector<std::string> ownedTags;   // the tags of every item owned
};
SavedCareer ReadSave(const ProgramRun::Files& flash);
// The flash with its first driver's career carried to level (experience added as races add
// it) and the awards the level brings given as after a race, saved by the game's own save
// writer; false with the reason when the save cannot be read or written.
bool LevelledUp(const ProgramRun::Files& flash, int level, ProgramRun::Files& out, std::string& error);

}  // namespace RoadsTest
