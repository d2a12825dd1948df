#include "Engine/Sound/CWIIAudioDevice.h"

#include "Engine/Sound/CWIISoundStream.h"

namespace NOX {

CWIIAudioDevice* g_pWIIAudioDevice = nullptr;

CWIIAudioDevice::CWIIAudioDevice()
    : m_pEngine(nullptr),
      m_eSpeakerConfig(AUDIO_SPEAKER_STEREO),
      m_eCoordSystem(eCoordSystemLH),
      m_bInitialized(false),
      m_bFMVOverride(false),
      m_uiUpdates(0),
      m_uiRenders(0),
      m_uiMuteDepth(0) {
    for (u32 i = 0; i < kChannels; ++i) {
        m_apChannels[i] = nullptr;
        m_afSavedVolumes[i] = 0.0f;
    }
}

CWIIAudioDevice::~CWIIAudioDevice() {
    for (ISound*& sound : m_apChannels) {
        if (sound) Release(sound);
    }
    if (g_pWIIAudioDevice == this) g_pWIIAudioDevice = nullptr;
}

bool CWIIAudioDevice::SetChannel(u32 slot, ISound* sound) {
    if (slot >= kChannels) return false;
    AddRefIfNotNull(sound);
    ISound* old = m_apChannels[slot];
    m_apChannels[slot] = sound;
    if (old) Release(old);
    return true;
}

namespace {

CWIISoundStream* AsStream(ISound* sound) {
    return sound->GetClassId() == CWIISoundStream::kClassId ? static_cast<CWIISoundStream*>(sound) : nullptr;
}

}  // namespace

void CWIIAudioDevice::MuteAllChannels() {
    // A second mute must not save the silence of the first as the volume to go back to.
    if (m_uiMuteDepth++ != 0) return;
    for (u32 i = 0; i < kChannels; ++i) {
        ISound* sound = m_apChannels[i];
        if (!sound) continue;
        m_afSavedVolumes[i] = sound->GetVolume();
        sound->SetVolume(0.0f);
        if (CWIISoundStream* stream = AsStream(sound)) stream->SetRefillEnabled(false);
    }
}

void CWIIAudioDevice::ResetAllChannels() {
    if (m_uiMuteDepth == 0 || --m_uiMuteDepth != 0) return;
    for (u32 i = 0; i < kChannels; ++i) {
        ISound* sound = m_apChannels[i];
        if (!sound) continue;
        sound->SetVolume(m_afSavedVolumes[i]);
        if (CWIISoundStream* stream = AsStream(sound)) stream->SetRefillEnabled(true);
    }
}

int CWIIAudioDevice::Initialize(SAudioParams* params, CEngine* engine) {
    if (!params) return 0;
    m_oParams = *params;
    m_pEngine = engine;
    SetSpeakerConfig(params->eSpeakerConfig);
    m_bInitialized = true;
    return 1;
}

int CWIIAudioDevice::Terminate() {
    m_bInitialized = false;
    return 1;
}

int CWIIAudioDevice::Update() {
    ++m_uiUpdates;
    return 1;
}

int CWIIAudioDevice::Render(CRenderDevice*) {
    ++m_uiRenders;
    return 1;
}

}  // namespace NOX
