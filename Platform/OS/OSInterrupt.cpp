#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"

// The console answers whether interrupts were enabled before the call. Here "enabled"
// means the calling thread held no level of the interrupt lock.
BOOL OSDisableInterrupts() { return Host::InterruptLockAcquire() == 0 ? TRUE : FALSE; }

BOOL OSEnableInterrupts() {
    BOOL wasEnabled = Host::InterruptLockDepth() == 0 ? TRUE : FALSE;
    while (Host::InterruptLockDepth() > 0) Host::InterruptLockRelease();
    return wasEnabled;
}

BOOL OSRestoreInterrupts(BOOL level) {
    BOOL wasEnabled = Host::InterruptLockDepth() == 0 ? TRUE : FALSE;
    // Restoring "enabled" drops the level OSDisableInterrupts took; restoring
    // "disabled" leaves a nested level as it was.
    if (level && Host::InterruptLockDepth() > 0) Host::InterruptLockRelease();
    else if (!level && Host::InterruptLockDepth() > 1) Host::InterruptLockRelease();
    return wasEnabled;
}
