// The season overview's cost: a frame of the sample disc's "Menu\season_overview_2.vxf"
// with its view (championship buttons, sub-menus of events, medal icons, the focused
// record's description and info texts) while the focus moves to the next focusable object
// every frame, beside the player's frame of the same movie without a view, its focus
// walking the objects the view leaves focusable. Without a view every championship button
// and all five sub-menus stay in play, so the bare frame carries more of the movie than
// the screen shows. The application is started over the sample disc as the engine starts
// it and the career is loaded from the disc as a new career, so the view sees the disc's
// first season. "Ratio" times both in turn and prints the view's frame as a multiple of
// the bare one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVSeasonOverview.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
const char* const kMovie = "Menu\\season_overview_2.vxf";

// The controller with one state, entered at the start, that waits for nothing.
class IdleController : public CGDController {
protected:
    void Build() override {
        CFSMState* menu = NOX_NEW CFSMState;
        AddState(menu);
        SetInitialState(menu);
    }
};

CQW_ZView* WithoutView(CQW_ZFlashFile*, const char*) { return nullptr; }

struct Game {
    NOX::CEngine* engine = nullptr;
    NOX::CPLX2App* app = nullptr;
    CQW_ZPlayer* viewed = nullptr;  // the application's player, its views from the game's factory
    CQW_ZPlayer* bare = nullptr;
    int championships = 0;
    std::set<std::string> path;  // names of the objects the focus walks
};

CQW_ZNavigationObj* FirstNav(CQW_ZPlayer* player) {
    CQW_ZFlashFile* movie = player->GetFirstFile();
    CQW_ZNavigationMng* navigation = movie ? movie->GetNavigationMng() : nullptr;
    return navigation ? navigation->GetFirstObj() : nullptr;
}

void Fail(const char* what) {
    std::fprintf(stderr, "season_overview: %s\n", what);
    std::exit(1);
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
        g->viewed = g->app->GetQuibPlayer();
        CDUX_GameModel* model = g->app->GetGameModel();
        if (!g->viewed || !model) Fail("the application has no player or game model");
        // The career's files are read from the disc's archive, as a new career.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        model->GetRPGSystem()->InitRPG_Step1();
        model->GetRPGSystem()->InitRPG_Step2(&g->viewed->GetTextMng());
        model->GetRPGSystem()->Reset();
        // The movies, their dictionaries and the medal library are the disc's plain files.
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);

        g->bare = new CQW_ZPlayer(g->engine);
        g->bare->AttachCBView(&WithoutView);
        g->bare->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        if (!g->viewed->Load(kMovie)) Fail("the movie cannot be opened with its view");
        if (!g->bare->Load(kMovie)) Fail("the movie cannot be opened without a view");
        // The first frames enter the controller's state and start both movies.
        for (int i = 0; i < 10; ++i) {
            g->app->Frame(kDt);
            g->bare->Frame(kDt);
        }
        CQW_ZFlashFile* movie = g->viewed->GetFirstFile();
        CDUX_ZVSeasonOverview* view = movie ? dynamic_cast<CDUX_ZVSeasonOverview*>(movie->GetView()) : nullptr;
        if (!view) Fail("the movie has no season overview");
        g->championships = view->GetNOfChampionships();
        // The bare player's focus walks the objects the view leaves focusable, so both
        // frames move the focus along the same path.
        for (CQW_ZNavigationObj* o = FirstNav(g->viewed); o; o = o->GetNextNav())
            if (o->IsFocusable() && o->GetName()) g->path.insert(o->GetName());
        if (g->path.empty()) Fail("the view leaves nothing focusable");
        return g;
    }();
    return *game;
}

// The next focusable object of the path after the focus (the first after the last), focused.
void MoveFocus(CQW_ZPlayer* player, const std::set<std::string>& path) {
    CQW_ZFlashFile* movie = player->GetFirstFile();
    CQW_ZNavigationMng* navigation = movie ? movie->GetNavigationMng() : nullptr;
    if (!navigation) return;
    CQW_ZNavigationObj* focus = navigation->GetFocus();
    CQW_ZNavigationObj* next = nullptr;
    auto onPath = [&path](const CQW_ZNavigationObj* o) {
        return o->IsFocusable() && o->GetName() && path.count(o->GetName()) != 0;
    };
    for (CQW_ZNavigationObj* o = focus ? focus->GetNextNav() : nullptr; o && !next; o = o->GetNextNav())
        if (onPath(o)) next = o;
    for (CQW_ZNavigationObj* o = navigation->GetFirstObj(); o && !next; o = o->GetNextNav())
        if (onPath(o)) next = o;
    if (focus) focus->SetState(eBUTTON_NORMAL);
    navigation->SetObjWithFocus(next);
}

void Frame(CQW_ZPlayer* player) {
    MoveFocus(player, G().path);
    player->Frame(kDt);
}

void BM_SeasonOverviewFrameWithView(benchmark::State& state) {
    Game& g = G();
    for (auto _ : state) Frame(g.viewed);
    state.counters["championships"] = g.championships;
}
BENCHMARK(BM_SeasonOverviewFrameWithView);

void BM_SeasonOverviewFrameWithoutView(benchmark::State& state) {
    Game& g = G();
    for (auto _ : state) Frame(g.bare);
}
BENCHMARK(BM_SeasonOverviewFrameWithoutView);

void BM_Ratio(benchmark::State& state) {
    Game& g = G();
    double ratio = 0.0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&g] { Frame(g.viewed); }, 2000) /
                BenchTiming::Seconds([&g] { Frame(g.bare); }, 2000);
    }
    state.counters["ratio"] = ratio;
    std::printf("season overview frame with view / without: %.3f\n", ratio);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
