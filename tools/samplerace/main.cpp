// The sample race's program: the launcher as the game's program has it, linking the
// launcher's earlier stand-in behaviour (the oval's race, the sample menu and world) in
// place of the game, for the tests and benchmarks that race it.
#include <cstdio>
#include <filesystem>

#include "Launcher/CLauncher.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/Host/Settings.h"
#include "tools/samplerace/CLauncherBehaviour.h"

int main() {
    // The stand-in's own check: without its disc folder the game has nothing to read.
    const Host::Settings& settings = Host::GetSettings();
    std::error_code ec;
    if (!std::filesystem::is_directory(settings.discDir, ec)) {
        std::fprintf(stderr, "ridge-runners: no disc folder at \"%s\" (set RR_DISC)\n", settings.discDir.c_str());
        return 1;
    }

    CLauncher launcher;
    launcher.Initialize();
    if (NOX::CEngine* engine = launcher.GetEngine()) engine->Run();
    launcher.Destroy();

    std::printf("ridge-runners: %llu frames run, the behaviour ran %u; leaving\n",
                static_cast<unsigned long long>(Host::FramesCounted()), CLauncherBehaviour::s_uiLastRunFrames);
    return Host::kExitNormal;
}
