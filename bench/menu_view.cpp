// The common menu view's cost: a frame of a movie of 20 text objects whose view refreshes
// 20 text fields each frame (a time string from a getter, copied into the field and laid
// out again), beside the player's frame of the same movie without a view. The ratio is
// printed as a counter.
#include <benchmark/benchmark.h>

#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr int kFields = 20;
constexpr float kDt = 1.0f / 60.0f;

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

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "Menu\\bench.vxf")) return false;
        *data = MovieBytes().data();
        *size = static_cast<int>(MovieBytes().size());
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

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
CQW_ZView* WithoutView(CQW_ZFlashFile*, const char*) { return nullptr; }

struct Players {
    NOX::CEngine engine;
    CQW_ZPlayer* viewed;
    CQW_ZPlayer* bare;
    Players() {
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        viewed = new CQW_ZPlayer(&engine);
        viewed->AttachCBView(&WithView);
        bare = new CQW_ZPlayer(&engine);
        bare->AttachCBView(&WithoutView);
        if (!viewed->Load("Menu\\bench.vxf") || !bare->Load("Menu\\bench.vxf")) std::abort();
        viewed->Frame(kDt);
        bare->Frame(kDt);
    }
};

Players& ThePlayers() {
    static Players* p = new Players;
    return *p;
}

void BM_FrameWithView(benchmark::State& state) {
    CQW_ZPlayer* player = ThePlayers().viewed;
    for (auto _ : state) player->Frame(kDt);
}
BENCHMARK(BM_FrameWithView);

void BM_FrameWithoutView(benchmark::State& state) {
    CQW_ZPlayer* player = ThePlayers().bare;
    for (auto _ : state) player->Frame(kDt);
}
BENCHMARK(BM_FrameWithoutView);

void BM_ViewFrameOverBareFrame(benchmark::State& state) {
    Players& p = ThePlayers();
    double ratio = 0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&p] { p.viewed->Frame(kDt); }, 2000) /
                BenchTiming::Seconds([&p] { p.bare->Frame(kDt); }, 2000);
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_ViewFrameOverBareFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
