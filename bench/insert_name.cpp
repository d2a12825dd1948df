// The name screen's key press beside its frame: the request of "BTN_3_12" (the key's row
// and column read out of its name, a dozen names built) and of "BTN_3_1000" (a name of no
// key: 1000 names built before it is given up), each beside one frame of the name
// screen's movie with its view. The movie is the sample disc's source, served from
// memory without the disc's fonts and dictionaries, so a press types nothing: what is
// timed is reading the name. The ratios are printed as counters.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/NoxNew.h"
#include "Main/Screens/Menus/CQW_ZVInsertName.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "bench/BenchMenuPlayers.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/insert_name.txt");
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out, error;
        if (source.empty() || !Vxf::Writer::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

CQW_ZView* NameScreen(CQW_ZFlashFile* file, const char*) { return NOX_NEW CQW_ZVInsertName(file); }

BenchMenu::Players& ThePlayers() {
    static BenchMenu::Players* p = new BenchMenu::Players("Menu\\insert_name.vxf", MovieBytes(), &NameScreen, 2);
    return *p;
}

CQW_ZVInsertName* View() {
    CQW_ZFlashFile* movie = ThePlayers().viewed->GetFirstFile();
    auto* view = movie ? dynamic_cast<CQW_ZVInsertName*>(movie->GetView()) : nullptr;
    if (!view) std::abort();
    return view;
}

void Press(const char* name) {
    static CQW_ZTransitionMng::SQW_ZTransition t{};
    t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
    benchmark::DoNotOptimize(View()->TransitionRequest(&t));
}

void BM_PressKey_3_12(benchmark::State& state) {
    for (auto _ : state) Press("BTN_3_12");
}
BENCHMARK(BM_PressKey_3_12);

void BM_PressNoKey_3_1000(benchmark::State& state) {
    for (auto _ : state) Press("BTN_3_1000");
}
BENCHMARK(BM_PressNoKey_3_1000);

void BM_NameScreenFrame(benchmark::State& state) { BenchMenu::FrameLoop(state, ThePlayers().viewed); }
BENCHMARK(BM_NameScreenFrame);

// Each press's time over one frame's, timed in turn within one run.
void BM_PressOverFrame(benchmark::State& state) {
    double key = 0, noKey = 0;
    for (auto _ : state) {
        const double frame = BenchTiming::Seconds([] { ThePlayers().viewed->Frame(BenchMenu::kDt); }, 2000);
        key = BenchTiming::Seconds([] { Press("BTN_3_12"); }, 2000) / frame;
        noKey = BenchTiming::Seconds([] { Press("BTN_3_1000"); }, 2000) / frame;
    }
    state.counters["key_3_12_over_frame"] = key;
    state.counters["no_key_3_1000_over_frame"] = noKey;
}
BENCHMARK(BM_PressOverFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
