/*
 * Changes remote 0 alone; the member defaults already mark everything else as absent.
 */
#include "Platform/Host/ControllerState.h"

#include "Platform/WPAD/WPAD.h"

namespace Host {

ControllerSet DefaultControllers() {
    ControllerSet set;
    set.remote[0].probe = WPAD_ERR_NONE;
    set.remote[0].deviceType = WPAD_DEV_NUNCHUK;
    return set;
}

}  // namespace Host
