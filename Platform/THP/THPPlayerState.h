// The movie player's state, shared by its sources: the open movie, the parts of the work
// memory, the reader's and decoder's slots, the frame shown and the sound ring.
//
// Locks: `lock` guards everything but the sound ring, which `audioLock` guards (the
// voice library's frame reads it holding the interrupt lock). The order is lock, then the
// interrupt lock, then audioLock; nothing holding audioLock takes another lock.
#pragma once
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/DVD/DVD.h"
#include "Platform/THP/THPFile.h"
#include "Platform/THP/THPPlayer.h"

namespace THPImpl {

constexpr u32 kReadSlots = 4;
constexpr u32 kVideoSlots = 3;
// The sound ring holds this many of the movie's largest frames (and some spare): enough
// that the decoder, at most the video slots ahead of the frame shown, never overruns it.
constexpr u32 kAudioRingFrames = 8;
// Audio frames take at most six frames of 96 samples in one retrace.
constexpr u32 kMostOutputSamplesPerRetrace = 6 * 96;

// The work memory, cut into parts at 32-byte boundaries.
struct Layout {
    u32 readBytes = 0;     // each read slot: the largest record
    u32 textureBytes = 0;  // each video slot: an RGBA8 texture of the frame
    u32 rgbaBytes = 0;     // the decoder's picture
    u32 audioScratchBytes = 0;
    u32 ringFrames = 0;  // stereo sample frames of the sound ring
    u64 total = 0;       // bytes, with room to align the start
};
Layout LayoutOf(const THPFile::Header& header);

struct Player {
    std::mutex lock;
    std::condition_variable changed;
    bool initialised = false;
    bool audioSystem = false;
    bool open = false;
    DVDFileInfo file{};
    THPFile::Header header;
    std::vector<THPFile::Entry> table;
    u8* work = nullptr;
    Layout layout;

    u8* readData[kReadSlots] = {};
    u32 readBytes[kReadSlots] = {};
    s64 readSeq[kReadSlots] = {};  // the sequence number read into the slot, -1 when free
    u8* texture[kVideoSlots] = {};
    s64 videoSeq[kVideoSlots] = {};  // -1 when free
    s32 videoFrame[kVideoSlots] = {};
    u8* rgba = nullptr;
    s16* audioScratch = nullptr;

    std::atomic<s32> state{THP_PLAYER_STOP};
    bool loop = false;
    s32 startFrame = 0;
    u32 track = 0;
    bool lockstep = false;
    u64 sequences = 0;  // frames to show from the start frame, 0 when looping
    std::thread reader, decoder;
    std::atomic<bool> stopping{false};
    bool readerDone = false, decoderDone = false, failed = false;
    s64 shownSeq = -1;
    s32 shownSlot = -1;
    s32 pinnedSlot = -1;
    u64 retracesPlayed = 0;

    std::mutex audioLock;
    std::condition_variable audioChanged;
    bool withAudio = false;
    s16* ring = nullptr;
    u32 ringFrames = 0;
    u64 ringWritten = 0, ringRead = 0;
    u32 frac = 0;  // 16.16 position between ringRead and the next sample
    u32 step = 0;  // movie samples per output sample, 16.16
    bool audioEnded = false;
    s32 volume = 127;
    s32 gainNow = 0x8000, gainTarget = 0x8000;
    u32 gainSteps = 0;
};

Player& P();

// The frame of a sequence number.
s32 FrameOf(const Player& p, u64 seq);
// Reader and decoder threads.
void ReaderMain();
void DecoderMain();
// Frees video slots older than the frame shown (not the one being drawn). Holding lock.
void ReleaseOldSlots(Player& p);
// The voice library's mix hook.
void MixMovie(s32* left, s32* right, u32 samples);
// In lockstep mode, waits until the sound the next retrace's audio frames take has been
// decoded (or the sound has ended). Called holding none of the player's locks, nor the
// interrupt lock.
void WaitForAudioAhead(Player& p);

}  // namespace THPImpl
