// The season end-race overlay's cost over a finished race: each frame the eight-car race's
// frame (CAbsRace::Frame, the player's after-race camera manager among its cameras), then
// the player frame and the drawing of the sample disc's "Menu\endrace_season.vxf" with its
// view (standings of eight rows, five buttons, titles), beside the race's frame alone.
// Both are printed as shares of a 60 Hz frame (16.7 ms) with their ratio. The application
// is started over the sample disc as the engine starts it and the career is loaded as a
// new career; the disc's first season race is selected, the player third. The race is
// the race object without a track (as the head-up widgets' benchmark has it): its frame
// is the race's own bookkeeping and the cameras' moves, not the cars' physics, so the
// ratio measures the overlay against that bookkeeping; the overlay's share of a frame is
// the figure to watch.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/OverprintCallback.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kCars = 8;
const char* const kMovie = "Menu\\endrace_season.vxf";

class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

void Fail(const char* what) {
    std::fprintf(stderr, "endrace_overlay: %s\n", what);
    std::exit(1);
}

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* overlay = nullptr;
    CAbsRace* race = nullptr;
    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[CAbsRaceSettings::kMaxVehicles]{};
    SCompetitorRaceData records[CAbsRaceSettings::kMaxVehicles]{};
};

// The first season race of the career selected, as the race set-up selects it; the
// player finished third.
void SelectSeasonRace(CDUX_GameModel& model) {
    CQW_RPG_DynastyMode& d = *model.GetRPGSystem()->GetDynastyMode();
    for (int i = 0; i < d.GetNOfCareerRaces(); ++i) {
        CQW_RPG_Race* r = d.GetCareerRace(i);
        if (r->GetDynastyMode() != CQW_RPG_Race::eSeason) continue;
        CQW_RPG_DynastyMode::SSelection& s = d.GetSelection();
        s.iMode = r->GetDynastyMode();
        s.iSeason = r->GetSeason();
        s.iChampionship = r->GetChampionship();
        s.iChallengeType = r->GetChallengeType();
        s.iChallengeEventType = r->GetChallengeEventType();
        s.iTournamentType = r->GetTournamentType();
        s.iEventId = r->GetEventId();
        r->FillEmptyPlacesWithOpponents();
        r->GetRaceResults(0)->iPosition = 2;
        for (int k = 0; k < r->GetNOfTotalOpponents(); ++k) r->GetOpponentResult(k)->iPosition = k < 2 ? k : k + 1;
        return;
    }
    Fail("the career has no season race");
}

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
        CDUX_GameModel* model = g->app->GetGameModel();
        if (!g->app->GetQuibPlayer() || !model) Fail("the application has no player or game model");
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        model->GetRPGSystem()->InitRPG_Step1();
        model->GetRPGSystem()->InitRPG_Step2(&g->app->GetQuibPlayer()->GetTextMng());
        model->GetRPGSystem()->Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        SelectSeasonRace(*model);

        // Eight cars, the first the human's.
        RegisterRaceClasses();
        g->settings.m_iNumVehicles = kCars;
        g->settings.m_iNumLaps = 3;
        g->settings.m_fTimeLimit = -1.0f;
        g->settings.m_fFinishTimeout = -1.0f;
        for (int i = 0; i < CAbsRaceSettings::kMaxVehicles; ++i) {
            g->cfgs[i].m_poRaceData = &g->records[i];
            g->cfgs[i].m_uiFlags = i == 0 ? CVehicleCfg::kFlagHuman : 0;
            g->settings.m_apVehicleCfg[i] = i < kCars ? &g->cfgs[i] : nullptr;
        }
        g->race = new CAbsRace;
        if (!g->race->Create(&g->settings, nullptr, nullptr)) Fail("the race cannot be made");
        g->race->Init();
        CQW_RaceView::s_poRace = g->race;
        CQW_Layout::s_iPlayer = 0;

        g->overlay = new CQW_ZPlayer(g->engine);
        g->overlay->AttachCBView(&OverprintCallback);
        g->overlay->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        if (!g->overlay->Load(kMovie)) Fail("the season overlay cannot be opened");
        for (int i = 0; i < 3; ++i) g->overlay->Frame(kDt);
        CQW_ZFlashFile* movie = g->overlay->GetFirstFile();
        if (!movie || !dynamic_cast<CQW_ZVEndraceSeason*>(movie->GetView())) Fail("the overlay has no season view");
        return g;
    }();
    return *game;
}

void RaceFrame() { G().race->Frame(kDt); }

// The race's frame, then the overlay's frame and its drawing, as the 2D world draws a
// visible movie.
void OverlayFrame() {
    Game& g = G();
    g.race->Frame(kDt);
    g.overlay->Frame(kDt);
    if (CQW_ZFlashFile* movie = g.overlay->GetFirstFile())
        if (movie->GetDisplayList()) movie->GetDisplayList()->Draw(kDt);
}

void BM_RaceWithSeasonOverlay(benchmark::State& state) {
    for (auto _ : state) OverlayFrame();
}
BENCHMARK(BM_RaceWithSeasonOverlay);

void BM_RaceAlone(benchmark::State& state) {
    for (auto _ : state) RaceFrame();
}
BENCHMARK(BM_RaceAlone);

void BM_Ratio(benchmark::State& state) {
    G();
    double overlay = 0.0, race = 0.0;
    for (auto _ : state) {
        overlay = BenchTiming::Seconds([] { OverlayFrame(); }, 2000);
        race = BenchTiming::Seconds([] { RaceFrame(); }, 2000);
    }
    state.counters["overlay_share"] = overlay / kFrameSeconds;
    state.counters["frame_share"] = overlay / kFrameSeconds;
    state.counters["race_share"] = race / kFrameSeconds;
    state.counters["ratio"] = overlay / race;
    std::printf("race with the season overlay: %.1f us, %.3f%% of a 16.7 ms frame; race alone: %.1f us, %.3f%%; "
                "ratio %.3f\n",
                overlay * 1e6, 100.0 * overlay / kFrameSeconds, race * 1e6, 100.0 * race / kFrameSeconds,
                overlay / race);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
