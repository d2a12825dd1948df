// What the quick race screen costs a frame: the sample disc's "Menu\quick_race_menu.vxf"
// with its view, over the menu backgrounds with the disc's menu car shown in the showroom
// (Tracks\CarSel\CarSel): the movie's frame, the preview's step, then the drawing world
// drawn (the background with the car, then the menu). Beside it, the same frame with the
// preview hidden (the background draws nothing). Drawn by the graphics stand-in's
// rasterizer on one core, on the lockstep clock. The goal: the screen with its car takes at
// most 15 % of a 16.7 ms frame. "Ratio" times both in turn and prints the shares and
// shown / hidden.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Core/FileApi.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CPLX2App.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVQuickRaceMenu.h"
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
const char* const kMovie = "Menu\\quick_race_menu.vxf";

// The controller with one state, entered at the start, that waits for nothing.
class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

struct Screen {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* player = nullptr;
    CQW_BackgroundMng* backgrounds = nullptr;
};

void Fail(const char* what) {
    std::fprintf(stderr, "quick_race_menu: %s\n", what);
    std::exit(1);
}

Screen& S() {
    static Screen* screen = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        Screen* s = new Screen;
        s->engine = new NOX::CEngine;
        s->engine->InitFileSystem();
        NOX::SEngineParams params;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        s->engine->Initialize(&params);
        s->engine->InitRenderDevice(&params);
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return NOX_NEW IdleController; };
        s->app = new NOX::CPLX2App;
        IQW_App::s_poApp = s->app;
        s->app->Init();
        s->player = s->app->GetQuibPlayer();
        s->backgrounds = s->app->GetBackgroundMng();
        CDUX_GameModel* model = s->app->GetGameModel();
        if (!s->player || !model || !s->backgrounds) Fail("the application has no player, game model or backgrounds");
        // The career's files from the disc's archive, as a new career with every car.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        model->GetRPGSystem()->InitRPG_Step1();
        model->GetRPGSystem()->InitRPG_Step2(&s->player->GetTextMng());
        model->GetRPGSystem()->Reset();
        model->GetRPGSystem()->SetAllCarsAvailable(true);
        model->SetMenuMode(CDUX_GameModel::eMM_QuickRace);

        // The menu backgrounds as the quick race group sets them: the showroom, the car
        // preview turning by itself, drawn under the menus.
        CQW_BackgroundCarModel& preview = s->backgrounds->GetCarModelMng();
        preview.Init(s->backgrounds);
        preview.LoadScene("Tracks\\CarSel\\CarSel.rws", -1, -1);
        preview.SetCamera(1);
        preview.Enable3DCarFade(true, true, 0.25f);
        preview.EnableBrandFade(true, true, 0.25f);
        preview.Enable3DCarRotation(2, -20.0f);
        s->backgrounds->SetActive(true);
        s->backgrounds->SetSuspended(false);
        CQW_Z2dManager::m_poThis->SetExternalDrawableItem(s->backgrounds);

        if (!s->player->Load(kMovie)) Fail("the movie cannot be opened");
        // The screen opens and asks the preview for its car; the car loads behind it.
        for (int i = 0; i < 900 && preview.eFadeState != PREVIEW_CAR_SHOWN; ++i) {
            if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
            // The frame's retrace: on the lockstep clock the disc's reads complete there.
            Host::RunRetraceHooks(static_cast<uint32_t>(Host::StepRetrace()));
            s->app->Frame(kDt);
            preview.Frame(kDt);
        }
        CQW_ZFlashFile* movie = s->player->GetFirstFile();
        if (!movie || !dynamic_cast<CDUX_ZVQuickRaceMenu*>(movie->GetView())) Fail("the movie has no quick race view");
        if (preview.eFadeState != PREVIEW_CAR_SHOWN || !preview.GetWorld()) Fail("the menu car is not shown");
        return s;
    }();
    return *screen;
}

// One frame of the screen: the movie with its view, the preview's step, the drawing.
void ScreenFrame(bool carShown) {
    Screen& s = S();
    s.backgrounds->SetVisible(carShown);
    s.player->Frame(kDt);
    s.backgrounds->GetCarModelMng().Frame(kDt);
    NOX::CRenderDevice* device = s.engine->GetRenderDevice();
    device->ResetRenderStates();
    s.player->GetDrawingWorld()->Render(device, 0.0f, kDt);
}

void BM_QuickRaceWithCar(benchmark::State& state) {
    S();
    for (auto _ : state) ScreenFrame(true);
}
BENCHMARK(BM_QuickRaceWithCar)->Unit(benchmark::kMillisecond);

void BM_QuickRacePreviewHidden(benchmark::State& state) {
    S();
    for (auto _ : state) ScreenFrame(false);
}
BENCHMARK(BM_QuickRacePreviewHidden)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double shown = 0, hidden = 0;
    for (auto _ : state) {
        shown = Seconds([] { ScreenFrame(true); }, 30);
        hidden = Seconds([] { ScreenFrame(false); }, 30);
    }
    state.counters["frame_share"] = shown / kFrameSeconds;
    state.counters["car_shown_share"] = shown / kFrameSeconds;
    state.counters["preview_hidden_share"] = hidden / kFrameSeconds;
    state.counters["shown_vs_hidden"] = shown / hidden;
    std::printf("quick race screen with its car: %.2f ms (%.1f%% of a 16.7 ms frame, goal 15%%); preview hidden: "
                "%.2f ms (%.1f%%); shown / hidden %.3f\n",
                shown * 1000.0, 100.0 * shown / kFrameSeconds, hidden * 1000.0, 100.0 * hidden / kFrameSeconds,
                shown / hidden);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
