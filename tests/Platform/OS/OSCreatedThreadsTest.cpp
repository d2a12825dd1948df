// Threads the OS stand-in creates: start, join, exit values, and cancellation at the
// stand-in's blocking calls.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Host/Clock.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace {

struct Probe {
    std::atomic<int> steps{0};
    std::atomic<bool> unwound{false};
    std::atomic<bool> returned{false};
    OSThread* seenAs = nullptr;
    OSMutex mutex;
    OSCond cond;
};

// Notes that the thread's stack was unwound, as cancellation must do.
struct UnwindMark {
    explicit UnwindMark(Probe* p) : probe(p) {}
    ~UnwindMark() { probe->unwound = true; }
    Probe* probe;
};

// Long enough that a join ending well before it proves the cancel cut the sleep short, even
// on a machine so loaded that a thread waits seconds for a core.
constexpr int kLongSleepMs = 120000;

void* Sleeper(void* arg) {
    Probe* p = static_cast<Probe*>(arg);
    UnwindMark mark(p);
    p->seenAs = OSGetCurrentThread();
    for (;;) {
        ++p->steps;
        OSSleepMilliseconds(kLongSleepMs);
    }
}

void* CondWaiter(void* arg) {
    Probe* p = static_cast<Probe*>(arg);
    UnwindMark mark(p);
    OSLockMutex(&p->mutex);
    ++p->steps;
    for (;;) OSWaitCond(&p->cond, &p->mutex);
}

void* RetraceWaiter(void* arg) {
    Probe* p = static_cast<Probe*>(arg);
    UnwindMark mark(p);
    for (;;) {
        VIWaitForRetrace();
        ++p->steps;
    }
}

void* Returner(void* arg) {
    static_cast<Probe*>(arg)->returned = true;
    return arg;
}

void* Exiter(void* arg) {
    UnwindMark mark(static_cast<Probe*>(arg));
    OSExitThread(reinterpret_cast<void*>(static_cast<uintptr_t>(42)));
}

void WaitFor(const std::atomic<int>& value, int atLeast) {
    for (int i = 0; i < 2000 && value.load() < atLeast; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

TEST(OSCreatedThreads, RunOnceResumedAndJoinWithTheirValue) {
    Probe probe;
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, &Returner, &probe, nullptr, 0, 16, 0));
    EXPECT_FALSE(OSIsThreadTerminated(&thread));  // created, suspended
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(probe.returned.load());
    EXPECT_EQ(OSResumeThread(&thread), 1);
    void* value = nullptr;
    EXPECT_TRUE(OSJoinThread(&thread, &value));
    EXPECT_EQ(value, &probe);
    EXPECT_TRUE(probe.returned.load());
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
    EXPECT_EQ(OSResumeThread(&thread), 0);

    // The record may be used again once its thread has ended.
    Probe second;
    ASSERT_TRUE(OSCreateThread(&thread, &Exiter, &second, nullptr, 0, 8, 0));
    OSResumeThread(&thread);
    ASSERT_TRUE(OSJoinThread(&thread, &value));
    EXPECT_EQ(value, reinterpret_cast<void*>(static_cast<uintptr_t>(42)));
    EXPECT_TRUE(second.unwound.load());
    EXPECT_EQ(thread.priority, 8);
}

TEST(OSCreatedThreads, ARunningRecordIsNotCreatedAgainAndDetachedOnesAreNotJoined) {
    Probe probe;
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, &Sleeper, &probe, nullptr, 0, 16, OS_THREAD_ATTR_DETACH));
    OSResumeThread(&thread);
    WaitFor(probe.steps, 1);
    EXPECT_EQ(probe.seenAs, &thread);
    EXPECT_FALSE(OSCreateThread(&thread, &Returner, &probe, nullptr, 0, 16, 0));
    EXPECT_FALSE(OSJoinThread(&thread, nullptr));
    OSCancelThread(&thread);
    OSHostWaitForThreadEnd(&thread);
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
    EXPECT_TRUE(probe.unwound.load());
}

// A cancelled thread ends at its next blocking call of the stand-in, whichever it is,
// without waiting for the call's own end.
TEST(OSCreatedThreads, CancellationEndsSleepsConditionWaitsAndRetraceWaits) {
    TestSupport::SettingsScope settings;
    settings->clock = Host::ClockMode::Lockstep;
    VIImpl::VIDisplay::Reset();
    VIImpl::VIDisplay::SetLockstepDriver();  // this thread drives the retrace; the waiter never does
    void* (*procs[])(void*) = {&Sleeper, &CondWaiter, &RetraceWaiter};
    for (auto proc : procs) {
        Probe probe;
        OSInitMutex(&probe.mutex);
        OSInitCond(&probe.cond);
        OSThread thread;
        ASSERT_TRUE(OSCreateThread(&thread, proc, &probe, nullptr, 0, 16, 0));
        OSResumeThread(&thread);
        if (proc != &RetraceWaiter) WaitFor(probe.steps, 1);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const auto start = std::chrono::steady_clock::now();
        OSCancelThread(&thread);
        EXPECT_TRUE(OSJoinThread(&thread, nullptr));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(kLongSleepMs / 2));
        EXPECT_TRUE(probe.unwound.load());
        if (proc == &CondWaiter) {
            // The cancelled waiter gave the mutex back.
            EXPECT_TRUE(OSTryLockMutex(&probe.mutex));
            OSUnlockMutex(&probe.mutex);
        }
    }
    VIImpl::VIDisplay::Reset();
}

TEST(OSCreatedThreads, ACancelledThreadThatNeverStartedNeverRuns) {
    Probe probe;
    OSThread thread;
    ASSERT_TRUE(OSCreateThread(&thread, &Returner, &probe, nullptr, 0, 16, 0));
    OSCancelThread(&thread);
    EXPECT_TRUE(OSIsThreadTerminated(&thread));
    EXPECT_EQ(OSResumeThread(&thread), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(probe.returned.load());
}

TEST(OSCreatedThreads, ThreadsTheOSDidNotCreateAreOnlyMarked) {
    OSThread* self = OSGetCurrentThread();
    std::thread other([&] {
        OSCancelThread(OSGetCurrentThread());  // not created by the OS: goes on
        OSSleepMilliseconds(1);
        EXPECT_TRUE(OSGetCurrentThread()->cancelRequested.load());
    });
    other.join();
    EXPECT_NE(self, nullptr);
    EXPECT_FALSE(OSJoinThread(self, nullptr));
}
