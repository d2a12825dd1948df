// What each screen with the rotating car preview costs a frame on one core: the quick race
// set-up, the career garage, the time-attack set-up, the race against opponents, the
// two-player single race and the career hub (the driver overview over the showroom), each
// from the sample disc with its view, over the menu backgrounds as the flow's background
// states set them (the film "sfmenu", the pictures "background" under the car and "mask"
// over it, the showroom Tracks\CarSel\CarSel with the disc's menu car shown). A frame is
// the application's game frame (flow, preview, menu player), the menu 2D world drawn with
// the backgrounds under it, and the present; beside it, in the same run, an empty frame
// (a present of nothing). Drawn by the graphics stand-in's rasterizer on the lockstep
// clock, with the drawing threads RR_DRAW_THREADS gives (1: one core), timed by the
// process's processor time (every thread's work, whatever else the machine runs). Each
// screen reports "frame_share" (its frame over 16.7 ms; goal at most 0.25 on one core),
// "wall_share" (the same frames by the wall clock: what the drawing threads shorten),
// "empty_share" and their ratio, and "whole_pictures_share", the frame with the menu
// pictures drawn whole rather than held to where their texels show, and
// "whole_blends_share", the frame with the showroom's anti-aliasing blends drawn over
// every row rather than held to the rows its 3D passes reach; "parts_off_share", the
// frame with the graphics stand-in keeping only whole frames (not the still start of a
// frame, up to where the turning car departs from the last one: GXFrameReuse.h), and
// "parts_restored", the frame buffers put back a frame; where the processor has AVX2,
// "sse2_share" and "avx2_share", the frame with the graphics' per-pixel kernels in
// their SSE2 and AVX2 forms in turn, and "sse2_vs_avx2" their ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Sound/CVideoManager.h"
#include "FSMLib/CFSMState.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CPLX2App.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kDt = 1.0f / 60.0f;
const char* const kShowroom = "Tracks\\CarSel\\CarSel.rws";

// The controller with one state, entered at the start, that waits for nothing.
class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "setup_screens: %s\n", what.c_str());
    std::exit(1);
}

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* player = nullptr;
    CQW_BackgroundMng* backgrounds = nullptr;
    CDUX_GameModel* model = nullptr;
    u32 movie = 0;        // the open screen's load index
    const char* open = nullptr;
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
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW IdleController; };
        g->app = new NOX::CPLX2App;
        IQW_App::s_poApp = g->app;
        g->app->Init();
        g->player = g->app->GetQuibPlayer();
        g->backgrounds = g->app->GetBackgroundMng();
        g->model = g->app->GetGameModel();
        if (!g->player || !g->model || !g->backgrounds || !g->backgrounds->GetMovie())
            Fail("the application has no player, game model or backgrounds");
        // The career's files from the disc's archive: a new career with every car, the
        // driver in the disc's Green team driving car 0.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        CQW_RPG_System& career = *g->model->GetRPGSystem();
        career.InitRPG_Step1();
        career.InitRPG_Step2(&g->player->GetTextMng());
        career.Reset();
        career.SetAllCarsAvailable(true);
        if (CQW_RPG_DUX_Teams* teams = career.GetTeams()) career.GetPlayerDriver()->SetTeam(teams->GetTeamByCategory(2));
        career.GetDynastyMode()->SetCurEquipedCarId(0);

        // The backgrounds as the set-up screens' background states set them.
        CQW_BackgroundMng& b = *g->backgrounds;
        CQW_BackgroundFMV& film = *b.GetMovie();
        film.poPlayer = NOX::CVideoManager::Create(NOX::CVideoManager::kVideoPlayerClassId);
        film.bPlayerCreated = true;
        film.szMovie = "sfmenu";
        film.bLoop = true;
        b.GetLoadedTextureMngUnder3D().LoadTexture("background");
        b.GetLoadedTextureMngOver3D().LoadTexture("mask");
        CQW_Z2dManager::m_poThis->SetExternalDrawableItem(&b);
        b.SetActive(true);
        b.SetSuspended(false);
        b.SetVisible(true);
        film.Play();
        return g;
    }();
    return *game;
}

// One game frame of the screen: the application's frame, the menu world drawn over the
// backgrounds, the present.
void ScreenFrame(Game& g) {
    if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
    g.app->Frame(kDt);
    NOX::CRenderDevice* device = g.engine->GetRenderDevice();
    device->ResetRenderStates();
    g.player->GetDrawingWorld()->Render(device, 0.0f, kDt);
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    device->Present(noWait);
}

// An empty frame: nothing drawn, the present.
void EmptyFrame(Game& g) {
    NOX::CRenderDevice* device = g.engine->GetRenderDevice();
    device->ResetRenderStates();
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    device->Present(noWait);
}

struct Screen {
    const char* name;
    const char* movie;
    int menuMode;
    int raceMode;           // the career selection's mode, -1 to leave it
    bool selectedCar;       // the flow's selected-car background chooses the car (the hub)
};

// The career's selection for a screen that reads it.
void Select(CDUX_GameModel& model, const Screen& s) {
    CQW_RPG_DynastyMode& d = *model.GetRPGSystem()->GetDynastyMode();
    d.SetMultiplayerMode(false);
    model.SetMenuMode(static_cast<CDUX_GameModel::EMenuMode>(s.menuMode));
    if (s.raceMode < 0) return;
    d.GetSelection().iMode = s.raceMode;
    d.GetSelection().iTournamentType = 0;
    d.GetSelection().iEventId = 0;
}

// The screen opened over the showroom, as its group enters it: the preview set up (the
// hub's car chosen as the selected-car background chooses it), the movie opened, frames
// run until its car is shown and has turned a while.
Game& Open(const Screen& s) {
    Game& g = G();
    if (g.open == s.name) return g;
    CQW_BackgroundCarModel& preview = g.backgrounds->GetCarModelMng();
    if (g.movie) {
        g.player->Unload(g.movie);
        g.movie = 0;
        // The screen's exit stops the preview; its background state takes the scene down.
        preview.bStopRequest = true;
        for (int i = 0; i < 600 && preview.IsBusy(); ++i) ScreenFrame(g);
        preview.UnloadScene();
        preview.Uninit();
    }
    Select(*g.model, s);
    preview.Init(g.backgrounds);
    preview.LoadScene(kShowroom, -1, -1);
    if (s.selectedCar) {
        preview.SetCamera(1);
        preview.Enable3DCarFade(true, true, 0.25f);
        preview.Enable3DCarRotation(0, -20.0f);
        preview.EnableBrandFade(true, true, 0.25f);
        preview.SetBrandCenter(457, 226);
        CQW_RPG_System& career = *g.model->GetRPGSystem();
        const int paintwork = career.GetPlayerDriver()->GetTeam() ? career.GetPlayerDriver()->GetTeam()->iPaintwork : 0;
        preview.ChangeSelection(career.GetDynastyMode()->GetCurEquipedCarId(), true, paintwork);
        preview.ChangeSelectionColor(paintwork, 0);
    }
    g.movie = g.player->Load(s.movie);
    if (!g.movie) Fail(std::string("the movie \"") + s.movie + "\" cannot be opened");
    for (int i = 0; i < 900 && preview.eFadeState != PREVIEW_CAR_SHOWN; ++i) {
        // The frame's retrace: on the lockstep clock the preview's files come in there.
        Host::RunRetraceHooks(static_cast<uint32_t>(Host::StepRetrace()));
        ScreenFrame(g);
    }
    const CQW_ZFlashFile* file = g.player->GetFile(g.movie);
    if (!file || !file->GetView()) Fail(std::string(s.name) + ": the movie has no view");
    if (preview.eFadeState != PREVIEW_CAR_SHOWN) Fail(std::string(s.name) + ": the menu car is not shown");
    for (int i = 0; i < 60; ++i) ScreenFrame(g);
    g.open = s.name;
    return g;
}

using BenchTiming::ProcessSeconds;

// The frames timed (a function of its own, so that a profiler can collect them alone:
// valgrind --tool=callgrind --toggle-collect='*TimedScreenFrame*').
#if defined(__GNUC__)
__attribute__((noinline))
#endif
void TimedScreenFrame(Game& g) {
    ScreenFrame(g);
}

// The screen's frame beside the empty frame, in turn.
void ScreenBench(benchmark::State& state, const Screen& s) {
    Game& g = Open(s);
    double screen = 0.0, empty = 0.0, wall = 0.0, whole = 0.0, wholeBlend = 0.0, partsOff = 0.0, restored = 0.0;
    double sse2 = 0.0, avx2 = 0.0;
    const bool hasAvx2 = GXHost::SimdAvx2();
    for (auto _ : state) {
        // The same frames by the clock on the wall too: with drawing threads, the time a
        // frame takes to show, where the processor time counts every thread's work.
        const u64 restoredBefore = GXHost::FramePartsRestored();
        screen = ProcessSeconds([&] { wall = BenchTiming::Seconds([&] { TimedScreenFrame(g); }, 30); }, 1) / 30;
        restored = static_cast<double>(GXHost::FramePartsRestored() - restoredBefore) / 30;
        empty = ProcessSeconds([&] { EmptyFrame(g); }, 30);
        // Beside it, the same frame with the menu pictures drawn whole, not held to where
        // their texels show (the same pixels).
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(false);
        whole = ProcessSeconds([&] { TimedScreenFrame(g); }, 30);
        CQW_BackgroundLoadedTxt::SetHeldToShownTexels(true);
        // And with the showroom's anti-aliasing blends drawn over every row, not held to
        // the rows its 3D passes reach (the same pixels).
        NOX::CCarSelGameWorld::SetHeldToReachedRows(false);
        wholeBlend = ProcessSeconds([&] { TimedScreenFrame(g); }, 30);
        NOX::CCarSelGameWorld::SetHeldToReachedRows(true);
        // And with only whole frames kept; a few frames first to settle the keeping.
        GXHost::SetFramePartsReuse(false);
        for (int i = 0; i < 4; ++i) TimedScreenFrame(g);
        partsOff = ProcessSeconds([&] { TimedScreenFrame(g); }, 30);
        GXHost::SetFramePartsReuse(true);
        for (int i = 0; i < 4; ++i) TimedScreenFrame(g);
        // And the per-pixel kernels' SSE2 forms beside their AVX2 ones (where the
        // processor has AVX2; the same pixels), in turn.
        if (hasAvx2) {
            GXHost::SetSimdAvx2(false);
            sse2 = ProcessSeconds([&] { TimedScreenFrame(g); }, 30);
            GXHost::SetSimdAvx2(true);
            avx2 = ProcessSeconds([&] { TimedScreenFrame(g); }, 30);
        }
    }
    state.counters["frame_share"] = screen / kFrameSeconds;
    state.counters["wall_share"] = wall / kFrameSeconds;
    state.counters["empty_share"] = empty / kFrameSeconds;
    state.counters["screen_vs_empty"] = screen / empty;
    state.counters["whole_pictures_share"] = whole / kFrameSeconds;
    state.counters["whole_blends_share"] = wholeBlend / kFrameSeconds;
    state.counters["parts_off_share"] = partsOff / kFrameSeconds;
    state.counters["parts_restored"] = restored;
    if (hasAvx2) {
        state.counters["sse2_share"] = sse2 / kFrameSeconds;
        state.counters["avx2_share"] = avx2 / kFrameSeconds;
        state.counters["sse2_vs_avx2"] = sse2 / avx2;
        std::printf("%s: per-pixel kernels on SSE2 %.2f ms a frame, on AVX2 %.2f ms, ratio %.2f\n", s.name,
                    sse2 * 1000.0, avx2 * 1000.0, sse2 / avx2);
    }
    std::printf("%s: %.2f ms a frame (%.1f%% of 16.7 ms); an empty frame %.2f ms (%.1f%%); the pictures drawn whole "
                "%.2f ms; the showroom's blends drawn whole %.2f ms; only whole frames kept %.2f ms\n",
                s.name, screen * 1000.0, 100.0 * screen / kFrameSeconds, empty * 1000.0, 100.0 * empty / kFrameSeconds,
                whole * 1000.0, wholeBlend * 1000.0, partsOff * 1000.0);
}

const Screen kScreens[] = {
    {"quick race set-up", "Menu\\quick_race_menu.vxf", CDUX_GameModel::eMM_QuickRace, -1, false},
    {"garage", "Menu\\garage.vxf", CDUX_GameModel::eMM_Career, -1, false},
    {"time-attack set-up", "Menu\\vs_clock_attemp.vxf", CDUX_GameModel::eMM_TimeAttack, -1, false},
    {"versus opponents", "Menu\\vsopponents_menu.vxf", CDUX_GameModel::eMM_VersusOpponents, CQW_RPG_Race::ePractice,
     false},
    {"two-player single race", "Menu\\single_race_mode.vxf", 0x900, CQW_RPG_Race::eInstantAction, false},
    {"career hub", "Menu\\driver_overview.vxf", CDUX_GameModel::eMM_Career, -1, true},
};

void BM_QuickRaceSetUp(benchmark::State& state) { ScreenBench(state, kScreens[0]); }
void BM_Garage(benchmark::State& state) { ScreenBench(state, kScreens[1]); }
void BM_TimeAttackSetUp(benchmark::State& state) { ScreenBench(state, kScreens[2]); }
void BM_VersusOpponents(benchmark::State& state) { ScreenBench(state, kScreens[3]); }
void BM_TwoPlayerSingleRace(benchmark::State& state) { ScreenBench(state, kScreens[4]); }
void BM_CareerHub(benchmark::State& state) { ScreenBench(state, kScreens[5]); }

BENCHMARK(BM_QuickRaceSetUp)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Garage)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimeAttackSetUp)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VersusOpponents)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoPlayerSingleRace)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CareerHub)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
