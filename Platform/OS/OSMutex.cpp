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

void OSWaitCond(OSCond* cond, OSMutex* mutex) {
    if (cond && mutex) cond->impl.wait(mutex->impl);
}

void OSSignalCond(OSCond* cond) {
    if (cond) cond->impl.notify_all();
}
