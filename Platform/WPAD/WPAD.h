// The Wii Remote library, as the engine uses it: connection probes, rumble motors,
// the pointer switch and the allocator the library takes its work memory from. The
// host's stand-in takes the remotes from the input feed (Host/InputFeed.h).
#pragma once
#include "Platform/Types.h"

#define WPAD_MAX_CONTROLLERS 4

// WPADProbe results.
#define WPAD_ERR_NONE 0
#define WPAD_ERR_NO_CONTROLLER -1
#define WPAD_ERR_BUSY -2
#define WPAD_ERR_TRANSFER -3

// Device types: what is plugged into the remote's extension port.
#define WPAD_DEV_CORE 0
#define WPAD_DEV_NUNCHUK 1
#define WPAD_DEV_CLASSIC 2
#define WPAD_DEV_NOT_FOUND 253

// WPADControlMotor commands.
#define WPAD_MOTOR_STOP 0
#define WPAD_MOTOR_RUMBLE 1

// Held-button bits of a remote (the Nunchuk's C and Z among them).
#define WPAD_BUTTON_LEFT 0x0001
#define WPAD_BUTTON_RIGHT 0x0002
#define WPAD_BUTTON_DOWN 0x0004
#define WPAD_BUTTON_UP 0x0008
#define WPAD_BUTTON_PLUS 0x0010
#define WPAD_BUTTON_2 0x0100
#define WPAD_BUTTON_1 0x0200
#define WPAD_BUTTON_B 0x0400
#define WPAD_BUTTON_A 0x0800
#define WPAD_BUTTON_MINUS 0x1000
#define WPAD_BUTTON_Z 0x2000
#define WPAD_BUTTON_C 0x4000
#define WPAD_BUTTON_HOME 0x8000

typedef void* (*WPADAllocFunc)(u32 size);
typedef BOOL (*WPADFreeFunc)(void* block);

// The functions the library takes and gives back its work memory with. The host's
// library needs none of its own; it keeps them for WPADGetAllocator.
void WPADRegisterAllocator(WPADAllocFunc alloc, WPADFreeFunc free);
void WPADGetAllocator(WPADAllocFunc* alloc, WPADFreeFunc* free);
// WPAD_ERR_NONE when the remote answers, WPAD_ERR_NO_CONTROLLER when none is
// connected, WPAD_ERR_BUSY or WPAD_ERR_TRANSFER; the device type goes to *type (when
// not null): WPAD_DEV_NOT_FOUND for a channel without a remote.
s32 WPADProbe(s32 chan, u32* type);
// Starts (WPAD_MOTOR_RUMBLE) or stops (WPAD_MOTOR_STOP) the channel's motor. Every
// change is logged with the frame (retrace) number and kept for Host::InputFeed.
void WPADControlMotor(s32 chan, u32 command);
// Whether the channel's pointer (its infrared camera) is switched on.
BOOL WPADIsDpdEnabled(s32 chan);
