// The console's movie library (THP), over the project's own movie container
// (docs/formats/movie.md): motion JPEG frames decoded with libjpeg-turbo, and PCM or
// ADPCM sound tracks. The player is in THPPlayer.h.
#pragma once
#include "Platform/Types.h"

// What a movie shows: frame size and the kind of video (0, progressive frames, is the
// only kind).
struct THPVideoInfo {
    u32 xSize;
    u32 ySize;
    u32 videoType;
};

// What a movie sounds like: channels (1 or 2), rate, samples per track, tracks (0 for a
// silent movie).
struct THPAudioInfo {
    u32 sndChannels;
    u32 sndFrequency;
    u32 sndNumSamples;
    u32 sndNumTracks;
};

// Sets up the decoder; TRUE.
BOOL THPInit();
