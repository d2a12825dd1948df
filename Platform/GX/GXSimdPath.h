// Which forms of the per-pixel kernels draw: the SSE2 ones every x86-64 host runs, or the
// AVX2 ones (twice the lanes) where the processor has AVX2. Chosen once at start-up, unless
// RR_GX_SIMD=sse2 keeps the SSE2 forms; both give the same pixels, byte for byte. The build
// itself targets the baseline: the AVX2 forms are compiled for that instruction set alone
// (GXSimdAvx2.h) and only ever called once the processor is known to have it.
#pragma once
#include "Platform/Types.h"

namespace Host {
struct Settings;
}

namespace GXImpl {

enum class SimdPath : u8 { kSse2, kAvx2 };

class GXSimdPath {
public:
    // Whether the processor runs AVX2 (and the build has its forms).
    static bool Avx2Available();
    // What start-up chooses under settings: AVX2 where available, unless RR_GX_SIMD=sse2.
    static SimdPath Chosen(const Host::Settings& settings);
    // The forms in force: those chosen under the settings at the first use.
    static SimdPath Active();
    static bool Avx2() { return Active() == SimdPath::kAvx2; }
    // For the tests and benchmarks that compare both: the forms from the next change of the
    // draw set-up (kernels are chosen then). AVX2 where unavailable stays SSE2. Returns the
    // forms in force before.
    static SimdPath Set(SimdPath path);
    // The setting's name of a path: "sse2", "avx2".
    static const char* Name(SimdPath path);
};

}  // namespace GXImpl
