// The rpm gauge's cost: a player frame of the sample disc's gauge movie with its view (the
// needles turned through their user matrices, the lamps, the speed display's units and
// the rpm bar) beside a player frame of the career's head-up layout movie. Both are
// printed as shares of a 60 Hz frame (16.7 ms) with their ratio. No race runs: the
// gauge has no car, so its texts are not rewritten.
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Core/NoxNew.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchMenuPlayers.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;

std::string Written(const char* source) {
    std::ifstream in(std::string(RR_MENU_SOURCE) + "/" + source);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string out, error;
    if (text.empty() || !Vxf::Writer::Write(text, &out, &error)) std::abort();
    return out;
}

const std::string& GaugeBytes() {
    static const std::string bytes = Written("rpm_gauge_01.txt");
    return bytes;
}
const std::string& LayoutBytes() {
    static const std::string bytes = Written("X2_Career.txt");
    return bytes;
}

CQW_ZView* GaugeView(CQW_ZFlashFile* file, const char*) { return NOX_NEW CQW_ZVGOGauge(file); }

// Each movie is read whole when its players load it; the drive serves one name at a time.
BenchMenu::Players& Gauge() {
    static BenchMenu::Players* p = new BenchMenu::Players("menu\\rpm_gauge_01.vxf", GaugeBytes(), &GaugeView, 2);
    return *p;
}
BenchMenu::Players& Layout() {
    static BenchMenu::Players* p =
        new BenchMenu::Players("Menu\\X2_Career.vxf", LayoutBytes(), &BenchMenu::WithoutView, 2);
    return *p;
}

void BM_GaugeFrame(benchmark::State& state) { BenchMenu::FrameLoop(state, Gauge().viewed); }
BENCHMARK(BM_GaugeFrame);

void BM_LayoutFrame(benchmark::State& state) { BenchMenu::FrameLoop(state, Layout().bare); }
BENCHMARK(BM_LayoutFrame);

void BM_GaugeBesideLayout(benchmark::State& state) {
    CQW_ZPlayer* gauge = Gauge().viewed;
    CQW_ZPlayer* layout = Layout().bare;
    double g = 0.0, l = 0.0;
    for (auto _ : state) {
        g = BenchTiming::Seconds([gauge] { gauge->Frame(BenchMenu::kDt); }, 2000);
        l = BenchTiming::Seconds([layout] { layout->Frame(BenchMenu::kDt); }, 2000);
    }
    state.counters["gauge_share_of_16.7ms_pct"] = 100.0 * g / kFrameSeconds;
    state.counters["layout_share_of_16.7ms_pct"] = 100.0 * l / kFrameSeconds;
    state.counters["gauge_over_layout"] = g / (l > 0.0 ? l : 1e-12);
}
BENCHMARK(BM_GaugeBesideLayout)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
