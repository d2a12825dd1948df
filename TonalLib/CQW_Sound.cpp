/*
 * Layers gain, fades, pitch and category muting over one engine sound. Bind gives it a wave, Play
 * starts it if the mixer allows, and UpdateVolume advances the fade and sends the combined volume
 * to the engine. A new gain or fade is therefore heard only after the next UpdateVolume, while
 * pitch, looping and priority are passed on at once. Bind has to come before SetFreq, whose pitch
 * is relative to the rate read there. The category-stopped mark links HoldForCategory, which may
 * set it, with ApplyCategory, which restarts a marked instance.
 */
#include "TonalLib/CQW_Sound.h"

#include "Core/NoxNew.h"
#include "Engine/Sound/CSoundManager.h"
#include "Engine/Sound/CWIIWave.h"
#include "Engine/Sound/ISound.h"
#include "Engine/Sound/SWaveInfo.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_SoundTemplate.h"

namespace {

bool Failed() { return CQW_AudioManager::IsAudioStartupFailed(); }

// The mixer record of a category, or null while no manager exists (every category is then
// taken as enabled at full volume).
const CQW_Mixer::SCategory* Category(int32_t index) {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    CQW_Mixer* mixer = manager ? manager->GetMixer() : nullptr;
    return mixer ? &mixer->GetCategory(index) : nullptr;
}

bool CategoryEnabled(int32_t index) {
    const CQW_Mixer::SCategory* category = Category(index);
    return !category || category->bEnabled;
}

// The mixer lets a sound of the category start (no manager: always).
bool MayStart(int32_t index) {
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    const CQW_Mixer* mixer = manager ? manager->GetMixer() : nullptr;
    return !mixer || mixer->MayStart(index);
}

}  // namespace

CQW_Sound::CQW_Sound(int32_t kind, unsigned int classId)
    : m_iKind(kind),
      m_fGain(1.0f),
      m_fFrequency(0.0f),
      m_fPriority(1.0f),
      m_fPriorityCopy(1.0f),
      m_uiLastElapsed(0),
      m_bFading(false),
      m_uiFadeDuration(0),
      m_uiFadeElapsed(0),
      m_fFadeStart(0.0f),
      m_fFadeTarget(0.0f),
      m_iCategory(0),
      m_pWaveInfo(nullptr),
      m_pSound(NOX::CSoundManager::Create(classId)),
      m_pTemplate(nullptr),
      m_bCategoryStopped(false),
      m_bStarted(false),
      m_fAttenuator(1.0f),
      m_uiBaseFrequency(kDefaultBaseFrequency) {}

CQW_Sound::~CQW_Sound() {
    if (m_pSound) {
        // Terminated before the reference taken at construction is dropped.
        m_pSound->Terminate();
        NOX::Release(m_pSound);
    }
    m_pWaveInfo = nullptr;
    m_pTemplate = nullptr;
}

void CQW_Sound::Bind(SWaveInfo* wave, float attenuator) {
    if (!Failed() && wave && m_pSound) {
        m_pWaveInfo = wave;
        int ok = 0;
        if (wave->wavesCount == 1 && wave->waves && wave->waves[0]) {
            ok = m_pSound->Initialize(wave->waves[0]);
        } else if (wave->wavesCount == 2 && wave->waves) {
            ok = m_pSound->Initialize(wave->waves[0], wave->waves[1]);
        }
        // Reached when the bank's one or two waves are missing or refused, or when the count is
        // neither 1 nor 2.
        if (!ok && wave->szFileName.Length() > 0) ok = m_pSound->InitializeFromFile(wave->szFileName.c_str());
        // If nothing could be initialised, the base frequency stays at its earlier value, 22000
        // for a new instance.
        if (ok) m_uiBaseFrequency = m_pSound->GetBaseFrequency();
    }
    m_fAttenuator = attenuator;
}

bool CQW_Sound::IsPlaying() const {
    if (Failed() || !m_pSound) return false;
    return m_pSound->GetStatus() == NOX::SOUND_STATUS_PLAYING;
}

void CQW_Sound::Play() {
    if (Failed() || !MayStart(m_iCategory)) return;
    // Not set when the mixer refuses, so a refused Play leaves no trace and is not retried later.
    m_bStarted = true;
    if (m_pSound) m_pSound->Play();
}

void CQW_Sound::Stop() {
    if (Failed() || !m_pSound) return;
    // An instance that is not playing returns here with its marks untouched, so one stopped by its
    // category stays due for a restart.
    if (!IsPlaying()) return;
    m_pSound->Stop();
    m_bCategoryStopped = false;
    m_bStarted = false;
}

void CQW_Sound::Fade(unsigned int durationMs, float target) {
    // The start is the stored gain, which does not move while a fade runs; UpdateVolume works out
    // the values in between.
    m_fFadeStart = m_fGain;
    m_fFadeTarget = target;
    m_uiFadeDuration = durationMs;
    m_bFading = true;
}

void CQW_Sound::SetGain(float gain, bool cancelFade) {
    m_fGain = gain;
    if (cancelFade) m_bFading = false;
}

void CQW_Sound::SetFreq(float hz) {
    if (Failed() || !m_pSound) return;
    m_fFrequency = hz;
    // A wave with a rate of 22050 played at 44100 Hz gets pitch 2. A rate of 0 leaves the pitch
    // alone, which avoids the division.
    if (m_uiBaseFrequency != 0) m_pSound->SetPitch(hz / static_cast<float>(m_uiBaseFrequency));
}

float CQW_Sound::GetFreq() const { return Failed() ? 0.0f : m_fFrequency; }

void CQW_Sound::SetLooping(bool looping) {
    if (Failed() || !m_pSound) return;
    m_pSound->SetLoop(looping);
}

bool CQW_Sound::IsLooping() const {
    if (Failed() || !m_pSound) return false;
    return m_pSound->GetLoop();
}

void CQW_Sound::SetPriority(float priority) {
    m_fPriority = priority;
    m_fPriorityCopy = priority;
    if (m_pSound) m_pSound->SetPriority(priority);
}

const char* CQW_Sound::GetName() const { return m_pWaveInfo ? m_pWaveInfo->szResourceName.c_str() : nullptr; }

void CQW_Sound::UpdateVolume(unsigned int elapsedMs) {
    if (Failed() || !m_pSound) return;
    m_uiLastElapsed = elapsedMs;
    float g = m_fGain;
    if (m_bFading) {
        m_uiFadeElapsed += elapsedMs;
        // A duration of 0 ends here on the first update, so the division below never sees 0.
        if (m_uiFadeElapsed >= m_uiFadeDuration) {
            g = m_fGain = m_fFadeTarget;
            m_bFading = false;
            m_uiFadeElapsed = 0;
            // Stop acts only on a playing instance; the volume is still sent below, now with a
            // gain of 0.
            if (m_fFadeTarget == 0.0f) Stop();
        } else if (m_fFadeStart != m_fFadeTarget) {
            const float t = static_cast<float>(m_uiFadeElapsed) / static_cast<float>(m_uiFadeDuration);
            // A fade from 1 to 0 over 1000 ms gives 0.75 after 250 ms. Only the local value moves;
            // m_fGain changes when the fade ends.
            g = m_fFadeStart + t * (m_fFadeTarget - m_fFadeStart);
        }
    }
    const CQW_Mixer::SCategory* category = Category(m_iCategory);
    const float categoryGain = category ? category->Gain() : 1.0f;
    // With attenuator 0.5, gain 0.8 and category gain 0.5, the engine gets 0.2.
    m_pSound->SetVolume(m_fAttenuator * g * categoryGain);
}

void CQW_Sound::HoldForCategory() {
    if (Failed() || CategoryEnabled(m_iCategory) || !IsPlaying()) return;
    Stop();
    // Set after Stop, because Stop clears this mark.
    m_bCategoryStopped = true;
}

void CQW_Sound::ApplyCategory() {
    if (Failed()) return;
    const bool enabled = CategoryEnabled(m_iCategory);
    // Stops only what is playing, so an instance that was already silent gets no mark and does not
    // start when the category is enabled again.
    if (!enabled && IsPlaying()) {
        Stop();
        m_bCategoryStopped = true;
    } else if (enabled && m_bCategoryStopped && !IsPlaying() && MayStart(m_iCategory)) {
        // While the mixer's gate is closed the instance waits, still marked, to start again.
        Play();
        // Cleared only after the mixer's consent was checked above. Play returns without a sign
        // when refused, and clearing the mark then would lose the restart.
        m_bCategoryStopped = false;
    }
}

void CQW_Sound::Release() {
    if (m_pTemplate) {
        // The template takes the instance off its list and deletes it, so neither this method nor
        // the caller may touch the instance afterwards.
        m_pTemplate->DeleteSound(this);
        return;
    }
    CQW_Sound* self = this;
    NOX::NOX_SAFE_DELETE(self);
}
