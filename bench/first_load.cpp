// The first load of a full save at start-up: the flow's SettingsFirstLoad group (the
// library started, the device checked, the busy dialog opened, the save read, the
// saving message held its 0.7 s, the dialog closed, the library released) run frame by
// frame in the application over the sample disc, beside the save file's own load steps
// on the same image (library, device walk, the read and its checks, release). The save
// holds five used profiles and eight used ghosts, written to a flash folder of the
// benchmark's own by the game's slot manager and saving support. "Ratio" prints the
// group's cost (every game frame it takes, at 60 frames a second) as a multiple of the
// steps', each the best of 20 runs on the thread's processor time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMGroup.h"
#include "FSMLib/CFSMState.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Flow/Saves/SaveClock.h"
#include "Main/Flow/States/COpenQuibMFiles.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "bench/BenchTiming.h"
#include "tests/Main/Saves/GhostRig.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kDialogMovies[] = {"Menu\\dialog1.vxf", "Menu\\dialog2.vxf", "Menu\\dialog3.vxf"};

// home --"go"--> the first load, under the dialog movies held in memory; "PROCEED_MC"
// back home, any other exit to a state that marks the load as failed.
class FirstLoadController : public CGDController {
public:
    CFSMState* home = nullptr;
    CFSMState* failed = nullptr;

protected:
    void Build() override {
        home = NOX_NEW CFSMState;
        home->SetName("home");
        AddState(home);
        SetInitialState(home);
        failed = NOX_NEW CFSMState;
        failed->SetName("failed");
        AddState(failed);
        CQW_GDController::COpenQuibMFiles* movies = NOX_NEW CQW_GDController::COpenQuibMFiles;
        movies->SetName("movies");
        for (const char* movie : kDialogMovies) movies->AddFile(movie, true);
        AddState(movies);
        CFSMGroup* load = SettingsFirstLoad();
        load->SetName("load");
        movies->AddState(load);
        home->AddNormalTransition("go", nullptr, load);
        load->AddNormalTransition("PROCEED_MC", nullptr, home);
        for (const char* exit : {"SKIP_MC", "NO_INTERACTION"}) load->AddNormalTransition(exit, nullptr, failed);
    }
};

// The flash folder, made for the run and removed at its end.
std::string& FlashDir() {
    static std::string dir;
    return dir;
}
void RemoveFlashDir() {
    std::error_code ignored;
    if (!FlashDir().empty()) std::filesystem::remove_all(FlashDir(), ignored);
}

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    FirstLoadController* controller = nullptr;
    int frames = 0;  // the game frames of the last load
};

// Five drivers and eight ghosts through the slot manager, written as "Saved Data".
void WriteFullSave(CDUX_GameModel& model) {
    CQW_RPG_System* career = model.GetRPGSystem();
    CDUX_GhostManager ghosts(career);
    SavesTest::GhostCar car;
    ghosts.SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
    unsigned int size = 0;
    unsigned char* replay = static_cast<unsigned char*>(ghosts.GetBestGhost()->GetReplayData(&size));
    for (unsigned int i = 0; i < size; ++i) replay[i] = static_cast<unsigned char>(i * 7 + 1);

    CDUX_WIISavingSupport writer(nullptr, model, &ghosts);
    CDUX_WIISaveSlotManager& slots = writer.GetSlotManager();
    const char16_t* const names[] = {u"Rosa", u"Tess", u"Ilka", u"Mara", u"Juno"};
    bool written = writer.FindMemDevice() != nullptr && writer.CandidateForSaveSettings();
    for (int32_t s = 0; s < static_cast<int32_t>(CDUX_WIISaveSlotManager::kNSlotsWritten) && written; ++s) {
        career->GetPlayerDriver()->SetName(names[s]);
        slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Drivers);
        slots.SetCurrentIndex(s);
        written = slots.SaveCurrentGame(SaveClock::Now()) == 1;
    }
    for (int32_t g = 0; g < static_cast<int32_t>(CDUX_WIISaveSlotManager::kNGhostsWritten) && written; ++g) {
        slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Ghosts);
        slots.SetCurrentIndex(g);
        written = slots.SaveCurrentGhost(SaveClock::Now()) == 1;
    }
    written = written && slots.SaveSettings() == 1 && writer.SaveSettingsFile();
    const uint32_t bytes = slots.GetFileVersion();
    writer.ReleaseSaveAccess();
    slots.Uninit();
    if (!written) {
        std::fprintf(stderr, "first_load: the full save could not be written\n");
        std::exit(1);
    }
    std::printf("first_load: \"Saved Data\" of %u bytes\n", bytes);
}

Game& G() {
    static Game* game = [] {
        Game* g = new Game;
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        char dir[] = "/tmp/rr_first_load_XXXXXX";
        if (!mkdtemp(dir)) std::abort();
        FlashDir() = dir;
        std::atexit(&RemoveFlashDir);
        Host::MutableSettings().flashDir = FlashDir();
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
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW FirstLoadController; };
        g->app = new NOX::CPLX2App;
        IQW_App::s_poApp = g->app;
        g->app->Init();
        g->controller = static_cast<FirstLoadController*>(g->app->GetController());
        CQW_RPG_System* career = g->controller->GetGameModel()->GetRPGSystem();
        career->InitRPG_Step1();
        career->InitRPG_Step2(nullptr);
        WriteFullSave(*g->controller->GetGameModel());
        for (int i = 0; i < 10; ++i) g->app->Frame(kDt);
        return g;
    }();
    return *game;
}

// The group from "go" until it is back home, having loaded the save: the game frames it took.
int FlowLoad(Game& g) {
    CDUX_WIISavingSupport::m_bSettingsLoaded = false;
    g.controller->SetEvent("go", CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0);
    g.frames = 0;
    do {
        g.app->ManageGame(kDt);
        ++g.frames;
    } while (g.controller->GetCurrentState(0) != g.controller->home &&
             g.controller->GetCurrentState(0) != g.controller->failed && g.frames < 10000);
    if (g.controller->GetCurrentState(0) != g.controller->home || !CDUX_WIISavingSupport::m_bSettingsLoaded) {
        std::fprintf(stderr, "first_load: the group did not load the save (%d frames)\n", g.frames);
        std::exit(1);
    }
    return g.frames;
}

// The save file's steps on their own, having loaded the save: 1.
int StepsLoad(Game& g) {
    // The controller's own saving support, as the group's states use it.
    CDUX_WIISavingSupport& steps = g.controller->GetSavingSupport();
    const bool found = steps.FindMemDevice() != nullptr && steps.TryToLoadSettings();
    const char* event = found ? steps.LoadSettingsFile() : nullptr;
    steps.ReleaseSaveAccess();
    if (event != CDUX_WIISavingSupport::kEventProceed) {
        std::fprintf(stderr, "first_load: the load steps did not load the save\n");
        std::exit(1);
    }
    return 1;
}

void BM_FirstLoad(benchmark::State& state) {
    Game& g = G();
    // The machine is shared: each way is run in turn with the other, on the thread's
    // processor time, and the best of the runs of each is kept.
    double flow = 1e9, steps = 1e9;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            flow = std::min(flow, BenchTiming::ThreadSeconds([&] { FlowLoad(g); }, 1));
            steps = std::min(steps, BenchTiming::ThreadSeconds([&] { StepsLoad(g); }, 1));
        }
    }
    state.counters["SettingsFirstLoad_us"] = flow * 1e6;
    state.counters["LoadSteps_us"] = steps * 1e6;
    state.counters["frames"] = g.frames;
    state.counters["Ratio"] = flow / std::max(steps, 1e-9);
    std::printf("SettingsFirstLoad (%d frames) / load steps: %.2f\n", g.frames, flow / std::max(steps, 1e-9));
}
BENCHMARK(BM_FirstLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
