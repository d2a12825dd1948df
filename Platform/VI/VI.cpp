/*
 * The video interface's plain functions, most of which forward to VIDisplay, where the state and
 * its lock live. The TV format and cable status come from the host settings and the retrace count
 * from the host clock. VIInit makes its caller the lockstep driver and, in real-time mode, starts
 * the pacer that calls VIDisplay::Retrace.
 */
#include "Platform/VI/VI.h"

#include "Platform/Host/Clock.h"
#include "Platform/Host/RetracePacer.h"
#include "Platform/Host/Settings.h"
#include "Platform/VI/VIDisplay.h"

using VIImpl::VIDisplay;

// The thread that starts the video interface drives the lockstep retrace: only its
// waits move time on.
void VIInit() {
    VIDisplay::SetLockstepDriver();
    if (Host::GetSettings().clock == Host::ClockMode::RealTime) Host::RetracePacer::Start(&VIDisplay::Retrace);
}

void VIHostSetLockstepDriver() { VIDisplay::SetLockstepDriver(); }

void VIConfigure(const GXRenderModeObj* mode) { VIDisplay::Configure(mode); }
void VIFlush() { VIDisplay::Flush(); }
void VIWaitForRetrace() { VIDisplay::WaitForRetrace(); }
void VISetNextFrameBuffer(void* frameBuffer) { VIDisplay::SetNextFrameBuffer(frameBuffer); }
// The buffer last set, even if no retrace has taken it over yet; VIGetCurrentFrameBuffer gives the
// one in effect.
void* VIGetNextFrameBuffer() { return VIDisplay::NextFrameBuffer(); }
void* VIGetCurrentFrameBuffer() { return VIDisplay::CurrentFrameBuffer(); }
void VISetBlack(BOOL black) { VIDisplay::SetBlack(black != FALSE); }
u32 VIGetRetraceCount() { return static_cast<u32>(Host::RetraceCount()); }

u32 VIGetTvFormat() {
    // The names must match exactly; other text, "PAL" in capitals included, gives VI_NTSC.
    const std::string& f = Host::GetSettings().tvFormat;
    if (f == "pal") return VI_PAL;
    if (f == "mpal") return VI_MPAL;
    if (f == "eurgb60") return VI_EURGB60;
    return VI_NTSC;
}

u32 VIGetScanMode() { return VIDisplay::ScanMode(); }
u32 VIGetDTVStatus() { return Host::GetSettings().progressive ? 1u : 0u; }
u32 VIGetNextField() { return VIDisplay::NextField(); }
VIRetraceCallback VISetPreRetraceCallback(VIRetraceCallback callback) { return VIDisplay::SetPreCallback(callback); }
VIRetraceCallback VISetPostRetraceCallback(VIRetraceCallback callback) { return VIDisplay::SetPostCallback(callback); }
