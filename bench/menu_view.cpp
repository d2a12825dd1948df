// The common menu view's cost: a frame of a movie of 20 text objects whose view refreshes
// 20 text fields each frame (a time string from a getter, copied into the field and laid
// out again), beside the player's frame of the same movie without a view. The ratio is
// printed as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchMenuPlayers.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr int kFields = 20;

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::string source = "header rate=60 characters=4\n"
                             "DefineEditText id=1 bounds=0,0,300,30 color=255,255,255,255\n";
        for (int i = 0; i < kFields; ++i)
            source += "PlaceObject2 depth=" + std::to_string(i + 1) + " id=1 name=TXT_field" + std::to_string(i) +
                      " matrix=1,1,0,0,0," + std::to_string(i * 20) + "\n";
        source += "DoAction Stop\nShowFrame\n";
        std::string out, error;
        if (!Vxf::Writer::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

// A running clock shown as a time string: a text that changes every frame.
float g_clock = 0.0f;
const CDUX_ZOTextEntry& Clock(CDUX_ZView*, float dt) {
    static CDUX_ZOTextEntry entry;
    g_clock += dt;
    entry.SetText(CDUX_ZView::CreateTimeString(g_clock, true, false, false), false);
    return entry;
}

const char* const kNames[kFields] = {"TXT_field0",  "TXT_field1",  "TXT_field2",  "TXT_field3",  "TXT_field4",
                                     "TXT_field5",  "TXT_field6",  "TXT_field7",  "TXT_field8",  "TXT_field9",
                                     "TXT_field10", "TXT_field11", "TXT_field12", "TXT_field13", "TXT_field14",
                                     "TXT_field15", "TXT_field16", "TXT_field17", "TXT_field18", "TXT_field19"};

class FieldsView : public CDUX_ZView {
public:
    explicit FieldsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        InitAssociations(kFields, 0);
        for (const char* name : kNames) AssociateTextField(name, &Clock, false, nullptr);
    }
};

CQW_ZView* WithView(CQW_ZFlashFile* file, const char*) { return NOX_NEW FieldsView(file); }

BenchMenu::Players& ThePlayers() {
    static BenchMenu::Players* p = new BenchMenu::Players("Menu\\bench.vxf", MovieBytes(), &WithView, 1);
    return *p;
}

void BM_FrameWithView(benchmark::State& state) { BenchMenu::FrameLoop(state, ThePlayers().viewed); }
BENCHMARK(BM_FrameWithView);

void BM_FrameWithoutView(benchmark::State& state) { BenchMenu::FrameLoop(state, ThePlayers().bare); }
BENCHMARK(BM_FrameWithoutView);

void BM_ViewFrameOverBareFrame(benchmark::State& state) { BenchMenu::Ratio(state, ThePlayers()); }
BENCHMARK(BM_ViewFrameOverBareFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
