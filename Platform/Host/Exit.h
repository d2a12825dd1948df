// Leaving the program. The console restarts, returns to its menu, shuts down or
// panics; on the host each ends the process with its own exit code and one log line.
#pragma once

namespace Host {

enum ExitCode {
    kExitNormal = 0,
    kExitRestart = 80,
    kExitReturnToMenu = 81,
    kExitShutdown = 82,
    kExitDataManager = 83,
    kExitPanic = 84,
};

// Writes "ridge-runners: <what>" to standard error and ends the process with code.
[[noreturn]] void Leave(ExitCode code, const char* what);

}  // namespace Host
