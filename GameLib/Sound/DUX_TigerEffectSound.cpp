/*
 * Adds a closing sound to the base effect: Load takes the slot that KeepLoopingEffects returns and
 * remembers it, and StopEffect looks it up again to play it.
 */
#include "GameLib/Sound/DUX_TigerEffectSound.h"

#include "TonalLib/CQW_Sound.h"

const char* const DUX_TigerEffectSound::kScript = "Sfx\\TigerSound.xml";

DUX_TigerEffectSound::DUX_TigerEffectSound() : m_iClosingSample(-1), m_poPlayComponent(nullptr) {}

DUX_TigerEffectSound::~DUX_TigerEffectSound() { m_poPlayComponent = nullptr; }

bool DUX_TigerEffectSound::Load(const char* scriptName, bool flag) {
    if (!Open(scriptName, flag)) return false;
    if (Load(flag)) {
        const int closing = KeepLoopingEffects();
        if (closing >= 0) {
            // The closing one-shot stays out of the effect's fades.
            m_iClosingSample = closing;
            m_abEnabled[closing] = false;
            m_apSounds[closing]->SetLooping(false);
        }
    }
    return Close();
}

void DUX_TigerEffectSound::StopEffect() {
    // Read before the base stop, which may change the state; the test below needs the one the
    // effect was stopped in.
    const int32_t before = m_iDuckState;
    CQW_SoundEffect::StopEffect();
    if (before == eIdle || before == eEnded) return;
    CQW_Sound* closing = GetSound(m_iClosingSample);
    if (!closing) return;
    // A closing sound already playing is not restarted, only set to full gain.
    if (!closing->IsPlaying()) closing->Play();
    closing->SetGain(1.0f, false);
}
