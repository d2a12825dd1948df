/*
 * Keeps one shared Feed, guarded by its lock, in which script lines and test setters build a
 * scripted state and the window's devices a separate live one. Reading a controller or the drive
 * first loads the startup script once, then advances the scripted state to the current retrace,
 * saving the remotes of recent frames in a ring. ReadRemote hands out the saved frames a channel
 * has not read yet. Live input is merged in only at read time and has no history; neither do the
 * pads or the drive.
 */
#include "Platform/Host/InputFeed.h"

#include <deque>
#include <mutex>

#include "Platform/Host/Clock.h"
#include "Platform/Host/Exit.h"
#include "Platform/Host/SdlInput.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"
#include "Platform/WPAD/WPAD.h"

namespace Host {

namespace {

// Ring size in frames. A frame lives in slot frame % 16, so frame 20 overwrites frame 4.
constexpr int kHistory = 16;

struct Feed {
    std::mutex lock;
    bool started = false;
    uint64_t frame = 0;       // the script is applied up to this frame, and it has a snapshot
    uint64_t firstFrame = 0;  // the earliest frame with a snapshot
    ControllerSet scripted = DefaultControllers();
    // Starts with no buttons, centred sticks and pads at err -1, which Merge treats as no live
    // input.
    ControllerSet live = ControllerSet();
    std::vector<InputChange> script;
    // Index of the first script line not applied yet.
    size_t next = 0;
    RemoteInput history[kHistory][kRemoteCount];
    bool everRead[kRemoteCount] = {};
    // Means something only once everRead is set for the channel.
    uint64_t lastRead[kRemoteCount] = {};
    bool motor[kRemoteCount] = {};
    bool pointer[kRemoteCount] = {true, true, true, true};
    std::deque<RumbleChange> rumble;
};

Feed& F() {
    static Feed f;
    return f;
}

bool ValidRemote(int channel) { return channel >= 0 && channel < kRemoteCount; }
bool ValidPad(int port) { return port >= 0 && port < kPadCount; }

// The script of RR_INPUT is read on first use, and the window's events are listened to;
// a script that cannot be used ends the program (the run would not be what was asked).
void StartOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        SdlInput::Install();
        const std::string& path = GetSettings().inputScript;
        Feed& f = F();
        // The mutex is not recursive, so callers must run StartOnce before they take the lock
        // themselves.
        std::lock_guard<std::mutex> guard(f.lock);
        if (path.empty()) return;
        InputScript script;
        std::string error;
        if (!script.Load(path, error)) {
            const std::string what = "input script \"" + path + "\": " + error;
            Leave(kExitPanic, what.c_str());
        }
        f.script = script.Changes();
        f.next = 0;
    });
}

// Stops at the first line of a later frame, so it relies on the script being in frame order. The
// result tells Advance whether a snapshot already taken is out of date.
bool ApplyUpTo(Feed& f, uint64_t frame) {
    bool changed = false;
    while (f.next < f.script.size() && f.script[f.next].frame <= frame) {
        InputScript::Apply(f.script[f.next++], f.scripted);
        changed = true;
    }
    return changed;
}

void Snapshot(Feed& f, uint64_t frame) {
    for (int c = 0; c < kRemoteCount; ++c) f.history[frame % kHistory][c] = f.scripted.remote[c];
}

// Brings the scripted state to the current frame, keeping a snapshot of every frame
// the remotes may still report.
void Advance(Feed& f) {
    const uint64_t now = RetraceCount();
    if (!f.started || now < f.frame) {
        // First use, or the retrace count was set back (tests): start the history here.
        f.started = true;
        ApplyUpTo(f, now);
        f.frame = now;
        f.firstFrame = now;
        Snapshot(f, now);
        for (int c = 0; c < kRemoteCount; ++c) {
            // A mark left in the future would make the unsigned now - lastRead in ReadRemote wrap
            // to a huge count.
            if (f.lastRead[c] > now) f.lastRead[c] = now;
        }
        return;
    }
    if (now == f.frame) {
        // Lines can fall due within a frame already recorded, for instance after a new script is
        // loaded, so its snapshot is taken again.
        if (ApplyUpTo(f, now)) Snapshot(f, now);
        return;
    }
    uint64_t from = f.frame + 1;
    // After a long gap only the last 16 frames get snapshots, but earlier lines must still take
    // effect. From frame 10 to 40, from becomes 25: lines through 24 are applied unrecorded, then
    // 25 to 40 fill the ring.
    if (now - from >= kHistory) {
        from = now - (kHistory - 1);
        ApplyUpTo(f, from - 1);
        f.firstFrame = from;
    }
    // Stepping frame by frame keeps a button held for a single retrace visible to a later read.
    for (uint64_t frame = from; frame <= now; ++frame) {
        ApplyUpTo(f, frame);
        Snapshot(f, frame);
    }
    f.frame = now;
}

// Probe and device type stay those of the script, so live input cannot make an absent remote
// answer. Zero counts as centred, axis by axis: a live tilt on one axis leaves the scripted values
// of the others.
RemoteInput Merge(const RemoteInput& s, const RemoteInput& l) {
    RemoteInput m = s;
    m.buttons |= l.buttons;
    for (int i = 0; i < 3; ++i) {
        if (l.accel[i] != 0.0f) m.accel[i] = l.accel[i];
        if (l.nunchukAccel[i] != 0.0f) m.nunchukAccel[i] = l.nunchukAccel[i];
    }
    for (int i = 0; i < 2; ++i) {
        if (l.stick[i] != 0.0f) m.stick[i] = l.stick[i];
    }
    if (l.pointerSeen) {
        m.pointerSeen = true;
        m.pointer[0] = l.pointer[0];
        m.pointer[1] = l.pointer[1];
    }
    return m;
}

PadInput Merge(const PadInput& s, const PadInput& l) {
    // Whichever side is not plugged in drops out whole, so a live controller can fill a port the
    // script leaves empty. If neither is plugged in, the scripted error is reported.
    if (l.err != 0) return s;
    if (s.err != 0) return l;
    PadInput m = s;
    m.buttons = static_cast<uint16_t>(m.buttons | l.buttons);
    for (int i = 0; i < 2; ++i) {
        if (l.stick[i] != 0) m.stick[i] = l.stick[i];
        if (l.cstick[i] != 0) m.cstick[i] = l.cstick[i];
        // The stronger pull wins: 100 scripted and 60 live give 100.
        if (l.trigger[i] > m.trigger[i]) m.trigger[i] = l.trigger[i];
        if (l.analog[i] > m.analog[i]) m.analog[i] = l.analog[i];
    }
    return m;
}

}  // namespace

int InputFeed::ReadRemote(int channel, RemoteInput* samples, int max) {
    if (!ValidRemote(channel) || !samples || max <= 0) return 0;
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    const uint64_t now = f.frame;
    // A first read gets one sample. Later ones get the retraces since the last: read at 100 and
    // again at 103, the samples are 103, 102 and 101. A second read in the same frame gets none.
    uint64_t n = f.everRead[channel] ? now - f.lastRead[channel] : 1;
    f.everRead[channel] = true;
    f.lastRead[channel] = now;
    // Frames before firstFrame have no snapshot; this also keeps now - i below from going under
    // zero.
    if (n > now - f.firstFrame + 1) n = now - f.firstFrame + 1;
    if (n > static_cast<uint64_t>(kHistory)) n = kHistory;
    if (n > static_cast<uint64_t>(max)) n = static_cast<uint64_t>(max);
    // Only the newest snapshot decides whether the remote answers. The read mark has already
    // moved, so the frames up to this read are not offered again later.
    if (f.history[now % kHistory][channel].probe != WPAD_ERR_NONE) return 0;
    for (uint64_t i = 0; i < n; ++i) {
        // The same live state goes into each sample of the batch.
        samples[i] = Merge(f.history[(now - i) % kHistory][channel], f.live.remote[channel]);
    }
    return static_cast<int>(n);
}

RemoteInput InputFeed::CurrentRemote(int channel) {
    if (!ValidRemote(channel)) return RemoteInput();
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    return Merge(f.scripted.remote[channel], f.live.remote[channel]);
}

PadInput InputFeed::CurrentPad(int port) {
    if (!ValidPad(port)) return PadInput();
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    return Merge(f.scripted.pad[port], f.live.pad[port]);
}

void InputFeed::SetMotor(int channel, bool on) {
    if (!ValidRemote(channel)) return;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    // Repeating the current state adds nothing to the log.
    if (f.motor[channel] == on) return;
    f.motor[channel] = on;
    // Takes the retrace count directly, as f.frame may lag behind when nothing has called Advance.
    const RumbleChange change = {RetraceCount(), channel, on};
    f.rumble.push_back(change);
    if (f.rumble.size() > kRumbleLogSize) f.rumble.pop_front();
    OSReport("input: frame %llu: remote %d rumble %s\n", static_cast<unsigned long long>(change.frame), channel,
             on ? "on" : "off");
}

bool InputFeed::IsMotorOn(int channel) {
    if (!ValidRemote(channel)) return false;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.motor[channel];
}

std::vector<RumbleChange> InputFeed::RumbleLog() {
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    return std::vector<RumbleChange>(f.rumble.begin(), f.rumble.end());
}

void InputFeed::SetPointerEnabled(int channel, bool on) {
    if (!ValidRemote(channel)) return;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    // Only stores the switch; the read functions here still report the pointer when it is off.
    f.pointer[channel] = on;
}

bool InputFeed::IsPointerEnabled(int channel) {
    if (!ValidRemote(channel)) return false;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    return f.pointer[channel];
}

bool InputFeed::LoadScriptText(const std::string& text, std::string& error) {
    // Gets the startup script in first, so that it cannot replace this one on a later call.
    StartOnce();
    InputScript script;
    // Parsed into a local object, so a failure leaves the script in force untouched.
    if (!script.Parse(text.data(), text.size(), error)) return false;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    f.script = script.Changes();
    // Starts at the new script's first line, while the scripted state reached so far stays as its
    // base.
    f.next = 0;
    return true;
}

bool InputFeed::LoadScriptFile(const std::string& path, std::string& error) {
    StartOnce();
    InputScript script;
    if (!script.Load(path, error)) return false;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    f.script = script.Changes();
    f.next = 0;
    return true;
}

void InputFeed::SetRemote(int channel, const RemoteInput& state) {
    if (!ValidRemote(channel)) return;
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    // Script lines already due are applied first; otherwise the next read would apply them over
    // the state set here.
    Advance(f);
    f.scripted.remote[channel] = state;
    // ReadRemote takes its samples from the ring, and this frame's slot was already filled by
    // Advance.
    f.history[f.frame % kHistory][channel] = state;
}

void InputFeed::SetPad(int port, const PadInput& state) {
    if (!ValidPad(port)) return;
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    f.scripted.pad[port] = state;
}

RemoteInput InputFeed::GetRemote(int channel) {
    if (!ValidRemote(channel)) return RemoteInput();
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    return f.scripted.remote[channel];
}

PadInput InputFeed::GetPad(int port) {
    if (!ValidPad(port)) return PadInput();
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    return f.scripted.pad[port];
}

int32_t InputFeed::DriveError() {
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    return f.scripted.driveError;
}

void InputFeed::SetDriveError(int32_t state) {
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    Advance(f);
    f.scripted.driveError = state;
}

void InputFeed::SetLiveRemote(int channel, const RemoteInput& state) {
    if (!ValidRemote(channel)) return;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    // Needs no Advance, as live state belongs to no frame: it shows in the next read.
    f.live.remote[channel] = state;
}

void InputFeed::SetLivePad(int port, const PadInput& state) {
    if (!ValidPad(port)) return;
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    f.live.pad[port] = state;
}

void InputFeed::Reset() {
    // Uses up the one-time load, so the startup script cannot come back after the clearing below.
    StartOnce();
    Feed& f = F();
    std::lock_guard<std::mutex> guard(f.lock);
    // Makes the next Advance begin a new history at whatever the retrace count then is.
    f.started = false;
    f.frame = 0;
    f.firstFrame = 0;
    f.scripted = DefaultControllers();
    f.live = ControllerSet();
    f.script.clear();
    f.next = 0;
    for (int c = 0; c < kRemoteCount; ++c) {
        f.everRead[c] = false;
        f.lastRead[c] = 0;
        f.motor[c] = false;
        f.pointer[c] = true;
    }
    f.rumble.clear();
}

}  // namespace Host
