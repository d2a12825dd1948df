// The cost of the head-up display's time, lap and position widgets and the track map in an
// eight-car season race on the oval: each frame the running lap, best lap, split, ghost,
// race clock, lap counter and position widgets are framed and the map is drawn (every car
// moving round the oval, so dots enter and leave the window), beside the frame and the
// drawing of the same layout movie, the sample disc's "Menu\X2_Career.vxf", in a player
// without them.
// Both are printed as shares of a 60 Hz frame (16.7 ms) with their ratio. The application
// is started over the sample disc as the engine starts it and the career is loaded as a
// new career, so the widgets see the disc's first season race and the oval's map.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <strings.h>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Race/RaceClasses.h"
#include "GameLib/Race/SCompetitorRaceData.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/CQW_RaceView.h"
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOGhostLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"
#include "Main/Overlay/Widgets/CQW_ZOGOPosition.h"
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTimeLimit.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kCars = 8;
const char* const kMovie = "Menu\\X2_Career.vxf";

class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

// The head-up view with the widgets, bound as the head-up views bind them.
class WidgetsView : public CQW_RaceOverprint {
public:
    explicit WidgetsView(CQW_ZFlashFile* file) : CQW_RaceOverprint(file), map(file) { position.InitForUse(true); }
    void InitWindow() override {
        CQW_RaceOverprint::InitWindow();
        lapTime.SetInfo(m_poVehicle, this);
        bestLap.SetInfo(m_poVehicle, this);
        split.SetInfo(m_poVehicle, this);
        lapCount.SetInfo(m_poVehicle, this);
        position.SetInfo(m_poVehicle, this);
        ghost.SetInfo(m_poVehicle, this);
        timeLimit.SetInfo(m_poVehicle, this);
        map.SetInfo(m_poVehicle, this);
    }
    using CQW_RaceOverprint::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        if (lapTime.RegisterObj(obj, name) || bestLap.RegisterObj(obj, name) || split.RegisterObj(obj, name) ||
            lapCount.RegisterObj(obj, name) || position.RegisterObj(obj, name) || ghost.RegisterObj(obj, name) ||
            timeLimit.RegisterObj(obj, name) || map.SetCallbackObj(obj))
            return;
        CQW_RaceOverprint::RegisterObj(obj, name);
    }
    // One frame of every widget and one draw of the map.
    void Widgets() {
        lapTime.Frame(kDt);
        bestLap.Frame(kDt);
        split.Frame(kDt);
        lapCount.Frame(kDt);
        position.Frame(kDt);
        ghost.Frame(kDt);
        timeLimit.Frame(kDt);
        map.PreDraw(kDt);
    }

    CQW_ZOGOPosition position;
    CQW_ZOGOCurrentLapTime lapTime;
    CQW_ZOGOBestLapTime bestLap;
    CQW_ZOGOLapCount lapCount;
    CQW_ZOGOSplitTime split;
    CQW_ZOGOGhostLapTime ghost;
    CQW_ZOGOTimeLimit timeLimit;
    CQW_ZOGOTrackMap map;
};

// The layout gets the widgets; what its view opens beside it (the rpm gauge) none.
CQW_ZView* WithWidgets(CQW_ZFlashFile* file, const char* name) {
    return name && strcasecmp(name, kMovie) == 0 ? NOX_NEW WidgetsView(file) : nullptr;
}
CQW_ZView* WithoutView(CQW_ZFlashFile*, const char*) { return nullptr; }

void Fail(const char* what) {
    std::fprintf(stderr, "hud_widgets: %s\n", what);
    std::exit(1);
}

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* widgets = nullptr;
    CQW_ZPlayer* bare = nullptr;
    WidgetsView* view = nullptr;
    CAbsRace* race = nullptr;
    CAbsRaceSettings settings{};
    CVehicleCfg cfgs[CAbsRaceSettings::kMaxVehicles]{};
    SCompetitorRaceData records[CAbsRaceSettings::kMaxVehicles]{};
    int frame = 0;
};

// The first season race of the career selected, as the race set-up selects it.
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

        // Eight cars, the first the human's, on the oval.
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

        g->widgets = new CQW_ZPlayer(g->engine);
        g->widgets->AttachCBView(&WithWidgets);
        g->widgets->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        g->bare = new CQW_ZPlayer(g->engine);
        g->bare->AttachCBView(&WithoutView);
        g->bare->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        if (!g->widgets->Load(kMovie)) Fail("the layout cannot be opened with the widgets");
        if (!g->bare->Load(kMovie)) Fail("the layout cannot be opened without a view");
        for (int i = 0; i < 3; ++i) {
            g->widgets->Frame(kDt);
            g->bare->Frame(kDt);
        }
        CQW_ZFlashFile* movie = g->widgets->GetFirstFile();
        g->view = movie ? dynamic_cast<WidgetsView*>(movie->GetView()) : nullptr;
        if (!g->view) Fail("the layout has no widgets view");
        if (!g->view->map.GetCallbackObj() || !g->view->position.GetCallbackObj()) Fail("the widgets are not bound");
        g->view->map.PreDraw(kDt);  // the map's geometry
        if (!g->view->map.GetMapTexture()) Fail("the oval's map is not on the disc");
        return g;
    }();
    return *game;
}

// The race moves on: the cars round the oval, the human's lap clock running.
void Advance(Game& g) {
    const int f = ++g.frame;
    CQW_BaseVehicleManager* vehicles = g.race->GetBaseVehicleMng();
    for (int i = 0; i < kCars; ++i) {
        CQW_PhysicsComponent* p = vehicles->GetVehicle(i)->GetPhysicsComponent();
        const float a = 0.004f * static_cast<float>(f) * (1.0f + 0.05f * static_cast<float>(i)) + 0.2f * i;
        p->m_vPosition = NOX::GVector3(120.0f * std::cos(a), 0.0f, 60.0f * std::sin(a));
        p->m_aAxis[2] = NOX::GVector3(-std::sin(a), 0.0f, std::cos(a));
    }
    g.records[0].m_fLapTime += kDt;
    g.records[0].m_fRaceTime += kDt;
}

int WidgetsFrame() {
    Game& g = G();
    Advance(g);
    g.view->Widgets();
    return g.frame;
}

// The layout's frame and its drawing, as the 2D world draws a visible movie.
int BareFrame() {
    Game& g = G();
    g.bare->Frame(kDt);
    if (CQW_ZFlashFile* movie = g.bare->GetFirstFile())
        if (movie->GetDisplayList()) movie->GetDisplayList()->Draw(kDt);
    return g.frame;
}

void BM_WidgetsAndMap(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WidgetsFrame());
}
BENCHMARK(BM_WidgetsAndMap);

void BM_LayoutFrameWithoutThem(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(BareFrame());
}
BENCHMARK(BM_LayoutFrameWithoutThem);

void BM_Ratio(benchmark::State& state) {
    G();
    double widgets = 0.0, bare = 0.0;
    for (auto _ : state) {
        widgets = BenchTiming::Seconds([] { WidgetsFrame(); }, 2000);
        bare = BenchTiming::Seconds([] { BareFrame(); }, 2000);
    }
    state.counters["widgets_share"] = widgets / kFrameSeconds;
    state.counters["layout_share"] = bare / kFrameSeconds;
    state.counters["ratio"] = widgets / bare;
    std::printf("widgets and map: %.1f us, %.3f%% of a 16.7 ms frame; layout frame and draw without them: %.1f us, "
                "%.3f%%; ratio %.3f\n",
                widgets * 1e6, 100.0 * widgets / kFrameSeconds, bare * 1e6, 100.0 * bare / kFrameSeconds, widgets / bare);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
