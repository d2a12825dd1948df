/*
 * Calls a handler about 60 times a second from one background thread. Start, Stop and that thread
 * share a single Pacer, whose lock guards the flags, the handler and the thread object. The lock
 * is not held while the handler runs, so a handler may call Running.
 */
#include "Platform/Host/RetracePacer.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace Host {

namespace {

struct Pacer {
    std::mutex lock;
    std::condition_variable wake;
    std::thread thread;
    bool running = false;
    bool stop = false;
    void (*handler)() = nullptr;
};

Pacer& P() {
    // Never freed, so it is still there for the exit handler and a late tick.
    static Pacer* p = new Pacer();
    return *p;
}

void Run() {
    Pacer& p = P();
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::nanoseconds(1000000000LL / 60);
    auto next = Clock::now() + period;
    for (;;) {
        void (*handler)() = nullptr;
        {
            std::unique_lock<std::mutex> lock(p.lock);
            if (p.wake.wait_until(lock, next, [&] { return p.stop; })) return;
            handler = p.handler;
        }
        if (handler) handler();
        next += period;
        // After a long stall (a debugger, a very slow frame) the schedule restarts
        // instead of firing a burst of retraces.
        auto now = Clock::now();
        // Ten periods are about 167 ms: a tick 100 ms late is caught up with back-to-back calls, a
        // longer backlog is dropped.
        if (now - next > 10 * period) next = now + period;
    }
}

void StopAtExit() { RetracePacer::Stop(); }

}  // namespace

void RetracePacer::Start(void (*onRetrace)()) {
    Pacer& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.running) return;
    p.handler = onRetrace;
    p.stop = false;
    p.running = true;
    static bool registered = false;
    if (!registered) {
        registered = true;
        std::atexit(&StopAtExit);
    }
    p.thread = std::thread(&Run);
}

void RetracePacer::Stop() {
    Pacer& p = P();
    std::thread t;
    {
        std::lock_guard<std::mutex> lock(p.lock);
        if (!p.running) return;
        p.stop = true;
        p.running = false;
        // Taken out under the lock but joined after its release: the thread needs the same lock to
        // see stop, so joining here would deadlock.
        t.swap(p.thread);
    }
    p.wake.notify_all();
    if (t.joinable()) t.join();
}

bool RetracePacer::Running() {
    Pacer& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.running;
}

}  // namespace Host
