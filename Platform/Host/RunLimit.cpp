/*
 * Keeps a frame counter and a leave flag as process-wide atomics; once raised, the flag stays up
 * until ResetRunLimit.
 */
#include "Platform/Host/RunLimit.h"

#include <atomic>

#include "Platform/Host/Settings.h"

namespace Host {
namespace {
std::atomic<uint64_t> g_frames{0};
std::atomic<bool> g_leave{false};
}  // namespace

uint64_t CountFrame() {
    const uint64_t n = ++g_frames;
    const int limit = GetSettings().frames;
    // With a limit of 3 the third call raises the flag.
    if (limit > 0 && n >= static_cast<uint64_t>(limit)) g_leave = true;
    return n;
}

uint64_t FramesCounted() { return g_frames.load(); }
void RequestLeave() { g_leave = true; }
bool LeaveRequested() { return g_leave.load(); }

void ResetRunLimit() {
    g_frames = 0;
    g_leave = false;
}

}  // namespace Host
