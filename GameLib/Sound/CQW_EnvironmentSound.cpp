/*
 * Plays one placed sound according to the listener's distance, with optional pauses between plays.
 * Setters store their values and pass them on to the instance if there is one, so an instance
 * attached later does not receive values set before it. Process then runs the cycle on each call:
 * range check, pause timer, start, property update and category check.
 */
#include "GameLib/Sound/CQW_EnvironmentSound.h"

#include <climits>
#include <cstdio>

#include "GameLib/Sound/RaceSounds.h"

#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_Sound3D.h"

namespace {

using RaceSounds::Positional;

bool CategoryEnabled(int32_t category) {
    const CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    const CQW_Mixer* mixer = manager ? manager->GetMixer() : nullptr;
    return !mixer || mixer->GetCategory(category).bEnabled;
}

}  // namespace

CQW_EnvironmentSound::CQW_EnvironmentSound(CQW_EnvironmentSoundComponent* owner, const char* name,
                                           int32_t soundIndex)
    : m_poInstance(nullptr),
      m_poOwner(owner),
      m_fMaxDist(0.0f),
      m_fMinDist(0.0f),
      m_szName(),
      m_bValid(false),
      m_iSoundIndex(soundIndex),
      m_iDelay(0),
      m_iTimer(0),
      m_vPosition(0.0f, 0.0f, 0.0f),
      m_fGain(1.0f),
      m_iLoops(kEndless),
      m_iPlays(0) {
    // A null name becomes an empty string, and a long one is cut to fit with its terminator.
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
}

CQW_EnvironmentSound::~CQW_EnvironmentSound() {
    // The instance is only forgotten here; HandBackInstance is what returns it, so it has to be
    // called earlier.
    m_poInstance = nullptr;
    m_poOwner = nullptr;
}

void CQW_EnvironmentSound::HandBackInstance() {
    RaceSounds::HandBack(m_poInstance);
    m_bValid = false;
}

void CQW_EnvironmentSound::SetInstance(CQW_Sound* instance) {
    m_poInstance = instance;
    if (instance) instance->SetPriority(0.8f);
    m_bValid = instance != nullptr;
}

void CQW_EnvironmentSound::SetDistances(float maxDist, float minDist) {
    m_fMaxDist = maxDist;
    // A minimum of zero or less means no change: the previous one stays in force.
    if (minDist > 0.0f) m_fMinDist = minDist;
    if (CQW_Sound3D* positional = Positional(m_poInstance)) {
        positional->SetMaxDist(m_fMaxDist);
        if (minDist > 0.0f) positional->SetMinDist(m_fMinDist);
    }
}

void CQW_EnvironmentSound::SetPosition(const NOX::GVector3& position) {
    m_vPosition = position;
    if (CQW_Sound3D* positional = Positional(m_poInstance)) positional->SetPos(position);
}

void CQW_EnvironmentSound::SetLoops(int32_t loops, int32_t plays, int32_t delay) {
    // Without a delay the instance loops by itself; with one it must end after each play so that
    // Process can time the pause and start it again.
    if (m_poInstance) m_poInstance->SetLooping(delay == 0);
    m_iLoops = loops;
    m_iPlays = plays;
    m_iDelay = delay;
}

float CQW_EnvironmentSound::DistanceGain(float d, int32_t components) const {
    const float n = components > 0 ? static_cast<float>(components) : 1.0f;
    if (d > m_fMaxDist) return 0.0f;
    // At equal distances the straight line has no slope: the sound is at its full share.
    if (d < m_fMinDist || m_fMaxDist == m_fMinDist) return m_fGain / n;
    // Falls in a straight line between the two distances, shared among the components. With gain
    // 1, distances 10 and 50 and 2 components, d = 30 gives (1 - 20/40) / 2 = 0.25, and d = 5
    // gives the full share of 0.5.
    return m_fGain * (1.0f - (d - m_fMinDist) / (m_fMaxDist - m_fMinDist)) / n;
}

void CQW_EnvironmentSound::Silence() {
    m_iPlays = 0;
    if (m_poInstance) m_poInstance->Stop();
}

void CQW_EnvironmentSound::Process(int32_t elapsedMs, const NOX::GVector3& listener,
                                   const NOX::GVector3& listenerVelocity, int32_t components) {
    if (!m_bValid || !m_poInstance) return;
    const float d = (m_vPosition - listener).Length();
    // Written as a negation so that a distance that is not a number also counts as out of range.
    if (!(d <= m_fMaxDist)) {
        // Out of range: the next visit counts its plays afresh.
        m_iPlays = 0;
        if (m_poInstance->IsPlaying()) m_poInstance->Stop();
        return;
    }
    if (!m_poInstance->IsPlaying() && (m_iPlays < m_iLoops || m_iPlays == kEndless)) {
        // The timer is tested before it grows: with a delay of 500 and calls 200 ms apart it
        // reaches 200, 400 and 600, and the fourth call plays.
        if (m_iTimer >= m_iDelay) {
            if (m_iPlays < kMaxPlays) ++m_iPlays;
            m_poInstance->Play();
            m_iTimer = 0;
        } else {
            // The sum is made in 64 bits and capped, since a long wait could overflow the 32-bit
            // timer; negative elapsed time adds nothing.
            const int64_t timer = static_cast<int64_t>(m_iTimer) + (elapsedMs > 0 ? elapsedMs : 0);
            m_iTimer = timer > INT32_MAX ? INT32_MAX : static_cast<int32_t>(timer);
        }
    }
    // Asked again because the sound may have started just above, and it needs its properties in
    // the same call. Only a sound that is not positional has its distance gain worked out here.
    if (m_poInstance->IsPlaying()) {
        if (CQW_Sound3D* positional = Positional(m_poInstance))
            positional->SetVel(listenerVelocity);
        else
            m_poInstance->SetGain(DistanceGain(d, components), false);
        m_poInstance->UpdateProperties(0, false);
    }
    // Checked last, so a sound started in this call is stopped at once when its category is off.
    if (!CategoryEnabled(m_poInstance->GetCategory())) Silence();
}
