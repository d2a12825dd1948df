// The console's mixing library (MIX), as the game uses it: for each voice an input
// level, a fader, a pan and a front-to-rear span (all in the units below), from which
// MIXUpdateSettings computes the voice's mix gains once per audio frame
// (docs/formats/sound.md).
//
// Levels are in tenths of a decibel: -904 is silence, 0 unity, 60 the loudest (+6 dB).
// Pan runs from 0 (left) through 64 (centre) to 127 (right); span from 0 (rear) to 127
// (front). Sound modes: mono ignores pan and span, stereo ignores span, surround and
// Dolby Pro Logic II use both. The auxiliary sends are kept for callers that set them;
// the stand-in has no effect buses.
#pragma once
#include "Platform/AX/AX.h"

#define MIX_SOUND_MODE_MONO 0
#define MIX_SOUND_MODE_STEREO 1
#define MIX_SOUND_MODE_SURROUND 2
#define MIX_SOUND_MODE_DPL2 3

#define MIX_DB_SILENCE (-904)
#define MIX_DB_MAX 60

// Channel mode bits (MIXInitChannel).
#define MIX_MODE_MUTE 0x0001
#define MIX_MODE_AUXA_PREFADER 0x0002
#define MIX_MODE_AUXB_PREFADER 0x0004

void MIXInit();
void MIXQuit();
void MIXSetSoundMode(u32 mode);
u32 MIXGetSoundMode();

// Takes charge of a voice's mix gains with these settings; the voice's gains follow at
// the next MIXUpdateSettings. A channel is forgotten when its voice is freed or taken by
// a new owner.
void MIXInitChannel(AXVPB* voice, u32 mode, int input, int auxA, int auxB, int pan, int span, int fader);
void MIXReleaseChannel(AXVPB* voice);
void MIXResetControls(AXVPB* voice);

void MIXSetInput(AXVPB* voice, int dB);
void MIXAdjustInput(AXVPB* voice, int dB);
int MIXGetInput(AXVPB* voice);
void MIXSetAuxA(AXVPB* voice, int dB);
void MIXSetAuxB(AXVPB* voice, int dB);
int MIXGetAuxA(AXVPB* voice);
int MIXGetAuxB(AXVPB* voice);
void MIXSetPan(AXVPB* voice, int pan);
void MIXAdjustPan(AXVPB* voice, int pan);
int MIXGetPan(AXVPB* voice);
void MIXSetSPan(AXVPB* voice, int span);
void MIXAdjustSPan(AXVPB* voice, int span);
int MIXGetSPan(AXVPB* voice);
void MIXSetFader(AXVPB* voice, int dB);
void MIXAdjustFader(AXVPB* voice, int dB);
int MIXGetFader(AXVPB* voice);
void MIXMute(AXVPB* voice);
void MIXUnMute(AXVPB* voice);
BOOL MIXIsMute(AXVPB* voice);

// Writes the gains of every changed channel to its voice. Called once per audio frame,
// holding the interrupt lock (from the voice library's frame callback).
void MIXUpdateSettings();

// The tables behind the gains: a level in tenths of a decibel as a 1.15 gain (0 for
// -904 and below, 0xFFFF at most), and the left and right level of a pan position
// (constant power: -3 dB each at the centre, -904 on the far side).
u32 MIXdBToGain(int dB);
int MIXPanLeftdB(int pan);
int MIXPanRightdB(int pan);
