// The GameCube controller library, as the engine uses it: four controller ports read
// all at once. The host's stand-in takes the controllers from the input feed
// (Host/InputFeed.h: the input script, game controllers through SDL2, tests).
#pragma once
#include "Platform/Types.h"

#define PAD_MAX_CONTROLLERS 4

// Port bits of the PADReset mask: port n is 0x80000000 >> n.
#define PAD_CHAN0_BIT 0x80000000u
#define PAD_CHAN1_BIT 0x40000000u
#define PAD_CHAN2_BIT 0x20000000u
#define PAD_CHAN3_BIT 0x10000000u

// Error byte of a status.
#define PAD_ERR_NONE 0
#define PAD_ERR_NO_CONTROLLER -1
#define PAD_ERR_NOT_READY -2
#define PAD_ERR_TRANSFER -3

// Button bits of a status.
#define PAD_BUTTON_LEFT 0x0001
#define PAD_BUTTON_RIGHT 0x0002
#define PAD_BUTTON_DOWN 0x0004
#define PAD_BUTTON_UP 0x0008
#define PAD_TRIGGER_Z 0x0010
#define PAD_TRIGGER_R 0x0020
#define PAD_TRIGGER_L 0x0040
#define PAD_BUTTON_A 0x0100
#define PAD_BUTTON_B 0x0200
#define PAD_BUTTON_X 0x0400
#define PAD_BUTTON_Y 0x0800
#define PAD_BUTTON_START 0x1000

// One port's reading. Sticks run from -128 to 127, right positive and DOWN positive:
// the engine's controller reader turns a GameCube stick's Y round so that up reads
// positive, as up on the Nunchuk's stick does, and one action map serves both. (The
// input feed and its script keep up positive; PADRead turns it round.) Triggers and
// analog buttons run from 0 to 255. Everything but the error byte is 0 unless the error
// byte is PAD_ERR_NONE.
struct PADStatus {
    u16 button;
    s8 stickX;
    s8 stickY;
    s8 substickX;
    s8 substickY;
    u8 triggerL;
    u8 triggerR;
    u8 analogA;
    u8 analogB;
    s8 err;
};

// Starts the library; the controllers plugged in at this moment are recognised.
BOOL PADInit();
// Fills PAD_MAX_CONTROLLERS statuses. A controller plugged in after PADInit reads
// PAD_ERR_NO_CONTROLLER until a PADReset names its port. Answers the mask of the
// ports that read PAD_ERR_NONE.
u32 PADRead(PADStatus* status);
// Recognises again the controllers plugged into the ports of the mask.
BOOL PADReset(u32 mask);
