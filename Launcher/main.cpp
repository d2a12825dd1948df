// Program entry. Until the engine's frame loop exists, the launcher starts the
// platform base and the engine's file system, reads the sample disc's version text
// through the engine's file API and says what it found.
#include <cstdio>
#include <filesystem>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Engine/CEngine.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

int main() {
    const Host::Settings& settings = Host::GetSettings();
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.discDir, ec)) {
        std::fprintf(stderr, "ridge-runners: no disc folder at \"%s\" (set RR_DISC)\n", settings.discDir.c_str());
        return 1;
    }
    NOX::CEngine engine;
    if (!engine.InitFileSystem()) {
        std::fprintf(stderr, "ridge-runners: the file system did not start\n");
        return 1;
    }
    char version[128] = {};
    NOX::GFile* f = NOX::fopen("Data\\Version.txt", "rb");
    if (f) {
        NOX::fgets(version, sizeof version, f);
        NOX::fclose(f);
    }
    for (char* p = version; *p; ++p) {
        if (*p == '\n' || *p == '\r') *p = '\0';
    }
    NOX::CLog::OnConsole("platform base up, tick %u\n", OSGetTick());
    std::printf("ridge-runners: disc \"%s\" says \"%s\"; no frame loop yet, leaving\n", settings.discDir.c_str(),
                f ? version : "(no Data\\Version.txt)");
    engine.Terminate();
    return Host::kExitNormal;
}
