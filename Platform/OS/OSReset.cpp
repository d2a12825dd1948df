#include <atomic>

#include "Platform/Host/InterruptLock.h"
#include "Platform/OS/OS.h"

namespace {

std::atomic<OSResetCallback> g_reset{nullptr};
std::atomic<OSPowerCallback> g_power{nullptr};

template <class F>
void Press(std::atomic<F>& slot) {
    // Taken under the interrupt lock, as the console reads its handler at interrupt time.
    Host::InterruptScope interrupts;
    if (F callback = slot.load()) callback();
}

}  // namespace

OSResetCallback OSSetResetCallback(OSResetCallback callback) {
    Host::InterruptScope interrupts;
    return g_reset.exchange(callback);
}

OSPowerCallback OSSetPowerCallback(OSPowerCallback callback) {
    Host::InterruptScope interrupts;
    return g_power.exchange(callback);
}

void OSHostPressResetButton() { Press(g_reset); }
void OSHostPressPowerButton() { Press(g_power); }
