// The voice pool: acquiring, taking away, freeing, and the calls that set a voice's
// parameters.
#include <cstring>

#include "Platform/AX/AXState.h"
#include "Platform/Host/InterruptLock.h"

namespace AXImpl {

// Wipes the whole block, so callback, serial and sync flags go too. Freeing rests on this: the
// zeroed priority must equal AX_PRIORITY_FREE.
void ResetVoice(AXVPB& voice) {
    u32 index = voice.index;
    std::memset(&voice, 0, sizeof voice);
    voice.index = index;
    // Unity gain: MixVoice multiplies by the volume and shifts right by 15, so 0x8000 returns the
    // sample unchanged.
    voice.pb.ve.currentVolume = 0x8000;
    // With ratioLo at zero this is 1.0 in 16.16, one input sample for each output sample.
    voice.pb.src.ratioHi = 1;
    voice.pb.srcSelect = AX_SRC_TYPE_LINEAR;
}

}  // namespace AXImpl

using AXImpl::S;

namespace {

u32 ClampPriority(u32 priority) {
    if (priority < AX_PRIORITY_LOWEST) return AX_PRIORITY_LOWEST;
    if (priority > AX_PRIORITY_NODROP) return AX_PRIORITY_NODROP;
    return priority;
}

// A voice handed in by the game: one of ours and acquired.
bool Owned(const AXVPB* voice) {
    if (!voice) return false;
    const AXImpl::State& s = S();
    // The range check comes before priority is read, so a pointer outside the pool is never
    // dereferenced.
    if (voice < s.voices || voice >= s.voices + AX_MAX_VOICES) return false;
    return voice->priority != AX_PRIORITY_FREE;
}

}  // namespace

// Takes the first free voice, or else takes one from a lower-priority owner. Returns null before
// initialisation or when no voice ranks below the request.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext) {
    Host::InterruptScope interrupts;
    AXImpl::State& s = S();
    if (!s.initialised) return nullptr;
    priority = ClampPriority(priority);
    AXVPB* chosen = nullptr;
    for (AXVPB& v : s.voices) {
        if (v.priority == AX_PRIORITY_FREE) {
            chosen = &v;
            break;
        }
    }
    if (!chosen) {
        // The lowest priority below the one asked; the oldest among equals. A voice of the
        // top priority is never below anything asked, so it is never taken.
        for (AXVPB& v : s.voices) {
            if (v.priority >= priority) continue;
            if (!chosen || v.priority < chosen->priority ||
                (v.priority == chosen->priority && v.serial < chosen->serial)) {
                chosen = &v;
            }
        }
        if (!chosen) return nullptr;
        // Runs before the reset, so the losing owner still sees its own priority, userContext and
        // parameters. The interrupt lock is held during the call.
        if (chosen->callback) chosen->callback(chosen);
    }
    AXImpl::ResetVoice(*chosen);
    chosen->priority = priority;
    chosen->callback = callback;
    chosen->userContext = userContext;
    // A new serial for each acquisition orders voices by age and lets a holder of an old pointer
    // notice that the voice has changed hands, as AXART does.
    chosen->serial = s.nextSerial++;
    return chosen;
}

// The owner's callback is not called. A second free of the same voice does nothing while it
// remains unacquired.
void AXFreeVoice(AXVPB* voice) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    AXImpl::ResetVoice(*voice);
}

void AXSetVoicePriority(AXVPB* voice, u32 priority) {
    Host::InterruptScope interrupts;
    if (Owned(voice)) voice->priority = ClampPriority(priority);
}

void AXSetVoiceState(AXVPB* voice, u16 state) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    // Any value other than AX_PB_STATE_RUN stops the voice.
    voice->pb.state = state == AX_PB_STATE_RUN ? AX_PB_STATE_RUN : AX_PB_STATE_STOP;
    voice->sync |= AX_SYNC_USER_STATE;
}

void AXSetVoiceType(AXVPB* voice, u16 type) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    voice->pb.type = type;
    voice->sync |= AX_SYNC_USER_TYPE;
}

void AXSetVoiceSrcType(AXVPB* voice, u32 type) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    voice->pb.srcSelect = static_cast<u16>(type == AX_SRC_TYPE_NONE ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR);
    voice->sync |= AX_SYNC_USER_SRC;
}

void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !src) return;
    // Replaces the resampler's history as well as its ratio. With primed at zero, MixVoice fetches
    // two new samples and restarts the fraction.
    voice->pb.src = *src;
    voice->sync |= AX_SYNC_USER_SRC;
}

void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    // Must precede the integer conversion, which is undefined for NaN. A ratio of zero holds the
    // voice on its current sample.
    if (!(ratio > 0.0f)) ratio = 0.0f;  // NaN too
    if (ratio > 8.0f) ratio = 8.0f;
    // 16.16 fixed point: 1.5 becomes 0x18000, stored as ratioHi 1 and ratioLo 0x8000. The limit of
    // 8 matches the mixer's kMaxRatio.
    u32 fixed = static_cast<u32>(ratio * 65536.0f);
    voice->pb.src.ratioHi = static_cast<u16>(fixed >> 16);
    voice->pb.src.ratioLo = static_cast<u16>(fixed);
    voice->sync |= AX_SYNC_USER_SRC;
}

void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !addr) return;
    // The unit of the addresses follows the format: 16-bit samples for PCM16, bytes for PCM8,
    // nibbles for ADPCM.
    voice->pb.addr = *addr;
    voice->sync |= AX_SYNC_USER_ADDR;
}

void AXSetVoiceLoop(AXVPB* voice, u16 loop) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    voice->pb.addr.loopFlag = loop ? AX_PB_LOOP_ON : AX_PB_LOOP_OFF;
    voice->sync |= AX_SYNC_USER_ADDR;
}

void AXSetVoiceLoopAddr(AXVPB* voice, u64 address) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    voice->pb.addr.loopAddress = address;
    voice->sync |= AX_SYNC_USER_ADDR;
}

void AXSetVoiceEndAddr(AXVPB* voice, u64 address) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    voice->pb.addr.endAddress = address;
    voice->sync |= AX_SYNC_USER_ADDR;
}

void AXSetVoiceCurrentAddr(AXVPB* voice, u64 address) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    // Moves only the read position. A primed voice still plays the two samples it holds first, and
    // address 0 makes MixVoice stop the voice.
    voice->pb.addr.currentAddress = address;
    voice->sync |= AX_SYNC_USER_ADDR;
}

u64 AXGetVoiceCurrentAddr(const AXVPB* voice) {
    Host::InterruptScope interrupts;
    // Points at the next sample to read, which is ahead of the one being heard because the
    // resampler holds two.
    return voice ? voice->pb.addr.currentAddress : 0;
}

void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !adpcm) return;
    // Includes the yn1 and yn2 history, so setting this during playback changes how the next
    // sample decodes.
    voice->pb.adpcm = *adpcm;
    voice->sync |= AX_SYNC_USER_ADPCM;
}

void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !loop) return;
    // Used when an ADPCM voice of type AX_PB_TYPE_NORMAL wraps to its loop address.
    voice->pb.adpcmLoop = *loop;
    voice->sync |= AX_SYNC_USER_ADPCM;
}

void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !ve) return;
    voice->pb.ve = *ve;
    voice->sync |= AX_SYNC_USER_VE;
}

void AXSetVoiceVeDelta(AXVPB* voice, s16 delta) {
    Host::InterruptScope interrupts;
    if (!Owned(voice)) return;
    // Added after each output sample, with the volume held within 0 to 0xFFFF: from 0x8000, a
    // delta of -16 reaches silence after 2048 samples.
    voice->pb.ve.currentDelta = delta;
    voice->sync |= AX_SYNC_USER_VE;
}

void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix) {
    Host::InterruptScope interrupts;
    if (!Owned(voice) || !mix) return;
    voice->pb.mix = *mix;
    voice->sync |= AX_SYNC_USER_MIX;
}
