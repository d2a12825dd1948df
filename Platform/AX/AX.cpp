// Start-up, callbacks, output mode, master volume and the audio frame.
#include <cstring>

#include "Platform/AI/AI.h"
#include "Platform/AX/AXState.h"
#include "Platform/Host/InterruptLock.h"

namespace AXImpl {

State& S() {
    // Never deleted, so it still exists for calls made while the program's statics are being
    // destroyed.
    static State* s = new State();
    return *s;
}

namespace {

s16 Clamp16(s32 v) { return static_cast<s16>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v)); }

}  // namespace

// Mixes one frame, as the DMA callback AXInit registers. The interrupt lock is held throughout,
// and the user callback runs before the voices, so its changes are heard in this same frame.
void RunFrame() {
    Host::InterruptScope interrupts;
    State& s = S();
    if (!s.initialised) return;
    if (s.callback) s.callback();
    Bus bus;
    std::memset(&bus, 0, sizeof bus);
    for (AXVPB& v : s.voices) {
        if (v.priority != AX_PRIORITY_FREE) MixVoice(v, bus);
        v.sync = 0;
    }
    if (s.mixHook) s.mixHook(bus.left, bus.right, AX_SAMPLES_PER_FRAME);
    s16* out = s.output[s.outputIndex];
    // The two buffers alternate, so the frame handed over last stays untouched while the next is
    // mixed.
    s.outputIndex ^= 1;
    const s64 master = s.masterVolume;
    // The surround channel goes to both sides at -3 dB: in phase for stereo and
    // surround, in opposite phase for Dolby Pro Logic II.
    const s32 rearSign = s.mode == AX_MODE_DPL2 ? -1 : 1;
    for (u32 i = 0; i < AX_SAMPLES_PER_FRAME; ++i) {
        // 23170 / 32768 is about 0.707: a surround sample of 10000 adds 7070 to the right, and
        // 7070 or -7070 to the left.
        const s32 rear = static_cast<s32>((static_cast<s64>(bus.surround[i]) * 23170) >> 15);
        const s64 l = bus.left[i] + rearSign * rear;
        const s64 r = bus.right[i] + rear;
        // Clamping comes after the master volume, so a lower volume can bring a loud sum back into
        // range: 40000 clips to 32767 at 0x8000 but gives 20000 at 0x4000.
        out[2 * i] = Clamp16(static_cast<s32>((l * master) >> 15));
        out[2 * i + 1] = Clamp16(static_cast<s32>((r * master) >> 15));
    }
    ++s.framesMixed;
    AIInitDMA(out, sizeof s.output[0]);
}

}  // namespace AXImpl

using AXImpl::S;

void AXInit() {
    {
        Host::InterruptScope interrupts;
        AXImpl::State& s = S();
        if (s.initialised) return;
        for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
            s.voices[i].index = i;
            AXImpl::ResetVoice(s.voices[i]);
        }
        s.callback = nullptr;
        s.exceedCallback = nullptr;
        s.mode = AX_MODE_STEREO;
        s.masterVolume = 0x8000;
        s.framesMixed = 0;
        std::memset(s.output, 0, sizeof s.output);
        s.initialised = true;
    }
    // Done with the lock released, since a frame takes it on the audio thread. The callback is
    // registered before the clock starts, so the first frame is already mixed.
    if (!AICheckInit()) AIInit(nullptr);
    AIRegisterDMACallback(&AXImpl::RunFrame);
    AIStartDMA();
}

void AXQuit() {
    // The frames stop first (never with the interrupt lock held: the audio thread may be
    // waiting for it).
    AIStopDMA();
    AIRegisterDMACallback(nullptr);
    Host::InterruptScope interrupts;
    AXImpl::State& s = S();
    for (AXVPB& v : s.voices) AXImpl::ResetVoice(v);
    s.callback = nullptr;
    s.exceedCallback = nullptr;
    // The audio interface's output stays open; a later AXInit finds it through AICheckInit and
    // reuses it.
    s.initialised = false;
}

BOOL AXIsInit() {
    Host::InterruptScope interrupts;
    return S().initialised ? TRUE : FALSE;
}

AXUserCallback AXRegisterCallback(AXUserCallback callback) {
    Host::InterruptScope interrupts;
    AXUserCallback old = S().callback;
    S().callback = callback;
    return old;
}

AXExceedCallback AXRegisterExceedCallback(AXExceedCallback callback) {
    Host::InterruptScope interrupts;
    AXExceedCallback old = S().exceedCallback;
    S().exceedCallback = callback;
    return old;
}

void AXSetMode(u32 mode) {
    Host::InterruptScope interrupts;
    // A mode out of range is ignored and the old one stays.
    if (mode <= AX_MODE_DPL2) S().mode = mode;
}

u32 AXGetMode() {
    Host::InterruptScope interrupts;
    return S().mode;
}

void AXSetMasterVolume(u16 volume) {
    Host::InterruptScope interrupts;
    S().masterVolume = volume;
}

u16 AXGetMasterVolume() {
    Host::InterruptScope interrupts;
    return S().masterVolume;
}

namespace AXHost {

void SetMixHook(MixHook hook) {
    Host::InterruptScope interrupts;
    // Neither AXInit nor AXQuit touches the hook, so it stays set across a restart. RunFrame calls
    // it holding the lock, before the master volume is applied.
    S().mixHook = hook;
}

u64 FramesMixed() {
    Host::InterruptScope interrupts;
    return S().framesMixed;
}

AXVPB* Voice(u32 index) { return index < AX_MAX_VOICES ? &S().voices[index] : nullptr; }

}  // namespace AXHost
