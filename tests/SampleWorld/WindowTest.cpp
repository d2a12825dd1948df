// The program in a window on a virtual X server (Xvfb) that is killed under it: the
// program leaves as when its window is closed, with exit code 0, rather than through
// Xlib's own exit, which ran the static destructors while the engine's threads still ran
// and aborted. Skipped where Xvfb is missing (make test's set-up installs it).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/VirtualDisplay.h"

using TestSupport::FindXvfb;
using TestSupport::VirtualDisplay;

TEST(Window, TheDisplayGoingAwayEndsTheProgramAsAClosedWindowDoes) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is missing (make test's set-up installs it)";
    VirtualDisplay display(xvfb);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start";

    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.frames = 0;  // until it is ended
    settings.display = display.Name();
    ProgramRun::Process program;
    std::string error;
    ASSERT_TRUE(ProgramRun::Start(settings, program, error)) << error;
    // The window is up once the program says so; a few frames more, then the server goes.
    bool open = false;
    for (int tenths = 0; tenths < 1200 && !open; ++tenths) {
        open = program.LogSoFar().find("window: open") != std::string::npos;
        if (!open) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(open) << program.LogSoFar();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    display.Kill();

    ProgramRun::Result result;
    ASSERT_TRUE(ProgramRun::Finish(program, result, error, 120)) << error << "\n" << program.LogSoFar();
    EXPECT_EQ(result.exitCode, 0) << result.log;
    EXPECT_NE(result.log.find("ridge-runners: the window's display went away (exit 0)"), std::string::npos)
        << result.log;
}
