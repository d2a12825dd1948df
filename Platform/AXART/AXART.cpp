/*
 * Turns lists of articulators into mixer and pitch settings for playing voices. Sounds sit in one
 * doubly linked list, and each carries a chain of volume, pitch, panning or 3D records. A sound is
 * initialised, given articulators and added; each AXARTServiceSounds call then combines its chain
 * into one level, pan, span and sample-rate ratio and passes them to MIX and AX. The list and the
 * two 3D scales are shared state, used under the interrupt lock. A stored voice serial keeps a
 * sound from driving a voice that has since gone to another owner.
 */
#include "Platform/AXART/AXART.h"

#include <cmath>

#include "Platform/Host/InterruptLock.h"
#include "Platform/MIX/MIX.h"

namespace {

struct Articulation {
    AXART_SOUND* head = nullptr;
    AXART_SOUND* tail = nullptr;
    f32 distanceScale = 1.0f;
    f32 dopplerScale = 10.0f;
};

// Built on first use and never destroyed, so it stays valid during static destruction.
Articulation& A() {
    static Articulation* a = new Articulation();
    return *a;
}

// Four octaves either way, a pitch factor between 1/16 and 16.
constexpr s32 kMostCents = 4800;

// The pointer alone proves nothing, because pool voices are reused. A voice acquired again has a
// new serial and no longer matches.
bool VoiceStillOurs(const AXART_SOUND& sound) {
    return sound.axvpb && sound.axvpb->priority != AX_PRIORITY_FREE && sound.axvpb->serial == sound.voiceSerial;
}

// Membership is found in the list itself: a record handed to AXARTInitSound may hold
// anything before.
bool Contains(const Articulation& a, const AXART_SOUND* sound) {
    for (const AXART_SOUND* s = a.head; s; s = s->next) {
        if (s == sound) return true;
    }
    return false;
}

// The record must be in the list. A null prev is taken to mean the head and a null next the tail,
// so an unlisted record with null links would empty the list.
void Unlink(Articulation& a, AXART_SOUND* sound) {
    if (sound->prev) sound->prev->next = sound->next;
    else a.head = sound->next;
    if (sound->next) sound->next->prev = sound->prev;
    else a.tail = sound->prev;
    sound->next = sound->prev = nullptr;
}

// Service calls this on every pass without testing update, so a changed scale reaches existing
// articulators at the next pass.
void Compute3D(AXART_3D& art, const Articulation& a) {
    art.pan = AXARTPan(art.hAngle, art.vAngle);
    art.span = AXARTSpan(art.hAngle, art.vAngle);
    art.attenuation = AXARTAttenuation(art.dist, a.distanceScale);
    art.dopplerCents = AXARTDopplerCents(art.closingSpeed, a.dopplerScale);
    art.update = 0;
}

void Service(AXART_SOUND& sound, const Articulation& a) {
    s64 level = 0;
    s64 cents = 0;
    int pan = 64, span = 127;
    bool placed = false;
    int guard = 0;
    // The guard bounds the walk at 64 records, so a chain that loops back on itself cannot hang
    // here with the lock held.
    for (AXART_ART* art = sound.articulators; art && guard < 64; art = art->next, ++guard) {
        // The tag alone decides the cast, so it must match the record that contains this header.
        switch (art->type) {
            case AXART_TYPE_VOLUME:
                // Drops 16 fraction bits: 0x00018000 counts as 1.
                level += reinterpret_cast<AXART_VOLUME*>(art)->attenuation >> 16;
                break;
            case AXART_TYPE_PITCH:
                cents += reinterpret_cast<AXART_PITCH*>(art)->cents >> 16;
                break;
            case AXART_TYPE_PANNING: {
                AXART_PANNING* p = reinterpret_cast<AXART_PANNING*>(art);
                pan = p->pan > 127 ? 127 : p->pan;
                span = p->span > 127 ? 127 : p->span;
                // An explicit panning record beats a 3D one in either order: it overwrites an
                // earlier 3D position and blocks a later one. Among several, the last wins.
                placed = true;
                break;
            }
            case AXART_TYPE_3D: {
                AXART_3D* d = reinterpret_cast<AXART_3D*>(art);
                Compute3D(*d, a);
                level += d->attenuation;
                cents += d->dopplerCents;
                if (!placed) {
                    pan = d->pan;
                    span = d->span;
                }
                break;
            }
            default:
                break;
        }
    }
    // Limits apply to the sums, not to single records, so a boost and a cut can cancel first.
    // Clamping also makes the narrowing casts below fit.
    if (level < MIX_DB_SILENCE) level = MIX_DB_SILENCE;
    if (level > MIX_DB_MAX) level = MIX_DB_MAX;
    if (cents < -kMostCents) cents = -kMostCents;
    if (cents > kMostCents) cents = kMostCents;
    AXVPB* voice = sound.axvpb;
    MIXSetInput(voice, static_cast<int>(level));
    MIXSetPan(voice, pan);
    MIXSetSPan(voice, span);
    // A 16000 Hz sound on a 32000 Hz output, raised by 1200 cents, gives 0.5 * 2 = 1.0.
    // AXSetVoiceSrcRatio then caps the result at 8.
    const f32 ratio = static_cast<f32>(sound.sampleRate) / AX_SAMPLE_RATE * AXARTCents(static_cast<s32>(cents));
    AXSetVoiceSrcRatio(voice, ratio);
}

}  // namespace

f32 AXARTCents(s32 cents) { return static_cast<f32>(std::exp2(cents / 1200.0)); }

// Result in tenths of a decibel, falling about 6 dB per doubling of distance. Inside distanceScale
// the level stays full; at ten times that distance it is -200, or the silence floor if that is
// higher.
s32 AXARTAttenuation(f32 distance, f32 distanceScale) {
    if (!(distanceScale > 0.0f)) distanceScale = 1.0f;
    if (!(distance > distanceScale)) return 0;  // also NaN
    double db = -200.0 * std::log10(static_cast<double>(distance) / distanceScale);
    // Also catches the minus infinity of an infinite distance before lround, which cannot
    // represent it.
    if (db < MIX_DB_SILENCE) return MIX_DB_SILENCE;
    return static_cast<s32>(std::lround(db));
}

u8 AXARTPan(f32 hAngle, f32) {
    if (!std::isfinite(hAngle)) return 64;
    // A positive angle lies to the listener's right: the listener space has x to the
    // right of the picture, y up and z ahead (the engine's positional sounds mirror x for
    // a camera that shows its own -X at the right, which brings them into this space).
    // Centred on 64 like a fixed pan (64 + 64 p): straight ahead and straight behind, whose
    // sine is only nearly 0, stay in the centre, and mirrored angles lie as far either side.
    long p = std::lround(64.0 + 64.0 * std::sin(static_cast<double>(hAngle)));
    // A quarter turn to the right computes to 128 and is cut to 127; a quarter turn to the left
    // gives 0.
    return static_cast<u8>(p < 0 ? 0 : (p > 127 ? 127 : p));
}

// Straight ahead gives 127, straight behind 0, and either side about half.
u8 AXARTSpan(f32 hAngle, f32) {
    if (!std::isfinite(hAngle)) return 127;
    long s = std::lround(127.0 * (1.0 + std::cos(static_cast<double>(hAngle))) / 2.0);
    return static_cast<u8>(s < 0 ? 0 : (s > 127 ? 127 : s));
}

// closingSpeed is a frequency ratio, not a velocity: 1 means no shift. A ratio of 2 gives 1200
// cents at scale 10 and 600 at scale 20.
s32 AXARTDopplerCents(f32 closingSpeed, f32 dopplerScale) {
    if (!(closingSpeed > 0.0f) || !(dopplerScale > 0.0f) || !std::isfinite(closingSpeed)) return 0;
    double cents = 1200.0 * std::log2(static_cast<double>(closingSpeed)) * (10.0 / dopplerScale);
    if (cents < -kMostCents) cents = -kMostCents;
    if (cents > kMostCents) cents = kMostCents;
    return static_cast<s32>(std::lround(cents));
}

// Forgets listed sounds without touching their records, whose old links may remain. Membership is
// therefore tested by walking the list.
void AXARTInit() {
    Host::InterruptScope interrupts;
    Articulation& a = A();
    a.head = a.tail = nullptr;
    a.distanceScale = 1.0f;
    a.dopplerScale = 10.0f;
}

void AXARTQuit() {
    Host::InterruptScope interrupts;
    Articulation& a = A();
    while (a.head) Unlink(a, a.head);
}

void AXARTServiceSounds() {
    Host::InterruptScope interrupts;
    Articulation& a = A();
    for (AXART_SOUND* s = a.head; s; s = s->next) {
        // A sound whose voice was lost stays listed but is skipped.
        if (VoiceStillOurs(*s)) Service(*s, a);
    }
}

void AXARTAddSound(AXART_SOUND* sound) {
    if (!sound) return;
    Host::InterruptScope interrupts;
    Articulation& a = A();
    // Adding a listed sound again keeps its place, but still adopts the voice's current serial and
    // sets up its channel anew.
    if (!Contains(a, sound)) {
        sound->next = nullptr;
        sound->prev = a.tail;
        if (a.tail) a.tail->next = sound;
        else a.head = sound;
        a.tail = sound;
    }
    if (sound->axvpb && sound->axvpb->priority != AX_PRIORITY_FREE) {
        sound->voiceSerial = sound->axvpb->serial;
        MIXInitChannel(sound->axvpb, 0, 0, MIX_DB_SILENCE, MIX_DB_SILENCE, 64, 127, 0);
    }
}

void AXARTRemoveSound(AXART_SOUND* sound) {
    if (!sound) return;
    Host::InterruptScope interrupts;
    Articulation& a = A();
    if (!Contains(a, sound)) return;
    Unlink(a, sound);
    // Without the serial check, this could release the channel of the voice's new owner.
    if (VoiceStillOurs(*sound)) MIXReleaseChannel(sound->axvpb);
}

void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, u32 sampleRate) {
    if (!sound) return;
    Host::InterruptScope interrupts;
    // Must come before the links are cleared, or its neighbours would still point at it and list
    // walks would end here.
    if (Contains(A(), sound)) Unlink(A(), sound);
    sound->next = sound->prev = nullptr;
    sound->axvpb = voice;
    sound->sampleRate = sampleRate;
    sound->articulators = nullptr;
    sound->voiceSerial = voice ? voice->serial : 0;
}

void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator) {
    if (!sound || !articulator) return;
    Host::InterruptScope interrupts;
    articulator->next = nullptr;
    // Points at the link itself, so an empty chain and a longer one are appended to in the same
    // way.
    AXART_ART** at = &sound->articulators;
    int guard = 0;
    while (*at && *at != articulator && guard++ < 64) at = &(*at)->next;
    // A walk halted by the guard stops on a non-null link and appends nothing.
    if (*at == nullptr) *at = articulator;
}

void AXARTInitArt3D(AXART_3D* art) {
    if (!art) return;
    *art = AXART_3D{};
    art->art.type = AXART_TYPE_3D;
    // A ratio of 1 has a logarithm of zero, so there is no Doppler shift until the caller sets
    // one.
    art->closingSpeed = 1.0f;
    art->pan = 64;
    art->span = 127;
}

void AXARTInitArtPanning(AXART_PANNING* art) {
    if (!art) return;
    *art = AXART_PANNING{};
    art->art.type = AXART_TYPE_PANNING;
    art->pan = 64;
    art->span = 127;
}

void AXARTInitArtPitch(AXART_PITCH* art) {
    if (!art) return;
    *art = AXART_PITCH{};
    art->art.type = AXART_TYPE_PITCH;
}

void AXARTInitArtVolume(AXART_VOLUME* art) {
    if (!art) return;
    *art = AXART_VOLUME{};
    art->art.type = AXART_TYPE_VOLUME;
}

void AXARTSet3DDistanceScale(f32 scale) {
    Host::InterruptScope interrupts;
    // Zero, negative, NaN or infinite values are ignored and the previous scale stays, because the
    // scale is used as a divisor.
    if (scale > 0.0f && std::isfinite(scale)) A().distanceScale = scale;
}

void AXARTSet3DDopplerScale(f32 scale) {
    Host::InterruptScope interrupts;
    // A larger scale weakens the shift; 10 leaves it at its natural size.
    if (scale > 0.0f && std::isfinite(scale)) A().dopplerScale = scale;
}

f32 AXARTGet3DDistanceScale() {
    Host::InterruptScope interrupts;
    return A().distanceScale;
}

f32 AXARTGet3DDopplerScale() {
    Host::InterruptScope interrupts;
    return A().dopplerScale;
}
