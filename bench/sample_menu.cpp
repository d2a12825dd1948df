// What the sample menu costs a frame of the game: the menu player's Frame and its drawing
// world's Render for the sample disc's menu (Menu\sample_menu.vxf, set up as the launcher
// sets it up), beside the sample world's Render alone, each as a share of a 16.7 ms frame
// (one retrace at 60 Hz). Both draw through the render device by the graphics stand-in's
// rasterizer, on one core, on the lockstep clock. "Ratio" times both in turn and prints
// the menu's cost as a multiple of the world's, and the menu drawn by the graphics
// stand-in's general shader alone beside its span kernels.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

#include "bench/BenchTiming.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/World/CWorld.h"
#include "tools/samplerace/CSampleMenuView.h"
#include "tools/samplerace/CSampleWorldView.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/Settings.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
constexpr float kDt = 1.0f / 30.0f;

struct Scene {
    NOX::CEngine* engine = nullptr;
    CSampleWorldView world;
    CSampleMenuView menu;
    u32 frame = 0;
};

Scene& S() {
    static Scene* scene = [] {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        Host::MutableSettings().discDir = RR_DISC_DIR;
        Scene* s = new Scene;
        s->engine = new NOX::CEngine;
        s->engine->InitFileSystem();
        NOX::SEngineParams params;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        s->engine->Initialize(&params);
        s->engine->InitRenderDevice(&params);
        if (!s->world.Load(s->engine) || !s->menu.Load(s->engine)) {
            std::fprintf(stderr, "sample_menu: the sample world or menu in %s cannot be loaded\n", RR_DISC_DIR);
            std::exit(1);
        }
        return s;
    }();
    return *scene;
}

void MenuFrame() {
    Scene& s = S();
    NOX::CRenderDevice* device = s.engine->GetRenderDevice();
    s.menu.GetPlayer()->Frame(kDt);
    device->ResetRenderStates();
    s.menu.GetPlayer()->GetDrawingWorld()->Render(device, 0.0f, kDt);
}

void WorldFrame() {
    Scene& s = S();
    NOX::CRenderDevice* device = s.engine->GetRenderDevice();
    s.world.Update(++s.frame);
    device->ResetRenderStates();
    device->SetLastMaterial(0);
    s.world.GetWorld()->Render(device, 0.0f, kDt);
}

void BM_MenuFrameAndRender(benchmark::State& state) {
    S();
    for (auto _ : state) MenuFrame();
}
BENCHMARK(BM_MenuFrameAndRender)->Unit(benchmark::kMillisecond);

void BM_WorldRender(benchmark::State& state) {
    S();
    for (auto _ : state) WorldFrame();
}
BENCHMARK(BM_WorldRender)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double menu = 0, world = 0, generalMenu = 0;
    for (auto _ : state) {
        menu = Seconds(MenuFrame, 30);
        world = Seconds(WorldFrame, 30);
        // The same menu frames drawn by the general shader alone, beside the span kernels.
        GXHost::SetSpanKernels(false);
        generalMenu = Seconds(MenuFrame, 30);
        GXHost::SetSpanKernels(true);
    }
    state.counters["menu_share"] = menu / kFrameSeconds;
    state.counters["world_share"] = world / kFrameSeconds;
    state.counters["menu_vs_world"] = menu / world;
    state.counters["general_menu_share"] = generalMenu / kFrameSeconds;
    std::printf("sample menu: %.2f ms (%.1f%% of a 16.7 ms frame); sample world: %.2f ms (%.1f%%); menu / world %.3f\n",
                menu * 1000.0, 100.0 * menu / kFrameSeconds, world * 1000.0, 100.0 * world / kFrameSeconds,
                menu / world);
    std::printf("sample menu with the general shader: %.2f ms (%.1f%%); general / kernels %.2f\n", generalMenu * 1000.0,
                100.0 * generalMenu / kFrameSeconds, generalMenu / menu);
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
