#include "Platform/Host/InterruptLock.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace Host {
namespace {

// Handed over in the order it was asked for. The audio thread takes the lock for every
// frame it mixes, back to back when it is behind; a plain mutex lets it take the lock
// again before a woken waiter runs, so on a slow machine the game could wait for seconds
// to mask interrupts once. With tickets, a waiter gets the next turn.
struct TicketLock {
    std::mutex guard;
    std::condition_variable turn;
    uint64_t nextTicket = 0;
    uint64_t serving = 0;
};

TicketLock& Lock() {
    // Never destroyed: threads still running at exit may mask interrupts.
    static TicketLock* lock = new TicketLock();
    return *lock;
}

thread_local int t_depth = 0;

}  // namespace

int InterruptLockAcquire() {
    if (t_depth > 0) return t_depth++;
    TicketLock& lock = Lock();
    std::unique_lock<std::mutex> guard(lock.guard);
    const uint64_t ticket = lock.nextTicket++;
    lock.turn.wait(guard, [&] { return lock.serving == ticket; });
    return t_depth++;
}

void InterruptLockRelease() {
    if (t_depth <= 0) return;
    if (--t_depth > 0) return;
    TicketLock& lock = Lock();
    {
        std::lock_guard<std::mutex> guard(lock.guard);
        ++lock.serving;
    }
    lock.turn.notify_all();
}

int InterruptLockDepth() { return t_depth; }

int InterruptLockWaiters() {
    TicketLock& lock = Lock();
    std::lock_guard<std::mutex> guard(lock.guard);
    // The holder's ticket is the one being served; every later one waits.
    const uint64_t taken = lock.nextTicket - lock.serving;
    return taken > 1 ? static_cast<int>(taken - 1) : 0;
}

}  // namespace Host
