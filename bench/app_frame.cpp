// What the game frame adds to the menu player's: the application's ManageGame (the flow
// ticked until nothing is pending, the background manager's check, the menu player's
// frame, the controller's frame) with one menu open and nothing pending, beside the menu
// player's Frame alone on the same movie. The application is started over the sample
// disc as the engine starts it; the menu movie (Menu\sample_menu.vxf, written from its
// source) is served from memory. "Ratio" times both in turn and prints ManageGame's cost
// as a multiple of the player's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "Main/App/CPLX2App.h"
#include "Main/Flow/CGDController.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchMenuPlayers.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kMovie = "Menu\\sample_menu.vxf";

// The controller with one state, entered at the start, that waits for nothing.
class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(RR_MENU_SOURCE) + "/sample_menu.txt");
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out, error;
        if (source.empty() || !Vxf::Writer::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* player = nullptr;
};

Game& G() {
    static Game* game = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        Game* g = new Game;
        g->engine = new NOX::CEngine;
        g->engine->InitFileSystem();
        NOX::SEngineParams params;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        g->engine->Initialize(&params);
        g->engine->InitRenderDevice(&params);
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        BenchMenu::Served() = {kMovie, &MovieBytes()};
        CEnFile::SetRamDriveFactory(&BenchMenu::MakeRamDrive);
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW IdleController; };
        g->app = new NOX::CPLX2App;
        IQW_App::s_poApp = g->app;
        g->app->Init();
        g->player = g->app->GetQuibPlayer();
        if (!g->player || !g->player->Load(kMovie)) {
            std::fprintf(stderr, "app_frame: %s cannot be opened\n", kMovie);
            std::exit(1);
        }
        // The first frames enter the controller's state and start the movie.
        for (int i = 0; i < 10; ++i) g->app->Frame(kDt);
        return g;
    }();
    return *game;
}

void BM_ManageGame(benchmark::State& state) {
    Game& g = G();
    for (auto _ : state) g.app->ManageGame(kDt);
}
BENCHMARK(BM_ManageGame);

void BM_PlayerFrame(benchmark::State& state) {
    Game& g = G();
    for (auto _ : state) g.player->Frame(kDt);
}
BENCHMARK(BM_PlayerFrame);

void BM_Ratio(benchmark::State& state) {
    Game& g = G();
    double ratio = 0.0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&g] { g.app->ManageGame(kDt); }, 2000) /
                BenchTiming::Seconds([&g] { g.player->Frame(kDt); }, 2000);
    }
    state.counters["ratio"] = ratio;
    std::printf("ManageGame / player Frame: %.3f\n", ratio);
}
BENCHMARK(BM_Ratio)->Iterations(1);

}  // namespace
