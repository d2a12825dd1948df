#include "Platform/PAD/PAD.h"

#include <cstring>
#include <mutex>

#include "Platform/Host/InputFeed.h"

namespace {

std::mutex g_lock;
// A controller is read only once recognised: at PADInit, or by a PADReset of its port
// while it is plugged in. Unplugging forgets it.
bool g_recognised[PAD_MAX_CONTROLLERS] = {};

u32 PortBit(int port) { return PAD_CHAN0_BIT >> port; }

// The feed's up (positive) as the status's: down is positive there.
s8 StatusY(int8_t up) { return static_cast<s8>(up == -128 ? 127 : -up); }

}  // namespace

BOOL PADInit() {
    std::lock_guard<std::mutex> guard(g_lock);
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        g_recognised[p] = Host::InputFeed::CurrentPad(p).err != PAD_ERR_NO_CONTROLLER;
    }
    return TRUE;
}

u32 PADRead(PADStatus* status) {
    if (!status) return 0;
    std::lock_guard<std::mutex> guard(g_lock);
    u32 answered = 0;
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        const Host::PadInput in = Host::InputFeed::CurrentPad(p);
        PADStatus& s = status[p];
        std::memset(&s, 0, sizeof s);
        if (in.err == PAD_ERR_NO_CONTROLLER) g_recognised[p] = false;
        if (!g_recognised[p]) {
            s.err = PAD_ERR_NO_CONTROLLER;
            continue;
        }
        s.err = in.err;
        if (in.err != PAD_ERR_NONE) continue;
        s.button = in.buttons;
        s.stickX = in.stick[0];
        s.stickY = StatusY(in.stick[1]);
        s.substickX = in.cstick[0];
        s.substickY = StatusY(in.cstick[1]);
        s.triggerL = in.trigger[0];
        s.triggerR = in.trigger[1];
        s.analogA = in.analog[0];
        s.analogB = in.analog[1];
        answered |= PortBit(p);
    }
    return answered;
}

BOOL PADReset(u32 mask) {
    std::lock_guard<std::mutex> guard(g_lock);
    for (int p = 0; p < PAD_MAX_CONTROLLERS; ++p) {
        if (mask & PortBit(p)) g_recognised[p] = Host::InputFeed::CurrentPad(p).err != PAD_ERR_NO_CONTROLLER;
    }
    return TRUE;
}
