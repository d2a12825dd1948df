// Menu shapes and timelines: a backward GoToFrame (frame 120 to 1 of a 120-frame movie of
// 40 placed shapes, which removes the objects and replays the stream) beside the 120
// forward Parse calls that bring the movie back to its last frame; and Draw of a shape of
// 20 polygons with a new colour transform every call (every vertex recoloured) beside the
// same transform every call (the cached colours). Each pair is timed in one run and its
// ratio printed.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Shapes/CQW_ZShape.h"
#include "bench/BenchTiming.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr int kFrames = 120;
constexpr int kObjects = 40;
constexpr int kPolygons = 20;

std::string Written(const std::string& source) {
    std::string out, error;
    if (!Vxf::Writer::Write(source, &out, &error)) std::abort();
    return out;
}

// Frame 1 defines 40 shapes and places them; every later frame moves each of them.
const std::string& ReplayMovie() {
    static const std::string bytes = [] {
        std::string s = "header rate=60 characters=64\n";
        for (int i = 1; i <= kObjects; ++i) {
            const std::string x = std::to_string(i * 10), x2 = std::to_string(i * 10 + 8);
            s += "DefineShape id=" + std::to_string(i) + " bounds=" + x + ",0," + x2 +
                 ",8\nFillStyle solid color=255,0,0,255\nContour " + x + ",0 " + x2 + ",0 " + x2 + ",8 " + x +
                 ",8 close fill0=1\nEndShape\nPlaceObject2 depth=" + std::to_string(i) + " id=" + std::to_string(i) +
                 "\n";
        }
        s += "ShowFrame\n";
        for (int f = 2; f <= kFrames; ++f) {
            for (int i = 1; i <= kObjects; ++i)
                s += "PlaceObject2 depth=" + std::to_string(i) + " move matrix=1,1,0,0,0," + std::to_string(f) + "\n";
            s += "ShowFrame\n";
        }
        return Written(s);
    }();
    return bytes;
}

// One shape of 20 rectangles, placed with a colour transform.
const std::string& ShapeMovie() {
    static const std::string bytes = [] {
        std::string s = "header characters=4\nDefineShape id=1 bounds=0,0,400,20\nFillStyle solid color=100,200,10,255\n";
        for (int p = 0; p < kPolygons; ++p) {
            const std::string l = std::to_string(p * 20), r = std::to_string(p * 20 + 16);
            s += "Contour " + l + ",0 " + r + ",0 " + r + ",16 " + l + ",16 close fill0=1\n";
        }
        s += "EndShape\nPlaceObject2 depth=1 id=1 cxform=256,256,256,256,-5,10,0,0\nDoAction Stop\nShowFrame\nShowFrame\n";
        return Written(s);
    }();
    return bytes;
}

class RamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        const std::string* bytes = nullptr;
        if (CEnFile::IsSameFileName(name, "Menu\\replay.vxf")) bytes = &ReplayMovie();
        if (CEnFile::IsSameFileName(name, "Menu\\shape.vxf")) bytes = &ShapeMovie();
        if (!bytes) return false;
        *data = bytes->data();
        *size = static_cast<int>(bytes->size());
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW RamDrive(); }

// The player over an engine with its render device (shapes draw through it), the two
// movies read into memory and started.
struct Bench {
    NOX::CEngine engine;
    CQW_ZPlayer* player = nullptr;
    CQW_ZBinParser* replay = nullptr;
    CQW_ZPlacedObj* placed = nullptr;
    CQW_ZShape* shape = nullptr;
    Bench() {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().window = false;
        Host::MutableSettings().dumpFrames.clear();
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        if (engine.Initialize(&params) != 1 || engine.InitRenderDevice(&params) != 1) std::abort();
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(&engine);
        player->LoadInMemory("Menu\\replay.vxf", false);
        player->LoadInMemory("Menu\\shape.vxf", false);
        CQW_ZFlashFile* movie = player->GetFile(player->ExecuteFromMemory("Menu\\replay.vxf", false));
        CQW_ZFlashFile* shapes = player->GetFile(player->ExecuteFromMemory("Menu\\shape.vxf", false));
        if (!movie || !shapes) std::abort();
        replay = movie->GetParser();
        for (int f = 0; f < kFrames; ++f) replay->Parse(nullptr);
        shapes->GetParser()->Parse(nullptr);
        placed = shapes->GetDisplayList()->GetFirstObj();
        if (!placed || !placed->GetCharacter()) std::abort();
        shape = static_cast<CQW_ZShape*>(placed->GetCharacter());
        shape->Draw(placed);  // its first use makes the strips
    }
};

Bench& B() {
    static Bench* b = new Bench;
    return *b;
}

// Frame 120 back to frame 1 and shown.
void Replay() {
    B().replay->GoToFrame(1, nullptr);
    B().replay->Parse(nullptr);
}
// Frames 2 to 120 after the replay, and the End tag: 120 calls.
void Forward() {
    for (int f = 0; f < kFrames; ++f) B().replay->Parse(nullptr);
}

void BM_ReplayFrom120To1(benchmark::State& state) {
    B();
    for (auto _ : state) {
        Replay();
        state.PauseTiming();
        Forward();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ReplayFrom120To1)->Unit(benchmark::kMicrosecond);

void BM_120ForwardParses(benchmark::State& state) {
    B();
    for (auto _ : state) {
        state.PauseTiming();
        Replay();
        state.ResumeTiming();
        Forward();
    }
}
BENCHMARK(BM_120ForwardParses)->Unit(benchmark::kMicrosecond);

// The replay over the forward parses, each timed over the same cycles.
void BM_ReplayOverForwardParses(benchmark::State& state) {
    B();
    double replay = 0, forward = 0;
    for (auto _ : state) {
        replay = BenchTiming::Seconds(Replay, 1);
        forward = BenchTiming::Seconds(Forward, 1);
        for (int i = 0; i < 49; ++i) {
            replay += BenchTiming::Seconds(Replay, 1);
            forward += BenchTiming::Seconds(Forward, 1);
        }
    }
    state.counters["ratio"] = replay / forward;
}
BENCHMARK(BM_ReplayOverForwardParses)->Iterations(3)->Unit(benchmark::kMillisecond);

CQW_ZCXForm Tint(int i) {
    CQW_ZCXForm x = CQW_ZCXForm::Identity();
    x.sRedMult = static_cast<short>(128 + (i & 1));
    return x;
}

void DrawNew() {
    static int i = 0;
    B().placed->SetCXForm(Tint(++i));
    B().shape->Draw(B().placed);
}
void DrawSame() {
    B().placed->SetCXForm(Tint(0));
    B().shape->Draw(B().placed);
}

void BM_DrawNewColourTransform(benchmark::State& state) {
    B();
    for (auto _ : state) DrawNew();
}
BENCHMARK(BM_DrawNewColourTransform)->Unit(benchmark::kMicrosecond);

void BM_DrawSameColourTransform(benchmark::State& state) {
    B();
    for (auto _ : state) DrawSame();
}
BENCHMARK(BM_DrawSameColourTransform)->Unit(benchmark::kMicrosecond);

void BM_NewOverSameColourTransform(benchmark::State& state) {
    B();
    double ratio = 0;
    for (auto _ : state) ratio = BenchTiming::Seconds(DrawNew, 2000) / BenchTiming::Seconds(DrawSame, 2000);
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_NewOverSameColourTransform)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
