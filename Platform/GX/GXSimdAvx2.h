// What the AVX2 forms of the per-pixel kernels are built with: the build targets the
// x86-64 baseline, so each such function carries GX_AVX2 (compiled for AVX2 alone, and
// called only once GXSimdPath has found the processor runs it). Helpers they call are
// inlined into them; a lambda does not take its function's target, so they use none.
#pragma once
#include "Platform/GX/GXSpanSimd.h"

#if GX_SPAN_SIMD && (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define GX_SIMD_AVX2 1
#include <immintrin.h>
#define GX_AVX2 __attribute__((target("avx2")))
#define GX_AVX2_INLINE inline __attribute__((always_inline, target("avx2")))
#else
#define GX_SIMD_AVX2 0
#endif
