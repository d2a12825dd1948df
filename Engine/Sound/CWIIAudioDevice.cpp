/*
 * Ties engine sounds to hardware voices through a table indexed by voice number: sounds enter
 * themselves with SetChannel, and the frame update, muting, termination and the drop callback find
 * them there. A speaker configuration reaches the platform only once Initialize has started the
 * libraries. Each frame, Update must pass the listener's changes on before Render clears their
 * flags. AudioCallback runs apart from that cycle, driven by AX.
 */
#include "Engine/Sound/CWIIAudioDevice.h"

#include <cmath>

#include "Core/NoxNew.h"
#include "Engine/Sound/CWIISound.h"
#include "Engine/Sound/CWIISoundListener.h"
#include "Engine/Sound/CWIISoundStream.h"
#include "Platform/AI/AI.h"
#include "Platform/AX/AX.h"
#include "Platform/AXART/AXART.h"
#include "Platform/MIX/MIX.h"

namespace NOX {

CWIIAudioDevice* g_pWIIAudioDevice = nullptr;

namespace {

CWIISoundStream* AsStream(ISound* sound) {
    return sound->GetClassId() == CWIISoundStream::kClassId ? static_cast<CWIISoundStream*>(sound) : nullptr;
}

// The master volume as a level from 0 to 1 (0x8000 is 1).
float MasterVolume() {
    float v = AXGetMasterVolume() / 32768.0f;
    // A raw level above 0x8000 counts as full: 0xC000 would be 1.5 and reads as 1.
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

}  // namespace

CWIIAudioDevice::CWIIAudioDevice()
    : m_bInitialized(0),
      m_pListener(nullptr),
      m_eCoordSystemType(eCoordSystemLH),
      m_fMasterVolumeRamp(0.0f),
      m_uiMuteDepth(0) {
    m_oParams.eSpeakerConfig = static_cast<eAudioSpeakerConfig>(0);
    m_oParams.uiReserved = 0;
    for (u32 i = 0; i < kChannels; ++i) {
        m_afSavedVolumes[i] = 0.0f;
        m_apMutedSounds[i] = nullptr;
        m_apChannels[i] = nullptr;
    }
}

CWIIAudioDevice::~CWIIAudioDevice() {
    // If another device has become the global one, its pointer stays.
    if (g_pWIIAudioDevice == this) g_pWIIAudioDevice = nullptr;
}

int CWIIAudioDevice::Initialize(SAudioParams* params, CEngine*) {
    if (!params) return 0;
    AIInit(nullptr);
    AXInit();
    MIXInit();
    AXARTInit();
    // Registered after AXART and MIX have started, because the callback calls both.
    AXRegisterCallback(&AudioCallback);
    m_bInitialized = 1;
    // Needs m_bInitialized set, and must precede the copy of params: SetSpeakerConfig compares
    // with m_oParams, so copying first would make any configuration look already in force.
    SetSpeakerConfig(params->eSpeakerConfig);
    m_oParams = *params;
    m_pListener = NOX_NEW CWIISoundListener;
    if (m_pListener) m_pListener->Initialize();
    return 1;
}

int CWIIAudioDevice::Terminate() {
    // The libraries free every voice without a word to their owners: the sounds lose them
    // here first, as if AX had taken them, so that none keeps a voice that a later start
    // of the libraries hands to another sound.
    for (u32 i = 0; i < kChannels; ++i) {
        CWIISound* sound = dynamic_cast<CWIISound*>(m_apChannels[i]);
        if (sound && sound->GetVoice()) sound->OnVoiceDropped(sound->GetVoice());
        m_apChannels[i] = nullptr;
    }
    AXARTQuit();
    MIXQuit();
    AXQuit();
    if (m_pListener) {
        m_pListener->Terminate();
        NOX_SAFE_DELETE(m_pListener);
    }
    m_bInitialized = 0;
    return 1;
}

int CWIIAudioDevice::Update() {
    UpdateAudio();
    return 1;
}

int CWIIAudioDevice::Render(CRenderDevice*) {
    if (m_pListener) m_pListener->ClearChangeFlags();
    return 1;
}

ISoundListener* CWIIAudioDevice::GetListener() { return m_pListener; }

void CWIIAudioDevice::AudioCallback() {
    AXARTServiceSounds();
    MIXUpdateSettings();
}

void CWIIAudioDevice::SetSpeakerConfig(eAudioSpeakerConfig config) {
    if (config == m_oParams.eSpeakerConfig) return;
    if (m_bInitialized) {
        switch (static_cast<u32>(config)) {
            case 0:
                AXSetMode(AX_MODE_STEREO);
                MIXSetSoundMode(MIX_SOUND_MODE_MONO);
                break;
            case 3:
                AXSetMode(AX_MODE_SURROUND);
                MIXSetSoundMode(MIX_SOUND_MODE_SURROUND);
                break;
            case 4:
            case 5:
                AXSetMode(AX_MODE_DPL2);
                MIXSetSoundMode(MIX_SOUND_MODE_DPL2);
                break;
            default:  // 1, 2 and anything else
                AXSetMode(AX_MODE_STEREO);
                MIXSetSoundMode(MIX_SOUND_MODE_STEREO);
                break;
        }
    }
    m_oParams.eSpeakerConfig = config;
}

void CWIIAudioDevice::UpdateAudio() {
    // A ramp smaller than 0.001 a frame counts as none. From volume 0.5 with a ramp of 0.25, the
    // level goes to 0.75 (24576), then 1.0 (32768); the next frame moves nothing and clears the
    // ramp.
    if (std::fabs(m_fMasterVolumeRamp) >= 0.001f) {
        const float before = MasterVolume();
        float wanted = before + m_fMasterVolumeRamp;
        wanted = wanted < 0.0f ? 0.0f : (wanted > 1.0f ? 1.0f : wanted);
        AXSetMasterVolume(static_cast<u16>(wanted * 32768.0f));
        // At silence or full volume the volume cannot move any more: the ramp is over.
        if (std::fabs(MasterVolume() - before) < 0.001f) m_fMasterVolumeRamp = 0.0f;
    }
    if (m_pListener) {
        m_pListener->Update();
        if (m_pListener->AreFactorsChanged()) {
            // The scales are the reciprocals of the listener's factors: a factor of 2 gives 0.5.
            AXARTSet3DDopplerScale(1.0f / m_pListener->GetDopplerFactor());
            AXARTSet3DDistanceScale(1.0f / m_pListener->GetDistanceFactor());
        }
    }
    for (u32 i = 0; i < kChannels; ++i) {
        // The entry is read afresh for each voice, because a sound that ends in its Update clears
        // its own entry. A sound filling two entries is updated at both.
        if (ISound* sound = m_apChannels[i]) sound->Update();
    }
}

void CWIIAudioDevice::SetChannel(u32 voice, ISound* sound) {
    if (voice < kChannels) m_apChannels[voice] = sound;
}

void CWIIAudioDevice::ClearChannel(u32 voice, const ISound* sound) {
    // The comparison protects a new owner: once sound B has taken over voice 7, a late call for
    // sound A leaves B's entry alone.
    if (voice < kChannels && m_apChannels[voice] == sound) m_apChannels[voice] = nullptr;
}

// Looks for the same pointer at lower indices: a sound at voices 5 and 9 gives true for 5 and
// false for 9. The entry at voice must not be null, since empty entries match each other.
bool CWIIAudioDevice::IsFirstVoiceOf(u32 voice) const {
    for (u32 j = 0; j < voice; ++j) {
        if (m_apChannels[j] == m_apChannels[voice]) return false;
    }
    return true;
}

void CWIIAudioDevice::MuteAllChannels() {
    // A second mute must not save the silence of the first as the volume to go back to.
    if (m_uiMuteDepth++ != 0) return;
    for (u32 i = 0; i < kChannels; ++i) {
        ISound* sound = m_apChannels[i];
        m_apMutedSounds[i] = nullptr;
        // A sound with two voices (a disc stream) is saved once: at its second voice its
        // volume is already the silence.
        if (!sound || !IsFirstVoiceOf(i)) continue;
        m_apMutedSounds[i] = sound;
        m_afSavedVolumes[i] = sound->GetVolume();
        sound->SetVolume(0.0f);
        if (CWIISoundStream* stream = AsStream(sound)) stream->SetRefillEnabled(false);
    }
}

void CWIIAudioDevice::ResetAllChannels() {
    // Mute, mute, reset, reset takes the depth through 1, 2, 1, 0: the volumes return only at the
    // last step.
    if (m_uiMuteDepth == 0 || --m_uiMuteDepth != 0) return;
    for (u32 i = 0; i < kChannels; ++i) {
        ISound* sound = m_apChannels[i];
        // The remembered pointer is compared but not followed, since that sound may have given up
        // the voice or been destroyed during the mute.
        const bool same = sound && sound == m_apMutedSounds[i];
        m_apMutedSounds[i] = nullptr;
        if (!same) continue;
        sound->SetVolume(m_afSavedVolumes[i]);
        if (CWIISoundStream* stream = AsStream(sound)) stream->SetRefillEnabled(true);
    }
}

void CWIIAudioDevice::VoiceDropCallback(void* voice) {
    AXVPB* dropped = static_cast<AXVPB*>(voice);
    CWIIAudioDevice* device = g_pWIIAudioDevice;
    if (!dropped || !device || dropped->index >= kChannels) return;
    ISound* owner = device->m_apChannels[dropped->index];
    if (CWIISound* sound = dynamic_cast<CWIISound*>(owner)) sound->OnVoiceDropped(dropped);
    // OnVoiceDropped leaves the table alone, so the entry is cleared here.
    device->ClearChannel(dropped->index, owner);
}

}  // namespace NOX
