// The stand-in's own access to the audio interface's clock, for tests and benchmarks.
#pragma once
#include "Platform/Types.h"

namespace AIHost {

// Frames the lockstep clock runs at the k-th retrace after AIStartDMA (k from 1).
u32 FramesAtRetrace(u64 k);
// Runs n audio frames now on the calling thread, one after the other with the clock's
// own frames (never two at once).
void StepFrames(u32 n);
// Audio frames run since AIInit.
u64 FramesRun();
// "silence", "wav" or "sdl": the output in use (null before AIInit).
const char* OutputName();

}  // namespace AIHost
