// The reader and decoder threads, and the sound the voice library's frames take.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/THP/THPDecoder.h"
#include "Platform/THP/THPPlayerState.h"

namespace THPImpl {

namespace {

// The longest WaitForAudioAhead blocks; after it the caller goes on even if the sound is not
// there.
constexpr auto kLockstepWait = std::chrono::seconds(5);

bool More(const Player& p, u64 seq) { return p.sequences == 0 || seq < p.sequences; }

// ringWritten and ringRead count sample frames and are wrapped only to index the ring, so their
// difference is the fill and a full ring is told from an empty one.
void PushAudio(Player& p, const s16* stereo, u32 frames) {
    {
        std::lock_guard<std::mutex> a(p.audioLock);
        if (!p.withAudio) return;
        for (u32 i = 0; i < frames; ++i) {
            if (p.ringWritten - p.ringRead == p.ringFrames) {
                // The sound fell behind the pictures (real time only): the oldest goes.
                ++p.ringRead;
                // The fraction was measured from the sample just dropped, so it starts again at
                // its successor.
                p.frac = 0;
            }
            s16* at = p.ring + 2 * (p.ringWritten % p.ringFrames);
            at[0] = stereo[2 * i];
            at[1] = stereo[2 * i + 1];
            ++p.ringWritten;
        }
    }
    p.audioChanged.notify_all();
}

void EndAudio(Player& p) {
    {
        std::lock_guard<std::mutex> a(p.audioLock);
        p.audioEnded = true;
    }
    p.audioChanged.notify_all();
}

}  // namespace

// With 100 frames and start frame 98, sequence 3 of a looping movie is frame 101 % 100 = 1.
// Without looping nothing wraps, and More has to end the sequence before the frame count is
// passed.
s32 FrameOf(const Player& p, u64 seq) {
    const u64 n = p.header.frameCount;
    return static_cast<s32>(p.loop ? (p.startFrame + seq) % n : p.startFrame + seq);
}

// A freed slot keeps its texture; only its sequence number is cleared, which is what the decoder
// waits for. Callers notify `changed` afterwards.
void ReleaseOldSlots(Player& p) {
    for (u32 s = 0; s < kVideoSlots; ++s) {
        if (p.videoSeq[s] >= 0 && p.videoSeq[s] < p.shownSeq && static_cast<s32>(s) != p.pinnedSlot) p.videoSeq[s] = -1;
    }
}

// Sequence n goes to slot n % 4, and the decoder works out the same slot, so the two threads need
// no queue. A slot is filled again only after the decoder has set its readSeq back to -1.
void ReaderMain() {
    Player& p = P();
    for (u64 seq = 0;; ++seq) {
        const u32 slot = seq % kReadSlots;
        THPFile::Entry entry;
        {
            std::unique_lock<std::mutex> lock(p.lock);
            if (!More(p, seq)) break;
            p.changed.wait(lock, [&] { return p.stopping.load() || p.readSeq[slot] < 0; });
            if (p.stopping) return;
            entry = p.table[FrameOf(p, seq)];
        }
        // The read runs without the lock. The slot still says -1 meanwhile, so the decoder does
        // not touch half-read data.
        const s32 got = DVDReadPrio(&p.file, p.readData[slot], static_cast<s32>(entry.bytes),
                                    static_cast<s32>(entry.offset), DVD_PRIO_MEDIUM);
        {
            std::lock_guard<std::mutex> lock(p.lock);
            if (got != static_cast<s32>(entry.bytes)) {
                p.failed = true;
                break;
            }
            p.readSeq[slot] = static_cast<s64>(seq);
            p.readBytes[slot] = entry.bytes;
        }
        p.changed.notify_all();
    }
    {
        std::lock_guard<std::mutex> lock(p.lock);
        p.readerDone = true;
    }
    p.changed.notify_all();
}

void DecoderMain() {
    Player& p = P();
    THPDecoder::Jpeg jpeg;
    const THPFile::Header& h = p.header;
    for (u64 seq = 0;; ++seq) {
        const u32 rs = seq % kReadSlots, vs = seq % kVideoSlots;
        {
            std::unique_lock<std::mutex> lock(p.lock);
            if (!More(p, seq)) break;
            // readerDone ends the wait when a read has failed and this sequence will never come. A
            // record already in its slot is still decoded after the reader has finished.
            p.changed.wait(lock, [&] {
                return p.stopping.load() || p.readSeq[rs] == static_cast<s64>(seq) || p.readerDone;
            });
            if (p.stopping) return;
            if (p.readSeq[rs] != static_cast<s64>(seq)) break;  // the reader failed
            p.changed.wait(lock, [&] {
                return p.stopping.load() || (p.videoSeq[vs] < 0 && p.pinnedSlot != static_cast<s32>(vs));
            });
            if (p.stopping) return;
        }
        // The read slot and the video slot are this thread's until it hands them back.
        const u8* record = p.readData[rs];
        THPFile::Record rec;
        bool ok = THPFile::ParseRecord(record, p.readBytes[rs], h, rec) &&
                  jpeg.Decode(record + rec.videoOffset, rec.videoBytes, h.width, h.height, p.rgba);
        if (ok) {
            GXTexEncode::EncodeLevel(p.rgba, h.width, h.height, GX_TF_RGBA8, p.texture[vs]);
            if (h.tracks) {
                THPDecoder::DecodeAudio(record, rec, h, p.track, p.audioScratch);
                // The sound enters the ring before the picture's slot is published below, so a
                // frame seen as ready already has its sound decoded.
                PushAudio(p, p.audioScratch, rec.samples);
            }
        }
        {
            std::lock_guard<std::mutex> lock(p.lock);
            p.readSeq[rs] = -1;
            if (!ok) {
                p.failed = true;
            } else {
                p.videoSeq[vs] = static_cast<s64>(seq);
                p.videoFrame[vs] = FrameOf(p, seq);
            }
        }
        p.changed.notify_all();
        if (!ok) break;
    }
    {
        std::lock_guard<std::mutex> lock(p.lock);
        p.decoderDone = true;
    }
    p.changed.notify_all();
    // Also reached after a failure, so a lockstep wait for sound ends rather than running to its
    // time limit.
    EndAudio(p);
}

// Resamples by linear interpolation and adds to what left and right already hold. With a step of
// 0x8000, frac goes 0, 0x8000, 0, and ringRead moves on at every second output sample.
void MixMovie(s32* left, s32* right, u32 samples) {
    Player& p = P();
    if (p.state.load() != THP_PLAYER_PLAY) return;
    // Never waits: this runs holding the interrupt lock, which the disc's completions need.
    // In lockstep mode the frame clock has made sure the samples are there.
    std::lock_guard<std::mutex> a(p.audioLock);
    if (!p.withAudio) return;
    for (u32 i = 0; i < samples; ++i) {
        const u64 available = p.ringWritten - p.ringRead;
        // When the ring is empty the remaining output stays as it was, and the volume ramp pauses
        // with it.
        if (available == 0) break;
        const s16* s0 = p.ring + 2 * (p.ringRead % p.ringFrames);
        const s16* s1 = available >= 2 ? p.ring + 2 * ((p.ringRead + 1) % p.ringFrames) : s0;
        if (p.gainSteps > 0) {
            // Dividing by the steps left makes the ramp end exactly on its target despite
            // rounding: from 10 to 0 in 4 steps it goes 8, 6, 3, 0.
            p.gainNow += (p.gainTarget - p.gainNow) / static_cast<s32>(p.gainSteps);
            --p.gainSteps;
        }
        const s64 f = p.frac;
        const s32 l = s0[0] + static_cast<s32>(((s1[0] - s0[0]) * f) >> 16);
        const s32 r = s0[1] + static_cast<s32>(((s1[1] - s0[1]) * f) >> 16);
        // A gain of 0x8000 is unity, since the product is shifted down by 15 bits; it is formed in
        // 64 bits so that it cannot overflow.
        left[i] += static_cast<s32>((s64(l) * p.gainNow) >> 15);
        right[i] += static_cast<s32>((s64(r) * p.gainNow) >> 15);
        p.frac += p.step;
        u64 advance = p.frac >> 16;
        p.frac &= 0xFFFF;
        // Never past what was written; the newest sample waits for its successor unless the
        // sound has ended (in real time, when the decoder is late, it is held a moment).
        const u64 most = p.audioEnded ? available : available - 1;
        p.ringRead += advance < most ? advance : most;
    }
}

void WaitForAudioAhead(Player& p) {
    std::unique_lock<std::mutex> a(p.audioLock);
    if (!p.withAudio || !p.lockstep) return;
    // The most a retrace's audio frames read, and the sample after for the interpolation.
    const u64 need = ((u64(p.frac) + u64(kMostOutputSamplesPerRetrace) * p.step) >> 16) + 2;
    p.audioChanged.wait_for(a, kLockstepWait, [&] {
        return p.ringWritten - p.ringRead >= need || p.audioEnded || p.stopping.load();
    });
}

}  // namespace THPImpl
