// The career's first season race reached by the pad alone, in the game as the program runs
// it (GameTest::GameProgram: headless, lockstep clock, sample disc): the headless road up
// to the main page, A on the career, each tip and the driver overview answered by A, then
// on the season overview right (the first championship's events), down and up (the list
// has moved, so the first event is the selection the confirm prompt stands for) and A.
// The events' panel of the sample disc closes in one frame, before the prompt the row
// pressed is released: the race must start all the same. One run of the game; it takes
// minutes under the sanitizers.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "FSMLib/FSMNames.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

class SeasonRaceByPad : public GameTest::GameProgram {
protected:
    // The remote pressed and released from the next retrace on.
    static bool Press(const std::string& button) {
        std::string error;
        const std::string at = std::to_string(Host::RetraceCount() + 2);
        return Host::InputFeed::LoadScriptText(
            at + " remote0 press " + button + "\n+4 remote0 release " + button + "\n", error);
    }
    std::string State() {
        const char* name = FSMNames::Find(Current());
        return name ? name : "";
    }
};

TEST_F(SeasonRaceByPad, FromTheMainPageIntoTheFirstSeasonRace) {
    std::ifstream file(std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt");
    ASSERT_TRUE(file.good());
    std::string script;
    for (std::string line; std::getline(file, line);) {
        if (line.rfind("# The main page", 0) == 0) break;
        script += line + "\n";
    }
    script += "1224 remote0 press A\n+4 remote0 release A\n";
    Start(script);
    ASSERT_TRUE(RunUntil("ZDriverOverview", 3600)) << Timeline();

    int overviews = 0;
    for (int round = 0; round < 80 && State() != "Game"; ++round) {
        const std::string state = State();
        if (state.rfind("ZSeasonOverview", 0) == 0) {
            // Still there after the whole sequence: the pad could not start the race.
            if (overviews++ > 0) break;
            for (const char* button : {"RIGHT", "DOWN", "UP", "A"}) {
                Press(button);
                RunFrames(40);
            }
            continue;
        }
        if (state.rfind("Tip", 0) == 0 || state == "ZDriverOverview") Press("A");
        RunFrames(30);
    }
    EXPECT_EQ(State(), "Game") << Timeline();
    // One pass over the season overview was enough.
    EXPECT_EQ(overviews, 1) << Timeline();
}

}  // namespace
