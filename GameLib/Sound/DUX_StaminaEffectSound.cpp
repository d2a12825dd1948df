/*
 * Runs a timed two-beat heartbeat beside the base effect. Load reads the ranges of the gaps,
 * DoIntimidation turns a ratio into two gaps within them and steps through idle, first beat and
 * second beat, and Reset returns to idle. State and timer last between calls, so DoIntimidation
 * expects one call a frame with that frame's time.
 */
#include "GameLib/Sound/DUX_StaminaEffectSound.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "GameLib/Sound/SoundScriptXml.h"
#include "TonalLib/CQW_Sound.h"
#include "XMLLib/CQW_AbsXmlDoc.h"
#include "XMLLib/CQW_AbsXmlElement.h"

const char* const DUX_StaminaEffectSound::kScript = "sfx\\StaminaSound.xml";

DUX_StaminaEffectSound::DUX_StaminaEffectSound()
    : iTime1Min(150.0f),
      iTime1Max(300.0f),
      iTime2Min(300.0f),
      iTime2Max(600.0f),
      m_iBeatState(eBeatIdle),
      m_fBeatTimer(0.0f),
      m_fFirstInterval(0.0f),
      m_fSecondInterval(0.0f) {
    iReverbPreset = 7;
}

DUX_StaminaEffectSound::~DUX_StaminaEffectSound() {}

bool DUX_StaminaEffectSound::Load(const char* scriptName, bool flag) {
    if (!Open(scriptName, flag)) return false;
    if (Load(flag)) {
        struct SKey {
            const char* key;
            float DUX_StaminaEffectSound::*field;
        };
        static const SKey kKeys[] = {
            {"iTime1Min", &DUX_StaminaEffectSound::iTime1Min},
            {"iTime1Max", &DUX_StaminaEffectSound::iTime1Max},
            {"iTime2Min", &DUX_StaminaEffectSound::iTime2Min},
            {"iTime2Max", &DUX_StaminaEffectSound::iTime2Max},
        };
        for (CQW_AbsXmlElement* e = m_poRoot ? m_poRoot->GetFirstChild() : nullptr; e; e = e->m_poNextSibling) {
            const std::string tag = SoundScriptXml::Tag(e);
            for (const SKey& k : kKeys) {
                if (strcasecmp(tag.c_str(), k.key) != 0) continue;
                const std::string value = SoundScriptXml::Attribute(e, "value");
                // A missing value keeps the constructor's default, such as 150.0 for iTime1Min.
                if (!value.empty()) this->*k.field = SoundScriptXml::ToFloat(value);
                break;
            }
        }
        KeepLoopingEffects();
    }
    // The heartbeat plays on its own, outside the fades.
    m_abEnabled[kFirstBeatSlot] = false;
    m_abEnabled[kSecondBeatSlot] = false;
    return Close();
}

void DUX_StaminaEffectSound::Beat(CQW_Sound* sound) {
    sound->SetLooping(false);
    // Looping is switched off before Play, so the timer alone decides when the sound is heard
    // again.
    sound->SetGain(1.0f, false);
    sound->Play();
}

void DUX_StaminaEffectSound::DoIntimidation(int32_t elapsedMs, float ratio) {
    const float elapsed = static_cast<float>(elapsedMs);
    // Blends linearly from Min at ratio 0.0 to Max at 1.0. With the default times, 0.5 gives gaps
    // of 225 and 450. A negative ratio leaves the last gaps in place, so a pair under way can
    // finish with them.
    if (ratio >= 0.0f) {
        m_fFirstInterval = iTime1Min + ratio * (iTime1Max - iTime1Min);
        m_fSecondInterval = iTime2Min + ratio * (iTime2Max - iTime2Min);
    }
    if (m_iBeatState == eBeatIdle && ratio >= 0.0f) {
        m_iBeatState = eBeatFirst;
        m_fBeatTimer = 0.0f;
    }
    if (m_iBeatState == eBeatFirst) {
        // A timer of exactly 0.0 marks a beat not yet played. With a gap of 150 and frames of 50,
        // the first call plays, the timer reaches 150 after the third, the fourth changes state
        // and the fifth plays the second beat.
        if (m_fBeatTimer == 0.0f && m_apSounds[kFirstBeatSlot]) Beat(m_apSounds[kFirstBeatSlot]);
        if (m_fBeatTimer >= m_fFirstInterval) {
            m_fBeatTimer = 0.0f;
            m_iBeatState = eBeatSecond;
            // Leaves the timer at 0.0 for the next call. Falling through would add the elapsed
            // time first, and the second beat would be passed over in silence.
            return;
        }
        m_fBeatTimer += elapsed;
    }
    if (m_iBeatState == eBeatSecond) {
        if (m_fBeatTimer == 0.0f && m_apSounds[kSecondBeatSlot]) Beat(m_apSounds[kSecondBeatSlot]);
        if (m_fBeatTimer >= m_fSecondInterval) {
            // The ratio is looked at only here, at the end of a pair, so the heartbeat does not
            // stop between its two beats.
            m_iBeatState = ratio >= 0.0f ? eBeatFirst : eBeatIdle;
            m_fBeatTimer = 0.0f;
            return;
        }
        m_fBeatTimer += elapsed;
    }
}

void DUX_StaminaEffectSound::Reset() {
    m_iBeatState = eBeatIdle;
    for (int slot : {kFirstBeatSlot, kSecondBeatSlot}) {
        if (m_apSounds[slot]) m_apSounds[slot]->Stop();
    }
    m_fBeatTimer = 0.0f;
    CQW_SoundEffect::Reset();
}

CQW_SoundEffect* DUX_StaminaEffectSound::Clone() {
    DUX_StaminaEffectSound* copy = NOX_NEW DUX_StaminaEffectSound();
    if (copy) Copy(copy, this);
    return copy;
}
