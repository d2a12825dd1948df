// On the lockstep clock only the retrace moves time, one step per retrace however many
// threads wait for it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

struct Waiter {
    std::atomic<int> woken{0};
    std::atomic<bool> started{false};
};

void* WaitForRetraces(void* arg) {
    Waiter* w = static_cast<Waiter*>(arg);
    w->started = true;
    for (;;) {
        VIWaitForRetrace();
        ++w->woken;
    }
}

u32 g_retracesSeen = 0;
void CountRetrace(u32) { ++g_retracesSeen; }

// Twenty frames of the driver with two other threads waiting for retraces all along;
// the log is the tick each frame ends at and the retraces the callback saw.
std::vector<std::string> ScriptedRun() {
    VIImpl::VIDisplay::Reset();
    Host::SetRetraceCount(0);
    g_retracesSeen = 0;
    VIInit();  // this thread drives the retrace
    VISetPostRetraceCallback(&CountRetrace);
    Waiter waiters[2];
    OSThread threads[2];
    for (int i = 0; i < 2; ++i) {
        OSCreateThread(&threads[i], &WaitForRetraces, &waiters[i], nullptr, 0, 16, 0);
        OSResumeThread(&threads[i]);
        while (!waiters[i].started.load()) OSSleepMilliseconds(1);
    }
    std::vector<std::string> log;
    for (int frame = 0; frame < 20; ++frame) {
        VIWaitForRetrace();
        VIWaitForRetrace();
        OSSleepMilliseconds(1);  // let the waiters run
        log.push_back(std::to_string(frame) + ": tick " + std::to_string(OSGetTick()) + ", retraces " +
                      std::to_string(g_retracesSeen));
    }
    for (int i = 0; i < 2; ++i) {
        OSCancelThread(&threads[i]);
        OSJoinThread(&threads[i], nullptr);
        EXPECT_GT(waiters[i].woken.load(), 0);
    }
    VISetPostRetraceCallback(nullptr);
    VIImpl::VIDisplay::Reset();
    return log;
}

}  // namespace

TEST(VILockstepThreads, OnlyTheDriversRetracesMoveTimeSoRunsRepeat) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    settings->window = false;
    settings->dumpFrames.clear();
    const std::vector<std::string> first = ScriptedRun();
    const std::vector<std::string> second = ScriptedRun();
    EXPECT_EQ(first, second);
    ASSERT_EQ(first.size(), 20u);
    // Two retraces a frame, each a sixtieth of a second of ticks.
    EXPECT_EQ(first.back(), "19: tick " + std::to_string(40 * Host::kTicksPerRetrace) + ", retraces 40");
}
