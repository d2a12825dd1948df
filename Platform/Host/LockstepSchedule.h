// How the other threads keep step with the lockstep clock.
//
// On the lockstep clock one thread, the driver, moves time: each of its retrace waits is
// a retrace. Any other thread that sleeps or waits for a retrace follows that clock: it
// wakes at the retrace that reaches its deadline, and that retrace lets it run on to its
// next blocking point (a sleep, a retrace or condition wait, a join, a contended mutex,
// its end) before the driver goes on, as a console thread of higher priority would. So
// what such a thread does between two of its waits happens at the same retrace on every
// run, however fast the machine is.
//
// Nothing may deadlock on it: the driver waits for a woken thread at most kRunFallback
// of real time (a thread that never blocks again runs on beside it), and a sleeper also
// wakes after its real duration while the driver cannot move the clock (it is blocked
// itself, or has not retraced for kStallFallback).
#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

namespace Host {

class LockstepSchedule {
public:
    // How long a retrace waits for the threads it woke to block again.
    static constexpr std::chrono::milliseconds kRunFallback{1000};
    // How long the clock may stand still, the driver running, before sleepers go by
    // real time.
    static constexpr std::chrono::milliseconds kStallFallback{2000};

    // The calling thread drives the clock from now on. A thread that drove it before
    // counts as woken: the driver's next retrace waits until it has blocked.
    static void SetDriver();
    // No thread drives the clock (each thread's retrace wait is a retrace).
    static void ClearDriver();
    // No driver is named, or the calling thread is it.
    static bool Drives();
    // The lockstep clock runs and another thread drives it: the calling thread's sleeps
    // and retrace waits follow it.
    static bool Follows();

    // Follower waits; both answer false when cancelled() became true first (the caller
    // ends the thread then). Until the next retrace is done:
    static bool WaitForRetrace(bool (*cancelled)());
    // Until the clock has moved by the ticks (rounded up to whole retraces), or, by the
    // fallbacks above, the duration (the same ticks in real time) has passed:
    static bool Sleep(uint64_t ticks, std::chrono::nanoseconds duration, bool (*cancelled)());

    // No thread drives the clock, or the driver is inside a blocking call now: the clock
    // cannot move until it returns.
    static bool DriverBlocked();

    // Threads blocked in one of the two follower waits now (tests).
    static unsigned Waiting();
    // The thread is blocked in one of the two follower waits now: the next retrace that
    // reaches it lets it run on before the driver goes on.
    static bool IsWaiting(std::thread::id thread);

    // The driver, before the clock moves: threads still running for the clock block first.
    static void BeforeRetrace();
    // Whoever moved the clock, once the retrace is done: wakes the retrace waiters and the
    // sleepers whose deadline has come; the driver then waits for them to block again.
    static void AfterRetrace(uint64_t retraceCount);

    // Around any other blocking call of the stand-in: a woken thread has blocked again;
    // while the driver is inside one, it cannot move the clock.
    class Blocking {
    public:
        Blocking();
        ~Blocking();
        Blocking(const Blocking&) = delete;
        Blocking& operator=(const Blocking&) = delete;
    };
};

}  // namespace Host
