// The render device's two per-frame costs beside the bare graphics calls they make.
// Clear + present: one Present of a 640 x 480 frame (display copy with clear, the state
// the copy needs, the frame-buffer swap) against the stand-in's display copy alone, in
// frames per second. State flush per draw: what a draw pays for its states when a scope
// pushes a level, a material sets blending, culling and depth writes, the flush sends
// them and the scope pops, against sending the same three graphics calls directly.
// "Ratio" times each pair in turn and reports device / bare.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/Settings.h"
#include "Platform/Host/XfbFormat.h"

namespace {

using NOX::RenderStateValue;

NOX::CRenderDevice& Device() {
    static std::unique_ptr<NOX::CRenderDevice> device = [] {
        std::unique_ptr<NOX::CRenderDevice> d = BenchDevice::Start();
        d->SetClearColor(NOX::GColor(30, 40, 50, 255));
        return d;
    }();
    return *device;
}

void DevicePresent() {
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    Device().Present(noWait);
}

void BareCopy() {
    static std::vector<u8> xfb(Host::XfbStride(640) * 480);
    GXSetCopyClear(GXColor{30, 40, 50, 255}, 0xFFFFFF);
    GXCopyDisp(xfb.data(), GX_TRUE);
    GXDrawDone();
}

// One draw's states through the device.
void DeviceDrawStates() {
    NOX::CRenderDevice& device = Device();
    NOX::CRenderDeviceStateContext scope(&device);
    NOX::SRenderStateLevel& level = device.GetCurrentRenderStates();
    const unsigned keys[] = {NOX::eRSB_BLENDENABLE, NOX::eRSB_SRCBLEND, NOX::eRSB_DESTBLEND, NOX::eRSM_CULLMODE,
                             NOX::eRSPT_ZWRITEENABLE};
    const uintptr_t values[] = {1, NOX::eBLEND_SRCALPHA, NOX::eBLEND_INVSRCALPHA, NOX::eCULL_BACK, 0};
    for (int i = 0; i < 5; ++i) {
        level.auiValues[keys[i]] = values[i];
        level.aucDirty[keys[i]] = 1;
    }
    device.FlushRenderStates();
}

// The same states sent straight to the graphics processor, then put back.
void BareDrawStates() {
    GXSetBlendMode(GX_BM_BLEND, GX_BL_SRCALPHA, GX_BL_INVSRCALPHA, GX_LO_COPY);
    GXSetCullMode(GX_CULL_BACK);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_FALSE);
    GXSetBlendMode(GX_BM_BLEND, GX_BL_ONE, GX_BL_ZERO, GX_LO_COPY);
    GXSetCullMode(GX_CULL_NONE);
    GXSetZMode(GX_TRUE, GX_LEQUAL, GX_TRUE);
}

// The frame's drawing happens inside a scene, where scopes push.
struct Scene {
    Scene() {
        Device().ResetRenderStates();
        Device().FlushRenderStates();
        Device().BeginScene("bench");
    }
    ~Scene() { Device().EndScene(); }
};

void BM_ClearPresent(benchmark::State& state) {
    Device();
    for (auto _ : state) DevicePresent();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ClearPresent)->Unit(benchmark::kMillisecond);

void BM_BareDisplayCopy(benchmark::State& state) {
    Device();
    for (auto _ : state) BareCopy();
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareDisplayCopy)->Unit(benchmark::kMillisecond);

void BM_StateFlushPerDraw(benchmark::State& state) {
    Scene scene;
    for (auto _ : state) {
        DeviceDrawStates();
        DeviceDrawStates();  // the pop left the five keys dirty: the next draw sends them
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 2);
}
BENCHMARK(BM_StateFlushPerDraw)->Unit(benchmark::kNanosecond);

void BM_BareStateCallsPerDraw(benchmark::State& state) {
    Device();
    for (auto _ : state) BareDrawStates();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_BareStateCallsPerDraw)->Unit(benchmark::kNanosecond);

void BM_NothingDirtyFlush(benchmark::State& state) {
    Scene scene;
    for (int i = 0; i < 4; ++i) Device().FlushRenderStates();
    for (auto _ : state) Device().FlushRenderStates();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_NothingDirtyFlush)->Unit(benchmark::kNanosecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    Device();
    double present = 0, flush = 0;
    for (auto _ : state) {
        present = Seconds(DevicePresent, 20) / Seconds(BareCopy, 20);
        Scene scene;
        flush = Seconds(DeviceDrawStates, 20000) / Seconds(BareDrawStates, 20000);
    }
    state.counters["present_vs_copy"] = present;
    state.counters["flush_vs_direct"] = flush;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
