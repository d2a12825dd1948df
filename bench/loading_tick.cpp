// One tick of the loading thread (the loading picture's Update and Render while the HOME
// icon fades in: five icon quads, the HOME background and the blended icon, presented
// without clearing) beside a bare Present of the same device. "tick_vs_present" is the
// ratio of the two, timed in turn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "Main/Screens/Loading/NOX_LoadingHandler.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"

namespace {

NOX::CRenderDevice& Device() {
    static std::unique_ptr<NOX::CRenderDevice> device = [] {
        static NOX::CWIITexture2d::Registerer textures;
        std::unique_ptr<NOX::CRenderDevice> d = BenchDevice::Start();
        d->SetClearFlags(0);
        return d;
    }();
    return *device;
}

// The picture of five 64 x 64 icons along the bottom, HOME held on remote 0: the clock
// stands still on the lockstep clock, so the icon stays in its fade.
NOX::NOX_LoadingHandler& Handler() {
    static NOX::NOX_LoadingHandler* handler = [] {
        Device();
        S_LOADINGCB cfg[5];
        for (u32 i = 0; i < 5; ++i) {
            const u32 x = 96 + 96 * i;
            cfg[i] = S_LOADINGCB{{x, x, x + 64, x + 64}, {400, 464, 400, 464}};
        }
        NOX::NOX_LoadingHandler& h = CDUX_ZVLoadingScreenBase::GetHandler();
        h.InitAndGrabQuad(cfg[0]);
        h.SetFullPos(cfg);
        std::string error;
        Host::InputFeed::LoadScriptText("0 remote0 probe ok core\n0 remote0 hold HOME\n", error);
        KPADInit();
        h.Update();
        return &h;
    }();
    return *handler;
}

int Tick() {
    NOX::NOX_LoadingHandler& h = Handler();
    h.Update();
    h.Render();
    return static_cast<int>(h.GetHomeState());
}

int BarePresent() {
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    return Device().Present(noWait);
}

void BM_LoadingTick(benchmark::State& state) {
    Handler();
    for (auto _ : state) benchmark::DoNotOptimize(Tick());
    state.counters["home_state"] = Handler().GetHomeState();
}
BENCHMARK(BM_LoadingTick)->Unit(benchmark::kMicrosecond);

void BM_BarePresent(benchmark::State& state) {
    Device();
    for (auto _ : state) benchmark::DoNotOptimize(BarePresent());
}
BENCHMARK(BM_BarePresent)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    Handler();
    BenchTiming::SideBySide(state, "tick", Tick, "present", BarePresent, "tick_vs_present", 200);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
