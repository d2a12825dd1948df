// The console's movie player, as the game uses it: one movie at a time, read from the
// disc by a reader thread and decoded by a decoder thread into a few frames ahead; the
// frame shown follows the retrace at the movie's rate, the sound is added to the voice
// library's output (docs/formats/movie.md).
//
// In lockstep mode the player waits for the decoder when a frame or sound is due, so a
// movie shows frame N at the same retrace and adds the same samples in every run.
#pragma once
#include "Platform/GX/GXStruct.h"
#include "Platform/THP/THP.h"

// Player states.
#define THP_PLAYER_STOP 0
#define THP_PLAYER_PREPARE 1
#define THP_PLAYER_PLAY 2
#define THP_PLAYER_PLAYED 3  // a movie that does not loop has shown its last frame
#define THP_PLAYER_PAUSE 4
#define THP_PLAYER_ERROR 5   // a frame could not be read or decoded

// Sets the player up; with audioSystem 1 the movie's sound is added to the voice library's
// output (started by the caller), with 0 it is not played. TRUE.
BOOL THPPlayerInit(s32 audioSystem);
// Closes any movie and undoes THPPlayerInit; may be repeated.
void THPPlayerQuit();

// Opens a movie on the disc: FALSE when the player is not set up, a movie is open, or the
// file is missing or not a valid movie. The whole header and frame table are checked
// here. onMemory is the console's and is not needed (movies are always streamed).
BOOL THPPlayerOpen(const char* fileName, BOOL onMemory);
// Stops and closes the movie; FALSE when none is open. The work memory is free after it.
BOOL THPPlayerClose();

BOOL THPPlayerGetVideoInfo(THPVideoInfo* info);
BOOL THPPlayerGetAudioInfo(THPAudioInfo* info);
// Bytes of work memory the open movie needs (0 when none is open).
u32 THPPlayerCalcNeedMemory();
// Hands over that much work memory (any alignment); FALSE when no movie is open or it is
// being played.
BOOL THPPlayerSetBuffer(u8* buffer);

// Starts reading and decoding from a frame, looping (playFlag 1) or not, with a sound
// track, and returns once the first frame is decoded (shown from then on). FALSE for a
// frame or track the movie lacks, no work memory, a movie already prepared or playing,
// or a first frame that cannot be decoded.
BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack);
// Plays a prepared or paused movie (FALSE in any other state).
BOOL THPPlayerPlay();
// Stops reading, decoding and playing; the frame shown stays. A stopped movie plays again
// only after THPPlayerPrepare.
void THPPlayerStop();
// Pauses a playing movie (FALSE in any other state).
BOOL THPPlayerPause();
s32 THPPlayerGetState();

// Draws the frame shown as a textured rectangle at (x, y), polygonWidth by polygonHeight,
// with an orthographic projection over the render mode's frame (y down) that replaces the
// current one; the frame stays unchanged until THPPlayerDrawDone. Returns its frame
// number, or -1 when there is none.
s32 THPPlayerDrawCurrentFrame(const GXRenderModeObj* mode, u32 x, u32 y, u32 polygonWidth, u32 polygonHeight);
void THPPlayerDrawDone();

// The frame shown (-1 for none), the movie's frame count and rate.
s32 THPPlayerGetFrame();
u32 THPPlayerGetTotalFrame();
f32 THPPlayerGetFrameRate();
// Sound volume 0 to 127 (127 is the track as recorded), reached over time milliseconds.
BOOL THPPlayerSetVolume(s32 volume, s32 time);
s32 THPPlayerGetVolume();
