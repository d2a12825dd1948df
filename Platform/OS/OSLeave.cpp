/*
 * Maps each way the program can leave to a Host::Leave call with its own exit code and a message;
 * only the restart puts its caller's code into the text.
 */
#include <cstdio>

#include "Platform/Host/Exit.h"
#include "Platform/OS/OS.h"

void OSRestart(u32 resetCode) {
    char what[64];
    std::snprintf(what, sizeof what, "OSRestart(%u): restarting", resetCode);
    Host::Leave(Host::kExitRestart, what);
}

void OSReturnToMenu() { Host::Leave(Host::kExitReturnToMenu, "OSReturnToMenu: back to the system menu"); }

void OSReturnToDataManager() {
    Host::Leave(Host::kExitDataManager, "OSReturnToDataManager: to the data management screen");
}

void OSShutdownSystem() { Host::Leave(Host::kExitShutdown, "OSShutdownSystem: power off"); }
