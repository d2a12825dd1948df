// The program in its window on a virtual X server (Xvfb) of the test's own, walked by the
// headless road's script with its cars on the autopilot, its window closed as a window
// manager's close button closes it (the WM_DELETE_WINDOW message of the window's
// WM_PROTOCOLS): mid-race, and on the quick race's results screen while the race unloads
// under it. The program must leave with code 0 through the engine's teardown, the
// application's Release logged, and nothing left for the leak checker (the tests' build
// has ASan/LSan on, which ends a leaking program with a code of its own). Each case is
// one run of the program, several minutes long under the sanitizers: its own test. The
// test waits for the program's progress, not for a time: the program dumps a frame every
// kProgressEvery retraces, and only a program that has dumped none for kStall (however
// slow the machine, a frame comes far sooner) is taken to have stopped.
// Skipped where Xvfb is missing (make test's set-up installs it).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/Support/TempDir.h"
#include "tests/Support/VirtualDisplay.h"

// Last: Xlib's headers define short macros (None, Bool, Status) that others may use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

extern char** environ;

namespace {

using TestSupport::FindXvfb;
using TestSupport::VirtualDisplay;

// The program dumps a frame every this many retraces: its progress, which the test watches.
constexpr int kProgressEvery = 100;
// The frames dumped reach this far: past the end of the road's last press.
constexpr int kProgressUntil = 8000;
// A program that has dumped no frame for this long has stopped making progress; a program
// whose window has closed has had this long to leave.
constexpr auto kStall = std::chrono::minutes(5);

// The top-level window titled title on the display, or 0 (no window manager: the
// program's window is a child of the root).
::Window FindWindow(Display* x, const char* title) {
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (!XQueryTree(x, DefaultRootWindow(x), &root, &parent, &children, &count)) return 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        // The name's bytes whatever its encoding (SDL may give it as UTF-8).
        XTextProperty name = {};
        if (XGetWMName(x, children[i], &name) && name.value) {
            const std::string text(reinterpret_cast<const char*>(name.value), name.nitems);
            if (text == title) found = children[i];
            XFree(name.value);
        }
    }
    if (children) XFree(children);
    return found;
}

class ProgramWindowClose : public ::testing::Test {
protected:
    void TearDown() override {
        if (m_x) XCloseDisplay(m_x);
        m_x = nullptr;
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    // The program on the display, the road's script walking it, the cars on the autopilot;
    // it dumps every kProgressEvery-th retrace, and the retrace asked for, if any, which
    // tells the test when the program has reached it.
    // The road is the quick race's, or the script given.
    void Launch(int dumpRetrace, const std::string& script = std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt") {
        const std::string xvfb = FindXvfb();
        if (xvfb.empty()) GTEST_SKIP() << "Xvfb is missing (make test's set-up installs it)";
        m_display = std::make_unique<VirtualDisplay>(xvfb);
        ASSERT_FALSE(m_display->Name().empty()) << "Xvfb did not start";

        // The X display's session-bus library keeps a buffer for the life of the process,
        // which the leak checker takes for a leak of the program's (the in-process window
        // tests pass it over too).
        const std::string suppressions = m_dir.Join("lsan.supp");
        m_dir.WriteFile("lsan.supp", "leak:libdbus-1.so\n");
        std::string leakOptions = "LSAN_OPTIONS=suppressions=" + suppressions;
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::strncmp(*e, "LSAN_OPTIONS=", 13) == 0) leakOptions += std::string(":") + (*e + 13);
            else if (std::strncmp(*e, "RR_", 3) != 0 && std::strncmp(*e, "DISPLAY=", 8) != 0 &&
                     std::strncmp(*e, "SDL_", 4) != 0)
                env.push_back(*e);
        }
        env.push_back(leakOptions);
        for (const std::string& e :
             {"RR_DISC=" + std::string(RR_DISC_DIR), "RR_FLASH=" + m_dir.Join("flash"), "RR_HOST=" + m_dir.Join("host"),
              "RR_INPUT=" + script, std::string("RR_AUTOPILOT=1"),
              std::string("RR_CLOCK=lockstep"), std::string("RR_LOG=1"), std::string("RR_WINDOW=1"),
              "DISPLAY=" + m_display->Name(),
              // SDL's own drawing, no OpenGL: the display's (Mesa's) keeps allocations past
              // its unloading, which the leak checker cannot tell from the game's.
              std::string("SDL_RENDER_DRIVER=software"), std::string("SDL_FRAMEBUFFER_ACCELERATION=0")})
            env.push_back(e);
        std::string dumps = dumpRetrace > 0 ? std::to_string(dumpRetrace) : "";
        for (int r = kProgressEvery; r <= kProgressUntil; r += kProgressEvery)
            if (r != dumpRetrace) dumps += (dumps.empty() ? "" : ",") + std::to_string(r);
        env.push_back("RR_DUMP_FRAMES=" + dumps);
        env.push_back("RR_DUMP_DIR=" + m_dir.Path());
        std::vector<char*> envp;
        for (std::string& e : env) envp.push_back(&e[0]);
        envp.push_back(nullptr);

        const std::string log = m_dir.Join("log.txt");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        std::string program = RR_GAME_PROGRAM;
        char* argv[] = {&program[0], nullptr};
        const int spawned = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_EQ(spawned, 0) << "the program cannot be started";
    }

    // The program's log so far. While frames are dumped the program logs every race frame
    // and the log runs to megabytes, so each call reads only what was added since the last
    // one: read whole at every poll of WaitFor, the log kept a core of the machine busy.
    const std::string& Log() const {
        std::ifstream in(m_dir.Join("log.txt"), std::ios::binary);
        if (!in) return m_log;
        in.seekg(static_cast<std::streamoff>(m_log.size()));
        char buffer[1 << 16];
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) m_log.append(buffer, static_cast<size_t>(in.gcount()));
        return m_log;
    }
    // The log's last lines, for a failure's message (while frames are dumped the program
    // logs every race frame: the whole log runs to megabytes).
    std::string LogTail() const {
        const std::string& log = Log();
        size_t at = log.size();
        for (int lines = 0; lines < 60 && at > 0; ++lines) at = log.rfind('\n', at - 1);
        return at == std::string::npos || at == 0 ? log : "...\n" + log.substr(at + 1);
    }

    // The frames the program has dumped so far.
    int FramesDumped() const {
        int frames = 0;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(m_dir.Path(), error))
            frames += entry.path().filename().string().rfind("frame_", 0) == 0;
        return frames;
    }

    // Waits for reached while the program runs and makes progress; true once it is. False
    // when the program has ended, or has dumped no frame for kStall.
    bool WaitFor(const std::function<bool()>& reached) {
        int frames = FramesDumped();
        auto progress = std::chrono::steady_clock::now();
        for (;;) {
            if (reached()) return true;
            if (waitpid(m_pid, &m_status, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            const int dumped = FramesDumped();
            if (dumped != frames) {
                frames = dumped;
                progress = now;
            } else if (now - progress > kStall) {
                ADD_FAILURE() << "the program dumped no frame for " << std::chrono::minutes(kStall).count()
                              << " minutes after its " << frames << "th";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    }
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }

    // The window manager's close: the client message the window asked for in its
    // WM_PROTOCOLS, sent to the window.
    void CloseTheWindow() {
        m_x = XOpenDisplay(m_display->Name().c_str());
        ASSERT_NE(m_x, nullptr);
        const ::Window window = FindWindow(m_x, "Ridge Runners");
        ASSERT_NE(window, 0u) << "no window titled \"Ridge Runners\" on the display";
        const Atom protocols = XInternAtom(m_x, "WM_PROTOCOLS", False);
        const Atom deleteWindow = XInternAtom(m_x, "WM_DELETE_WINDOW", False);
        Atom* asked = nullptr;
        int count = 0;
        bool wanted = false;
        if (XGetWMProtocols(m_x, window, &asked, &count)) {
            for (int i = 0; i < count; ++i) wanted = wanted || asked[i] == deleteWindow;
            XFree(asked);
        }
        ASSERT_TRUE(wanted) << "the window does not take WM_DELETE_WINDOW";
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(deleteWindow);
        event.xclient.data.l[1] = CurrentTime;
        ASSERT_NE(XSendEvent(m_x, window, False, NoEventMask, &event), 0);
        XSync(m_x, False);
    }

    // The program's end: by itself (within kStall), with code 0, through the engine's
    // teardown (the application's Release logged, the frame loop's end said).
    void ExpectLeftNormally() {
        if (m_pid > 0) {
            bool ended = false;
            const auto closed = std::chrono::steady_clock::now();
            while (!ended && std::chrono::steady_clock::now() - closed < kStall) {
                ended = waitpid(m_pid, &m_status, WNOHANG) == m_pid;
                if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ASSERT_TRUE(ended) << "the program did not end within " << std::chrono::minutes(kStall).count()
                               << " minutes after its window closed\n"
                               << LogTail();
            m_pid = -1;
        }
        const std::string log = Log();
        ASSERT_TRUE(WIFEXITED(m_status)) << "ended by signal " << (WIFSIGNALED(m_status) ? WTERMSIG(m_status) : 0)
                                         << "\n" << LogTail();
        EXPECT_EQ(WEXITSTATUS(m_status), 0) << LogTail();
        EXPECT_NE(log.find("ridge-runners: window closed"), std::string::npos) << LogTail();
        EXPECT_NE(log.find("CQW_App: released"), std::string::npos) << LogTail();
        EXPECT_NE(log.find("frames run; leaving"), std::string::npos) << LogTail();
        // A sanitizer's report, whole.
        for (const char* report : {"LeakSanitizer", "ERROR: AddressSanitizer"}) {
            const size_t at = log.find(report);
            EXPECT_EQ(at, std::string::npos) << log.substr(log.rfind('\n', at) + 1);
        }
    }

    TestSupport::TempDir m_dir;
    std::unique_ptr<VirtualDisplay> m_display;
    Display* m_x = nullptr;
    pid_t m_pid = -1;
    int m_status = 0;
    mutable std::string m_log;  // what Log has read of the program's log
};

// Closed some seconds after the grid has started the race (on the road, the race state
// is entered at about retrace 1635, the lights go out at about 2366 and car 0 finishes
// its lap at about 4750): the race is loaded and running, its views open over it.
TEST_F(ProgramWindowClose, MidRace) {
    constexpr int kRunning = 2650;
    ASSERT_NO_FATAL_FAILURE(Launch(kRunning));
    if (IsSkipped()) return;
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06d.png", kRunning);
    const std::string dump = m_dir.Join(name);
    ASSERT_TRUE(WaitFor([&] { return access(dump.c_str(), F_OK) == 0; })) << LogTail();
    ASSERT_TRUE(Logged("Flow: entered Game\n")) << LogTail();
    ASSERT_FALSE(Logged("Flow: entered EndConfirmExit\n")) << LogTail();
    ASSERT_NO_FATAL_FAILURE(CloseTheWindow());
    ExpectLeftNormally();
}

// Closed once the results screen is up over the race it unloads (the road's "leave race"
// and YES on the end-race overlay led there). The road stops before its press on the
// results, so the screen stands until the window closes, however fast the program runs
// past the test's polls.
TEST_F(ProgramWindowClose, OnTheResultsScreen) {
    std::ifstream road(std::string(RR_SOURCE_DIR) + "/data/flow/quick_race.txt");
    std::string line, held;
    while (std::getline(road, line) && line.rfind("# The results:", 0) != 0) held += line + "\n";
    ASSERT_NE(held.find("5220 remote0 press A"), std::string::npos) << "the road's YES on the leave question";
    m_dir.WriteFile("road.txt", held);
    ASSERT_NO_FATAL_FAILURE(Launch(0, m_dir.Join("road.txt")));
    if (IsSkipped()) return;
    ASSERT_TRUE(WaitFor([&] { return Logged("Flow: entered LoadingEndRaceOk\n"); })) << LogTail();
    ASSERT_NO_FATAL_FAILURE(CloseTheWindow());
    ExpectLeftNormally();
    const std::string log = Log();
    EXPECT_EQ(log.find("Flow: entered DestroyQuickRace\n"), std::string::npos) << "closed too late\n" << LogTail();
}

}  // namespace
