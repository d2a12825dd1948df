// The voice library's state, shared by its sources.
#pragma once
#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"

namespace AXImpl {

// The sums of one audio frame before the output mode and the master volume.
struct Bus {
    s32 left[AX_SAMPLES_PER_FRAME];
    s32 right[AX_SAMPLES_PER_FRAME];
    s32 surround[AX_SAMPLES_PER_FRAME];
};

struct State {
    bool initialised = false;
    AXVPB voices[AX_MAX_VOICES] = {};
    AXUserCallback callback = nullptr;
    AXExceedCallback exceedCallback = nullptr;
    AXHost::MixHook mixHook = nullptr;
    u32 mode = AX_MODE_STEREO;
    u16 masterVolume = 0x8000;
    u64 nextSerial = 1;
    u64 framesMixed = 0;
    // Two output buffers: the audio interface takes one while the next is mixed.
    s16 output[2][AX_SAMPLES_PER_FRAME * 2] = {};
    u32 outputIndex = 0;
};

// Read and written holding the interrupt lock.
State& S();

// Puts a voice back to its state when free (no callbacks are called).
void ResetVoice(AXVPB& voice);
// Adds one running voice to the bus, moving its addresses and decoder state on.
void MixVoice(AXVPB& voice, Bus& bus);
// One audio frame: the callback, every voice, the hook, the output (the audio
// interface's DMA callback).
void RunFrame();

}  // namespace AXImpl
