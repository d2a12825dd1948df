// The one recursive lock that stands for the console's interrupt masking.
// OSDisableInterrupts takes it; retrace, audio, disc and flash completions, reset and
// power callbacks run holding it, so they never overlap code that masked interrupts.
#pragma once

namespace Host {

// Takes the lock for the calling thread (recursively) and returns the depth before.
int InterruptLockAcquire();
// Releases one level taken by InterruptLockAcquire.
void InterruptLockRelease();
// How many levels the calling thread holds.
int InterruptLockDepth();
// How many threads are waiting for their turn (for tests that need one waiting).
int InterruptLockWaiters();

// Scope that runs a callback "at interrupt time".
class InterruptScope {
public:
    InterruptScope() { InterruptLockAcquire(); }
    ~InterruptScope() { InterruptLockRelease(); }
    InterruptScope(const InterruptScope&) = delete;
    InterruptScope& operator=(const InterruptScope&) = delete;
};

}  // namespace Host
