// Runs shared between test processes: a stand-in program (a shell script that counts its
// runs in a file beside it) is run through the run cache of a temporary folder. The same
// settings run once; any change of what the run reads runs again; a run that failed, a
// stored run cut short and a run of the caller's own are made again; two processes that
// need one run at once make it once.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

namespace {

// The stand-in logs its frames and drawing threads, writes a WAV file when asked to, copies the flash folder's
// "save/slot" to "seen" and adds a line "saved" to the slot, takes a second when a
// file "slow" lies beside it and exits with the code in a file "exit" beside it (0 without).
constexpr const char* kStandIn =
    "#!/bin/sh\n"
    "here=$(dirname \"$0\")\n"
    "echo run >> \"$here/runs\"\n"
    "[ -f \"$here/slow\" ] && sleep 1\n"
    "echo \"frames $RR_FRAMES\"\n"
    "echo \"threads $RR_DRAW_THREADS\"\n"
    "[ -n \"$RR_AUDIO\" ] && printf 'RIFF' > \"$RR_AUDIO\"\n"
    "mkdir -p \"$RR_FLASH/save\" && cat \"$RR_FLASH/save/slot\" 2>/dev/null > \"$RR_FLASH/seen\"\n"
    "echo saved >> \"$RR_FLASH/save/slot\"\n"
    "exit $(cat \"$here/exit\" 2>/dev/null || echo 0)\n";

// Public, so that the cases' changes reach the folder through the fixture.
class SharedRun : public ::testing::Test {
public:
    void SetUp() override {
        dir.WriteFile("bin/program", kStandIn);
        ASSERT_EQ(chmod(Program().c_str(), 0755), 0);
        dir.WriteFile("disc/Data/file.txt", "the disc");
        dir.WriteFile("input.txt", "0 remote0 a\n");
        settings.program = Program();
        settings.disc = dir.Join("disc");
        settings.frames = 10;
        settings.share = 1;
    }

    std::string Program() const { return dir.Join("bin/program"); }
    std::string Cache() const { return dir.Join("cache"); }
    // The times the stand-in has run.
    int Runs() const {
        const std::string runs = dir.ReadFile("bin/runs");
        return static_cast<int>(std::count(runs.begin(), runs.end(), '\n'));
    }
    ::testing::AssertionResult RunOnce(const ProgramRun::RunSettings& s, ProgramRun::Result& result) const {
        std::string error;
        if (!ProgramRun::Run(s, Cache(), result, error)) return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess();
    }
    ::testing::AssertionResult RunOnce(const ProgramRun::RunSettings& s) const {
        ProgramRun::Result result;
        return RunOnce(s, result);
    }
    // The runs stored in the cache.
    std::vector<std::string> Stored() const {
        std::vector<std::string> runs;
        for (const auto& entry : std::filesystem::directory_iterator(Cache()))
            if (entry.path().extension() == ".run") runs.push_back(entry.path().string());
        return runs;
    }

    TestSupport::TempDir dir;
    ProgramRun::RunSettings settings;
};

TEST_F(SharedRun, TheSameSettingsRunOnceAndGiveTheStoredResult) {
    settings.audio = true;
    settings.input = dir.Join("input.txt");
    ProgramRun::Result first, second;
    ASSERT_TRUE(RunOnce(settings, first));
    ASSERT_TRUE(RunOnce(settings, second));
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_EQ(second.log, first.log);
    EXPECT_NE(second.log.find("frames 10"), std::string::npos) << second.log;
    EXPECT_EQ(second.wav, "RIFF");
    const ProgramRun::Files left = {{"save/slot", "saved\n"}, {"seen", ""}};
    EXPECT_EQ(first.flash, left);
    EXPECT_EQ(second.flash, left);
}

// A run over the flash folder an earlier run left sees its files and carries on from them.
TEST_F(SharedRun, ARunStartsOverTheFlashFilesGiven) {
    ProgramRun::Result first, second;
    ASSERT_TRUE(RunOnce(settings, first));
    settings.flash = first.flash;
    ASSERT_TRUE(RunOnce(settings, second));
    EXPECT_EQ(Runs(), 2);
    const ProgramRun::Files left = {{"save/slot", "saved\nsaved\n"}, {"seen", "saved\n"}};
    EXPECT_EQ(second.flash, left);
}

// Flash files whose paths leave the flash folder are refused, not written.
TEST_F(SharedRun, AFlashPathOutsideTheFolderIsRefused) {
    for (const char* path : {"../escaped", "/tmp/escaped", "a/../../escaped", ""}) {
        settings.flash = {{path, "x"}};
        ProgramRun::Result result;
        EXPECT_FALSE(RunOnce(settings, result)) << path;
    }
    EXPECT_EQ(Runs(), 0);
}

// The drawing threads' count of the tests' environment reaches the program, unless the run
// gives its own (a second run drawing with another count than the first).
TEST_F(SharedRun, TheRunsDrawingThreadsReachTheProgram) {
    const char* before = std::getenv("RR_DRAW_THREADS");
    const std::string kept = before ? before : "";
    setenv("RR_DRAW_THREADS", "1", 1);
    settings.share = 0;
    ProgramRun::Result environment, own;
    const bool ranWithEnvironment = RunOnce(settings, environment);
    settings.drawThreads = 4;
    const bool ranWithOwn = RunOnce(settings, own);
    if (before) setenv("RR_DRAW_THREADS", kept.c_str(), 1);
    else unsetenv("RR_DRAW_THREADS");
    ASSERT_TRUE(ranWithEnvironment);
    ASSERT_TRUE(ranWithOwn);
    EXPECT_NE(environment.log.find("threads 1\n"), std::string::npos) << environment.log;
    EXPECT_NE(own.log.find("threads 4\n"), std::string::npos) << own.log;
    EXPECT_EQ(own.log.find("threads 1"), std::string::npos) << own.log;
}

// Each change of what the run reads or is asked makes another run, stored beside or
// instead of the first; a run of the caller's own, or one shown on a display, is never
// taken from the cache.
TEST_F(SharedRun, AnyChangeOfWhatTheRunReadsRunsAgain) {
    const std::string input = dir.Join("input.txt");
    const struct {
        const char* what;
        std::function<void(SharedRun&, ProgramRun::RunSettings&)> change;
    } cases[] = {
        {"frames", [](SharedRun&, ProgramRun::RunSettings& s) { s.frames = 11; }},
        {"run number", [](SharedRun&, ProgramRun::RunSettings& s) { s.share = 2; }},
        {"audio", [](SharedRun&, ProgramRun::RunSettings& s) { s.audio = true; }},
        {"input script", [&input](SharedRun&, ProgramRun::RunSettings& s) { s.input = input; }},
        {"input's bytes",
         [](SharedRun& t, ProgramRun::RunSettings&) { t.dir.WriteFile("input.txt", "0 remote0 b\n"); }},
        {"autopilot", [](SharedRun&, ProgramRun::RunSettings& s) { s.autopilot = true; }},
        {"drawing threads", [](SharedRun&, ProgramRun::RunSettings& s) { s.drawThreads = 3; }},
        {"disc's bytes",
         [](SharedRun& t, ProgramRun::RunSettings&) { t.dir.WriteFile("disc/Data/file.txt", "the Disc"); }},
        {"disc's files", [](SharedRun& t, ProgramRun::RunSettings&) { t.dir.WriteFile("disc/Data/more.txt", ""); }},
        {"disc's kind", [](SharedRun&, ProgramRun::RunSettings& s) { s.discKind = "without menu"; }},
        {"flash files", [](SharedRun&, ProgramRun::RunSettings& s) { s.flash = {{"save/slot", "saved\n"}}; }},
        {"flash bytes", [](SharedRun&, ProgramRun::RunSettings& s) { s.flash = {{"save/slot", "Saved\n"}}; }},
        {"program touched",
         [](SharedRun& t, ProgramRun::RunSettings&) {
             const auto at = std::filesystem::last_write_time(t.Program());
             std::filesystem::last_write_time(t.Program(), at + std::chrono::seconds(10));
         }},
        {"program rebuilt",
         [](SharedRun& t, ProgramRun::RunSettings&) { t.dir.WriteFile("bin/program", std::string(kStandIn) + "\n"); }},
        {"own run", [](SharedRun&, ProgramRun::RunSettings& s) { s.share = 0; }},
        {"own run again", [](SharedRun&, ProgramRun::RunSettings&) {}},
        {"on a display", [](SharedRun&, ProgramRun::RunSettings& s) { s.share = 1; s.display = ":99"; }},
        {"on a display again", [](SharedRun&, ProgramRun::RunSettings&) {}},
    };
    ASSERT_TRUE(RunOnce(settings));
    int runs = 1;
    for (const auto& c : cases) {
        c.change(*this, settings);
        ASSERT_TRUE(RunOnce(settings)) << c.what;
        EXPECT_EQ(Runs(), ++runs) << c.what << " did not run again";
    }
}

// A disc copied into another folder is the same disc; the run stored for settings that a
// new program or disc made stale is removed when the new one is stored.
TEST_F(SharedRun, ACopiedDiscFindsTheRunAndAStaleRunIsReplaced) {
    ASSERT_TRUE(RunOnce(settings));
    std::filesystem::copy(dir.Join("disc"), dir.Join("copy"), std::filesystem::copy_options::recursive);
    settings.disc = dir.Join("copy");
    ASSERT_TRUE(RunOnce(settings));
    EXPECT_EQ(Runs(), 1);
    ASSERT_EQ(Stored().size(), 1u);
    const std::string stale = Stored()[0];

    dir.WriteFile("copy/Data/file.txt", "another disc");
    ASSERT_TRUE(RunOnce(settings));
    EXPECT_EQ(Runs(), 2);
    ASSERT_EQ(Stored().size(), 1u);
    EXPECT_NE(Stored()[0], stale);
}

// Runs of the same settings on discs of two kinds are kept side by side.
TEST_F(SharedRun, DiscsOfTwoKindsKeepARunEach) {
    dir.WriteFile("other/Data/file.txt", "another disc");
    ProgramRun::RunSettings other = settings;
    settings.discKind = "first";
    other.disc = dir.Join("other");
    other.discKind = "second";
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(RunOnce(settings));
        ASSERT_TRUE(RunOnce(other));
    }
    EXPECT_EQ(Runs(), 2);
    EXPECT_EQ(Stored().size(), 2u);
}

// A stored run cut short anywhere (a full disc, a process killed before the rename) is a
// miss: the run is made again and stored whole.
TEST_F(SharedRun, AStoredRunCutShortRunsAgain) {
    settings.audio = true;
    ASSERT_TRUE(RunOnce(settings));
    ASSERT_EQ(Stored().size(), 1u);
    const std::string path = Stored()[0];
    const std::uintmax_t whole = std::filesystem::file_size(path);
    int runs = 1;
    for (const std::uintmax_t keep : {whole - 1, whole / 2, std::uintmax_t(12), std::uintmax_t(0)}) {
        std::filesystem::resize_file(path, keep);
        ProgramRun::Result result;
        ASSERT_TRUE(RunOnce(settings, result));
        EXPECT_EQ(Runs(), ++runs) << "cut to " << keep;
        EXPECT_EQ(result.wav, "RIFF");
        EXPECT_EQ(std::filesystem::file_size(path), whole);
    }
}

// A run that exits with another code than 0 gives its code, and is made again next time.
TEST_F(SharedRun, AFailedRunIsNotKept) {
    dir.WriteFile("bin/exit", "3");
    ProgramRun::Result result;
    ASSERT_TRUE(RunOnce(settings, result));
    EXPECT_EQ(result.exitCode, 3);
    ASSERT_TRUE(RunOnce(settings, result));
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(Runs(), 2);
    EXPECT_TRUE(Stored().empty());
}

// Two processes that need the run at once: one makes it (for a second) while the other
// waits on the lock, then reads it.
TEST_F(SharedRun, TwoProcessesAtOnceRunOnce) {
    dir.WriteFile("bin/slow", "");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgramRun::Result result;
        std::string error;
        const bool ok = ProgramRun::Run(settings, Cache(), result, error) && result.exitCode == 0 &&
                        result.log.find("frames 10") != std::string::npos;
        _exit(ok ? 0 : 1);
    }
    ProgramRun::Result result;
    const bool ran = RunOnce(settings, result);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(ran);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_NE(result.log.find("frames 10"), std::string::npos) << result.log;
    EXPECT_EQ(Runs(), 1);
}

}  // namespace
