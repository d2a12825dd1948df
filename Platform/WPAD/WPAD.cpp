/*
 * Serves the remote library's calls from the host's input feed: probes and the pointer switch are
 * read from it, motor commands are passed to it. The allocator functions are only stored and
 * handed back, under a lock so that the pair changes together.
 */
#include "Platform/WPAD/WPAD.h"

#include <mutex>

#include "Platform/Host/InputFeed.h"

namespace {

std::mutex g_allocatorLock;
WPADAllocFunc g_alloc = nullptr;
WPADFreeFunc g_free = nullptr;

bool ValidChannel(s32 chan) { return chan >= 0 && chan < WPAD_MAX_CONTROLLERS; }

}  // namespace

void WPADRegisterAllocator(WPADAllocFunc alloc, WPADFreeFunc free) {
    std::lock_guard<std::mutex> guard(g_allocatorLock);
    g_alloc = alloc;
    g_free = free;
}

void WPADGetAllocator(WPADAllocFunc* alloc, WPADFreeFunc* free) {
    std::lock_guard<std::mutex> guard(g_allocatorLock);
    if (alloc) *alloc = g_alloc;
    if (free) *free = g_free;
}

s32 WPADProbe(s32 chan, u32* type) {
    if (!ValidChannel(chan)) {
        if (type) *type = WPAD_DEV_NOT_FOUND;
        return WPAD_ERR_NO_CONTROLLER;
    }
    // One snapshot serves both answers, so the type and the result belong together. Busy and
    // transfer errors still report the device type.
    const Host::RemoteInput remote = Host::InputFeed::CurrentRemote(chan);
    if (type) *type = remote.probe == WPAD_ERR_NO_CONTROLLER ? WPAD_DEV_NOT_FOUND : remote.deviceType;
    return remote.probe;
}

void WPADControlMotor(s32 chan, u32 command) {
    if (!ValidChannel(chan)) return;
    // Any command other than WPAD_MOTOR_STOP turns the motor on.
    Host::InputFeed::SetMotor(chan, command != WPAD_MOTOR_STOP);
}

BOOL WPADIsDpdEnabled(s32 chan) { return Host::InputFeed::IsPointerEnabled(chan) ? TRUE : FALSE; }
