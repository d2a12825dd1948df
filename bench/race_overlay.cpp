// The whole in-race overlay's cost over the oval race at 640 x 480 with 8 cars, on one
// core: each frame the race's step, the race world's update and render, then the overlay
// player's frame and the drawing of its 2D world (the race main view "Menu\GO_StopStart"
// with the head-up layout of the race's mode: the quick race's "Menu\X2_OverPrint", the
// career's "Menu\X2_Career" with every widget and the message queue, the time attack's
// "Menu\X2_vsClock", or in the split screen "Menu\X2_multiplayer" twice, and each
// player's rpm gauge movie), and the present; in turn with the same race frame without
// the overlay's movies (the bare race world). The overlay's cost (its frame, its drawing
// and what it adds to the present) is printed as a share of a 60 Hz frame (16.7 ms),
// "overlay_share", goal at most 0.10, with the whole frame's share "frame_share", its
// frames a second "race_fps" (goal at least 60), the bare race frame's share and the ratio
// of the two frame times. Over 600 frames of each the overlay takes no call of the engine
// allocator ("overlay_allocations_600").
//
// The race is the game's own quick race of 8 cars on the oval (bench/BenchGame.h: the game
// run headless over the sample disc through its menus into the race, the player's car
// under the autopilot), its frames run here beside an overlay player of the benchmark's
// own over the game's engine. In the game's career (the new driver named on the road) the
// disc's first season race (one player) or first two-player race is selected, as their
// menus select them, for the layouts it names (the quick race's own Instant Action race,
// the first time-attack race); in the split screen car 0 is marked as the second player's
// car, whose widgets and gauge follow it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/World/CGameWorld.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/OverprintCallback.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchGame.h"
#include "tests/Core/RecordingAllocator.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kCars = 8;
constexpr int kCountedFrames = 600;
const char* const kMainMovie = "Menu\\GO_StopStart.vxf";

[[noreturn]] void Fail(const char* what) { BenchGame::Fail(std::string("race_overlay: ") + what); }

// A head-up layout: the race mode whose layout it is, the players and the menu mode.
struct Layout {
    const char* name;
    int players;
    int raceMode;  // -1: the quick race's own selection
    CDUX_GameModel::EMenuMode menuMode;
    const char* endRace;  // the end-race overlay opened over it, or null
};
const Layout kQuick{"quick race", 1, -1, CDUX_GameModel::eMM_QuickRace, nullptr};
const Layout kCareer{"career", 1, CQW_RPG_Race::eSeason, CDUX_GameModel::eMM_Career, nullptr};
const Layout kTimeAttack{"time attack", 1, CQW_RPG_Race::eTimeAttack, CDUX_GameModel::eMM_TimeAttack, nullptr};
const Layout kTwoPlayers{"two-player halves", 2, -1, CDUX_GameModel::eMM_Multiplayer, nullptr};
// The quick race's end-race overlay over the race, as its race ends.
const Layout kEndRace{"quick race's end-race overlay", 1, -1, CDUX_GameModel::eMM_QuickRace,
                      "Menu\\endrace_season.vxf"};

struct Game {
    NOX::CEngine* engine = nullptr;
    BenchGame* game = nullptr;
    CRace* race = nullptr;
    CQW_ZPlayer* overlay = nullptr;
    u32 main = 0;
    u32 endRace = 0;
    u32 kept[3] = {0, 0, 0};
    const Layout* layout = nullptr;
    CQW_RPG_DynastyMode::SSelection quick;  // the quick race's own selection
    float t = 0.0f;
};

// The career's first race of the layout's mode (or of the two-player list), selected as
// its menu selects it; the quick race's layout goes back to the game's own selection.
void Select(CDUX_GameModel& model, const Layout& layout, const CQW_RPG_DynastyMode::SSelection& quick) {
    CQW_RPG_DynastyMode& d = *model.GetRPGSystem()->GetDynastyMode();
    const bool two = layout.players == 2;
    d.SetMultiplayerMode(two);
    model.SetMenuMode(layout.menuMode);
    if (!two && layout.raceMode < 0) {
        d.GetSelection() = quick;
        return;
    }
    const int n = two ? d.GetNOfMultiplayerRaces() : d.GetNOfCareerRaces();
    for (int i = 0; i < n; ++i) {
        CQW_RPG_Race* r = two ? d.GetMultiplayerRace(i) : d.GetCareerRace(i);
        if (!two && r->GetDynastyMode() != layout.raceMode) continue;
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
    Fail("the career has no such race");
}

Game& G() {
    static Game* game = [] {
        Game* g = new Game;
        BenchGame::SOptions options;
        options.cars = kCars;
        g->game = &BenchGame::Running(options);
        g->engine = &g->game->Engine();
        g->race = &g->game->Race();
        if (!g->race->GetWorld() || !g->engine->GetRenderDevice()) Fail("the race has no world or device");
        // The cars under way before the overlay opens.
        for (int f = 0; f < 300; ++f) g->race->Frame(kDt);

        g->overlay = new CQW_ZPlayer(g->engine);
        g->overlay->AttachCBView(&OverprintCallback);
        g->overlay->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
        g->quick = g->game->Model().GetRPGSystem()->GetDynastyMode()->GetSelection();
        return g;
    }();
    return *game;
}

void OverlayFrame();

// The layout's overlay open (closing another's first): the layouts the selected race
// names kept in memory and the race main movie opened from it, as the flow's race state
// opens them, then three seconds of frames.
Game& Open(const Layout& layout) {
    Game& g = G();
    if (g.layout == &layout) return g;
    const int players = layout.players;
    if (g.endRace) g.overlay->Unload(g.endRace);
    if (g.main) g.overlay->Unload(g.main);
    g.main = g.endRace = 0;
    for (u32& id : g.kept)
        if (id) g.overlay->UnloadFromMemory(id), id = 0;
    CDUX_GameModel& model = g.game->Model();
    Select(model, layout, g.quick);
    // The player's car is the grid's last; car 0 the second player's in the split screen.
    if (CAbsVehicleData* data = g.race->GetVData(0)) {
        if (players == 2) data->m_uiFlags |= CVehicleCfg::kFlagHuman;
        else data->m_uiFlags &= ~CVehicleCfg::kFlagHuman;
    }
    // One copy a player: both halves may show the same movie.
    for (int slot = 0; slot < players; ++slot)
        if (const char* name = model.GetGOLayout(slot)) g.kept[slot] = g.overlay->LoadInMemory(name, true);
    g.kept[2] = g.overlay->LoadInMemory(kMainMovie, true);
    CQW_Layout::s_iPlayer = 0;
    g.main = g.overlay->ExecuteFromMemory(kMainMovie, true);
    CQW_ZFlashFile* movie = g.overlay->GetFile(g.main);
    auto* main = movie ? dynamic_cast<CQW_GameMain*>(movie->GetView()) : nullptr;
    if (!main) Fail("the race main movie has no view");
    if (layout.endRace && !(g.endRace = g.overlay->Load(layout.endRace))) Fail("the end-race overlay cannot be opened");
    g.layout = &layout;
    for (int f = 0; f < 180; ++f) OverlayFrame();
    if (main->GetSlotCount() != players) Fail("the race main view opened another number of layouts");
    std::printf("race_overlay: %s, %d player(s), layout \"%s\"\n", layout.name, players, model.GetGOLayout(0));
    return g;
}

void Draw(NOX::CWorld& world, NOX::CRenderDevice& device, float t) {
    device.ResetRenderStates();
    device.SetLastMaterial(0);
    world.Render(&device, t, kDt);
}

// The race's frame: its step, its world's update and render.
void RaceStep(Game& g) {
    NOX::CGameWorld* world = g.race->GetWorld();
    g.race->Frame(kDt);
    world->Update(g.t, kDt);
    NOX::CRenderDevice::ResetImmediateTextureCache();
    Draw(*world, *g.engine->GetRenderDevice(), g.t);
}

// The overlay's work: the player's frame and its 2D world drawn over the race.
void OverlayStep(Game& g) {
    g.overlay->Frame(kDt);
    Draw(*g.overlay->GetDrawingWorld(), *g.engine->GetRenderDevice(), g.t);
}

void Present(Game& g) {
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    g.engine->GetRenderDevice()->Present(noWait);
    g.t += kDt;
}

void OverlayFrame() {
    Game& g = G();
    RaceStep(g);
    OverlayStep(g);
    Present(g);
}

// The engine allocator's calls during the overlay's work over 600 frames.
size_t OverlayAllocations(Game& g) {
    CoreTest::RecordingAllocator recorder;
    auto total = [&] {
        size_t n = 0;
        for (const auto op : {CoreTest::AllocatorCall::kAlloc, CoreTest::AllocatorCall::kCalloc,
                              CoreTest::AllocatorCall::kRealloc, CoreTest::AllocatorCall::kMemAlign,
                              CoreTest::AllocatorCall::kMemAlignRealloc})
            n += recorder.Calls(op).size();
        return n;
    };
    size_t calls = 0;
    for (int f = 0; f < kCountedFrames; ++f) {
        RaceStep(g);
        const size_t before = total();
        OverlayStep(g);
        calls += total() - before;
        Present(g);
    }
    return calls;
}

// The process's processor time (every thread's: the drawing threads', when there are
// several), so that other programs on the machine do not count.
double Now() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

// Frames with and without the overlay in turn, so that both see the same stretch of the
// race: the overlay's own cost (its frame and drawing, and what its drawing adds to the
// present) timed inside the frames with it.
void Measure(benchmark::State& state, const Layout& layout) {
    Game& g = Open(layout);
    constexpr int kTimed = 300;
    double overlay = 0.0, with = 0.0, without = 0.0;
    for (auto _ : state) {
        double own = 0.0, presentWith = 0.0, presentWithout = 0.0, frameWith = 0.0, frameWithout = 0.0;
        for (int f = 0; f < kTimed; ++f) {
            const double a = Now();
            RaceStep(g);
            const double b = Now();
            OverlayStep(g);
            const double c = Now();
            Present(g);
            const double d = Now();
            own += c - b;
            presentWith += d - c;
            frameWith += d - a;
            const double e = Now();
            RaceStep(g);
            const double h = Now();
            Present(g);
            const double k = Now();
            presentWithout += k - h;
            frameWithout += k - e;
        }
        overlay = (own + std::max(0.0, presentWith - presentWithout)) / kTimed;
        with = frameWith / kTimed;
        without = frameWithout / kTimed;
    }
    const size_t calls = OverlayAllocations(g);
    state.counters["overlay_share"] = overlay / kFrameSeconds;
    state.counters["frame_share"] = with / kFrameSeconds;
    state.counters["bare_world_share"] = without / kFrameSeconds;
    state.counters["race_fps"] = 1.0 / with;
    state.counters["overlay_ms"] = overlay * 1e3;
    state.counters["ratio"] = with / without;
    state.counters["overlay_allocations_600"] = static_cast<double>(calls);
    std::printf("race_overlay, %s: the overlay %.3f ms a frame, %.4f of a 16.7 ms frame (goal at most 0.10); "
                "race frame with it %.2f ms (%.3f of a frame, %.1f a second), the bare world's %.2f ms, ratio %.3f; "
                "%zu engine allocations over %d frames\n",
                layout.name, overlay * 1e3, overlay / kFrameSeconds, with * 1e3, with / kFrameSeconds, 1.0 / with,
                without * 1e3, with / without, calls, kCountedFrames);
}

void BM_QuickRaceOverlay(benchmark::State& state) { Measure(state, kQuick); }
BENCHMARK(BM_QuickRaceOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CareerOverlay(benchmark::State& state) { Measure(state, kCareer); }
BENCHMARK(BM_CareerOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_TimeAttackOverlay(benchmark::State& state) { Measure(state, kTimeAttack); }
BENCHMARK(BM_TimeAttackOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SplitOverlay(benchmark::State& state) { Measure(state, kTwoPlayers); }
BENCHMARK(BM_SplitOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_EndRaceOverlay(benchmark::State& state) { Measure(state, kEndRace); }
BENCHMARK(BM_EndRaceOverlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
