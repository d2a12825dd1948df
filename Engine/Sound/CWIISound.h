// What the console's two engine sounds share: one wave played on one hardware voice.
// The sound acquires a voice when it plays and gives it back when it stops, pauses or
// ends; the voice plays the wave's sample entry, and the sound's volume, pitch and pan
// reach it through the 3D articulation library's articulators (tenths of a decibel,
// cents and a pan byte), written by Update once a frame. A voice may be taken by a more
// important sound (the audio device's drop callback): the sound is then stopped and can
// be played again.
//
// Every change of the voice is made holding the interrupt lock: the audio frame and the
// drop callback read and change the voice at interrupt level.
#pragma once
#include "Engine/Sound/ISound.h"
#include "Platform/AX/AX.h"
#include "Platform/AXART/AXART.h"

namespace NOX {

class CWIIWave;

class CWIISound : public ISound {
public:
    ~CWIISound() override;

    // Forward to the CWIIWave forms (another kind of wave is refused).
    int Initialize(IWave* wave) override;
    int Initialize(IWave* first, IWave* second) override;
    // Loads a single sound file into the external-memory heap and plays from there. 0,
    // leaving the sound without a wave, when the file is missing, empty or refused by the
    // sound-table library's checks, when there is no audio device, no room, or the read
    // fails.
    int InitializeFromFile(const char* fileName) override;
    int Update() override;
    int Terminate() override;
    // Starts (or, paused, resumes) the sound on a voice. Nothing without a wave or while
    // playing; when no voice can be had the sound stays as it was.
    int Play() override;
    int Stop() override;
    // Remembers where the voice was and gives the voice back; Play goes on from there.
    int Pause() override;
    eSoundStatus GetStatus() const override { return m_eStatus; }
    void SetLoop(bool loop) override;
    bool GetLoop() const override { return m_bLoop != 0; }
    void SetVolume(float volume) override;
    float GetVolume() const override { return m_fVolume; }
    void SetPitch(float pitch) override;
    float GetPitch() const override { return m_fPitch; }
    // Changes the held voice's priority at once.
    void SetPriority(float priority) override;
    float GetPriority() const override { return m_fPriority; }
    void SetPan(float pan) override;
    float GetPan() const override { return m_fPan; }
    u32 GetBaseFrequency() const override { return m_uiBaseFrequency; }
    u32 GetChannelsCount() const override { return 1; }

    // Keeps the wave (one reference) and its rate; 0 without an audio device.
    virtual int Initialize(CWIIWave* wave);
    // Sounds of two waves are not supported: 0.
    virtual int Initialize(CWIIWave* first, CWIIWave* second);

    // The platform's values of the parameters: attenuation in tenths of a decibel and
    // pitch offset in cents (both 16.16 fixed point), the pan byte and the voice priority.
    static s32 VolumeToAttenuation(float volume);
    static s32 PitchToCents(float pitch);
    static u8 PanToByte(float pan);
    static u32 PriorityToVoicePriority(float priority);

    // The audio device's drop callback: the voice was taken; the sound stops.
    void OnVoiceDropped(AXVPB* voice);

    AXVPB* GetVoice() const { return m_pVoice; }
    CWIIWave* GetWave() const { return m_pWave; }
    // Bytes of samples the sound loaded itself (InitializeFromFile), 0 otherwise.
    u32 GetSampleDataSize() const { return m_uiSampleDataSize; }
    const AXART_VOLUME& GetVolumeArticulator() const { return m_oVolumeArt; }
    const AXART_PITCH& GetPitchArticulator() const { return m_oPitchArt; }
    // -1 when the audio device works in the engine's own (left-handed) space: positions
    // are mirrored in x before they reach the articulation.
    float GetHandedness() const { return m_fHandedness; }

    CWIISound(const CWIISound&) = delete;
    CWIISound& operator=(const CWIISound&) = delete;

protected:
    CWIISound();

    // The articulators of a fresh start, initialised and added to the articulated sound
    // in the kind's order.
    virtual void AddArticulators() = 0;
    // Writes the kind's own articulators when the parameters changed (holding the lock).
    virtual void WriteArticulators() {}
    // Play has started or resumed the voice.
    virtual void OnPlay() {}
    // Update's steps on the voice: loop, volume, the kind's articulators, pitch; the end
    // of a one-shot sample.
    void UpdateVoice();

    AXART_SOUND m_oArtSound;
    AXART_VOLUME m_oVolumeArt;
    AXART_PITCH m_oPitchArt;

private:
    void ReleaseVoice();
    bool AcquireVoice();
    void Prepare();
    void ForgetFile(CWIIWave* wave);

    CWIIWave* m_pWave;
    CWIIWave* m_pSecondWave;
    AXVPB* m_pVoice;
    AXPB m_oPausedBlock;
    u8 m_bPausedBlockKept;
    u32 m_uiSampleDataSize;
    eSoundStatus m_eStatus;
    u8 m_bLoop;
    float m_fVolume;
    u32 m_uiBaseFrequency;
    float m_fPitch;
    float m_fPriority;
    float m_fPan;
    float m_fHandedness;
    u8 m_bParamsChanged;
    void* m_pSampleMemory;
};

}  // namespace NOX
