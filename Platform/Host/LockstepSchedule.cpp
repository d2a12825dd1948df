#include "Platform/Host/LockstepSchedule.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Platform/Host/Settings.h"

namespace Host {

namespace {

using Steady = std::chrono::steady_clock;

// The slice a follower's wait is taken in, so that cancellation and the fallbacks are seen.
constexpr std::chrono::milliseconds kSlice{5};
// How long the driver looks for woken threads to block again before it sleeps.
constexpr std::chrono::microseconds kSettleSpin{200};

// A thread blocked in a follower wait.
struct Waiter {
    bool nextRetrace = false;  // any retrace wakes it (else the deadline)
    uint64_t deadline = 0;     // retrace count that wakes a sleeper
    bool woken = false;
    bool counted = false;  // the driver waits for it to block again
    uint64_t generation = 0;
    std::thread::id thread = std::this_thread::get_id();
};

// What the schedule knows of one thread.
struct ThreadMark {
    bool running = false;  // woken by the driver's retrace and not blocked since
    uint64_t generation = 0;
    int blockedDepth = 0;  // inside the stand-in's blocking calls
    ~ThreadMark();
};

struct State {
    std::mutex lock;
    std::condition_variable wake;     // followers
    std::condition_variable settled;  // the driver
    bool hasDriver = false;
    std::thread::id driver;
    ThreadMark* driverMark = nullptr;
    std::vector<Waiter*> waiters;
    unsigned running = 0;     // threads the driver waits for
    uint64_t generation = 0;  // moves on when the driver stops waiting for them
    // The thread that drove before the present driver, until it has blocked.
    bool handover = false;
    std::thread::id handedOver;
    uint64_t handoverGeneration = 0;
    Steady::time_point lastRetrace = Steady::now();
};

State& S() {
    static State* s = new State();
    return *s;
}

ThreadMark& Mark() {
    thread_local ThreadMark mark;
    return mark;
}

bool IsDriverLocked(const State& s) { return s.hasDriver && s.driver == std::this_thread::get_id(); }

bool FollowsLocked(const State& s) {
    return GetSettings().clock == ClockMode::Lockstep && s.hasDriver && s.driver != std::this_thread::get_id();
}

void CountDown(State& s) {
    if (s.running > 0 && --s.running == 0) s.settled.notify_all();
}

// The calling thread has reached a blocking point: the driver stops waiting for it.
void BlockedLocked(State& s, ThreadMark& mark) {
    if (mark.running) {
        mark.running = false;
        if (mark.generation == s.generation) CountDown(s);
    }
    if (s.handover && s.handedOver == std::this_thread::get_id()) {
        s.handover = false;
        if (s.handoverGeneration == s.generation) CountDown(s);
    }
}

// The driver waits for the threads running for the clock to block, at most kRunFallback;
// those that have not by then run on beside it. A woken thread mostly blocks again within
// microseconds (the audio thread mixing its retrace): the driver looks for that a while,
// giving way, before it sleeps, which spares it a sleep and the thread a call waking it.
void SettleLocked(State& s, std::unique_lock<std::mutex>& lock) {
    if (s.running == 0) return;
    const Steady::time_point start = Steady::now();
    while (s.running != 0 && Steady::now() - start < kSettleSpin) {
        lock.unlock();
        std::this_thread::yield();
        lock.lock();
    }
    if (!s.settled.wait_until(lock, start + LockstepSchedule::kRunFallback, [&] { return s.running == 0; })) {
        ++s.generation;
        s.running = 0;
        s.handover = false;
    }
}

void RemoveWaiter(State& s, Waiter* waiter) {
    s.waiters.erase(std::remove(s.waiters.begin(), s.waiters.end(), waiter), s.waiters.end());
}

// Blocks the follower until the waiter is woken, cancelled() holds, or giveUp() (called
// with the lock held) does. Answers whether it was not cancelled.
template <typename GiveUp>
bool Follow(Waiter& waiter, bool (*cancelled)(), GiveUp giveUp) {
    State& s = S();
    ThreadMark& mark = Mark();
    std::unique_lock<std::mutex> lock(s.lock);
    BlockedLocked(s, mark);
    s.waiters.push_back(&waiter);
    for (;;) {
        if (waiter.woken) {
            // Woken by the driver's retrace: it waits until this thread blocks again.
            mark.running = waiter.counted;
            mark.generation = waiter.generation;
            return true;
        }
        if (cancelled && cancelled()) {
            RemoveWaiter(s, &waiter);
            return false;
        }
        if (giveUp()) {
            RemoveWaiter(s, &waiter);
            return true;
        }
        s.wake.wait_for(lock, kSlice);
    }
}

ThreadMark::~ThreadMark() {
    // A thread that ends has blocked for good, and drives nothing any more.
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    BlockedLocked(s, *this);
    if (s.driverMark == this) {
        s.hasDriver = false;
        s.driverMark = nullptr;
        s.wake.notify_all();
    }
}

}  // namespace

void LockstepSchedule::SetDriver() {
    State& s = S();
    ThreadMark& mark = Mark();
    std::lock_guard<std::mutex> lock(s.lock);
    // The caller no longer runs for another driver.
    BlockedLocked(s, mark);
    if (s.hasDriver && s.driver != std::this_thread::get_id()) {
        if (!(s.handover && s.handoverGeneration == s.generation)) ++s.running;
        s.handover = true;
        s.handedOver = s.driver;
        s.handoverGeneration = s.generation;
    }
    s.hasDriver = true;
    s.driver = std::this_thread::get_id();
    s.driverMark = &mark;
    s.wake.notify_all();
}

void LockstepSchedule::ClearDriver() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    if (s.handover) {
        s.handover = false;
        if (s.handoverGeneration == s.generation) CountDown(s);
    }
    s.hasDriver = false;
    s.driverMark = nullptr;
    s.wake.notify_all();
}

bool LockstepSchedule::Drives() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return !s.hasDriver || s.driver == std::this_thread::get_id();
}

bool LockstepSchedule::Follows() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return FollowsLocked(s);
}

bool LockstepSchedule::WaitForRetrace(bool (*cancelled)()) {
    Waiter waiter;
    waiter.nextRetrace = true;
    return Follow(waiter, cancelled, [] { return false; });
}

bool LockstepSchedule::Sleep(uint64_t ticks, std::chrono::nanoseconds duration, bool (*cancelled)()) {
    Waiter waiter;
    waiter.deadline = RetraceCount() + (ticks + kTicksPerRetrace - 1) / kTicksPerRetrace;
    const Steady::time_point end = Steady::now() + duration;
    State& s = S();
    // While nothing moves the clock, the sleep lasts its real duration.
    return Follow(waiter, cancelled, [&] {
        const Steady::time_point now = Steady::now();
        if (now < end) return false;
        const bool driverBlocked = s.driverMark && s.driverMark->blockedDepth > 0;
        return !FollowsLocked(s) || driverBlocked || now - s.lastRetrace >= kStallFallback;
    });
}

bool LockstepSchedule::DriverBlocked() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return !s.hasDriver || (s.driverMark && s.driverMark->blockedDepth > 0);
}

bool LockstepSchedule::IsWaiting(std::thread::id thread) {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return std::any_of(s.waiters.begin(), s.waiters.end(), [&](const Waiter* w) { return w->thread == thread; });
}

unsigned LockstepSchedule::Waiting() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    return static_cast<unsigned>(s.waiters.size());
}

void LockstepSchedule::BeforeRetrace() {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.lock);
    if (IsDriverLocked(s) && GetSettings().clock == ClockMode::Lockstep) SettleLocked(s, lock);
}

void LockstepSchedule::AfterRetrace(uint64_t retraceCount) {
    State& s = S();
    std::unique_lock<std::mutex> lock(s.lock);
    s.lastRetrace = Steady::now();
    const bool drives = IsDriverLocked(s) && GetSettings().clock == ClockMode::Lockstep;
    bool any = false;
    for (Waiter* waiter : s.waiters) {
        if (!waiter->nextRetrace && retraceCount < waiter->deadline) continue;
        waiter->woken = true;
        waiter->counted = drives;
        waiter->generation = s.generation;
        if (drives) ++s.running;
        any = true;
    }
    if (!any) return;
    s.waiters.erase(std::remove_if(s.waiters.begin(), s.waiters.end(), [](const Waiter* w) { return w->woken; }),
                    s.waiters.end());
    s.wake.notify_all();
    if (drives) SettleLocked(s, lock);
}

LockstepSchedule::Blocking::Blocking() {
    State& s = S();
    ThreadMark& mark = Mark();
    std::lock_guard<std::mutex> lock(s.lock);
    BlockedLocked(s, mark);
    ++mark.blockedDepth;
    // Sleepers that go by real time while the driver is blocked look again.
    if (IsDriverLocked(s)) s.wake.notify_all();
}

LockstepSchedule::Blocking::~Blocking() {
    State& s = S();
    std::lock_guard<std::mutex> lock(s.lock);
    --Mark().blockedDepth;
}

}  // namespace Host
