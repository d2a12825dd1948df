// The frames that create and destroy a quick race in the game's own flow, over the sample
// disc, beside the race event's own Start and FreeResources in the same run.
//
// Create: the frame that takes the set-up's confirmation ("PCBTN_confirm": StopMusic,
// CreateQuickRace with the arcade mode set up, SafeStopMusic, the race group entered,
// EnableAntialias, the loading screen opened), then the frame that takes the loading
// screen's end ("MOVIEEND": the race's six movies loaded into memory, Race entered, which
// starts the race event: the race made, its track and cars loaded, then Game). The
// loading screen's own frames between them only play its movie and are not counted.
// Destroy: the frame that takes the results screen's end ("MOVIEEND": Race left, which
// frees the race event's resources, the race's movies given back, the menus preloaded
// again, EndLoading, DestroyQuickRace, the hub, the quick-race menu opened).
// Beside them, on the same arcade list the flow uses (set up and taken down untimed): the
// event's Start, then its FreeResources.
//
// The application is started over the sample disc as the engine starts it and runs the
// game's whole graph from its first state; the boot screens run their course on the
// lockstep clock, the start's loading movie ends into the hub as after a quick race, so
// the hub opens the quick-race menu. The race is an instant-action race of one human and
// seven computer cars, one lap of the oval, from the tests' career in memory
// (bench/BenchCareer.h). Each frame is an application frame (ManageGame and the audio
// update); every frame is timed on the main thread's processor time and on the wall
// clock, the best of kRuns races kept for each, and the ratios printed. On the wall clock
// the destroy frame also waits for the loading picture's thread, which the results screen
// starts as it closes and EndLoading ends, to come out of its sleep.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "Core/NoxNew.h"
#include "DataRaceLib/Events/CGDComposedEvent.h"
#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/CEngine.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "Main/App/CPLX2App.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/Host/Settings.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "bench/BenchCareer.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kRuns = 20;
constexpr int kOpponents = 7;

void Fail(const std::string& what) {
    std::fprintf(stderr, "race_create_destroy: %s\n", what.c_str());
    std::exit(1);
}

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
    CGDController* controller = nullptr;
    std::unique_ptr<BenchCareer> career;
};

// Processor time of the calling thread and wall time, in seconds.
struct Times {
    double cpu = 0.0;
    double wall = 0.0;
};
double ThreadNow() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
template <class F>
Times Time(F f) {
    const double cpu = ThreadNow();
    const auto wall = std::chrono::steady_clock::now();
    f();
    return {ThreadNow() - cpu, std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count()};
}
void KeepBest(Times& best, const Times& t) {
    best.cpu = std::min(best.cpu, t.cpu);
    best.wall = std::min(best.wall, t.wall);
}

std::string CurrentName(Game& g) {
    CFSMState* state = g.controller->GetCurrentState(0);
    const char* name = state ? FSMNames::Find(state->GetId()) : nullptr;
    return name ? name : "?";
}
bool At(Game& g, const char* name) {
    CFSMState* state = g.controller->GetCurrentState(0);
    return state && state->GetId() == FSMID(name);
}
void Post(Game& g, const char* event) { g.controller->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0); }

// One application frame after the retrace.
void Frame(Game& g) {
    VIWaitForRetrace();
    g.app->Frame(kDt);
}
// Frames, each timed, until the flow stands in name; their times summed.
Times TimedUntil(Game& g, const char* name, int limit, int* frames = nullptr) {
    Times sum;
    int n = 0;
    for (; n < limit && !At(g, name); ++n) {
        VIWaitForRetrace();
        const Times t = Time([&] { g.app->Frame(kDt); });
        sum.cpu += t.cpu;
        sum.wall += t.wall;
    }
    if (!At(g, name)) Fail(std::string("the flow did not reach ") + name + " (it stands in " + CurrentName(g) + ")");
    if (frames) *frames = n;
    return sum;
}
void Until(Game& g, const char* name, int limit) { TimedUntil(g, name, limit); }

CDUX_GameModel& Model(Game& g) { return *g.controller->GetGameModel(); }
CQW_RPG_DynastyMode& Dynasty(Game& g) { return *Model(g).GetRPGSystem()->GetDynastyMode(); }

// The boot screens to the start's loading movie, then the hub as after a quick race.
void ToQuickRaceMenu(Game& g) {
    Until(g, "ZStartLoading", 60 * 120);
    Model(g).SetMenuMode(CDUX_GameModel::eMM_QuickRace);
    Model(g).SetRaceEnded(true);
    Dynasty(g).GetSelection().iMode = CQW_RPG_Race::eInstantAction;
    Post(g, "MOVIEEND");
    Until(g, "ZQuickRaceMenu", 60);
}

Game& G() {
    static Game* game = [] {
        Game* g = new Game;
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        char dir[] = "/tmp/rr_race_create_XXXXXX";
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
        // The race's world, its classes and the archives its track and cars come in.
        RegisterRaceClasses();
        static NOX::CWIIArchive::Registerer archiveClass;
        g->app = new NOX::CPLX2App;
        IQW_App::s_poApp = g->app;
        g->app->Init();
        g->controller = g->app->GetController();
        if (!g->controller || !g->controller->GetGameModel()) Fail("the application has no flow or game model");
        ToQuickRaceMenu(*g);
        g->career.reset(new BenchCareer(Dynasty(*g)));
        g->career->race.laps = 1;
        g->career->race.opponents = kOpponents;
        // The sample disc's sound record of the test car, as the launcher's race reads it.
        g->career->car.pszSoundCfg = "Sfx\\TestCar\\Sound.dat";
        return g;
    }();
    return *game;
}

CGDRaceEvent* FlowEvent(Game& g) { return dynamic_cast<CGDRaceEvent*>(Model(g).GetCurrentRace()); }

struct FlowTimes {
    Times confirm, start, destroy;
    int createFrames = 0, destroyFrames = 0;
};

// One quick race through the flow, from the menu back to the menu.
FlowTimes FlowRace(Game& g) {
    FlowTimes out;
    if (CQW_RPG_Race* own = Dynasty(g).GetSelectedRace()) own->SetResultsRecorded(false);
    Post(g, "PCBTN_confirm");
    int confirmFrames = 0, startFrames = 0;
    out.confirm = TimedUntil(g, "LoadingStart", 10, &confirmFrames);
    Post(g, "MOVIEEND");
    out.start = TimedUntil(g, "Game", 10, &startFrames);
    out.createFrames = confirmFrames + startFrames;
    CAbsRace* race = CQW_RunningRace::s_poRace;
    if (!race || !FlowEvent(g) || FlowEvent(g)->GetRace() != race) Fail("the flow started no race");
    if (!race->GetSettings() || race->GetSettings()->m_iNumVehicles != kOpponents + 1)
        Fail("the flow's race has not the career's eight cars");

    // Half a second of racing, the finish (its results written by the race's next step:
    // the application's first frame in a race has no time), the exit asked over the paused
    // race, the results screen: untimed.
    for (int i = 0; i < 30; ++i) Frame(g);
    race->ForceEndRace();
    for (int i = 0; i < 2; ++i) Frame(g);
    Post(g, "EXITRQ");
    Until(g, "EndConfirmExit", 10);
    Post(g, "BTN_CHOICE2");
    Until(g, "LoadingEndRaceOk", 120);

    Post(g, "MOVIEEND");
    out.destroy = TimedUntil(g, "ZQuickRaceMenu", 10, &out.destroyFrames);
    if (CQW_RunningRace::s_poRace) Fail("the race outlived the flow's destruction");
    return out;
}

// The race event's own Start and FreeResources on the arcade list the flow sets up.
void EventRace(Game& g, Times& start, Times& free) {
    g.controller->PreRaceSetUp(1, false);
    Model(g).InitArcadeMode(true);
    CGDComposedEvent* list = Model(g).GetCurrentEventList();
    CGDRaceEvent* event = list ? dynamic_cast<CGDRaceEvent*>(list->GetNextEvent()) : nullptr;
    if (!event) Fail("the arcade list has no race event");
    event->Reset();
    start = Time([&] { event->Start(); });
    CAbsRace* race = event->GetRace();
    if (!race || !race->IsCreated() || !race->GetSettings() || race->GetSettings()->m_iNumVehicles != kOpponents + 1)
        Fail("the race event made no race of the career's eight cars");
    free = Time([&] { event->FreeResources(); });
    if (event->GetRace()) Fail("the race event kept its race");
    Model(g).UninitArcadeMode();
}

void BM_RaceCreateDestroy(benchmark::State& state) {
    Game& g = G();
    const double inf = 1e9;
    Times confirm{inf, inf}, start{inf, inf}, created{inf, inf}, destroy{inf, inf};
    Times eventStart{inf, inf}, eventFree{inf, inf};
    int createFrames = 0, destroyFrames = 0;
    for (auto _ : state) {
        // The two ways in turn, one race each, the best of the runs of each kept.
        for (int run = 0; run < kRuns; ++run) {
            const FlowTimes f = FlowRace(g);
            KeepBest(confirm, f.confirm);
            KeepBest(start, f.start);
            KeepBest(created, {f.confirm.cpu + f.start.cpu, f.confirm.wall + f.start.wall});
            KeepBest(destroy, f.destroy);
            createFrames = f.createFrames;
            destroyFrames = f.destroyFrames;
            Times s, r;
            EventRace(g, s, r);
            KeepBest(eventStart, s);
            KeepBest(eventFree, r);
        }
    }
    auto ms = [](double s) { return s * 1e3; };
    state.counters["confirm_frame_ms"] = ms(confirm.cpu);
    state.counters["start_frame_ms"] = ms(start.cpu);
    state.counters["create_frames_ms"] = ms(created.cpu);
    state.counters["event_Start_ms"] = ms(eventStart.cpu);
    state.counters["destroy_frame_ms"] = ms(destroy.cpu);
    state.counters["event_FreeResources_ms"] = ms(eventFree.cpu);
    state.counters["CreateRatio"] = created.cpu / std::max(eventStart.cpu, 1e-9);
    state.counters["DestroyRatio"] = destroy.cpu / std::max(eventFree.cpu, 1e-9);
    std::printf("A quick race of %d cars, one lap of the oval.\n", kOpponents + 1);
    std::printf("processor time (main thread), best of %d:\n", kRuns);
    std::printf("  create: %d frames: confirm %.2f ms + race start %.2f ms = %.2f ms; event Start %.2f ms; ratio %.2f\n",
                createFrames, ms(confirm.cpu), ms(start.cpu), ms(created.cpu), ms(eventStart.cpu),
                created.cpu / std::max(eventStart.cpu, 1e-9));
    std::printf("  destroy: %d frame(s) %.2f ms; event FreeResources %.2f ms; ratio %.2f\n", destroyFrames,
                ms(destroy.cpu), ms(eventFree.cpu), destroy.cpu / std::max(eventFree.cpu, 1e-9));
    std::printf("wall clock, best of %d:\n", kRuns);
    std::printf("  create: confirm %.2f ms + race start %.2f ms = %.2f ms; event Start %.2f ms; ratio %.2f\n",
                ms(confirm.wall), ms(start.wall), ms(created.wall), ms(eventStart.wall),
                created.wall / std::max(eventStart.wall, 1e-9));
    std::printf("  destroy: %.2f ms; event FreeResources %.2f ms; ratio %.2f\n", ms(destroy.wall),
                ms(eventFree.wall), destroy.wall / std::max(eventFree.wall, 1e-9));
}
BENCHMARK(BM_RaceCreateDestroy)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
