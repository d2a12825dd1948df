// Program entry. Until the engine's frame loop exists, the launcher starts the
// platform base, checks that the sample disc is there and says what it found.
#include <cstdio>
#include <filesystem>

#include "Core/CLog.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"

int main() {
    const Host::Settings& settings = Host::GetSettings();
    std::error_code ec;
    std::filesystem::path disc(settings.discDir);
    if (!std::filesystem::is_directory(disc, ec)) {
        std::fprintf(stderr, "ridge-runners: no disc folder at \"%s\" (set RR_DISC)\n", settings.discDir.c_str());
        return 1;
    }
    std::size_t files = 0;
    for (auto it = std::filesystem::recursive_directory_iterator(disc, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec)) ++files;
    }
    NOX::CLog::OnConsole("platform base up, tick %u\n", OSGetTick());
    std::printf("ridge-runners: platform base started, disc \"%s\" opened with %zu files; no frame loop yet, leaving\n",
                settings.discDir.c_str(), files);
    return Host::kExitNormal;
}
