// The real-time retrace (a pacing thread) and the hand-over of the graphics processor
// between threads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InterruptLock.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

std::atomic<u32> g_retraces{0};
std::atomic<bool> g_locked{true};
void OnRetrace(u32) {
    ++g_retraces;
    if (Host::InterruptLockDepth() == 0) g_locked = false;
}

}  // namespace

TEST(VIRealTimeThreads, RetracesComeAtSixtyHertzFromThePacingThread) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::RealTime;
    settings->dumpFrames.clear();
    settings->window = false;
    VIImpl::VIDisplay::Reset();
    g_retraces = 0;
    VISetPostRetraceCallback(&OnRetrace);
    VIInit();
    auto start = std::chrono::steady_clock::now();
    u64 before = Host::RetraceCount();
    for (int i = 0; i < 6; ++i) VIWaitForRetrace();
    auto elapsed = std::chrono::steady_clock::now() - start;
    VISetPostRetraceCallback(nullptr);
    VIImpl::VIDisplay::Reset();
    EXPECT_GE(Host::RetraceCount(), before + 6);
    EXPECT_GE(g_retraces.load(), 6u);
    EXPECT_TRUE(g_locked.load());
    // Six retraces take about a tenth of a second (generous bounds for a loaded machine).
    EXPECT_GE(elapsed, std::chrono::milliseconds(60));
    EXPECT_LT(elapsed, std::chrono::seconds(5));
}

TEST(GXThreads, CommandsFromAnotherThreadAreCountedUntilItTakesOver) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    GXInit(nullptr, 0);  // this thread draws
    u32 before = GXHost::ForeignThreadCalls();
    std::thread other([] {
        GXSetCullMode(GX_CULL_NONE);  // not the graphics thread: counted
        GXSetCurrentGXThread();
        GXSetCullMode(GX_CULL_BACK);  // its own now
    });
    other.join();
    EXPECT_EQ(GXHost::ForeignThreadCalls(), before + 1);
    GXSetCullMode(GX_CULL_NONE);  // this thread lost the graphics processor
    EXPECT_EQ(GXHost::ForeignThreadCalls(), before + 2);
    GXSetCurrentGXThread();
    GXSetCullMode(GX_CULL_NONE);
    EXPECT_EQ(GXHost::ForeignThreadCalls(), before + 2);
}
