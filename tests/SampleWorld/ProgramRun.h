// Runs of the game's program on the lockstep clock as the sample disc's tests make them:
// chosen retraces dumped, an input script, the audio written to a WAV file, the log kept.
// A run a suite's tests share can be made once for all the suite's test processes (share).
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Platform/Types.h"
#include "tests/Support/TempDir.h"

namespace ProgramRun {

// A folder's files: each regular file's path inside the folder ('/'-separated) and its bytes.
using Files = std::map<std::string, std::string>;
// The files under folder; empty when it is missing.
Files ReadFiles(const std::string& folder);
// Writes files under folder (created when missing, with the files' sub-folders); false when
// one cannot be written or a path would leave the folder.
bool WriteFiles(const std::string& folder, const Files& files);

struct RunSettings {
    std::string program;        // the program run; none: the game's
    std::string disc;
    int frames = 0;
    std::vector<int> retraces;  // dumped, in this order
    std::string input;          // the input script's path, or none
    bool audio = false;         // the audio written to a WAV file
    std::string display;        // an X display to show a window on (RR_WINDOW=1), or none
    bool autopilot = false;     // RR_AUTOPILOT=1: every human car driven by the race's autopilot
    // RR_SCREEN_CHECK=1: the menu player checks what every frame shows; a run that logs a
    // finding ("ScreenCheck: ...") fails (Run answers false, the findings in its error).
    bool screenCheck = true;
    // RR_DRAW_THREADS for the run; 0: the count the tests' environment gives. The pixels
    // are the same for any count, so a second run with another count shows whether the
    // time a thread takes leaks into a frame.
    int drawThreads = 0;
    // The flash folder the run starts over (an earlier run's Result::flash, say, so that a
    // road carries on from the saves another left); none: an empty folder.
    Files flash;

    // Sharing the run between test processes. ctest runs each test in a process of its own,
    // so a suite's one run for all its tests would be made again in every test's process.
    // 0: the run is the caller's own. n > 0: the n-th run of these settings, which Run looks
    // up in the run cache (a folder of the build tree) and, on a miss, makes once while the
    // processes that need the same run wait for it. Runs of other numbers are separate, real
    // runs, so that "two runs give the same bytes" still compares two runs (number them 1
    // and 2). The run is found again only for the same program file (path, size, time), the
    // same disc (the path and size of every file in it and its bytes, so that copies of a
    // disc in temporary folders made the same way find each other's runs), the same input
    // script (its name and bytes) and every other setting above; a run on a display is never
    // shared, and a run that fails or exits with another code than 0 is not kept. A run
    // stored for the same settings (discKind included) by another program file, disc or
    // script is removed when the new one is stored. A setting added above that changes what
    // the program does must be added to the run's key as well (Keys in ProgramRun.cpp), or
    // runs that differ by it would be taken for one another.
    int share = 0;
    // What the disc is, for runs of the same settings on different discs (a copy without
    // the menu, a disc of one car): each kind keeps its own run instead of replacing the
    // other's. It only names the run; the disc's files decide whether the run is current.
    std::string discKind;
};

struct Result {
    int exitCode = -1;
    std::string log;  // standard output and standard error, with the stand-in's log on
    std::vector<std::vector<u8>> pictures;  // RGB, 640 x 480, one per retrace dumped
    std::string wav;                        // the WAV file's bytes
    Files flash;                            // what the run left in its flash folder
};

// A run of the program under way.
struct Process {
    Process();
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;
    // What the program has logged so far.
    std::string LogSoFar() const;

    RunSettings settings;
    std::unique_ptr<TestSupport::TempDir> dir;  // its devices, dumps, WAV and log
    int pid = -1;
};

// Starts the program; false with the reason when it cannot be started.
bool Start(const RunSettings& settings, Process& process, std::string& error);
// Waits for a started program to end (at most seconds when above 0: then it is killed)
// and collects what it left; false as Run.
bool Finish(Process& process, Result& result, std::string& error, int seconds = 0);
// The screen check's findings in a run's log, one a line; empty when there are none.
std::string ScreenFindings(const std::string& log);
// Runs the program; false with the reason when it cannot be started, is killed, a
// picture asked for is missing, or the screen check found something. An exit code other than 0 is the result's, not a failure.
// With settings.share above 0 the result may be another process's run of the same settings.
bool Run(const RunSettings& settings, Result& result, std::string& error);
// As Run, with the run cache in folder (created when missing) instead of the build tree's.
bool Run(const RunSettings& settings, const std::string& cacheFolder, Result& result, std::string& error);

}  // namespace ProgramRun
