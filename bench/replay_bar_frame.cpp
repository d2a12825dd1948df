// The replay bar's cost: a player frame of the sample disc's replay bar with its view while
// the bar fades (its timer past the standby time, the fade slowed so that every measured
// frame is a fade step that rewrites the bar's colour transform), beside a player frame of
// the same movie without its view. Both are printed as shares of a 60 Hz frame (16.7 ms)
// with their ratio. No race runs: the view has no VCR, so it never counts as paused.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/NoxNew.h"
#include "Main/Screens/Race/CDUX_ZVReplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchMenuPlayers.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Frames past the five seconds of standby (at 60 per second).
constexpr int kWarmFrames = 320;

const std::string& ReplayBytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(RR_MENU_SOURCE) + "/replay_screen.txt");
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out, error;
        if (text.empty() || !Vxf::Writer::Write(text, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

CQW_ZView* ReplayView(CQW_ZFlashFile* file, const char*) { return NOX_NEW CDUX_ZVReplay(file, nullptr); }

BenchMenu::Players& Bar() {
    static BenchMenu::Players* p = [] {
        // A fade of a day: every frame measured is still a fade step.
        CQW_ZPlayerCfg::s_fMouseFadeOutTime = 86400.0f;
        BenchMenu::Players* players =
            new BenchMenu::Players("Menu\\replay_screen.vxf", ReplayBytes(), &ReplayView, kWarmFrames);
        // Past the standby time the bar must be fading, not gone.
        CQW_ZFlashFile* movie = players->viewed->GetFirstFile();
        const CDUX_ZVReplay* bar = movie ? dynamic_cast<const CDUX_ZVReplay*>(movie->GetView()) : nullptr;
        if (!bar || bar->IsBarActive() || !(CDUX_ZVReplay::fMultLossless > 0.0f)) std::abort();
        return players;
    }();
    return *p;
}

void BM_ReplayBarFadingFrame(benchmark::State& state) { BenchMenu::FrameLoop(state, Bar().viewed); }
BENCHMARK(BM_ReplayBarFadingFrame);

void BM_ReplayMovieWithoutViewFrame(benchmark::State& state) { BenchMenu::FrameLoop(state, Bar().bare); }
BENCHMARK(BM_ReplayMovieWithoutViewFrame);

void BM_ReplayBarBesideBareMovie(benchmark::State& state) {
    CQW_ZPlayer* viewed = Bar().viewed;
    CQW_ZPlayer* bare = Bar().bare;
    double v = 0.0, b = 0.0;
    for (auto _ : state) {
        v = BenchTiming::Seconds([viewed] { viewed->Frame(BenchMenu::kDt); }, 2000);
        b = BenchTiming::Seconds([bare] { bare->Frame(BenchMenu::kDt); }, 2000);
    }
    state.counters["bar_share_of_16.7ms_pct"] = 100.0 * v / kFrameSeconds;
    state.counters["bare_share_of_16.7ms_pct"] = 100.0 * b / kFrameSeconds;
    state.counters["bar_over_bare"] = b > 0.0 ? v / b : 0.0;
}
BENCHMARK(BM_ReplayBarBesideBareMovie)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
