// The stand-in's own access to the voice library, for the movie player, tests and
// benchmarks.
#pragma once
#include "Platform/AX/AX.h"

namespace AXHost {

// A source added to every audio frame after the voices, holding the interrupt lock:
// it adds its samples (32 kHz, 1.0 = 32768) to the left and right sums. One at a time;
// null removes it.
using MixHook = void (*)(s32* left, s32* right, u32 samples);
void SetMixHook(MixHook hook);

// Audio frames mixed since AXInit.
u64 FramesMixed();
// The voice of an index (tests).
AXVPB* Voice(u32 index);

}  // namespace AXHost
