// The console's audio device. So far it keeps its parameters, its speaker set-up and
// coordinate system, counts the frames the engine gives it, and holds the 96 sound
// slots with the muting that the HOME menu and the disc-error handling use; the audio
// libraries' start and the audio frame callback come with the sound system.
//
// The device belongs to the main thread: other threads ask the main thread to mute or
// restore the sounds rather than calling it.
#pragma once
#include "Engine/Sound/IAudioDevice.h"
#include "Platform/Types.h"

namespace NOX {

class ISound;

class CWIIAudioDevice : public IAudioDevice {
public:
    CWIIAudioDevice();
    ~CWIIAudioDevice() override;

    // Keeps a copy of both parameter words and applies the speaker configuration.
    // 1; 0 with no parameters.
    int Initialize(SAudioParams* params, CEngine* engine) override;
    int Terminate() override;
    int Update() override;
    int Render(CRenderDevice* device) override;
    const SAudioParams* GetAudioParams() const override { return &m_oParams; }
    // No 3D listener yet: null.
    IAudioListener* GetListener() override { return nullptr; }
    void SetSpeakerConfig(eAudioSpeakerConfig config) override { m_eSpeakerConfig = config; }
    eAudioSpeakerConfig GetSpeakerConfig() const override { return m_eSpeakerConfig; }
    void SetCoordSystemType(eCoordSystemType type) override { m_eCoordSystem = type; }
    eCoordSystemType GetCoordSystemType() const override { return m_eCoordSystem; }
    bool TitleHasPlaybackControl() const override { return true; }
    void SetFMVAudioOverride(bool on) override { m_bFMVOverride = on; }

    // ---- sound slots
    static constexpr u32 kChannels = 96;
    // The sound in a slot (null when empty); out of range gives null.
    ISound* GetChannel(u32 slot) const { return slot < kChannels ? m_apChannels[slot] : nullptr; }
    // Puts a sound in a slot, holding one reference on it; the sound it replaces is
    // released. Refused (false) for a slot out of range.
    bool SetChannel(u32 slot, ISound* sound);
    // The volume a slot's sound had when the sounds were last muted.
    float GetSavedVolume(u32 slot) const { return slot < kChannels ? m_afSavedVolumes[slot] : 0.0f; }
    // For every slot holding a sound: its volume saved, the volume set to 0 and, for a
    // disc stream, its refill switched off. Mutes nest (the HOME menu and a disc error
    // may both mute): only the first one saves and silences.
    void MuteAllChannels();
    // Undoes one MuteAllChannels; the last one gives every sound its saved volume back
    // and lets disc streams refill again. Without a mute in force it does nothing.
    void ResetAllChannels();
    u32 GetMuteDepth() const { return m_uiMuteDepth; }

    bool IsInitialized() const { return m_bInitialized; }
    u32 GetUpdateCount() const { return m_uiUpdates; }
    u32 GetRenderCount() const { return m_uiRenders; }

    CWIIAudioDevice(const CWIIAudioDevice&) = delete;
    CWIIAudioDevice& operator=(const CWIIAudioDevice&) = delete;

private:
    SAudioParams m_oParams;
    CEngine* m_pEngine;
    eAudioSpeakerConfig m_eSpeakerConfig;
    eCoordSystemType m_eCoordSystem;
    bool m_bInitialized;
    bool m_bFMVOverride;
    u32 m_uiUpdates;
    u32 m_uiRenders;
    ISound* m_apChannels[kChannels];  // one reference each
    float m_afSavedVolumes[kChannels];
    u32 m_uiMuteDepth;
};

// The device the engine created; null before and after.
extern CWIIAudioDevice* g_pWIIAudioDevice;

}  // namespace NOX
