// The console's audio device. It starts and stops the audio libraries (AI, AX, MIX and
// the 3D articulation AXART) and installs the audio frame callback that services every
// articulated voice; it keeps the table of which engine sound owns each of the 96
// hardware voices, and once a frame (Update) ramps the master volume, hands the
// listener's Doppler and distance scales to the articulation and updates every sound
// that holds a voice. It owns the 3D listener, and maps the speaker configurations onto
// the platform's output modes.
//
// The audio frame callback and the voice-drop callback run at interrupt level; the sounds
// change voices and the table holding the interrupt lock. The HOME menu and the disc-error
// handling silence every sound and give the volumes back afterwards (MuteAllChannels,
// ResetAllChannels); the device itself belongs to the main thread.
#pragma once
#include "Engine/Sound/IAudioDevice.h"
#include "Platform/Types.h"

namespace NOX {

class ISound;
class CWIISoundListener;

class CWIIAudioDevice : public IAudioDevice {
public:
    static constexpr u32 kChannels = 96;  // the platform's voices

    // Everything zero; not initialised.
    CWIIAudioDevice();
    // Clears the global device pointer; the libraries are not stopped.
    ~CWIIAudioDevice() override;

    // Starts AI, AX, MIX and AXART, installs the audio frame callback, applies the speaker
    // configuration, keeps both parameter words and makes the listener. 1 (a listener
    // that cannot be made leaves the device without one).
    int Initialize(SAudioParams* params, CEngine* engine) override;
    // Stops AXART, MIX and AX and destroys the listener. 1.
    int Terminate() override;
    // UpdateAudio. 1.
    int Update() override;
    // Clears the listener's change flags: every sound has seen this frame's changes. 1.
    int Render(CRenderDevice* device) override;
    const SAudioParams* GetAudioParams() const override { return &m_oParams; }
    ISoundListener* GetListener() override;
    CWIISoundListener* GetWIIListener() { return m_pListener; }
    // A new value programs the platform's output modes while the device is initialised,
    // and is kept in any case; the value in force changes nothing.
    void SetSpeakerConfig(eAudioSpeakerConfig config) override;
    eAudioSpeakerConfig GetSpeakerConfig() const override { return m_oParams.eSpeakerConfig; }
    void SetCoordSystemType(eCoordSystemType type) override { m_eCoordSystemType = type; }
    eCoordSystemType GetCoordSystemType() const override { return m_eCoordSystemType; }
    bool TitleHasPlaybackControl() const override { return true; }
    void SetFMVAudioOverride(bool) override {}

    // Once a frame: the master-volume ramp, the listener's scales, every sound holding a
    // voice (in the order of the voices).
    void UpdateAudio();
    // The change of the master volume each frame (signed; 0 stops the ramp, which also
    // stops by itself at silence or full volume).
    void SetMasterVolumeRamp(float ramp) { m_fMasterVolumeRamp = ramp; }
    float GetMasterVolumeRamp() const { return m_fMasterVolumeRamp; }

    // ---- the channel table: which sound owns each voice
    ISound* GetChannel(u32 voice) const { return voice < kChannels ? m_apChannels[voice] : nullptr; }
    // A sound writes itself in when it acquires the voice; voices of 96 or more are never
    // kept. No reference is held.
    void SetChannel(u32 voice, ISound* sound);
    // Whoever lets the voice go clears its entry, if it still names that sound.
    void ClearChannel(u32 voice, const ISound* sound);

    // ---- silence for the HOME menu and disc errors
    // Every sound holding a voice: its volume saved, set to 0 and, for a disc stream,
    // its refills stopped; once per sound, whatever the number of voices it holds. Mutes
    // nest (the HOME menu and a disc error may overlap): only the first one acts.
    void MuteAllChannels();
    // Undoes one MuteAllChannels; the last one gives the sounds that still hold the voices
    // they held when muted their volumes back (a sound that lost its voice meanwhile
    // stays silent) and lets the disc streams refill. Without a mute in force, nothing.
    void ResetAllChannels();
    u32 GetMuteDepth() const { return m_uiMuteDepth; }
    float GetSavedVolume(u32 voice) const { return voice < kChannels ? m_afSavedVolumes[voice] : 0.0f; }

    bool IsInitialized() const { return m_bInitialized != 0; }

    // The audio frame callback: services every articulated sound, then the mixing levels.
    static void AudioCallback();
    // The drop callback the engine sounds give AX: the voice's sound loses it and stops.
    static void VoiceDropCallback(void* voice);

    CWIIAudioDevice(const CWIIAudioDevice&) = delete;
    CWIIAudioDevice& operator=(const CWIIAudioDevice&) = delete;

private:
    // The first voice index of the sound at voice (a sound holding two voices is muted and
    // restored once, at its first).
    bool IsFirstVoiceOf(u32 voice) const;

    SAudioParams m_oParams;  // the first word is the speaker configuration in force
    u8 m_bInitialized;
    CWIISoundListener* m_pListener;
    eCoordSystemType m_eCoordSystemType;
    float m_afSavedVolumes[kChannels];
    ISound* m_apMutedSounds[kChannels];  // the owner of each voice when muted
    ISound* m_apChannels[kChannels];
    float m_fMasterVolumeRamp;
    u32 m_uiMuteDepth;
};

// The device the engine created; null before and after. Engine sounds reach the device
// only through it.
extern CWIIAudioDevice* g_pWIIAudioDevice;

}  // namespace NOX
