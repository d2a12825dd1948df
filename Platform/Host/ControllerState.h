// What the input feed knows of each controller at one frame: four remotes (with what is
// plugged into them) and four GameCube controller ports. The controller libraries turn
// these into their own records (KPADStatus, PADStatus).
#pragma once
#include <cstdint>

namespace Host {

constexpr int kRemoteCount = 4;
constexpr int kPadCount = 4;

struct RemoteInput {
    int32_t probe = -1;       // WPADProbe's answer: 0 answers, -1 none, -2 busy, -3 transfer error
    uint32_t deviceType = 0;  // WPAD_DEV_CORE, WPAD_DEV_NUNCHUK or WPAD_DEV_CLASSIC
    uint32_t buttons = 0;     // held buttons (WPAD_BUTTON_*, the Nunchuk's C and Z among them)
    float accel[3] = {0, 0, 0};         // the remote's acceleration, g
    float stick[2] = {0, 0};            // the Nunchuk's stick, -1 to 1
    float nunchukAccel[3] = {0, 0, 0};  // the Nunchuk's acceleration, g
    bool pointerSeen = false;           // the pointer is on the screen
    float pointer[2] = {0, 0};          // where, -1 to 1 each way
};

struct PadInput {
    int8_t err = -1;  // 0 plugged in, -1 none, -2 not ready, -3 transfer error
    uint16_t buttons = 0;                  // PAD_BUTTON_* and PAD_TRIGGER_*
    int8_t stick[2] = {0, 0};              // main stick, -128 to 127, up and right positive
    int8_t cstick[2] = {0, 0};             // C-stick
    uint8_t trigger[2] = {0, 0};           // L, R: 0 to 255
    uint8_t analog[2] = {0, 0};            // analog A, B: 0 to 255
};

struct ControllerSet {
    RemoteInput remote[kRemoteCount];
    PadInput pad[kPadCount];
    // The disc drive's scripted trouble: 0 while the disc is in and readable, else the
    // drive state the disc library reports (-1 fatal error, 4 no disc, 6 wrong disc,
    // 11 retry).
    int32_t driveError = 0;
};

// The state before any script line or test: remote 0 answers with a Nunchuk plugged in
// and nothing moves; the other remotes and all four ports are empty.
ControllerSet DefaultControllers();

}  // namespace Host
