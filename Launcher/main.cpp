// Program entry: the launcher builds and sets up the engine and links the game into it,
// the engine's frame loop runs until it is asked to end, and the engine is taken down.
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "Launcher/CLauncher.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"

int main() {
    // Without its disc folder the game has nothing to read: say where it looked rather
    // than start a game that can load nothing.
    const Host::Settings& settings = Host::GetSettings();
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.discDir, ec)) {
        std::fprintf(stderr, "ridge-runners: no disc folder at \"%s\" (set RR_DISC)\n", settings.discDir.c_str());
        return 1;
    }

    const auto start = std::chrono::steady_clock::now();
    CLauncher launcher;
    launcher.Initialize();
    if (NOX::CEngine* engine = launcher.GetEngine()) engine->Run();
    launcher.Destroy();

    // A lockstep run's game time is its retraces: how much faster than real time it went.
    if (settings.clock == Host::ClockMode::Lockstep) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const double game = static_cast<double>(Host::RetraceCount()) / 60.0;
        if (seconds > 0.0)
            std::printf("ridge-runners: %.1f s of game in %.1f s: %.1f frames a second, %.2f times real time\n", game,
                        seconds, static_cast<double>(Host::FramesCounted()) / seconds, game / seconds);
    }
    std::printf("ridge-runners: %llu frames run; leaving\n", static_cast<unsigned long long>(Host::FramesCounted()));
    return Host::kExitNormal;
}
