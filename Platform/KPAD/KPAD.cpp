/*
 * Turns the remote samples of the host's input feed into KPADStatus records. KPADRead fetches a
 * batch and Fill converts it from oldest to newest, because pressed and released bits and the kept
 * extension area depend on the sample before. That memory lives per channel in g_channels, under
 * g_lock, and KPADInit clears it. The pointer switch is held by the input feed.
 */
#include "Platform/KPAD/KPAD.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "Platform/Host/InputFeed.h"

namespace {

struct Channel {
    u32 previousHold = 0;
    // The extension area keeps what the extension last reported: unplugging a Nunchuk
    // does not clear it, as on the console.
    KPADEXStatus extension = {};
};

std::mutex g_lock;
Channel g_channels[WPAD_MAX_CONTROLLERS];

f32 Length(const Vec& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void Fill(KPADStatus& out, const Host::RemoteInput& in, Channel& channel, bool pointerOn) {
    std::memset(&out, 0, sizeof out);
    out.hold = in.buttons;
    // C and Z sit on the Nunchuk, so without one they are dropped before the comparison below;
    // unplugging it with C held then reports C as released.
    if (in.deviceType != WPAD_DEV_NUNCHUK) out.hold &= ~static_cast<u32>(WPAD_BUTTON_C | WPAD_BUTTON_Z);
    // With 0x3 held before and 0x6 now, trig is 0x4 and release is 0x1.
    out.trig = out.hold & ~channel.previousHold;
    out.release = channel.previousHold & ~out.hold;
    channel.previousHold = out.hold;
    out.acc = {in.accel[0], in.accel[1], in.accel[2]};
    out.acc_value = Length(out.acc);
    if (pointerOn && in.pointerSeen) {
        out.dpd_valid_fg = 1;
        out.pos = {in.pointer[0], in.pointer[1]};
    }
    out.dev_type = static_cast<u8>(in.deviceType);
    out.wpad_err = static_cast<s8>(in.probe);
    if (in.deviceType == WPAD_DEV_NUNCHUK) {
        std::memset(&channel.extension, 0, sizeof channel.extension);
        channel.extension.fs.stick = {in.stick[0], in.stick[1]};
        channel.extension.fs.acc = {in.nunchukAccel[0], in.nunchukAccel[1], in.nunchukAccel[2]};
        channel.extension.fs.acc_value = Length(channel.extension.fs.acc);
    }
    out.ex_status = channel.extension;
}

}  // namespace

static_assert(sizeof(KPADEXStatus) == 36, "the extension area is 36 bytes");

void KPADInit() {
    std::lock_guard<std::mutex> guard(g_lock);
    // With no previous buttons, whatever is held at the next read counts as newly pressed.
    for (Channel& c : g_channels) c = Channel();
}

s32 KPADRead(s32 chan, KPADStatus* samples, u32 length) {
    if (chan < 0 || chan >= WPAD_MAX_CONTROLLERS || !samples || length == 0) return 0;
    Host::RemoteInput read[KPAD_MAX_READ_BUFS];
    const int max = length < KPAD_MAX_READ_BUFS ? static_cast<int>(length) : KPAD_MAX_READ_BUFS;
    const int n = Host::InputFeed::ReadRemote(chan, read, max);
    const bool pointerOn = Host::InputFeed::IsPointerEnabled(chan);
    std::lock_guard<std::mutex> guard(g_lock);
    // Oldest first, so that pressed and released bits follow the samples in time.
    for (int i = n - 1; i >= 0; --i) Fill(samples[i], read[i], g_channels[chan], pointerOn);
    return n;
}

void KPADEnableDPD(s32 chan) { Host::InputFeed::SetPointerEnabled(chan, true); }
void KPADDisableDPD(s32 chan) { Host::InputFeed::SetPointerEnabled(chan, false); }
