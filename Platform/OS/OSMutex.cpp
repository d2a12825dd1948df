#include <chrono>

#include "Platform/OS/OS.h"

void OSInitMutex(OSMutex* mutex) {
    if (mutex) mutex->initialised = true;
}

void OSLockMutex(OSMutex* mutex) {
    if (mutex) mutex->impl.lock();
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
    for (;;) {
        if (OSHostIsCancelRequested()) {
            mutex->impl.unlock();
            OSHostTestCancel();
        }
        if (cond->impl.wait_for(mutex->impl, std::chrono::milliseconds(5)) == std::cv_status::no_timeout) return;
    }
}

void OSSignalCond(OSCond* cond) {
    if (cond) cond->impl.notify_all();
}
