// The host side of a thread the OS stand-in created: shared by the thread's record and
// the running host thread, so that either may go first.
#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Platform/OS/OS.h"

struct OSThreadControl {
    enum State { kCreated, kRunning, kEnded };

    std::mutex lock;
    std::condition_variable changed;  // state changes and cancellation
    State state = kCreated;
    std::atomic<bool> cancel{false};
    OSThreadStartFunction func = nullptr;
    void* param = nullptr;
    void* result = nullptr;
    OSThread* record = nullptr;
};

// Sleeps for the duration, or less when the calling thread (created by the OS) is
// cancelled meanwhile; answers whether it was. Other threads simply sleep.
bool OSHostSleepUntilCancelled(std::chrono::nanoseconds duration);
