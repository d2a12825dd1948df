// Two menu players over one movie served from memory by the file layer's RAM drive: one
// with the view a benchmark makes, one without a view; their frames side by side and
// the ratio of the two as a counter.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "bench/BenchTiming.h"

namespace BenchMenu {

constexpr float kDt = 1.0f / 60.0f;

// The one movie served, by name.
struct ServedMovie {
    const char* name = nullptr;
    const std::string* bytes = nullptr;
};
inline ServedMovie& Served() {
    static ServedMovie movie;
    return movie;
}

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        const ServedMovie& m = Served();
        if (!m.name || !CEnFile::IsSameFileName(name, m.name)) return false;
        *data = m.bytes->data();
        *size = static_cast<int>(m.bytes->size());
        return true;
    }
};
inline IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

inline CQW_ZView* WithoutView(CQW_ZFlashFile*, const char*) { return nullptr; }

// Both players loaded and run for the frames given.
struct Players {
    NOX::CEngine engine;
    CQW_ZPlayer* viewed;
    CQW_ZPlayer* bare;
    Players(const char* name, const std::string& bytes, CQW_ZPlayer::ViewFactory view, int frames) {
        Served() = {name, &bytes};
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        viewed = new CQW_ZPlayer(&engine);
        viewed->AttachCBView(view);
        bare = new CQW_ZPlayer(&engine);
        bare->AttachCBView(&WithoutView);
        if (!viewed->Load(name) || !bare->Load(name)) std::abort();
        for (int i = 0; i < frames; ++i) {
            viewed->Frame(kDt);
            bare->Frame(kDt);
        }
    }
};

inline void FrameLoop(benchmark::State& state, CQW_ZPlayer* player) {
    for (auto _ : state) player->Frame(kDt);
}

inline void Ratio(benchmark::State& state, Players& p) {
    double ratio = 0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&p] { p.viewed->Frame(kDt); }, 2000) /
                BenchTiming::Seconds([&p] { p.bare->Frame(kDt); }, 2000);
    }
    state.counters["ratio"] = ratio;
}

}  // namespace BenchMenu
