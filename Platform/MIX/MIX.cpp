/*
 * Keeps level, pan, span, fader and mute for each voice and turns them into the left, right and
 * surround gains of its parameter block. Setters only record a value and mark the channel changed;
 * MIXUpdateSettings later applies the changed ones, while MIXInitChannel applies at once. Levels
 * are tenths of a decibel, so they are added and then looked up once as a gain. All channels share
 * one mixer, touched inside an InterruptScope, and MIXInit must run before updates have any
 * effect.
 */
#include "Platform/MIX/MIX.h"

#include <cmath>

#include "Platform/AX/AXHost.h"
#include "Platform/Host/InterruptLock.h"

namespace {

struct Channel {
    bool active = false;
    u64 serial = 0;  // the voice's acquisition the channel belongs to
    u32 mode = 0;
    int input = 0, auxA = MIX_DB_SILENCE, auxB = MIX_DB_SILENCE, pan = 64, span = 127, fader = 0;
    // Set by setters and by a change of sound mode, cleared once the gains have reached the voice.
    bool changed = false;
};

struct Tables {
    // Indexed by level minus MIX_DB_SILENCE, so the lowest level is entry 0.
    u16 gain[MIX_DB_MAX - MIX_DB_SILENCE + 1];
    s16 panLeft[128];
    s16 panRight[128];
    s16 spanFront[128];
    s16 spanRear[128];
};

struct Mixer {
    bool initialised = false;
    u32 soundMode = MIX_SOUND_MODE_STEREO;
    Channel channels[AX_MAX_VOICES];
};

Mixer& M() {
    // Allocated once and never deleted, so it stays valid while other static objects are destroyed
    // at exit.
    static Mixer* m = new Mixer();
    return *m;
}

s16 ToDb(double linear) {
    // The logarithm of 0 is not finite, so silence is answered directly.
    if (linear <= 0.0) return MIX_DB_SILENCE;
    // The factor 200 gives tenths of a decibel: a linear 0.5 becomes -60.
    double db = 200.0 * std::log10(linear);
    if (db < MIX_DB_SILENCE) return MIX_DB_SILENCE;
    return static_cast<s16>(std::lround(db));
}

const Tables& T() {
    static const Tables* t = [] {
        Tables* t = new Tables();
        for (int db = MIX_DB_SILENCE; db <= MIX_DB_MAX; ++db) {
            // 32768 stands for unchanged level: 0 gives 32768 and -60 gives 16423. The silence
            // entry is forced to a true 0, which the power alone would never reach.
            double g = db == MIX_DB_SILENCE ? 0.0 : 32768.0 * std::pow(10.0, db / 200.0);
            // Louder entries are held at 65535, because a larger value would wrap in 16 bits.
            t->gain[db - MIX_DB_SILENCE] = static_cast<u16>(g > 65535.0 ? 65535 : std::lround(g));
        }
        const double quarter = 1.5707963267948966;
        for (int p = 0; p < 128; ++p) {
            // Pan 64 is the centre: the positions either side are spread over a quarter turn
            // so that 0 is hard left and 127 hard right.
            double a = p <= 64 ? (p / 64.0) * (quarter / 2) : quarter / 2 + ((p - 64) / 63.0) * (quarter / 2);
            // Cosine and sine keep the summed power of both sides constant. At pan 64 both are
            // 0.707, which is -30, or 3 dB down on each side.
            t->panLeft[p] = ToDb(std::cos(a));
            t->panRight[p] = ToDb(std::sin(a));
            double f = (p / 127.0) * quarter;
            // Span 127 is fully in front (0 there, silence behind), span 0 the reverse.
            t->spanFront[p] = ToDb(std::sin(f));
            t->spanRear[p] = ToDb(std::cos(f));
        }
        return t;
    }();
    return *t;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The channel of a voice, when it is managed and still belongs to the voice's owner.
Channel* Of(AXVPB* voice) {
    // Must be called inside an InterruptScope, since it may change the channel.
    if (!voice || voice->index >= AX_MAX_VOICES) return nullptr;
    Channel& c = M().channels[voice->index];
    if (!c.active) return nullptr;
    // A voice freed or acquired anew has another owner, so the old settings must not reach it; the
    // channel is retired on the spot, even when a getter notices.
    if (voice->priority == AX_PRIORITY_FREE || voice->serial != c.serial) {
        c.active = false;
        return nullptr;
    }
    return &c;
}

u16 Gain(int dB) { return static_cast<u16>(MIXdBToGain(dB)); }

void Apply(AXVPB& voice, const Channel& c, u32 soundMode) {
    // Starts at zero, so a muted voice gets silence and outputs the sound mode does not use stay
    // at 0.
    AXPBMIX mix{};
    if (!(c.mode & MIX_MODE_MUTE)) {
        const Tables& t = T();
        const int level = c.input + c.fader;
        switch (soundMode) {
            case MIX_SOUND_MODE_MONO:
                mix.vL = mix.vR = Gain(level);
                break;
            case MIX_SOUND_MODE_STEREO:
                // Adding decibels multiplies gains: input -60, fader 0 and pan 64 add up to -90,
                // about 0.355 of full level. Gain limits sums that leave the table.
                mix.vL = Gain(level + t.panLeft[c.pan]);
                mix.vR = Gain(level + t.panRight[c.pan]);
                break;
            default:
                // Used for every mode but mono and stereo: span divides the level between the
                // front pair and the surround output, which pan does not affect.
                mix.vL = Gain(level + t.panLeft[c.pan] + t.spanFront[c.span]);
                mix.vR = Gain(level + t.panRight[c.pan] + t.spanFront[c.span]);
                mix.vS = Gain(level + t.spanRear[c.span]);
                break;
        }
    }
    voice.pb.mix = mix;
    // The mix gains carry the level, so the envelope gets a fixed volume and no change over time.
    voice.pb.ve.currentVolume = 0x8000;
    voice.pb.ve.currentDelta = 0;
    // Added to the flags already there, so other pending updates of the voice are kept.
    voice.sync |= AX_SYNC_USER_MIX | AX_SYNC_USER_VE;
}

template <typename F>
void Change(AXVPB* voice, F&& f) {
    // Covers both the ownership check and the edit, so the voice cannot change hands between them.
    // Without a valid channel nothing happens.
    Host::InterruptScope interrupts;
    if (Channel* c = Of(voice)) {
        f(*c);
        c->changed = true;
    }
}

template <typename F>
int Read(AXVPB* voice, F&& f) {
    Host::InterruptScope interrupts;
    Channel* c = Of(voice);
    // 0 for a voice without a channel cannot be told from a stored 0.
    return c ? f(*c) : 0;
}

}  // namespace

u32 MIXdBToGain(int dB) {
    // Both limits come before the lookup, so any int is accepted without leaving the table.
    if (dB <= MIX_DB_SILENCE) return 0;
    if (dB > MIX_DB_MAX) dB = MIX_DB_MAX;
    return T().gain[dB - MIX_DB_SILENCE];
}

int MIXPanLeftdB(int pan) { return T().panLeft[Clamp(pan, 0, 127)]; }
int MIXPanRightdB(int pan) { return T().panRight[Clamp(pan, 0, 127)]; }

void MIXInit() {
    Host::InterruptScope interrupts;
    Mixer& m = M();
    // Builds the tables now, so the first voice does not have to wait for them.
    T();
    for (Channel& c : m.channels) c = Channel();
    m.soundMode = MIX_SOUND_MODE_STEREO;
    m.initialised = true;
}

void MIXQuit() {
    Host::InterruptScope interrupts;
    Mixer& m = M();
    // The voices themselves are not touched and keep the mix last applied.
    for (Channel& c : m.channels) c = Channel();
    m.initialised = false;
}

void MIXSetSoundMode(u32 mode) {
    Host::InterruptScope interrupts;
    Mixer& m = M();
    if (mode > MIX_SOUND_MODE_DPL2) return;
    m.soundMode = mode;
    // Every channel is marked because the same settings give other gains in the new mode; inactive
    // ones are skipped by the update.
    for (Channel& c : m.channels) c.changed = true;
}

u32 MIXGetSoundMode() {
    Host::InterruptScope interrupts;
    return M().soundMode;
}

void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span, int fader) {
    Host::InterruptScope interrupts;
    if (!voice || voice->index >= AX_MAX_VOICES || voice->priority == AX_PRIORITY_FREE) return;
    Channel& c = M().channels[voice->index];
    c.active = true;
    // Ties the settings to this acquisition of the voice; Of compares it on every later access.
    c.serial = voice->serial;
    c.mode = mode;
    c.input = Clamp(input, MIX_DB_SILENCE, MIX_DB_MAX);
    c.auxA = Clamp(auxA, MIX_DB_SILENCE, MIX_DB_MAX);
    c.auxB = Clamp(auxB, MIX_DB_SILENCE, MIX_DB_MAX);
    c.pan = Clamp(pan, 0, 127);
    c.span = Clamp(span, 0, 127);
    c.fader = Clamp(fader, MIX_DB_SILENCE, MIX_DB_MAX);
    // The gains are right from the first frame the voice plays.
    Apply(*voice, c, M().soundMode);
    // Apply has just run, so the next update has nothing to do for this channel.
    c.changed = false;
}

void MIXReleaseChannel(AXVPB* voice) {
    Host::InterruptScope interrupts;
    // Later setters are ignored, but the voice keeps its current gains.
    if (Channel* c = Of(voice)) c->active = false;
}

void MIXResetControls(AXVPB* voice) {
    Change(voice, [](Channel& c) {
        c.input = 0;
        c.auxA = c.auxB = MIX_DB_SILENCE;
        c.pan = 64;
        c.span = 127;
        c.fader = 0;
        // Just the mute bit is cleared; the other mode bits stay as given.
        c.mode &= ~u32(MIX_MODE_MUTE);
    });
}

void MIXSetInput(AXVPB* voice, int dB) { Change(voice, [&](Channel& c) { c.input = Clamp(dB, MIX_DB_SILENCE, MIX_DB_MAX); }); }
void MIXAdjustInput(AXVPB* voice, int dB) {
    Change(voice, [&](Channel& c) { c.input = Clamp(c.input + dB, MIX_DB_SILENCE, MIX_DB_MAX); });
}
int MIXGetInput(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.input; }); }
void MIXSetAuxA(AXVPB* voice, int dB) { Change(voice, [&](Channel& c) { c.auxA = Clamp(dB, MIX_DB_SILENCE, MIX_DB_MAX); }); }
void MIXSetAuxB(AXVPB* voice, int dB) { Change(voice, [&](Channel& c) { c.auxB = Clamp(dB, MIX_DB_SILENCE, MIX_DB_MAX); }); }
int MIXGetAuxA(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.auxA; }); }
int MIXGetAuxB(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.auxB; }); }
void MIXSetPan(AXVPB* voice, int pan) { Change(voice, [&](Channel& c) { c.pan = Clamp(pan, 0, 127); }); }
// The sum is limited, so overshoot is lost: 120 + 20 stops at 127, and -20 then gives 107, not
// 120.
void MIXAdjustPan(AXVPB* voice, int pan) { Change(voice, [&](Channel& c) { c.pan = Clamp(c.pan + pan, 0, 127); }); }
int MIXGetPan(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.pan; }); }
void MIXSetSPan(AXVPB* voice, int span) { Change(voice, [&](Channel& c) { c.span = Clamp(span, 0, 127); }); }
void MIXAdjustSPan(AXVPB* voice, int span) { Change(voice, [&](Channel& c) { c.span = Clamp(c.span + span, 0, 127); }); }
int MIXGetSPan(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.span; }); }
void MIXSetFader(AXVPB* voice, int dB) { Change(voice, [&](Channel& c) { c.fader = Clamp(dB, MIX_DB_SILENCE, MIX_DB_MAX); }); }
void MIXAdjustFader(AXVPB* voice, int dB) {
    Change(voice, [&](Channel& c) { c.fader = Clamp(c.fader + dB, MIX_DB_SILENCE, MIX_DB_MAX); });
}
int MIXGetFader(AXVPB* voice) { return Read(voice, [](Channel& c) { return c.fader; }); }
void MIXMute(AXVPB* voice) { Change(voice, [](Channel& c) { c.mode |= MIX_MODE_MUTE; }); }
void MIXUnMute(AXVPB* voice) { Change(voice, [](Channel& c) { c.mode &= ~u32(MIX_MODE_MUTE); }); }
BOOL MIXIsMute(AXVPB* voice) { return Read(voice, [](Channel& c) { return (c.mode & MIX_MODE_MUTE) ? 1 : 0; }); }

void MIXUpdateSettings() {
    Host::InterruptScope interrupts;
    Mixer& m = M();
    if (!m.initialised) return;
    for (u32 i = 0; i < AX_MAX_VOICES; ++i) {
        Channel& c = m.channels[i];
        if (!c.active || !c.changed) continue;
        // The channel index is the voice index.
        AXVPB* voice = AXHost::Voice(i);
        // Of also retires a channel whose voice has changed owner since the setting was made, so a
        // new sound does not inherit it.
        if (!voice || Of(voice) != &c) continue;
        Apply(*voice, c, m.soundMode);
        c.changed = false;
    }
}
