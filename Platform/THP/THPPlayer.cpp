// The player's calls and its frame clock.
#include "Platform/THP/THPPlayer.h"

#include <cstring>

#include "Platform/AX/AX.h"
#include "Platform/AX/AXHost.h"
#include "Platform/GX/GX.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/Settings.h"
#include "Platform/OS/OS.h"
#include "Platform/THP/THPPlayerState.h"

namespace THPImpl {

namespace {

// Both waits are bounded so that a stuck thread delays the caller instead of hanging it.
constexpr auto kLockstepWait = std::chrono::seconds(5);
constexpr auto kPrepareWait = std::chrono::seconds(10);

u32 Align32(u64 n) { return static_cast<u32>((n + 31) & ~u64(31)); }

// Finds the slot holding a sequence number, or -1. Empty slots are marked -1 too, so seq must not
// be negative.
s32 SlotOf(const Player& p, s64 seq) {
    for (u32 s = 0; s < kVideoSlots; ++s) {
        if (p.videoSeq[s] == seq) return static_cast<s32>(s);
    }
    return -1;
}

// Needs p.lock held and a filled slot. The new shown values are set before ReleaseOldSlots runs.
void Show(Player& p, s32 slot) {
    p.shownSlot = slot;
    p.shownSeq = p.videoSeq[slot];
    ReleaseOldSlots(p);
}

// The frame clock: at each retrace of a playing movie, the frame due at the movie's rate
// is shown (in lockstep mode, once the decoder has it).
void OnRetrace(u32) {
    Player& p = P();
    std::unique_lock<std::mutex> lock(p.lock);
    if (p.state.load() != THP_PLAYER_PLAY) return;
    // Only retraces in the play state count, so a paused movie resumes where it stopped.
    ++p.retracesPlayed;
    // Computed from the total each time, so rounding never builds up. At 30000/1001 frames per
    // second, retrace 2 gives 60000/60060 = 0 and retrace 3 gives 90000/60060 = 1.
    const u64 due = p.retracesPlayed * p.header.rateNum / (u64(p.header.rateDen) * 60);
    // The end comes one frame period after the last frame falls due, so that frame gets its full
    // time. A looping movie has sequences 0 and never ends here.
    if (p.sequences && due >= p.sequences) {
        p.state = THP_PLAYER_PLAYED;
        return;
    }
    // The due frame is already on screen: at 30 frames per second each one stays for two retraces.
    // The lock is let go before waiting for sound, so other threads can take it.
    if (static_cast<s64>(due) <= p.shownSeq) {
        lock.unlock();
        WaitForAudioAhead(p);
        return;
    }
    if (p.lockstep) {
        p.changed.wait_for(lock, kLockstepWait, [&] {
            return p.stopping.load() || p.failed || p.decoderDone || SlotOf(p, static_cast<s64>(due)) >= 0;
        });
    }
    // Takes the newest decoded frame that is not early, skipping late ones: with 4 shown, 7 due
    // and 5, 6 and 8 decoded, 6 is shown.
    s32 best = -1;
    for (u32 s = 0; s < kVideoSlots; ++s) {
        const s64 seq = p.videoSeq[s];
        if (seq > p.shownSeq && seq <= static_cast<s64>(due) && (best < 0 || seq > p.videoSeq[best])) best = static_cast<s32>(s);
    }
    if (best >= 0) {
        // A failure becomes the player's state only when no newer frame is left to show, so frames
        // decoded before it can still appear.
        Show(p, best);
    } else if (p.failed) {
        p.state = THP_PLAYER_ERROR;
    }
    lock.unlock();
    p.changed.notify_all();
    WaitForAudioAhead(p);
}

// Stops the threads; called holding lock, which it lets go of while they end.
void StopThreads(Player& p, std::unique_lock<std::mutex>& lock) {
    p.stopping = true;
    std::thread reader, decoder;
    // Moving the threads out under the lock leaves p.reader and p.decoder empty, so a second
    // caller that gets the lock meanwhile does not join them again.
    reader.swap(p.reader);
    decoder.swap(p.decoder);
    lock.unlock();
    p.changed.notify_all();
    {
        // Taking audioLock after stopping is set closes a gap: a thread that tests stopping under
        // this lock either sees it or is already waiting when the notification comes.
        std::lock_guard<std::mutex> a(p.audioLock);  // so no frame waits on the old sound
    }
    p.audioChanged.notify_all();
    if (reader.joinable()) reader.join();
    if (decoder.joinable()) decoder.join();
    // The caller gets its lock back, but other calls may have run in between, so state read before
    // this call may be out of date.
    lock.lock();
    p.stopping = false;
}

// The threads must end before the file is closed and the buffer pointers are dropped. audioLock is
// taken inside p.lock, the order used wherever both are held here.
void CloseLocked(Player& p, std::unique_lock<std::mutex>& lock) {
    StopThreads(p, lock);
    p.state = THP_PLAYER_STOP;
    DVDClose(&p.file);
    p.open = false;
    p.work = nullptr;
    p.shownSlot = p.pinnedSlot = -1;
    p.shownSeq = -1;
    std::lock_guard<std::mutex> a(p.audioLock);
    p.withAudio = false;
    p.ring = nullptr;
}

}  // namespace

Player& P() {
    // Never deleted, so the player outlives static destruction and a late hook or thread still
    // finds it.
    static Player* p = new Player();
    return *p;
}

// Sizes the areas that THPPlayerSetBuffer carves out of the caller's buffer; the two must change
// together. Each area is a multiple of 32 bytes, so aligning the first aligns the rest.
Layout LayoutOf(const THPFile::Header& h) {
    Layout l;
    l.readBytes = Align32(h.largestRecord);
    l.textureBytes = Align32(GXGetTexBufferSize(static_cast<u16>(h.width), static_cast<u16>(h.height), GX_TF_RGBA8,
                                                GX_FALSE, 0));
    l.rgbaBytes = Align32(u64(h.width) * h.height * 4);
    l.audioScratchBytes = Align32(u64(h.largestFrameSamples) * 4);
    l.ringFrames = h.tracks ? kAudioRingFrames * h.largestFrameSamples + h.sampleRate / 15 + 512 : 0;
    // The 31 spare bytes allow for an unaligned buffer. The sum is 64-bit so that
    // THPPlayerCalcNeedMemory can detect a total too large to return.
    l.total = 31 + u64(l.readBytes) * kReadSlots + u64(l.textureBytes) * kVideoSlots + l.rgbaBytes +
              l.audioScratchBytes + Align32(u64(l.ringFrames) * 4);
    return l;
}

}  // namespace THPImpl

using THPImpl::P;
using THPImpl::Player;

BOOL THPInit() { return TRUE; }

BOOL THPPlayerInit(s32 audioSystem) {
    Player& p = P();
    {
        std::unique_lock<std::mutex> lock(p.lock);
        // Calling this again closes an open movie first, then resets the volume to full, where
        // 0x8000 is a gain of one.
        if (p.open) THPImpl::CloseLocked(p, lock);
        p.initialised = true;
        p.audioSystem = audioSystem != 0;
        std::lock_guard<std::mutex> a(p.audioLock);
        p.volume = 127;
        p.gainNow = p.gainTarget = 0x8000;
        p.gainSteps = 0;
    }
    // The hooks change after p.lock is released, since OnRetrace takes that lock itself.
    Host::AddRetraceHook(&THPImpl::OnRetrace);
    AXHost::SetMixHook(audioSystem ? &THPImpl::MixMovie : nullptr);
    return TRUE;
}

void THPPlayerQuit() {
    Player& p = P();
    {
        std::unique_lock<std::mutex> lock(p.lock);
        if (p.open) THPImpl::CloseLocked(p, lock);
        if (!p.initialised) return;
        p.initialised = false;
    }
    Host::RemoveRetraceHook(&THPImpl::OnRetrace);
    AXHost::SetMixHook(nullptr);
}

// Reads and checks only the header and the table; the records are not looked at here. A new movie
// has no work buffer, so THPPlayerSetBuffer must come before THPPlayerPrepare.
BOOL THPPlayerOpen(const char* fileName, BOOL) {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.initialised || p.open || !fileName) return FALSE;
    if (!DVDOpen(fileName, &p.file)) return FALSE;
    alignas(32) u8 head[THPFile::kHeaderBytes];
    THPFile::Header header;
    bool ok = DVDReadPrio(&p.file, head, sizeof head, 0, DVD_PRIO_MEDIUM) == static_cast<s32>(sizeof head) &&
              THPFile::ParseHeader(head, DVDGetLength(&p.file), header);
    if (ok) {
        // The table, read whole in 32-byte blocks from its 4-byte aligned start.
        struct alignas(32) Block {
            u8 bytes[32];
        };
        const u64 tableBytes = u64(header.frameCount) * 8;
        // Rounding up may read past the table, but in a valid movie not past the file: a record of
        // at least 32 bytes lies after the table.
        std::vector<Block> blocks((tableBytes + 31) / 32);
        ok = DVDReadPrio(&p.file, blocks.data(), static_cast<s32>(blocks.size() * 32), static_cast<s32>(header.tableOffset),
                         DVD_PRIO_MEDIUM) == static_cast<s32>(blocks.size() * 32) &&
             THPFile::ParseTable(blocks.data()->bytes, header, p.table);
    }
    if (!ok) {
        DVDClose(&p.file);
        OSReport("THPPlayerOpen: \"%s\" is not a movie\n", fileName);
        return FALSE;
    }
    p.header = header;
    p.layout = THPImpl::LayoutOf(header);
    p.open = true;
    p.work = nullptr;
    p.state = THP_PLAYER_STOP;
    p.shownSlot = p.pinnedSlot = -1;
    p.shownSeq = -1;
    return TRUE;
}

BOOL THPPlayerClose() {
    Player& p = P();
    std::unique_lock<std::mutex> lock(p.lock);
    if (!p.open) return FALSE;
    THPImpl::CloseLocked(p, lock);
    return TRUE;
}

BOOL THPPlayerGetVideoInfo(THPVideoInfo* info) {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.open || !info) return FALSE;
    info->xSize = p.header.width;
    info->ySize = p.header.height;
    info->videoType = 0;
    return TRUE;
}

BOOL THPPlayerGetAudioInfo(THPAudioInfo* info) {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.open || !info) return FALSE;
    info->sndChannels = p.header.channels;
    info->sndFrequency = p.header.sampleRate;
    info->sndNumSamples = p.header.samplesPerTrack;
    info->sndNumTracks = p.header.tracks;
    return TRUE;
}

u32 THPPlayerCalcNeedMemory() {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.open || p.layout.total > 0xFFFFFFFFu) return 0;
    return static_cast<u32>(p.layout.total);
}

// Keeps pointers into the caller's buffer, which must stay valid until the movie is closed or
// another buffer is set. Refused while threads that could be using the old areas are unjoined.
BOOL THPPlayerSetBuffer(u8* buffer) {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (!p.open || !buffer || p.reader.joinable() || p.decoder.joinable()) return FALSE;
    const THPImpl::Layout& l = p.layout;
    // A buffer at 0x1005 starts at 0x1020, using 27 of the 31 spare bytes.
    u8* at = reinterpret_cast<u8*>((reinterpret_cast<uintptr_t>(buffer) + 31) & ~uintptr_t(31));
    for (u32 s = 0; s < THPImpl::kReadSlots; ++s, at += l.readBytes) p.readData[s] = at;
    for (u32 s = 0; s < THPImpl::kVideoSlots; ++s, at += l.textureBytes) p.texture[s] = at;
    p.rgba = at;
    at += l.rgbaBytes;
    p.audioScratch = reinterpret_cast<s16*>(at);
    at += l.audioScratchBytes;
    std::lock_guard<std::mutex> a(p.audioLock);
    p.ring = l.ringFrames ? reinterpret_cast<s16*>(at) : nullptr;
    p.ringFrames = l.ringFrames;
    p.work = buffer;
    p.shownSlot = p.pinnedSlot = -1;
    p.shownSeq = -1;
    return TRUE;
}

// Starts the reader and decoder at frameNum and returns once the first picture is ready. Threads
// from an earlier run must have been joined, as THPPlayerStop does, even if that movie has played
// to its end.
BOOL THPPlayerPrepare(s32 frameNum, s32 playFlag, s32 audioTrack) {
    Player& p = P();
    const bool mixing = AXIsInit() == TRUE;
    std::unique_lock<std::mutex> lock(p.lock);
    if (!p.open || !p.work || p.reader.joinable() || p.decoder.joinable()) return FALSE;
    const s32 state = p.state.load();
    if (state != THP_PLAYER_STOP && state != THP_PLAYER_PLAYED && state != THP_PLAYER_ERROR) return FALSE;
    if (frameNum < 0 || static_cast<u32>(frameNum) >= p.header.frameCount) return FALSE;
    if (audioTrack < 0 || (p.header.tracks ? static_cast<u32>(audioTrack) >= p.header.tracks : audioTrack != 0)) {
        return FALSE;
    }
    p.loop = (playFlag & 1) != 0;
    p.startFrame = frameNum;
    p.track = static_cast<u32>(audioTrack);
    // Sequence numbers count from the start frame: 100 frames started at 40 give 60 sequences.
    // Zero stands for an endless loop.
    p.sequences = p.loop ? 0 : p.header.frameCount - static_cast<u32>(frameNum);
    p.lockstep = Host::GetSettings().clock == Host::ClockMode::Lockstep;
    for (s64& s : p.readSeq) s = -1;
    for (s64& s : p.videoSeq) s = -1;
    p.shownSeq = -1;
    p.shownSlot = p.pinnedSlot = -1;
    p.readerDone = p.decoderDone = p.failed = false;
    p.retracesPlayed = 0;
    {
        std::lock_guard<std::mutex> a(p.audioLock);
        p.withAudio = p.audioSystem && mixing && p.header.tracks > 0;
        p.ringWritten = p.ringRead = 0;
        p.frac = 0;
        // Source samples per output sample in 16.16 fixed point: equal rates give 0x10000, half
        // the output rate gives 0x8000.
        p.step = static_cast<u32>((u64(p.header.sampleRate) << 16) / AX_SAMPLE_RATE);
        p.audioEnded = false;
    }
    p.reader = std::thread(&THPImpl::ReaderMain);
    p.decoder = std::thread(&THPImpl::DecoderMain);
    // The wait releases p.lock so the new threads can take it. With every slot empty, the first
    // picture is expected in slot 0 as sequence 0.
    p.changed.wait_for(lock, THPImpl::kPrepareWait, [&] { return p.failed || p.decoderDone || p.videoSeq[0] == 0; });
    if (p.videoSeq[0] != 0) {
        THPImpl::StopThreads(p, lock);
        p.state = THP_PLAYER_STOP;
        return FALSE;
    }
    THPImpl::Show(p, 0);
    p.state = THP_PLAYER_PREPARE;
    return TRUE;
}

// Starts a prepared movie or resumes a paused one; any other state is refused.
BOOL THPPlayerPlay() {
    Player& p = P();
    {
        std::lock_guard<std::mutex> lock(p.lock);
        const s32 state = p.state.load();
        if (!p.open || (state != THP_PLAYER_PREPARE && state != THP_PLAYER_PAUSE)) return FALSE;
        p.state = THP_PLAYER_PLAY;
    }
    THPImpl::WaitForAudioAhead(p);
    return TRUE;
}

// Ends the threads but keeps the file and the work buffer, so THPPlayerPrepare can start again
// without opening the movie anew.
void THPPlayerStop() {
    Player& p = P();
    std::unique_lock<std::mutex> lock(p.lock);
    if (!p.open) return;
    THPImpl::StopThreads(p, lock);
    p.state = THP_PLAYER_STOP;
}

BOOL THPPlayerPause() {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    if (p.state.load() != THP_PLAYER_PLAY) return FALSE;
    p.state = THP_PLAYER_PAUSE;
    return TRUE;
}

// Reads the atomic state without p.lock, so it does not block while another call holds the lock.
s32 THPPlayerGetState() { return P().state.load(); }

s32 THPPlayerGetFrame() {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    // Gives the movie's frame number stored with the slot, not the sequence number, which counts
    // from the start frame.
    return p.open && p.shownSlot >= 0 ? p.videoFrame[p.shownSlot] : -1;
}

u32 THPPlayerGetTotalFrame() {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.open ? p.header.frameCount : 0;
}

f32 THPPlayerGetFrameRate() {
    Player& p = P();
    std::lock_guard<std::mutex> lock(p.lock);
    return p.open ? static_cast<f32>(double(p.header.rateNum) / p.header.rateDen) : 0.0f;
}

BOOL THPPlayerSetVolume(s32 volume, s32 time) {
    Player& p = P();
    if (volume < 0) volume = 0;
    if (volume > 127) volume = 127;
    if (time < 0) time = 0;
    std::lock_guard<std::mutex> a(p.audioLock);
    p.volume = volume;
    // Scales 0..127 to 0..0x8000, so 64 gives 16513. The time is in milliseconds and becomes a
    // count of output samples; with none, the gain jumps at once.
    p.gainTarget = volume * 0x8000 / 127;
    p.gainSteps = static_cast<u32>(time) * (AX_SAMPLE_RATE / 1000);
    if (p.gainSteps == 0) p.gainNow = p.gainTarget;
    return TRUE;
}

s32 THPPlayerGetVolume() {
    Player& p = P();
    std::lock_guard<std::mutex> a(p.audioLock);
    // The volume last asked for, even while the gain is still moving towards it.
    return p.volume;
}
