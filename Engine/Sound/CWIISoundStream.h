// A long stereo sound (music, ambience) played from the disc without loading it
// (docs/formats/sound.md, "Disc streams"). The file is read asynchronously in 64 KB
// blocks; each block's left half goes to the left ring and its right half to the right
// ring, each ring three segments of 0x8000 bytes, and two hardware voices play the rings,
// one hard left and one hard right, at 32768 Hz. In normal running the voices loop over
// segments 0 and 1 while the segment not playing is refilled; the file's last data goes
// into the segment after the one playing (1 or 2), where the voices' end is moved, and
// their loop skips the 96-byte header with which the file's first block comes back into
// segment 0 for a stream that loops (its file is sought to the start). A stream that does
// not loop plays to the end of its last data and stops.
//
// One read at a time is in flight; its completion (on the main thread, through the file
// layer's update or a wait) copies the halves into the rings. Muting the device stops the
// refills: the voices keep looping over what the rings hold. A voice taken by another
// sound (the device's stream drop callback, at interrupt level) stops the stream; the
// buffers and the rewind wait for the next call on the main thread.
#pragma once
#include "Core/GString.h"
#include "Core/IFileSystem.h"
#include "Engine/Sound/ISound.h"
#include "Platform/AX/AX.h"
#include "Platform/AXART/AXART.h"
#include "Platform/Types.h"

namespace NOX {

class CWIISoundStream : public ISound {
public:
    static constexpr u32 kClassId = 0x2858F895u;
    static constexpr u32 kSegmentBytes = 0x8000;                 // one segment of a ring
    static constexpr u32 kRingBytes = 3 * kSegmentBytes;          // a channel's ring
    static constexpr u32 kBlockBytes = 2 * kSegmentBytes;         // one read: both halves
    static constexpr u32 kHeaderNibbles = 0xC0;                   // the channel's 96-byte header
    static constexpr u32 kSampleRate = 32768;

    // Registers the class in the sound registry.
    struct Registerer {
        Registerer();
    };

    // A new stream (one reference, the caller's), or null when there is no room.
    static ISound* Create();

    CWIISoundStream();
    ~CWIISoundStream() override;
    unsigned int GetClassId() const override { return kClassId; }

    // A stream plays only from a file: 0.
    int Initialize(IWave* wave) override;
    int Initialize(IWave* first, IWave* second) override;
    // Starts opening the file; 1 when the open was started (the stream stays not
    // initialised until it completes), 0 without an audio device or when the file layer
    // refuses the open.
    int InitializeFromFile(const char* fileName) override;
    // Once a frame per voice: the voices' parameters, the refill of the segment not
    // playing, the end of the file (a loop by seek, or the end of playing).
    int Update() override;
    // Stops and closes the file: not initialised.
    int Terminate() override;
    // A fresh start reads the first block (waiting for it) and starts the second; a paused
    // stream goes on where it was. Before the open completes the start waits for it;
    // without a file nothing starts.
    int Play() override;
    // Back to the start of the file with the voices and buffers given back.
    int Stop() override;
    int Pause() override;
    eSoundStatus GetStatus() const override { return m_eStatus; }
    // Read when the end of the file is reached.
    void SetLoop(bool loop) override { m_bLoop = loop ? 1 : 0; }
    bool GetLoop() const override { return m_bLoop != 0; }
    void SetVolume(float volume) override;
    float GetVolume() const override { return m_fVolume; }
    void SetPitch(float pitch) override;
    float GetPitch() const override { return m_fPitch; }
    void SetPriority(float priority) override;
    float GetPriority() const override { return m_fPriority; }
    // Realised through the two gains: the voices stay hard left and hard right.
    void SetPan(float pan) override;
    float GetPan() const override { return m_fPan; }
    u32 GetBaseFrequency() const override { return m_uiBaseFrequency; }
    u32 GetChannelsCount() const override { return 2; }

    // The device's drop callback for one of the stream's voices (interrupt level): the
    // stream stops; the buffers and the rewind are left to the next Play, Stop or
    // Terminate.
    void VoiceDropCallback(AXVPB* voice);
    // The completion callback of the stream's file.
    static void AsyncFileCallback(void* file, const s64& value, u32 status, int operation, void* stream);

    // Cleared by the device while every sound is muted: no read starts.
    bool IsRefillEnabled() const { return m_bRefill != 0; }
    void SetRefillEnabled(bool refill) { m_bRefill = refill ? 1 : 0; }

    // ---- what the tests look at
    AXVPB* GetLeftVoice() const { return m_pLeftVoice; }
    AXVPB* GetRightVoice() const { return m_pRightVoice; }
    u64 GetLeftStart() const { return m_uiLeftStart; }
    u64 GetRightStart() const { return m_uiRightStart; }
    // Bytes of the file not read yet; -1 before the open completed.
    s32 GetRemaining() const { return m_iRemaining; }
    // -1 idle, a positive size while a read is in flight, 0 once it has been copied.
    s32 GetPendingRead() const { return m_iPendingRead; }
    s32 GetPendingOffset() const { return m_iPendingOffset; }
    bool HasBuffers() const { return m_pReadBuffer || m_pLeftBuffer || m_pRightBuffer; }
    bool HasFile() const { return m_pFile != nullptr; }
    const GString& GetFileName() const { return m_oFileName; }
    const AXART_VOLUME& GetVolumeArticulator(int side) const { return side ? m_oRightVolume : m_oLeftVolume; }
    const AXART_PITCH& GetPitchArticulator(int side) const { return side ? m_oRightPitch : m_oLeftPitch; }
    const AXART_PANNING& GetPanArticulator(int side) const { return side ? m_oRightPan : m_oLeftPan; }

    CWIISoundStream(const CWIISoundStream&) = delete;
    CWIISoundStream& operator=(const CWIISoundStream&) = delete;

private:
    void OnFileCompleted(void* file, s64 value, u32 status, int operation);
    bool AllocateBuffers();
    void FreeBuffers();
    bool AcquireVoice(AXVPB*& voice);
    // Gives a voice back: off the articulation, out of the channel table, freed.
    void ReleaseVoice(AXVPB*& voice, AXART_SOUND& sound);
    // Voices, paused states and buffers given back, and (rewind) the file sought to its
    // start; waits for a read in flight first, whose completion writes into the buffers.
    void Halt(bool rewind);
    // Waits until the file has no request in flight.
    void Settle();
    // Starts the read of the next block into the segment at offset; false when none was
    // started (refills off, a request in flight, or that segment's read already done).
    bool StartRead(s32 offset);
    // Sets a voice up to play its ring from the header of segment 0.
    void SetupVoice(AXVPB* voice, const u8* buffer, u64 start);
    void AttachArticulators(AXVPB* voice, AXART_SOUND& sound, AXART_VOLUME& volume, AXART_PANNING& pan,
                            AXART_PITCH& pitch, u8 panByte);
    // The end (and loop) of both voices at the last data: offset and bytes per channel.
    void PlaceLastData(s32 offset, s32 bytesPerChannel);
    void SetBothEnds(u64 endNibble, u64 loopNibble);
    void SetBothLoops(u64 loopNibble);
    // Update's refill of the segment not playing, by the segment the left voice plays.
    void ServeSegment(u64 played);
    // Update's end of the file.
    void ServeEnd();

    u64 m_uiLeftStart;  // nibble addresses of the rings (pointer-sized)
    u64 m_uiRightStart;
    s32 m_iRemaining;
    s32 m_iPendingRead;
    s32 m_iPendingOffset;
    u8* m_pLeftBuffer;
    u8* m_pRightBuffer;
    u8* m_pReadBuffer;
    AXVPB* m_pLeftVoice;
    AXVPB* m_pRightVoice;
    AXPB m_oPausedLeft;
    AXPB m_oPausedRight;
    u8 m_bPausedKept;
    eSoundStatus m_eStatus;
    u8 m_bLoop;
    float m_fVolume;
    u32 m_uiBaseFrequency;
    float m_fPriority;
    float m_fPan;
    float m_fPitch;
    u8 m_bParamsChanged;
    GString m_oFileName;
    GFileA* m_pFile;
    AXART_SOUND m_oLeftSound;
    AXART_SOUND m_oRightSound;
    AXART_VOLUME m_oLeftVolume;
    AXART_VOLUME m_oRightVolume;
    AXART_PANNING m_oLeftPan;
    AXART_PANNING m_oRightPan;
    AXART_PITCH m_oLeftPitch;
    AXART_PITCH m_oRightPitch;
    u8 m_bRefill;

    u8 m_bSeekPending;     // a seek is in flight
    u8 m_bDropped;         // a voice was taken: buffers and rewind still to be done
    u8 m_bClosing;         // Terminate is closing the file: completions are ignored
    u8 m_bLastDataPlaced;  // the voices end at the file's last data until they wrap
    u64 m_uiLastPlayed;    // the left voice's place in its ring at the last Update
    u32 m_uiSegment0Bytes; // bytes per channel the read into segment 0 delivered
    s16 m_aiStartHistory[2][2];  // each channel's decoder history at its first sample
};

}  // namespace NOX
