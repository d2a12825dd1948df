/*
 * Keeps the armed write and close faults in one mutex-guarded record and decides from it what each
 * flash write or close may do. Setters arm the faults; AllowedWrite spends the byte budgets, and
 * AllowClose consults the power-cut budget and the count of failing closes.
 */
#include "Platform/NAND/NANDFault.h"

#include <csignal>
#include <mutex>
#include <unistd.h>

namespace Host {
namespace {

struct Faults {
    std::mutex mutex;
    // -1 is off; 0 is armed and already spent, so the next non-empty write or checked close cuts
    // the power.
    s64 cutBudget = -1;
    s64 shortBudget = -1;
    int failingCloses = 0;
};

Faults& State() {
    static Faults faults;
    return faults;
}

}  // namespace

void NANDSetPowerCut(s64 bytes) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().cutBudget = bytes < 0 ? -1 : bytes;
}

void NANDSetShortWrite(s64 bytes) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().shortBudget = bytes < 0 ? -1 : bytes;
}

void NANDSetFailingCloses(int count) {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().failingCloses = count < 0 ? 0 : count;
}

void NANDClearFaults() {
    std::lock_guard<std::mutex> lock(State().mutex);
    State().cutBudget = -1;
    State().shortBudget = -1;
    State().failingCloses = 0;
}

namespace nandfault {

u32 AllowedWrite(u32 length, bool* cutAfter) {
    std::lock_guard<std::mutex> lock(State().mutex);
    Faults& f = State();
    *cutAfter = false;
    u32 allowed = length;
    // The short write is applied first, so the power-cut budget is charged only with what remains.
    // With 100 armed, a write of 60 leaves 40; a second 60 is trimmed to 40 and disarms the fault.
    if (f.shortBudget >= 0 && static_cast<s64>(allowed) > f.shortBudget) {
        allowed = static_cast<u32>(f.shortBudget);
        f.shortBudget = -1;
    } else if (f.shortBudget >= 0) {
        f.shortBudget -= allowed;
    }
    if (f.cutBudget >= 0) {
        // A write that exactly uses up the budget passes uncut. The second test catches a
        // non-empty write that the short-write fault already trimmed to 0.
        if (static_cast<s64>(allowed) > f.cutBudget || (f.cutBudget == 0 && length > 0)) {
            allowed = static_cast<u32>(f.cutBudget);
            *cutAfter = true;
        }
        f.cutBudget -= allowed;
    }
    return allowed;
}

void CutPower() {
    // Nothing of this process may run on: no destructor may close (and so replace) a file.
    ::kill(::getpid(), SIGKILL);
    // Keeps the function from returning while the signal takes effect.
    for (;;) ::pause();
}

bool AllowClose() {
    std::unique_lock<std::mutex> lock(State().mutex);
    Faults& f = State();
    if (f.cutBudget == 0) {
        // The lock is released first, as CutPower never returns.
        lock.unlock();
        CutPower();
    }
    if (f.failingCloses > 0) {
        --f.failingCloses;
        return false;
    }
    return true;
}

}  // namespace nandfault
}  // namespace Host
