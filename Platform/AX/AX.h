// The console's voice library (AX), as the game uses it, mixing on the host
// (docs/formats/sound.md).
//
// 96 voices play samples from memory: the stand-in's 4-bit ADPCM, or 16-bit or 8-bit
// PCM. Every audio frame (3 ms, 96 stereo samples at 32 kHz) the frame callback runs
// holding the interrupt lock, then every running voice is decoded, resampled to the
// output rate, scaled by its volume and mix gains and summed; the frame goes to the
// audio interface (AI), which hands it to the output the stand-in's settings choose.
// Frames come from an audio thread in real-time mode and per retrace in lockstep mode.
//
// Sample addresses are host addresses in the units of the sample format: nibbles for
// ADPCM (byte address x 2), samples for PCM16 (byte address / 2), bytes for PCM8. They are
// 64-bit, since host pointers are. A voice reads memory where its addresses point: give
// it only addresses the sound-table library (SP) checked, or that lie in your own buffers.
//
// Every call takes the interrupt lock itself; the game may also hold it around a group
// of calls or while it writes a voice's parameter block directly (then it sets the
// voice's sync bits so that the change is noticed).
#pragma once
#include "Platform/Types.h"

#define AX_MAX_VOICES 96
#define AX_SAMPLE_RATE 32000
#define AX_SAMPLES_PER_FRAME 96  // one audio frame: 3 ms

// Voice priorities: 0 marks a free voice; 1 is the lowest; 31 is never taken away.
#define AX_PRIORITY_FREE 0
#define AX_PRIORITY_LOWEST 1
#define AX_PRIORITY_NODROP 31

// Voice states, types, sample formats and sample-rate conversions.
#define AX_PB_STATE_STOP 0
#define AX_PB_STATE_RUN 1
#define AX_PB_TYPE_NORMAL 0  // at its loop, an ADPCM voice takes the loop history of its block
#define AX_PB_TYPE_STREAM 1  // at its loop, an ADPCM voice keeps its running history
#define AX_PB_FORMAT_ADPCM 0
#define AX_PB_FORMAT_PCM16 1  // host byte order
#define AX_PB_FORMAT_PCM8 2
#define AX_SRC_TYPE_NONE 0    // each output sample repeats the newest input sample
#define AX_SRC_TYPE_LINEAR 1  // linear interpolation between input samples
#define AX_PB_LOOP_OFF 0
#define AX_PB_LOOP_ON 1

// Output modes (AXSetMode): where the surround channel of the mix goes in the stereo
// output. Stereo and surround add it to both sides, Dolby Pro Logic II with opposite
// signs (the matrix a decoder takes apart again).
#define AX_MODE_STEREO 0
#define AX_MODE_SURROUND 1
#define AX_MODE_DPL2 2

// Sync bits of a voice: what was written since the last audio frame. The calls set them;
// code that writes the parameter block directly sets AX_SYNC_USER_ADDR, which makes the
// mixer take the block's addresses and decoder state afresh.
#define AX_SYNC_USER_STATE 0x0001
#define AX_SYNC_USER_TYPE 0x0002
#define AX_SYNC_USER_MIX 0x0004
#define AX_SYNC_USER_VE 0x0008
#define AX_SYNC_USER_SRC 0x0010
#define AX_SYNC_USER_ADPCM 0x0020
#define AX_SYNC_USER_ADDR 0x0400

// Mix gains, 1.15 fixed point (0x8000 = 1.0): left, right, surround. The mixer moves the
// gains it applies towards these over one audio frame, so changes do not click.
struct AXPBMIX {
    u16 vL;
    u16 vR;
    u16 vS;
};

// Volume envelope: the voice's own gain (1.15, 0x8000 = 1.0) and a change per sample.
struct AXPBVE {
    u16 currentVolume;
    s16 currentDelta;
};

// Where the voice plays. The end address is the last sample played; after it a looping
// voice goes on at the loop address and any other voice stops.
struct AXPBADDR {
    u16 loopFlag;
    u16 format;
    u64 loopAddress;
    u64 endAddress;
    u64 currentAddress;
};

// ADPCM decoder state: eight coefficient pairs (Q11), gain (unused), the predictor and
// scale of the current frame, and the two newest decoded samples.
struct AXPBADPCM {
    s16 a[8][2];
    u16 gain;
    u16 pred_scale;
    s16 yn1;
    s16 yn2;
};

// What an ADPCM voice of type normal takes at its loop.
struct AXPBADPCMLOOP {
    u16 loop_pred_scale;
    s16 loop_yn1;
    s16 loop_yn2;
};

// Sample-rate conversion: input samples per output sample (16.16, at most 8.0), the
// fraction of the way from the current input sample to the next, those two samples, and
// whether they have been read (a block given with primed 0 starts on its current
// address: its first output sample is the sample there).
struct AXPBSRC {
    u16 ratioHi;
    u16 ratioLo;
    u16 currentAddressFrac;
    s16 last_samples[2];  // current, next
    u16 primed;
};

// Everything the mixer reads of a voice. It may be copied out and written back whole
// (pausing a sound keeps its block and gives it to a new voice later).
struct AXPB {
    u16 state;
    u16 type;
    u16 srcSelect;
    AXPBMIX mix;
    AXPBVE ve;
    AXPBADDR addr;
    AXPBADPCM adpcm;
    AXPBSRC src;
    AXPBADPCMLOOP adpcmLoop;
};

typedef void (*AXVoiceCallback)(void* voice);

// One voice. The fields above the parameter block belong to the library; read them only.
struct AXVPB {
    u32 index;             // 0 .. AX_MAX_VOICES - 1
    u32 priority;          // AX_PRIORITY_FREE when free
    AXVoiceCallback callback;  // called when the voice is taken away
    u32 userContext;
    u32 sync;              // AX_SYNC_* bits since the last audio frame
    u64 serial;            // acquisition order, for choosing the voice to take away
    u32 appliedGain[3];    // the mix gains the mixer applied last (left, right, surround)
    u16 lastState;         // the state the mixer saw at its last frame
    AXPB pb;
};

typedef void (*AXUserCallback)();
typedef void (*AXExceedCallback)(u32 cycles);

// Starts the library: every voice free, no callbacks, stereo, master volume 1.0; starts
// the audio interface's frames. A second call does nothing.
void AXInit();
// Stops the frames and frees every voice without calling drop callbacks.
void AXQuit();
BOOL AXIsInit();

// The function called at the start of every audio frame, holding the interrupt lock.
// Returns the previous one.
AXUserCallback AXRegisterCallback(AXUserCallback callback);
// Kept for callers that register one; the host mixer never runs out of time for a frame.
AXExceedCallback AXRegisterExceedCallback(AXExceedCallback callback);

// A free voice, or the voice of the lowest priority below the one asked (the earliest
// acquired among equals), whose owner's callback is called first (holding the interrupt
// lock) and which then starts afresh. Null when every voice has at least that priority.
// priority is 1 .. 31.
AXVPB* AXAcquireVoice(u32 priority, AXVoiceCallback callback, u32 userContext);
void AXFreeVoice(AXVPB* voice);
void AXSetVoicePriority(AXVPB* voice, u32 priority);

void AXSetVoiceState(AXVPB* voice, u16 state);
void AXSetVoiceType(AXVPB* voice, u16 type);
void AXSetVoiceSrcType(AXVPB* voice, u32 type);
void AXSetVoiceSrc(AXVPB* voice, const AXPBSRC* src);
// Input samples per output sample, clamped to 0 .. 8.
void AXSetVoiceSrcRatio(AXVPB* voice, f32 ratio);
void AXSetVoiceAddr(AXVPB* voice, const AXPBADDR* addr);
void AXSetVoiceLoop(AXVPB* voice, u16 loop);
void AXSetVoiceLoopAddr(AXVPB* voice, u64 address);
void AXSetVoiceEndAddr(AXVPB* voice, u64 address);
void AXSetVoiceCurrentAddr(AXVPB* voice, u64 address);
u64 AXGetVoiceCurrentAddr(const AXVPB* voice);
void AXSetVoiceAdpcm(AXVPB* voice, const AXPBADPCM* adpcm);
void AXSetVoiceAdpcmLoop(AXVPB* voice, const AXPBADPCMLOOP* loop);
void AXSetVoiceVe(AXVPB* voice, const AXPBVE* ve);
void AXSetVoiceVeDelta(AXVPB* voice, s16 delta);
void AXSetVoiceMix(AXVPB* voice, const AXPBMIX* mix);

void AXSetMode(u32 mode);
u32 AXGetMode();
// Master volume, 1.15 fixed point (0x8000 = 1.0).
void AXSetMasterVolume(u16 volume);
u16 AXGetMasterVolume();

// Nibble address of a host byte address, and the byte address of a nibble address.
inline u64 AXNibbleAddress(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)) * 2u; }
inline u64 AXPcm16Address(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)) / 2u; }
inline u64 AXPcm8Address(const void* p) { return static_cast<u64>(reinterpret_cast<uintptr_t>(p)); }
