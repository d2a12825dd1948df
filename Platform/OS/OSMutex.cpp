#include <chrono>

#include "Platform/Host/LockstepSchedule.h"
#include "Platform/OS/OS.h"

void OSInitMutex(OSMutex* mutex) {
    if (mutex) mutex->initialised = true;
}

// A mutex another thread holds is a blocking point (see Host/LockstepSchedule.h).
void OSLockMutex(OSMutex* mutex) {
    if (!mutex || mutex->impl.try_lock()) return;
    Host::LockstepSchedule::Blocking blocking;
    mutex->impl.lock();
}

void OSUnlockMutex(OSMutex* mutex) {
    if (mutex) mutex->impl.unlock();
}

BOOL OSTryLockMutex(OSMutex* mutex) { return (mutex && mutex->impl.try_lock()) ? TRUE : FALSE; }

void OSInitCond(OSCond*) {}

// A cancellation point: the wait is taken in short slices so that a cancelled thread
// notices. A cancelled thread gives the mutex back before it ends, so that no other
// thread waits for it forever.
void OSWaitCond(OSCond* cond, OSMutex* mutex) {
    if (!cond || !mutex) return;
    Host::LockstepSchedule::Blocking blocking;
    const u64 seen = cond->signals.load();
    for (;;) {
        if (OSHostIsCancelRequested()) {
            mutex->impl.unlock();
            OSHostTestCancel();
        }
        // The signal is counted, not only notified: one that comes as a slice ends would
        // otherwise be lost, and the waiter would wait on for the next.
        if (cond->impl.wait_for(mutex->impl, std::chrono::milliseconds(5),
                                [&] { return cond->signals.load() != seen; })) {
            return;
        }
    }
}

void OSSignalCond(OSCond* cond) {
    if (!cond) return;
    ++cond->signals;
    cond->impl.notify_all();
}
