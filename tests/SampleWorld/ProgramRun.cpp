#include "tests/SampleWorld/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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

Files ReadFiles(const std::string& folder) {
    namespace fs = std::filesystem;
    Files files;
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return files;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files[fs::relative(it->path(), folder, ec).generic_string()] = ReadAll(it->path().string());
    return files;
}

bool WriteFiles(const std::string& folder, const Files& files) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return false;
    for (const auto& file : files) {
        const fs::path relative = fs::path(file.first).lexically_normal();
        if (file.first.empty() || relative.is_absolute() || *relative.begin() == "..") return false;
        const fs::path path = fs::path(folder) / relative;
        fs::create_directories(path.parent_path(), ec);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(file.second.data(), static_cast<std::streamsize>(file.second.size()));
        if (ec || !out.flush()) return false;
    }
    return true;
}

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
    if (!WriteFiles(dir.Join("flash"), settings.flash)) {
        error = "the run's flash folder cannot be written";
        return false;
    }
    std::vector<std::string> env;
    // The program sees only the settings the run names, so a stored run is the same run;
    // the drawing threads' count passes, as it changes the time a frame takes, never its
    // pixels (make test gives each test one).
    for (char** e = environ; *e; ++e) {
        const bool threads = std::strncmp(*e, "RR_DRAW_THREADS=", 16) == 0;
        const bool setting = std::strncmp(*e, "RR_", 3) == 0 && (!threads || settings.drawThreads > 0);
        if (!setting && (settings.display.empty() || std::strncmp(*e, "DISPLAY=", 8) != 0)) env.push_back(*e);
    }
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
    if (settings.autopilot) env.push_back("RR_AUTOPILOT=1");
    if (settings.drawThreads > 0) env.push_back("RR_DRAW_THREADS=" + std::to_string(settings.drawThreads));
    if (settings.screenCheck) env.push_back("RR_SCREEN_CHECK=1");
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
    std::string program = settings.program.empty() ? std::string(RR_GAME_PROGRAM) : settings.program;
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
    result.flash = ReadFiles(dir.Join("flash"));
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

namespace {

bool RunHere(const RunSettings& settings, Result& result, std::string& error) {
    Process process;
    return Start(settings, process, error) && Finish(process, result, error);
}

// FNV-1a, 64 bits: enough to name an entry; the entry keeps its whole key, which a read
// compares, so that two keys of one hash cannot give each other's runs.
struct Hash {
    uint64_t value = 14695981039346656037ull;
    void Add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            value ^= static_cast<unsigned char>(data[i]);
            value *= 1099511628211ull;
        }
    }
    void Add(const std::string& s) { Add(s.data(), s.size()); }
    std::string Hex() const {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }
};

std::string HexOf(const std::string& bytes) {
    Hash hash;
    hash.Add(bytes);
    return hash.Hex();
}

// The identity of a file by its path, size and time of change; empty when it is missing.
std::string FileStamp(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return std::string();
    return path + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + "." +
           std::to_string(st.st_mtim.tv_nsec);
}

// The identity of a disc folder by what it holds: every file's path inside it, size and
// bytes. A copy in another folder has the stamp of its source as long as it holds the same
// files (the copy's times are its own, so they cannot be part of it); a copy without the
// menu, or with its options written again, has another. Empty when the folder is missing.
std::string DiscStamp(const std::string& disc) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(disc, ec)) return std::string();
    std::vector<std::string> files;
    for (fs::recursive_directory_iterator it(disc, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(fs::relative(it->path(), disc, ec).generic_string());
    if (ec) return std::string();
    std::sort(files.begin(), files.end());
    Hash hash;
    for (const std::string& name : files) {
        const std::string bytes = ReadAll(disc + "/" + name);
        hash.Add(name + "\n" + std::to_string(bytes.size()) + "\n");
        hash.Add(bytes);
    }
    return std::to_string(files.size()) + " files " + hash.Hex();
}

// The settings that name a run in the cache; the identities of what it reads, which make
// a stored run of those settings current or stale.
bool Keys(const RunSettings& settings, std::string& named, std::string& identity) {
    const std::string program = settings.program.empty() ? std::string(RR_GAME_PROGRAM) : settings.program;
    const std::string programStamp = FileStamp(program);
    const std::string discStamp = DiscStamp(settings.disc);
    if (programStamp.empty() || discStamp.empty()) return false;
    std::string retraces;
    for (int r : settings.retraces) retraces += std::to_string(r) + ",";
    std::string inputName, inputBytes;
    if (!settings.input.empty()) {
        std::ifstream in(settings.input, std::ios::binary);
        if (!in) return false;
        inputBytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        inputName = std::filesystem::path(settings.input).filename().string();
    }
    named = "program " + program + "\nframes " + std::to_string(settings.frames) + "\nretraces " + retraces +
            "\ninput " + inputName + "\naudio " + std::to_string(settings.audio) + "\nautopilot " +
            std::to_string(settings.autopilot) + "\nscreenCheck " + std::to_string(settings.screenCheck) +
            "\ndrawThreads " + std::to_string(settings.drawThreads) + "\nrun " + std::to_string(settings.share) +
            "\ndisc " + settings.discKind + "\n";
    Hash flash;
    for (const auto& file : settings.flash) {
        flash.Add(file.first + "\n" + std::to_string(file.second.size()) + "\n");
        flash.Add(file.second);
    }
    identity = "program " + programStamp + "\ndisc " + discStamp + "\ninput " + HexOf(inputBytes) + " " +
               std::to_string(inputBytes.size()) + "\nflash " + std::to_string(settings.flash.size()) + " files " +
               flash.Hex() + "\n";
    return true;
}

// A stored run: a heading, then its key, exit code, log, WAV, pictures and flash files
// (a count, then each file's path and bytes), each a length and its bytes.
constexpr char kHeading[] = "ridge-runners shared run 2\n";

void Put(std::string& out, const std::string& bytes) {
    const uint64_t size = bytes.size();
    out.append(reinterpret_cast<const char*>(&size), sizeof size);
    out += bytes;
}

// Reads the next length and bytes at at; false when the entry ends before them.
bool Take(const std::string& in, size_t& at, std::string& bytes) {
    uint64_t size = 0;
    if (in.size() - at < sizeof size) return false;
    std::memcpy(&size, in.data() + at, sizeof size);
    at += sizeof size;
    if (in.size() - at < size) return false;
    bytes.assign(in, at, static_cast<size_t>(size));
    at += static_cast<size_t>(size);
    return true;
}

std::string Entry(const std::string& key, const Result& result) {
    std::string out = kHeading;
    Put(out, key);
    Put(out, std::to_string(result.exitCode));
    Put(out, result.log);
    Put(out, result.wav);
    Put(out, std::to_string(result.pictures.size()));
    for (const std::vector<u8>& p : result.pictures) Put(out, std::string(p.begin(), p.end()));
    Put(out, std::to_string(result.flash.size()));
    for (const auto& file : result.flash) {
        Put(out, file.first);
        Put(out, file.second);
    }
    return out;
}

// The run an entry holds when it is whole, of this key, and has what the settings ask for;
// false otherwise (a miss: the run is made again).
bool ReadEntry(const std::string& in, const std::string& key, const RunSettings& settings, Result& result) {
    const size_t heading = sizeof kHeading - 1;
    if (in.compare(0, heading, kHeading) != 0) return false;
    size_t at = heading;
    std::string storedKey, exitCode, count;
    Result read;
    if (!Take(in, at, storedKey) || storedKey != key || !Take(in, at, exitCode) || !Take(in, at, read.log) ||
        !Take(in, at, read.wav) || !Take(in, at, count))
        return false;
    if (exitCode != "0" || count != std::to_string(settings.retraces.size())) return false;
    read.exitCode = 0;
    for (size_t i = 0; i < settings.retraces.size(); ++i) {
        std::string picture;
        if (!Take(in, at, picture) || picture.size() != 640u * 480u * 3u) return false;
        read.pictures.emplace_back(picture.begin(), picture.end());
    }
    std::string files;
    if (!Take(in, at, files)) return false;
    const long fileCount = std::strtol(files.c_str(), nullptr, 10);
    if (fileCount < 0 || std::to_string(fileCount) != files) return false;
    for (long i = 0; i < fileCount; ++i) {
        std::string path, bytes;
        if (!Take(in, at, path) || !Take(in, at, bytes)) return false;
        read.flash[path] = std::move(bytes);
    }
    if (at != in.size() || (settings.audio && read.wav.empty())) return false;
    result = std::move(read);
    return true;
}

// Holds an exclusive lock on a file while it lives.
class Lock {
public:
    explicit Lock(const std::string& path) : m_fd(open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
        if (m_fd >= 0 && flock(m_fd, LOCK_EX) != 0) {
            close(m_fd);
            m_fd = -1;
        }
    }
    ~Lock() {
        if (m_fd >= 0) close(m_fd);  // closing the only descriptor releases the lock
    }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    bool Held() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Writes the entry under a temporary name and renames it into place, so that no reader
// meets half of it; then removes the entries of the same settings that another program or
// disc made.
void Store(const std::string& folder, const std::string& prefix, const std::string& name, const std::string& bytes) {
    namespace fs = std::filesystem;
    const std::string temporary = folder + "/" + name + ".tmp" + std::to_string(getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            fs::remove(temporary, ec);
            return;
        }
    }
    std::error_code ec;
    fs::rename(temporary, folder + "/" + name, ec);
    if (ec) {
        fs::remove(temporary, ec);
        return;
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string other = it->path().filename().string();
        if (other.compare(0, prefix.size(), prefix) == 0 && other != name && other != prefix + "lock") {
            std::error_code ignored;
            fs::remove(it->path(), ignored);
        }
    }
}

}  // namespace

namespace {

bool Fetch(const RunSettings& settings, const std::string& cacheFolder, Result& result, std::string& error) {
    std::string named, identity;
    std::error_code ec;
    // A window's run shows itself to someone; one that cannot be named is the caller's own.
    if (settings.share <= 0 || !settings.display.empty() || !Keys(settings, named, identity) ||
        (std::filesystem::create_directories(cacheFolder, ec), ec))
        return RunHere(settings, result, error);
    const std::string prefix = HexOf(named) + ".";
    const std::string name = prefix + HexOf(identity) + ".run";
    const std::string key = named + identity;
    // The first process to need the run makes it while holding the settings' lock; the
    // others wait on the lock, then find the run stored.
    Lock lock(cacheFolder + "/" + prefix + "lock");
    if (lock.Held() && ReadEntry(ReadAll(cacheFolder + "/" + name), key, settings, result)) return true;
    if (!RunHere(settings, result, error)) return false;
    if (lock.Held() && result.exitCode == 0) Store(cacheFolder, prefix, name, Entry(key, result));
    return true;
}

}  // namespace

std::string ScreenFindings(const std::string& log) {
    std::string out;
    const std::string mark = "ScreenCheck: ";
    for (size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1)) {
        const size_t end = log.find('\n', at);
        out += log.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
    }
    return out;
}

bool Run(const RunSettings& settings, const std::string& cacheFolder, Result& result, std::string& error) {
    if (!Fetch(settings, cacheFolder, result, error)) return false;
    if (!settings.screenCheck) return true;
    const std::string findings = ScreenFindings(result.log);
    if (findings.empty()) return true;
    error = "the screen check found faults on the screens the run showed:\n" + findings;
    return false;
}

bool Run(const RunSettings& settings, Result& result, std::string& error) {
    return Run(settings, RR_RUN_CACHE, result, error);
}

}  // namespace ProgramRun
