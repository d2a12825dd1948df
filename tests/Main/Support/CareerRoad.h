// The career's road by pad in the game as the program runs it: the headless road up to
// the main page, A on the career, each tip and the driver overview answered by A, then on
// the season overview right (the first championship's events), down and up (the list has
// moved, so the first event is the selection the confirm prompt stands for) and A, into
// the first season race's state `Game`. The sample disc's events' panel closes in one frame,
// before the prompt the row pressed is released: the race must start all the same, so every
// game of this road checks on its way that one pass over the overview was enough
// (ReachTheSeasonRace).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "FSMLib/FSMNames.h"
#include "Platform/Host/InputFeed.h"
#include "tests/Main/Support/GameProgram.h"

namespace GameTest {

class CareerRoad : public GameProgram {
protected:
    // The game started over the headless road as far as the main page, where the career's
    // button has the focus, pressed.
    void StartAtCareer() {
        Start(Game::RoadScript("quick_race.txt", "The main page") + "1224 remote0 press A\n+4 remote0 release A\n");
    }

    // The remote scripted from the next retrace on (lines after the first carry their own
    // "+n remote0").
    static bool Script(const std::string& lines) {
        std::string error;
        return Host::InputFeed::LoadScriptText(std::to_string(Host::RetraceCount() + 2) + " remote0 " + lines + "\n",
                                               error);
    }
    static bool Press(const std::string& button) { return Script("press " + button + "\n+4 remote0 release " + button); }
    std::string State() {
        const char* name = FSMNames::Find(Current());
        return name ? name : "";
    }

    // From the career's first screens on to the season race's state; the passes of the pad
    // over the season overview it took (it stops at a second one: the first should start
    // the race), -1 when the driver overview never stood.
    int WalkToSeasonRace() {
        if (!RunUntil("ZDriverOverview", 3600)) return -1;
        int overviews = 0;
        for (int round = 0; round < 80 && State() != "Game"; ++round) {
            const std::string state = State();
            if (state.rfind("ZSeasonOverview", 0) == 0) {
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
        return overviews;
    }

    // The walk, as a player's pad must make it: into the season race's state with one pass
    // over the season overview (a confirm the game loses leaves the overview standing for
    // a second).
    ::testing::AssertionResult ReachTheSeasonRace() {
        const int overviews = WalkToSeasonRace();
        if (overviews < 0) return ::testing::AssertionFailure() << "the driver overview never stood\n" << Timeline();
        if (State() != "Game")
            return ::testing::AssertionFailure() << "not in the season race but in \"" << State() << "\" after "
                                                 << overviews << " passes over the season overview\n"
                                                 << Timeline();
        if (overviews != 1)
            return ::testing::AssertionFailure() << overviews << " passes over the season overview\n" << Timeline();
        return ::testing::AssertionSuccess();
    }
};

}  // namespace GameTest
