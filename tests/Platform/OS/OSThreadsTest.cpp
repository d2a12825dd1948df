#include <gtest/gtest.h>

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

