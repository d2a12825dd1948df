// The console's audio interface (AI): the output of the mixed sound. Each audio frame
// its clock calls the DMA callback (the voice library mixes the next frame and hands it
// over with AIInitDMA), then sends the frame to the output the stand-in's setting
// RR_AUDIO names: the SDL2 audio device, a WAV file, or nothing.
//
// The clock is an audio thread in real-time mode, paced by the monotonic clock (or by
// the SDL queue, which follows the sound card). In lockstep mode it runs at each retrace
// exactly the frames that fall in that sixtieth of a second since AIStartDMA: 5 or 6,
// 50 frames every 9 retraces. So a lockstep run writes the same WAV file byte for byte.
#pragma once
#include "Platform/Types.h"

#define AI_SAMPLERATE_32KHZ 0
#define AI_SAMPLERATE_48KHZ 1

typedef void (*AIDCallback)();

// Opens the output named by the settings (once; later calls do nothing). The stack
// argument is the console's and is not needed.
void AIInit(u8* stack);
BOOL AICheckInit();
// Closes the output (a WAV file is complete) and stops the clock; the next AIInit opens
// the output the settings then name.
void AIReset();

AIDCallback AIRegisterDMACallback(AIDCallback callback);
// The frame to send next: interleaved stereo 16-bit samples at 32 kHz, length in bytes.
void AIInitDMA(const void* start, u32 length);
const void* AIGetDMAStartAddr();
u32 AIGetDMALength();
// Starts and stops the clock. Never stop it while holding the interrupt lock.
void AIStartDMA();
void AIStopDMA();
BOOL AIGetDMAEnableFlag();

// The output runs at 32 kHz whatever is set here; the value is kept for callers that
// read it back.
void AISetDSPSampleRate(u32 rate);
u32 AIGetDSPSampleRate();
