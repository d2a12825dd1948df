// The console's articulation library (AXART), as the game uses it: a sound is a voice
// with a list of articulators (volume, panning, pitch, 3D position). Once per audio frame
// AXARTServiceSounds combines each sound's articulators into a level, a pan and span for
// the mixing library (MIX) and a sample-rate ratio for the voice (docs/formats/sound.md).
//
// The records belong to the caller, who writes their fields directly (holding the
// interrupt lock while the sound is added); the library only reads them, except for the
// 3D articulator's results.
#pragma once
#include "Platform/AX/AX.h"

#define AXART_TYPE_3D 1
#define AXART_TYPE_PANNING 2
#define AXART_TYPE_PITCH 3
#define AXART_TYPE_VOLUME 4

// The header every articulator starts with.
struct AXART_ART {
    AXART_ART* next;
    u32 type;
};

// A level change: attenuation in tenths of a decibel, 16.16 fixed point (negative is
// quieter).
struct AXART_VOLUME {
    AXART_ART art;
    s32 attenuation;
};

// A pitch change in cents, 16.16 fixed point.
struct AXART_PITCH {
    AXART_ART art;
    s32 cents;
};

// A fixed place between the speakers: pan 0 (left) to 127 (right), span 0 (rear) to 127
// (front).
struct AXART_PANNING {
    AXART_ART art;
    u8 pan;
    u8 span;
};

// A place relative to the listener. The caller gives the angles (radians, from straight
// ahead: horizontal positive to the right, vertical positive upwards), the distance and
// the closing-speed value (the pitch ratio the Doppler effect gives at the default
// Doppler scale, 1.0 for none); update set to 1 asks for a new computation, which clears
// it and leaves the results below.
struct AXART_3D {
    AXART_ART art;
    f32 hAngle;
    f32 vAngle;
    f32 dist;
    f32 closingSpeed;
    u32 update;
    // Results: pan and span, attenuation (tenths of a decibel) and Doppler (cents).
    u8 pan;
    u8 span;
    s32 attenuation;
    s32 dopplerCents;
};

// One articulated sound: its voice, the voice's sample rate, its articulators.
struct AXART_SOUND {
    AXART_SOUND* next;
    AXART_SOUND* prev;
    AXVPB* axvpb;
    u32 sampleRate;
    AXART_ART* articulators;
    u64 voiceSerial;  // the voice's acquisition when the sound was added (library's)
};

void AXARTInit();
// Forgets every sound (their records are the caller's).
void AXARTQuit();

// Once per audio frame, holding the interrupt lock: every added sound whose voice is
// still the one it was added with gets its level, pan, span and ratio.
void AXARTServiceSounds();

// Adds a sound to the serviced list and gives its voice a mixing channel (centred,
// unity). A sound already added stays once in the list.
void AXARTAddSound(AXART_SOUND* sound);
// Takes a sound off the list and releases its voice's mixing channel; a sound not in the
// list is left alone.
void AXARTRemoveSound(AXART_SOUND* sound);

void AXARTInitSound(AXART_SOUND* sound, AXVPB* voice, u32 sampleRate);
// Appends an articulator to a sound's list.
void AXARTAddArticulator(AXART_SOUND* sound, AXART_ART* articulator);

void AXARTInitArt3D(AXART_3D* art);
void AXARTInitArtPanning(AXART_PANNING* art);
void AXARTInitArtPitch(AXART_PITCH* art);
void AXARTInitArtVolume(AXART_VOLUME* art);

// The 3D scales: the distance (metres) up to which a sound keeps its full level, beyond
// which it falls by 6 dB for each doubling; and the Doppler scale: the closing-speed
// value's change of pitch is taken to the power 10 / scale (10 takes it as it stands).
void AXARTSet3DDistanceScale(f32 scale);
void AXARTSet3DDopplerScale(f32 scale);
f32 AXARTGet3DDistanceScale();
f32 AXARTGet3DDopplerScale();

// The computations, for the service and for tests.
// Pitch ratio of an offset in cents: 2^(cents / 1200).
f32 AXARTCents(s32 cents);
// Attenuation (tenths of a decibel, -904 at most) of a distance at a distance scale.
s32 AXARTAttenuation(f32 distance, f32 distanceScale);
// Pan and span of a direction (a positive horizontal angle pans to the right).
u8 AXARTPan(f32 hAngle, f32 vAngle);
u8 AXARTSpan(f32 hAngle, f32 vAngle);
// Pitch offset (cents) of a closing-speed value at a Doppler scale.
s32 AXARTDopplerCents(f32 closingSpeed, f32 dopplerScale);
