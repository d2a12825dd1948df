#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"

TEST(OSInterrupts, NestAndRestore) {
    EXPECT_EQ(Host::InterruptLockDepth(), 0);
    BOOL outer = OSDisableInterrupts();
    EXPECT_TRUE(outer);
    BOOL inner = OSDisableInterrupts();
    EXPECT_FALSE(inner);
    EXPECT_EQ(Host::InterruptLockDepth(), 2);
    OSRestoreInterrupts(inner);
    EXPECT_EQ(Host::InterruptLockDepth(), 1);
    OSRestoreInterrupts(outer);
    EXPECT_EQ(Host::InterruptLockDepth(), 0);
}

TEST(OSInterrupts, ExcludeOtherThreads) {
    BOOL level = OSDisableInterrupts();
    bool ran = false;
    std::thread other([&] {
        Host::InterruptScope scope;
        ran = true;
    });
    OSSleepMilliseconds(20);
    EXPECT_FALSE(ran);
    OSRestoreInterrupts(level);
    other.join();
    EXPECT_TRUE(ran);
}

TEST(OSMutex, IsRecursiveForItsOwner) {
    OSMutex m;
    OSInitMutex(&m);
    OSLockMutex(&m);
    EXPECT_TRUE(OSTryLockMutex(&m));
    OSUnlockMutex(&m);
    bool otherGotIt = true;
    std::thread([&] { otherGotIt = OSTryLockMutex(&m); }).join();
    EXPECT_FALSE(otherGotIt);
    OSUnlockMutex(&m);
}

TEST(OSThread, EachThreadHasItsOwnRecord) {
    OSThread* mine = OSGetCurrentThread();
    EXPECT_EQ(mine, OSGetCurrentThread());
    OSThread* theirs = nullptr;
    std::thread([&] { theirs = OSGetCurrentThread(); }).join();
    EXPECT_NE(mine, theirs);
}


// The wait is taken in slices; a signal that comes just as one ends must still end it
// (a lost one leaves the waiter waiting for the next signal, which may never come). The
// signals here come at and around the slice's length.
TEST(OSCond, EverySignalEndsTheWaitAlsoWhenItComesAsASliceEnds) {
    OSMutex mutex;
    OSCond cond;
    OSInitMutex(&mutex);
    OSInitCond(&cond);
    for (int round = 0; round < 200; ++round) {
        std::atomic<bool> waiting{false}, woken{false};
        std::thread waiter([&] {
            OSLockMutex(&mutex);
            waiting = true;
            OSWaitCond(&cond, &mutex);
            woken = true;
            OSUnlockMutex(&mutex);
        });
        while (!waiting.load()) std::this_thread::yield();
        OSLockMutex(&mutex);  // the waiter has let it go: it waits
        OSUnlockMutex(&mutex);
        std::this_thread::sleep_for(std::chrono::microseconds(4000 + (round % 40) * 50));
        OSSignalCond(&cond);
        const auto signalled = std::chrono::steady_clock::now();
        while (!woken.load() && std::chrono::steady_clock::now() - signalled < std::chrono::seconds(1)) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const bool lost = !woken.load();
        while (!woken.load()) {
            OSSignalCond(&cond);  // free the waiter whatever happened
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        waiter.join();
        ASSERT_FALSE(lost) << "round " << round << ": the signal was lost";
    }
}

// A thread that keeps masking interrupts (the audio thread mixing frames back to back
// when it is behind) must not shut out another one waiting to mask them: the waiter has
// the next turn, however quickly the first asks again.
TEST(OSInterrupts, AWaitingThreadHasTheNextTurn) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        std::atomic<bool> got{false};
        BOOL level = OSDisableInterrupts();
        std::thread waiter([&] {
            Host::InterruptScope scope;
            got = true;
        });
        while (Host::InterruptLockWaiters() == 0) std::this_thread::yield();
        OSRestoreInterrupts(level);
        level = OSDisableInterrupts();
        const bool waiterWentFirst = got;
        OSRestoreInterrupts(level);
        waiter.join();
        ASSERT_TRUE(waiterWentFirst) << "attempt " << attempt;
    }
}
