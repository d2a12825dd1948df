// The console's audio device. So far it keeps its parameters, its speaker set-up and
// coordinate system, and counts the frames the engine gives it; the sound slots, the
// audio libraries' start and the audio frame callback come with the sound system.
#pragma once
#include "Engine/IAudioDevice.h"

namespace NOX {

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
};

// The device the engine created; null before and after.
extern CWIIAudioDevice* g_pWIIAudioDevice;

}  // namespace NOX
