// The menu player's frame: 8 playing movies of 200 frames of 20 tags each, played to
// their end by the player's Frame, beside a bare loop that steps over the same tag bytes
// by their lengths, and how many such walks one played frame costs.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace {

constexpr int kMovies = 8;
constexpr int kFrames = 200;

// Each frame: a label, 18 tags no handler takes (skipped by their length) and ShowFrame.
std::string MovieSource() {
    std::string source = "header rate=25\n";
    for (int f = 1; f <= kFrames; ++f) {
        source += "FrameLabel frame" + std::to_string(f) + "\n";
        for (int t = 0; t < 18; ++t) source += "tag 250 0001020304050607\n";
        source += "ShowFrame\n";
    }
    return source;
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
        if (!CEnFile::IsSameFileName(name, "Menu\\bench.vxf")) return false;
        *data = MovieBytes().data();
        *size = static_cast<int>(MovieBytes().size());
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

// The player with the movie read into memory 8 times.
struct Player {
    NOX::CEngine engine;
    CQW_ZPlayer* player;
    Player() {
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        player = new CQW_ZPlayer(&engine);
        for (int i = 0; i < kMovies; ++i) player->LoadInMemory("Menu\\bench.vxf", false);
    }
};

Player& ThePlayer() {
    static Player* p = new Player;
    return *p;
}

// The 8 movies started from memory and framed until the last has closed (rewound).
void PlayAll() {
    CQW_ZPlayer* player = ThePlayer().player;
    for (int i = 0; i < kMovies; ++i) player->ExecuteFromMemory("Menu\\bench.vxf", true);
    while (player->GetFirstFile()) player->Frame(0.04f);
}

// The same tags stepped over by their lengths, once per movie.
unsigned int WalkAll() {
    const std::string& bytes = MovieBytes();
    const unsigned char* image = reinterpret_cast<const unsigned char*>(bytes.data());
    unsigned int shown = 0;
    for (int m = 0; m < kMovies; ++m) {
        size_t at = Vxf::Writer::kHeaderSize;
        while (at + 6 <= bytes.size()) {
            const unsigned int code = Host::LoadLE16(image + at);
            const unsigned int length = Host::LoadLE32(image + at + 2);
            if (code == 0 || length > bytes.size() - at - 6) break;
            if (code == 1) ++shown;
            at += 6 + length;
        }
    }
    return shown;
}

void BM_PlayerFrames(benchmark::State& state) {
    ThePlayer();
    for (auto _ : state) PlayAll();
    state.counters["frames"] = kFrames + 1;
    state.counters["tags/frame"] = 20 * kMovies;
}
BENCHMARK(BM_PlayerFrames)->Unit(benchmark::kMillisecond);

void BM_BareTagWalk(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(WalkAll());
}
BENCHMARK(BM_BareTagWalk)->Unit(benchmark::kMicrosecond);

template <class F>
double Seconds(F f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// How many bare walks over the same bytes the played movies cost.
void BM_PlayerOverBareWalk(benchmark::State& state) {
    ThePlayer();
    double ratio = 0;
    for (auto _ : state) ratio = Seconds(PlayAll, 20) / Seconds([] { benchmark::DoNotOptimize(WalkAll()); }, 20);
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_PlayerOverBareWalk)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
