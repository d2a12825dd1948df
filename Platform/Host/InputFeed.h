// Where the stand-in's controllers get what they report. Three sources feed it:
//   - the input script of the setting RR_INPUT (docs/formats/input-script.md), whose
//     lines take effect at their frame;
//   - the keyboard and game controllers, through SDL2 while the window is open
//     (Host/SdlInput.h): the keyboard drives remote 0, game controllers the GameCube
//     ports;
//   - tests, which set the scripted state directly.
// A frame is a retrace (Host::RetraceCount()). A remote reports one sample per retrace;
// KPADRead hands out those reported since its last read. The keyboard and game
// controllers are merged over the scripted state: their buttons are added, their
// sticks and tilts replace the scripted ones while they are not centred.
//
// Everything here is safe to call from several threads (the window's events arrive on
// the thread that shows the pictures).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/ControllerState.h"
#include "Platform/Host/InputScript.h"

namespace Host {

struct RumbleChange {
    uint64_t frame;  // retrace number
    int channel;
    bool on;
};

class InputFeed {
public:
    // The rumble log keeps this many of the latest changes.
    static constexpr size_t kRumbleLogSize = 4096;

    // ---- the controller libraries ----
    // Up to max (at most 16) samples of the remote reported since the channel's last
    // read, newest first, merged with the live input; their number (0 when the remote
    // does not answer).
    static int ReadRemote(int channel, RemoteInput* samples, int max);
    // The remote's state now (probe, device type).
    static RemoteInput CurrentRemote(int channel);
    // The port's state now, merged with a game controller assigned to it.
    static PadInput CurrentPad(int port);
    // Records a motor change of a remote channel (logged with the frame number).
    static void SetMotor(int channel, bool on);
    static bool IsMotorOn(int channel);
    static std::vector<RumbleChange> RumbleLog();
    // The remote's pointer switch (on until switched off).
    static void SetPointerEnabled(int channel, bool on);
    static bool IsPointerEnabled(int channel);

    // ---- the scripted state (the script, tests) ----
    // Replaces the script in force; its lines take effect from their frame on (lines
    // of frames already past at the next read). False with the reason when the text is
    // not a valid script; the script in force then stays.
    static bool LoadScriptText(const std::string& text, std::string& error);
    static bool LoadScriptFile(const std::string& path, std::string& error);
    // Tests: changes what a remote or port reports from the current frame on.
    static void SetRemote(int channel, const RemoteInput& state);
    static void SetPad(int port, const PadInput& state);
    static RemoteInput GetRemote(int channel);
    static PadInput GetPad(int port);

    // ---- the live input (keyboard, game controllers) ----
    static void SetLiveRemote(int channel, const RemoteInput& state);
    // A port without a game controller has err -1.
    static void SetLivePad(int port, const PadInput& state);

    // ---- the disc drive (scripted by the same file) ----
    // The drive's scripted trouble now: 0 while the disc is fine, else the drive state to
    // report (ControllerSet::driveError).
    static int32_t DriveError();
    // Tests: the drive's trouble from the current frame on.
    static void SetDriveError(int32_t state);

    // Tests: the default controllers, no script, no live input, no read marks, motors
    // stopped, pointers on and the rumble log emptied.
    static void Reset();
};

}  // namespace Host
