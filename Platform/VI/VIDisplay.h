// The video interface's state and its retrace: configuration and frame buffer that take
// effect at the next retrace after VIFlush, the callbacks, and the frame shown (PNG dumps
// and the window).
#pragma once
#include <vector>

#include "Platform/GX/GXStruct.h"
#include "Platform/VI/VI.h"

namespace VIImpl {

class VIDisplay {
public:
    static void Configure(const GXRenderModeObj* mode);
    static void Flush();
    static void SetNextFrameBuffer(void* frameBuffer);
    static void SetBlack(bool black);
    static void* NextFrameBuffer();
    static void* CurrentFrameBuffer();
    static u32 ScanMode();
    static u32 NextField();
    static VIRetraceCallback SetPreCallback(VIRetraceCallback callback);
    static VIRetraceCallback SetPostCallback(VIRetraceCallback callback);
    // Waits for the next retrace. Lockstep: the driving thread performs it, any other
    // thread waits for the driver's next one, so that time moves one retrace at a time
    // however many threads wait. A cancellation point of the OS stand-in.
    static void WaitForRetrace();
    // The calling thread drives the lockstep retrace (VIInit). Until one is named, every
    // thread that waits performs the retrace itself.
    static void SetLockstepDriver();
    // One retrace: latch what was flushed, run the callbacks, show the frame.
    static void Retrace();
    // A display copy wrote into frameBuffer (so the picture shown from it changed).
    static void NoteFrameBufferWritten(const void* frameBuffer);

    // The picture on display (R, G, B bytes), as the retrace shows it; its size is the
    // configured mode's frame width by display-buffer height.
    static void ShownPicture(std::vector<u8>& rgb, u32& width, u32& height);
    // Back to the state before VIInit (tests): no mode, no frame buffer, no callbacks.
    static void Reset();
};

}  // namespace VIImpl
