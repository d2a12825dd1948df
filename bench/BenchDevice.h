// The render device as the drawing benchmarks use it: on the lockstep clock (no pacing
// thread, no waits), dumping no frames, 32-bit colour with the given depth bits, presenting
// every second retrace. The parameters live as long as the program, as the device keeps them.
#pragma once
#include <memory>

#include "Engine/Render/CRenderDevice.h"
#include "Platform/Host/Settings.h"
#include "Platform/VI/VI.h"

namespace BenchDevice {

inline std::unique_ptr<NOX::CRenderDevice> Start(unsigned depthBits = 0) {
    Host::MutableSettings().clock = Host::ClockMode::Lockstep;
    Host::MutableSettings().dumpFrames.clear();
    VIInit();
    std::unique_ptr<NOX::CRenderDevice> device(new NOX::CRenderDevice());
    static NOX::SEngineParams params;
    params.uiColorBits = 32;
    params.uiDepthBits = depthBits;
    params.uiSwapInterval = 2;
    device->Initialize(&params, nullptr);
    return device;
}

}  // namespace BenchDevice
