// The console's video interface, as the game uses it. The retrace comes 60 times a second
// in real-time mode (a pacing thread) and is a counter stepped by VIWaitForRetrace in
// lockstep mode: by the thread that called VIInit, while other threads' waits only wait
// for its next retrace. Settings given between two VIFlush calls take effect together at the
// retrace after the second; the frame shown at each retrace can be written as a PNG and
// shown in a window (docs/formats/graphics.md).
#pragma once
#include "Platform/GX/GXStruct.h"

typedef void (*VIRetraceCallback)(u32 retraceCount);

void VIInit();
void VIConfigure(const GXRenderModeObj* mode);
void VIFlush();
// Returns after the next retrace.
void VIWaitForRetrace();
void VISetNextFrameBuffer(void* frameBuffer);
void* VIGetNextFrameBuffer();
void* VIGetCurrentFrameBuffer();
void VISetBlack(BOOL black);
u32 VIGetRetraceCount();
// VI_NTSC, VI_PAL, VI_MPAL or VI_EURGB60 (the stand-in's setting RR_TV_FORMAT).
u32 VIGetTvFormat();
// 0 interlaced, 1 non-interlaced, 2 progressive: the configured mode's, or before any
// configuration progressive when the progressive setting is on, else interlaced.
u32 VIGetScanMode();
// 1 when a digital (progressive-capable) cable is connected: the progressive setting.
u32 VIGetDTVStatus();
// The field the next retrace shows: 1 upper, 0 lower (alternating in interlaced modes).
u32 VIGetNextField();
// Callbacks run at every retrace holding the interrupt lock; each returns the previous one.
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback);
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback);

// Host addition: on the lockstep clock, the calling thread's retrace waits move time on
// from now (VIInit makes its caller that thread). A thread that takes the frames over
// from the one that drove them (the disc-error message while the main thread waits)
// takes the clock with it, and the main thread takes it back.
void VIHostSetLockstepDriver();
