// The starting grid's cost over the oval with 8 cars: the player frame of the sample disc's
// "Menu\Starting_Grid.vxf" with its view during the opening camera flight (each frame the
// view advances the race camera's grid sequence, sets its eight driver bars, which hide
// their objects, and checks the skip buttons and the fade), beside a player frame of the same
// movie without its view. Both players also run the season layout the grid opens for
// its player: with the grid's view it carries only the camera layout view, which gives the
// player its race camera manager for the flight to drive, so that the difference is the
// grid's own work. Frames are timed in turn, the flight opened again for each run (its
// loading untimed) and timed until the view asks for the lights; both are printed as
// shares of a 60 Hz frame (16.7 ms) with their ratio.
//
// The race is the game's own quick race of 8 cars on the oval (bench/BenchGame.h: the game
// run headless over the sample disc through its menus into the race, its cars under way,
// the player's under the autopilot), its players the benchmark's own over the game's
// engine; in the game's career (the new driver named on the road) the disc's first season
// race is selected as its menu selects it, for the layout it names.
#include <benchmark/benchmark.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Runtime/CEngine.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CRace.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_Layout.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "Main/Overlay/OverprintCallback.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchGame.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr int kCars = 8;
// Flights timed per run, and the longest flight allowed.
constexpr int kFlights = 4;
constexpr int kMaxFlightFrames = 1200;
const char* const kGrid = "Menu\\Starting_Grid.vxf";

[[noreturn]] void Fail(const char* what) { BenchGame::Fail(std::string("grid_frame: ") + what); }

bool NamesGrid(const char* name) {
    std::string lower(name ? name : "");
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find("starting_grid.") != std::string::npos;
}

// The grid gets the game's own view; the layouts it opens only the camera layout.
CQW_ZView* GridAndCameraLayout(CQW_ZFlashFile* file, const char* name) {
    if (NamesGrid(name)) return OverprintCallback(file, name);
    return NOX_NEW CQW_Layout(file);
}
CQW_ZView* WithoutView(CQW_ZFlashFile*, const char*) { return nullptr; }

struct Game {
    NOX::CEngine* engine = nullptr;
    CRace* race = nullptr;
    CQW_ZPlayer* viewed = nullptr;
    CQW_ZPlayer* bare = nullptr;
    const char* layout = nullptr;
};

void SelectSeasonRace(CDUX_GameModel& model) {
    CQW_RPG_DynastyMode& d = *model.GetRPGSystem()->GetDynastyMode();
    d.SetMultiplayerMode(false);
    model.SetMenuMode(CDUX_GameModel::eMM_Career);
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
        Game* g = new Game;
        BenchGame::SOptions options;
        options.cars = kCars;
        BenchGame& running = BenchGame::Running(options);
        g->engine = &running.Engine();
        g->race = &running.Race();
        CDUX_GameModel& model = running.Model();
        SelectSeasonRace(model);
        g->layout = model.GetGOLayout(0);
        if (!g->layout) Fail("the season race names no layout");
        if (!g->race->GetWorld()) Fail("the race has no world");
        for (int f = 0; f < 120; ++f) g->race->Frame(kDt);

        g->viewed = new CQW_ZPlayer(g->engine);
        g->viewed->AttachCBView(&GridAndCameraLayout);
        g->bare = new CQW_ZPlayer(g->engine);
        g->bare->AttachCBView(&WithoutView);
        for (CQW_ZPlayer* p : {g->viewed, g->bare}) {
            p->GetTextMng().LoadDictionary("Menu\\Text\\Common.xml");
            // Kept in memory, as the flow's race state keeps them.
            if (!p->LoadInMemory(g->layout, false) || !p->LoadInMemory(kGrid, false)) Fail("the movies cannot be kept");
        }
        return g;
    }();
    return *game;
}

double Now() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec * 1e-9;
}

struct Flight {
    double viewed = 0.0;
    double bare = 0.0;
    int frames = 0;
};

// One flight: the grid opened in both players (the bare one runs the layout beside it),
// its frames timed in turn until the view queues the jump to the lights or the movie plays.
Flight TimeFlight(Game& g) {
    CQW_Layout::s_iPlayer = 0;
    const u32 grid = g.viewed->ExecuteFromMemory(kGrid, false);
    CQW_ZFlashFile* movie = g.viewed->GetFile(grid);
    const CQW_ZVGOStartingGrid* view = movie ? dynamic_cast<const CQW_ZVGOStartingGrid*>(movie->GetView()) : nullptr;
    if (!view) Fail("the grid has no view");
    if (view->GetSlotCount() != 1) Fail("the grid opened no layout");
    const u32 bareGrid = g.bare->ExecuteFromMemory(kGrid, false);
    const u32 bareLayout = g.bare->ExecuteFromMemory(g.layout, false);
    if (!bareGrid || !bareLayout) Fail("the bare movies cannot be opened");
    Flight f;
    while (f.frames < kMaxFlightFrames && view->GetLabelCountdown() < 0 &&
           movie->GetParser()->GetMainFrame() <= 1) {
        const double a = Now();
        g.viewed->Frame(kDt);
        const double b = Now();
        g.bare->Frame(kDt);
        const double c = Now();
        f.viewed += b - a;
        f.bare += c - b;
        ++f.frames;
    }
    g.viewed->Unload(grid);
    g.bare->Unload(bareLayout);
    g.bare->Unload(bareGrid);
    if (f.frames < 10) Fail("the flight ended at once");
    return f;
}

void BM_GridFlightBesideBareMovie(benchmark::State& state) {
    Game& g = G();
    double viewed = 0.0, bare = 0.0;
    int frames = 0;
    for (auto _ : state) {
        viewed = bare = 0.0;
        frames = 0;
        for (int i = 0; i < kFlights; ++i) {
            const Flight f = TimeFlight(g);
            viewed += f.viewed;
            bare += f.bare;
            frames += f.frames;
        }
        viewed /= frames;
        bare /= frames;
    }
    state.counters["grid_share_of_16.7ms_pct"] = 100.0 * viewed / kFrameSeconds;
    state.counters["bare_share_of_16.7ms_pct"] = 100.0 * bare / kFrameSeconds;
    state.counters["grid_over_bare"] = bare > 0.0 ? viewed / bare : 0.0;
    std::printf("grid_frame: the grid's frame %.2f us (%.4f%% of a 16.7 ms frame), the same movies without "
                "views %.2f us (%.4f%%), ratio %.3f, over %d flight frames\n",
                viewed * 1e6, 100.0 * viewed / kFrameSeconds, bare * 1e6, 100.0 * bare / kFrameSeconds,
                bare > 0.0 ? viewed / bare : 0.0, frames / kFlights);
}
BENCHMARK(BM_GridFlightBesideBareMovie)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
