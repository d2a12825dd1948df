/*
 * Keeps one process-wide choice of kernel forms, made from the settings and the processor at first
 * use; Chosen and Set both ask Avx2Available, so kAvx2 is never stored where it cannot run.
 */
#include "Platform/GX/GXSimdPath.h"

#include <atomic>

#include "Platform/GX/GXSimdAvx2.h"
#include "Platform/Host/Settings.h"

namespace GXImpl {

namespace {

bool CpuHasAvx2() {
#if GX_SIMD_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

// Read by the drawing threads while they draw; set once, or by a test between draws.
std::atomic<SimdPath>& Path() {
    static std::atomic<SimdPath> path{GXSimdPath::Chosen(Host::GetSettings())};
    return path;
}

}  // namespace

bool GXSimdPath::Avx2Available() {
    static const bool available = CpuHasAvx2();
    return available;
}

SimdPath GXSimdPath::Chosen(const Host::Settings& settings) {
    // Any value but "sse2", even an unknown one, takes AVX2 where available.
    return settings.gxSimd != "sse2" && Avx2Available() ? SimdPath::kAvx2 : SimdPath::kSse2;
}

SimdPath GXSimdPath::Active() { return Path().load(std::memory_order_relaxed); }

SimdPath GXSimdPath::Set(SimdPath path) {
    if (path == SimdPath::kAvx2 && !Avx2Available()) path = SimdPath::kSse2;
    // When this is the first use, Path() makes the settings' choice first, and that is returned.
    return Path().exchange(path, std::memory_order_relaxed);
}

const char* GXSimdPath::Name(SimdPath path) { return path == SimdPath::kAvx2 ? "avx2" : "sse2"; }

}  // namespace GXImpl
