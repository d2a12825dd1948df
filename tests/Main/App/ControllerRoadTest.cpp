// The game's road from the boot screens to the name entry walked with each controller the
// host reads, each alone: a game controller fed by the input script (headless), and, in a
// window (SDL's dummy video driver, so no display is needed), keys pushed into the window's
// event queue. The game controller takes GameCube port 0, whose menu map the application loads beside remote 0's, so it
// answers for player 0 as the keyboard's remote 0 does. Each passes the strap reminder,
// presses "BTN_start" on the start page and the driver selection's "new".
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/Host/SdlInput.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

using GameTest::GameProgram;

// What a press does: from its retrace to the next one named (the headless road's frames).
struct Press {
    uint32_t from, to;
    SDL_Scancode key;
    const char* scriptButton;  // the input script's name of the GameCube button
};
// The road's three presses.
const Press kRoad[] = {
    {140, 144, SDL_SCANCODE_X, "A"},                // the strap reminder
    {744, 748, SDL_SCANCODE_EQUALS, "START"},   // "BTN_start"
    {844, 848, SDL_SCANCODE_X, "A"},                // the driver selection's "new"
};

class ControllerRoad : public GameProgram {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_VIDEODRIVER");
        m_hadDriver = driver != nullptr;
        if (driver) m_driver = driver;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    }
    void TearDown() override {
        Host::RemoveRetraceHook(&Keys);
        Host::SdlInput::ReleaseKeys();
        GameProgram::TearDown();
        if (m_hadDriver) setenv("SDL_VIDEODRIVER", m_driver.c_str(), 1);
        else unsetenv("SDL_VIDEODRIVER");
    }

    // Key events pushed at the presses' retraces.
    static void Keys(uint32_t retrace) {
        for (const Press& p : kRoad) {
            if (retrace != p.from && retrace != p.to) continue;
            SDL_Event e = {};
            e.type = retrace == p.from ? SDL_KEYDOWN : SDL_KEYUP;
            e.key.state = retrace == p.from ? SDL_PRESSED : SDL_RELEASED;
            e.key.keysym.scancode = p.key;
            e.key.keysym.sym = SDL_GetKeyFromScancode(p.key);
            SDL_PushEvent(&e);
        }
    }
    // From the boot screens to the name entry, the flow's road on the way.
    void Walk() {
        testing::internal::CaptureStderr();
        bool reached = RunUntil("ZStartView", 60 * 30);
        if (reached) reached = RunUntil("ZInsertDriverName", 60 * 10);
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reached) << Timeline();
        const std::vector<std::string> states = Entered(log);
        for (const char* state : {"ZSLegals", "StartProfile", "ZInsertDriverName"})
            EXPECT_NE(std::find(states.begin(), states.end(), state), states.end()) << state;
    }

    bool m_hadDriver = false;
    std::string m_driver;
};

// The same presses on the script's GameCube controller; remote 0 answers, untouched.
TEST_F(ControllerRoad, AGameControllerOfTheScriptWalksToTheNameEntry) {
    std::string script = "0 pad0 probe ok\n";
    for (const Press& p : kRoad)
        script += std::to_string(p.from) + " pad0 press " + p.scriptButton + "\n" + std::to_string(p.to) +
                  " pad0 release " + p.scriptButton + "\n";
    Start(script);
    Walk();
}

TEST_F(ControllerRoad, KeysSentToTheWindowWalkToTheNameEntry) {
    Start("", true);
    Host::AddRetraceHook(&Keys);
    Walk();
}

}  // namespace
