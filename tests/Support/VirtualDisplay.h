// An X server of a test's own (Xvfb) on a free display, killed with the object. Xvfb picks
// the display's number and writes it to a pipe; Name() is empty when it could not start.
// FindXvfb() is empty where Xvfb is missing (make test's set-up installs it).
#pragma once
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace TestSupport {

inline std::string FindXvfb() {
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/Xvfb";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::string();
}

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
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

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

}  // namespace TestSupport
