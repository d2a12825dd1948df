// The controller set-up page's cost: a frame of the sample disc's movie with its view
// (switches routed by ancestry, the description following the focus) while the focus moves
// to the next setting every frame, beside the player's frame of the same movie, the focus
// moving the same way, without a view. The ratio is printed as a counter.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Core/NoxNew.h"
#include "Main/Screens/Options/CDUX_ZVControllerSetup.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchMenuPlayers.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(RR_MENU_SOURCE) + "/controller_setup.txt");
        const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string out, error;
        if (source.empty() || !Vxf::Writer::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

CQW_ZView* WithView(CQW_ZFlashFile* file, const char*) { return NOX_NEW CDUX_ZVControllerSetup(file, nullptr); }

BenchMenu::Players& ThePlayers() {
    static BenchMenu::Players* p =
        new BenchMenu::Players("Menu\\controller_setup.vxf", MovieBytes(), &WithView, 2);
    return *p;
}

// The next focusable object after the focus (the first after the last), focused.
void MoveFocus(CQW_ZPlayer* player) {
    CQW_ZFlashFile* movie = player->GetFirstFile();
    CQW_ZNavigationMng* navigation = movie ? movie->GetNavigationMng() : nullptr;
    if (!navigation) return;
    CQW_ZNavigationObj* focus = navigation->GetFocus();
    CQW_ZNavigationObj* next = nullptr;
    for (CQW_ZNavigationObj* o = focus ? focus->GetNextNav() : nullptr; o && !next; o = o->GetNextNav())
        if (o->IsFocusable()) next = o;
    for (CQW_ZNavigationObj* o = navigation->GetFirstObj(); o && !next; o = o->GetNextNav())
        if (o->IsFocusable()) next = o;
    if (focus) focus->SetState(eBUTTON_NORMAL);
    navigation->SetObjWithFocus(next);
}

void Frame(CQW_ZPlayer* player) {
    MoveFocus(player);
    player->Frame(BenchMenu::kDt);
}

void BM_ControllerPageFrameWithView(benchmark::State& state) {
    for (auto _ : state) Frame(ThePlayers().viewed);
}
BENCHMARK(BM_ControllerPageFrameWithView);

void BM_ControllerPageFrameWithoutView(benchmark::State& state) {
    for (auto _ : state) Frame(ThePlayers().bare);
}
BENCHMARK(BM_ControllerPageFrameWithoutView);

void BM_ControllerViewOverBareFrame(benchmark::State& state) {
    BenchMenu::Players& p = ThePlayers();
    double ratio = 0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&p] { Frame(p.viewed); }, 2000) /
                BenchTiming::Seconds([&p] { Frame(p.bare); }, 2000);
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ControllerViewOverBareFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
