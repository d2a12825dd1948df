#include "tests/SampleWorld/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "Platform/Host/PngFile.h"
#include "tests/Support/TempDir.h"

extern char** environ;

namespace ProgramRun {

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

Process::Process() = default;

Process::~Process() {
    // A program left running (a test that gave up on it) is ended with the test.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

std::string Process::LogSoFar() const { return dir ? ReadAll(dir->Join("log.txt")) : std::string(); }

bool Start(const RunSettings& settings, Process& process, std::string& error) {
    process.settings = settings;
    process.dir = std::make_unique<TestSupport::TempDir>();
    const TestSupport::TempDir& dir = *process.dir;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "RR_", 3) != 0 && (settings.display.empty() || std::strncmp(*e, "DISPLAY=", 8) != 0))
            env.push_back(*e);
    std::string dumps;
    for (int r : settings.retraces) dumps += (dumps.empty() ? "" : ",") + std::to_string(r);
    env.push_back("RR_DISC=" + settings.disc);
    env.push_back("RR_FLASH=" + dir.Join("flash"));
    env.push_back("RR_HOST=" + dir.Join("host"));
    env.push_back("RR_FRAMES=" + std::to_string(settings.frames));
    env.push_back("RR_CLOCK=lockstep");
    env.push_back("RR_LOG=1");
    if (!dumps.empty()) {
        env.push_back("RR_DUMP_FRAMES=" + dumps);
        env.push_back("RR_DUMP_DIR=" + dir.Path());
    }
    if (!settings.input.empty()) env.push_back("RR_INPUT=" + settings.input);
    if (settings.scriptDrives) env.push_back("RR_SCRIPT_DRIVES=1");
    if (settings.raceHud > 0) env.push_back("RR_RACE_HUD=" + std::to_string(settings.raceHud));
    if (settings.practice) env.push_back("RR_RACE_PRACTICE=1");
    if (settings.wet) env.push_back("RR_RACE_WET=1");
    if (settings.autopilot) env.push_back("RR_AUTOPILOT=1");
    if (settings.audio) env.push_back("RR_AUDIO=" + dir.Join("audio.wav"));
    if (!settings.display.empty()) {
        env.push_back("RR_WINDOW=1");
        env.push_back("DISPLAY=" + settings.display);
    }
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(&e[0]);
    envp.push_back(nullptr);

    const std::string logPath = dir.Join("log.txt");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::string program = settings.program.empty() ? std::string(RR_PROGRAM) : settings.program;
    char* argv[] = {&program[0], nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        error = "the program cannot be started";
        return false;
    }
    process.pid = pid;
    return true;
}

bool Finish(Process& process, Result& result, std::string& error, int seconds) {
    result = Result();
    if (process.pid <= 0 || !process.dir) {
        error = "the program was not started";
        return false;
    }
    const TestSupport::TempDir& dir = *process.dir;
    int status = 0;
    bool waited = false;
    if (seconds > 0) {
        for (int tenths = 0; tenths < seconds * 10 && !waited; ++tenths) {
            waited = waitpid(process.pid, &status, WNOHANG) == process.pid;
            if (!waited) usleep(100000);
        }
        if (!waited) {
            error = "the program did not end within " + std::to_string(seconds) + " s";
            return false;  // the process ends it
        }
    } else {
        waited = waitpid(process.pid, &status, 0) == process.pid;
    }
    process.pid = -1;
    if (!waited || !WIFEXITED(status)) {
        error = "the program did not end by itself (" + std::to_string(status) + ")";
        return false;
    }
    result.exitCode = WEXITSTATUS(status);
    result.log = ReadAll(dir.Join("log.txt"));
    if (process.settings.audio) result.wav = ReadAll(dir.Join("audio.wav"));
    for (int r : process.settings.retraces) {
        char name[32];
        std::snprintf(name, sizeof name, "frame_%06d.png", r);
        std::vector<u8> picture;
        u32 width = 0, height = 0;
        if (!Host::ReadPng(dir.Join(name), picture, width, height) || width != 640u || height != 480u) {
            error = std::string("no picture ") + name + " of the expected size";
            return false;
        }
        result.pictures.push_back(picture);
    }
    return true;
}

bool Run(const RunSettings& settings, Result& result, std::string& error) {
    Process process;
    return Start(settings, process, error) && Finish(process, result, error);
}

int RaceStartStep(const std::string& log) {
    const std::string key = "the race starts after ";
    const size_t at = log.find(key);
    return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + key.size());
}

bool CopyDiscWithoutMenu(const std::string& disc, const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(disc, folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    if (ec) return false;
    fs::remove(fs::path(folder) / "Menu" / "sample_menu.vxf", ec);
    if (ec) return false;
    // The menu folder's archive holds the movie too; without it the loose folder is read.
    fs::remove(fs::path(folder) / "Menu.mix", ec);
    return !ec;
}

bool RemoveRace(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::remove_all(fs::path(folder) / "Data" / "Tracks" / "Oval", ec) == 0 || ec) return false;
    return fs::remove(fs::path(folder) / "Data.mix", ec) && !ec;
}

}  // namespace ProgramRun
