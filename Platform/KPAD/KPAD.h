// The Wii Remote reading library, as the engine uses it: the samples a remote reported
// since the last read, newest first. The host's remotes report once per retrace; their
// values come from the input feed (Host/InputFeed.h).
#pragma once
#include "Platform/MTX/MTX.h"
#include "Platform/Types.h"
#include "Platform/WPAD/WPAD.h"

#define KPAD_MAX_READ_BUFS 16

struct Vec2 {
    f32 x, y;
};

// The extension area of a sample: what the extension port reports. For a Nunchuk, its
// stick (-1 to 1 each way) and its acceleration (in g).
union KPADEXStatus {
    struct {
        Vec2 stick;
        Vec acc;
        f32 acc_value;  // length of acc
    } fs;
    u8 area[36];
};

struct KPADStatus {
    u32 hold;     // buttons held (WPAD_BUTTON_*)
    u32 trig;     // pressed since the previous sample
    u32 release;  // released since the previous sample
    Vec acc;      // the remote's acceleration, in g
    f32 acc_value;
    Vec2 pos;     // the pointer on the screen, -1 to 1 each way, when dpd_valid_fg is set
    s8 dpd_valid_fg;
    u8 dev_type;  // WPAD_DEV_*
    s8 wpad_err;  // WPAD_ERR_*
    KPADEXStatus ex_status;
};

void KPADInit();
// Up to length (at most KPAD_MAX_READ_BUFS) samples of the channel reported since its
// last read, newest first; their number. 0 when nothing was reported (no retrace since
// the last read, or no remote answering on the channel). The first read of a channel
// gets the current sample.
s32 KPADRead(s32 chan, KPADStatus* samples, u32 length);
// Switch the pointer on and off: while it is off, samples carry no pointer position.
void KPADEnableDPD(s32 chan);
void KPADDisableDPD(s32 chan);
