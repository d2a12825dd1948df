/*
 * Keeps the volume and enable records of the sound categories and resolves category names and
 * indices, falling back to category 0 for anything unknown. Only the speaker setting is passed on
 * to the audio device; the other values are stored for their readers.
 */
#include "TonalLib/CQW_Mixer.h"

#include <strings.h>

#include "Engine/Sound/IAudioDevice.h"
#include "TonalLib/CQW_AudioManager.h"

void CQW_Mixer::SCategory::SetVolume(float v) {
    if (bHold) return;
    fVolume = v;
    // Lowers but never raises the current volume: from 0.8, a new level of 0.5 brings it to 0.5,
    // and a later 1.0 leaves it there.
    if (fCurrentVolume > v) fCurrentVolume = v;
}

CQW_Mixer::CQW_Mixer() : m_iKind(kKind), m_fSendGain(1.0f), m_bEnabled(true) {}

CQW_Mixer::~CQW_Mixer() {}

CQW_Mixer::SCategory& CQW_Mixer::GetCategory(int32_t index) {
    return m_aCategories[IsValidCategory(index) ? index : 0];
}

const CQW_Mixer::SCategory& CQW_Mixer::GetCategory(int32_t index) const {
    return m_aCategories[IsValidCategory(index) ? index : 0];
}

int32_t CQW_Mixer::CategoryByName(const char* name) {
    // The position is the category index, so the order must follow ECategory.
    static const char* const kNames[] = {"MUSIC", "SFX", "MENU", "ENVIRONMENT", "ENGINE", "EFFECTS"};
    if (!name) return 0;
    for (int32_t i = 0; i < static_cast<int32_t>(sizeof kNames / sizeof kNames[0]); ++i) {
        if (strcasecmp(name, kNames[i]) == 0) return i;
    }
    return 0;
}

void CQW_Mixer::SetSendGain(float gain) {
    if (gain != m_fSendGain) m_fSendGain = gain;
}

void CQW_Mixer::SetEnvironment(int environment) {
    // The console has no reverb unit the library could drive: the value is only kept.
    m_iEnvironment = environment;
}

void CQW_Mixer::SetSpeakerConfig(NOX::eAudioSpeakerConfig config) {
    if (CQW_AudioManager::IsAudioStartupFailed()) return;
    if (NOX::IAudioDevice* device = CQW_AudioManager::GetAudioDevice()) device->SetSpeakerConfig(config);
}
