// The frame loop. Every frame, in this order: profiler reset; archive memories handed
// back since the last frame destroyed; the system listener's check (a request ends the
// loop); frame move; thread-sync bookkeeping; the render device claimed; graphics
// caches and render states reset; frame render; present. The callbacks of a frame get
// the t and dt measured up to the end of the previous frame, so the first frame sees 0
// and 0.
#include "Core/CRTProfilerAcc.h"
#include "Core/TSingleton.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/System/CWIISystemListener.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/OS/OS.h"

namespace NOX {

namespace {

// A frame during which the tick counter did not move forward (or wrapped) counts as
// this long.
constexpr float kDefaultFrameTime = 0.02f;

}  // namespace

void WIIMainLoop(CEngine* engine) {
    float t = 0.0f;
    float dt = 0.0f;
    const u64 ticksPerSecond = OS_BUS_CLOCK / 4;
    u64 previous = OSGetTick();
    CThreadManager& threads = engine->m_oThreadManager;

    for (;;) {
        if (CRTProfilerAcc* profiler = TSingleton<CRTProfilerAcc>::GetInstance()) profiler->Reset();
        engine->m_oArchiveManager.ReleaseArchives();
        CWIISystemListener* listener = TSingleton<CWIISystemListener>::GetInstance();
        if (listener && listener->Update() != 0) break;
        // The stand-in's own end of the run (frames asked for, or a host request).
        if (Host::LeaveRequested()) break;

        if (g_FrameMoveFunc) {
            threads.OnFrameMoveSync();
            CallbackFunction<FrameMoveCallback>(g_FrameMoveFunc)(t, dt, g_FrameMoveFuncUserContext);
        }
        threads.EndFrame();

        // The frame's drawing begins: the device (and with it the graphics processor)
        // is the main thread's until Present, once any other drawing thread has presented.
        engine->ClaimDeviceForFrame();
        GXInvalidateVtxCache();
        GXInvalidateTexAll();
        GXSetNumTexGens(1);
        GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
        engine->ResetDeviceFrameState();

        if (g_FrameRenderFunc) {
            threads.OnFrameRenderSync();
            CallbackFunction<FrameRenderCallback>(g_FrameRenderFunc)(t, dt, g_FrameRenderFuncUserContext);
        }
        engine->PresentFrame();
        Host::CountFrame();

        // Both ticks are 32-bit counts: a wrap reads as no progress.
        const u64 now = OSGetTick();
        if (now > previous) {
            dt = static_cast<float>(static_cast<double>(now - previous) / static_cast<double>(ticksPerSecond));
        } else {
            dt = kDefaultFrameTime;
        }
        t += dt;
        previous = now;
    }
}

}  // namespace NOX
