// The menu player's frame over a movie of 30 buttons in a row with a direction pressed
// every frame, the focused button's neighbours forgotten first so that every frame
// casts the three rays at every candidate (wrapping round at the end of the row), beside
// the same frame without input; the ratio is what the search costs a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchTiming.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr int kButtons = 30;

std::string MovieSource() {
    std::string source =
        "header rate=60 characters=40\n"
        "DefineShape id=1 bounds=0,0,16,16\nFillStyle solid color=200,200,200,255\n"
        "Contour 0,0 16,0 16,16 0,16 close fill0=1\nEndShape\n"
        "DefineButton2 id=2\nRecord states=normal,focused,pressed,hit id=1 depth=1\nEndButton\n";
    for (int i = 0; i < kButtons; ++i) {
        source += "PlaceObject2 depth=" + std::to_string(i + 1) + " id=2 matrix=1,1,0,0," + std::to_string(20 * i) +
                  ",200 name=b" + std::to_string(i) + "\n";
    }
    return source + "DoAction Stop\nShowFrame\n";
}

const std::string& MovieBytes() {
    static const std::string bytes = [] {
        std::string out, error;
        if (!Vxf::Writer::Write(MovieSource(), &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "Menu\\nav.vxf")) return false;
        *data = MovieBytes().data();
        *size = static_cast<int>(MovieBytes().size());
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

struct Menu {
    NOX::CEngine engine;
    CQW_ZPlayer* player;
    CQW_ZFlashFile* movie;
    Menu() {
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(&engine);
        movie = player->GetFile(player->Load("Menu\\nav.vxf"));
        if (!movie) std::abort();
        movie->GetNavigationMng()->SetWrapAround(true);
        for (int i = 0; i < 3; ++i) player->Frame(1.0f / 60.0f);
    }
};

Menu& TheMenu() {
    static Menu* m = new Menu;
    return *m;
}

void FrameWithDirection() {
    Menu& m = TheMenu();
    if (CQW_ZNavigationObj* focus = m.movie->GetNavigationMng()->GetFocus()) focus->SetNavInfoDirty();
    m.player->GetInputMng().AddMessage({0, CQW_ZInputMng::eCMD_POV_RIGHT, 0, 0});
    m.player->Frame(1.0f / 60.0f);
}

void FrameWithoutInput() { TheMenu().player->Frame(1.0f / 60.0f); }

void BM_FrameWithDirection(benchmark::State& state) {
    TheMenu();
    for (auto _ : state) FrameWithDirection();
}
BENCHMARK(BM_FrameWithDirection)->Unit(benchmark::kMicrosecond);

void BM_FrameWithoutInput(benchmark::State& state) {
    TheMenu();
    for (auto _ : state) FrameWithoutInput();
}
BENCHMARK(BM_FrameWithoutInput)->Unit(benchmark::kMicrosecond);

// How many frames without input one frame with a search costs.
void BM_DirectionOverIdleFrame(benchmark::State& state) {
    TheMenu();
    double ratio = 0;
    for (auto _ : state)
        ratio = BenchTiming::Seconds(FrameWithDirection, 300) / BenchTiming::Seconds(FrameWithoutInput, 300);
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_DirectionOverIdleFrame)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
