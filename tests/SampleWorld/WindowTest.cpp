// The program in a window on a virtual X server (Xvfb) that is killed under it: the
// program leaves as when its window is closed, with exit code 0, rather than through
// Xlib's own exit, which ran the static destructors while the engine's threads still ran
// and aborted. Skipped where Xvfb is missing (make test's set-up installs it).
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/SampleWorld/ProgramRun.h"

extern char** environ;

namespace {

// The Xvfb program on the search path, or empty.
std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

// An X server of its own on a free display: Xvfb picks the number and writes it to a pipe.
class VirtualDisplay {
public:
    explicit VirtualDisplay(const std::string& program) {
        int fds[2];
        if (pipe(fds) != 0) return;
        std::vector<std::string> args = {program, "-displayfd", std::to_string(fds[1]), "-nolisten", "tcp",
                                         "-screen", "0", "640x480x24"};
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(&a[0]);
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 0x1 /* O_WRONLY */, 0);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        std::string number;
        pollfd readable = {fds[0], POLLIN, 0};
        char c;
        while (m_pid > 0 && poll(&readable, 1, 30000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty()) m_name = ":" + number;
    }
    ~VirtualDisplay() { Kill(); }
    const std::string& Name() const { return m_name; }
    void Kill() {
        if (m_pid <= 0) return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    pid_t m_pid = -1;
    std::string m_name;
};

}  // namespace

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
