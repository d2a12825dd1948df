// The stamina talent's effect: the looping sounds of its script in the EFFECTS category,
// ducking the rest of the mix, and a two-beat heartbeat (slots 4 and 5 of the script, kept
// out of the fades) whose tempo follows the driver's condition: the weaker the driver, the
// shorter the gaps between the beats.
#pragma once
#include "GameLib/Sound/CQW_SoundEffect.h"

class DUX_StaminaEffectSound : public CQW_SoundEffect {
public:
    static const char* const kScript;  // "sfx\StaminaSound.xml"
    // The heartbeat's sounds.
    static constexpr int kFirstBeatSlot = 4;
    static constexpr int kSecondBeatSlot = 5;
    enum EBeat : int32_t { eBeatIdle = 0, eBeatFirst = 1, eBeatSecond = 2 };

    DUX_StaminaEffectSound();
    ~DUX_StaminaEffectSound() override;

    using CQW_SoundEffect::Load;
    // Open, Load(flag), the beat times and the talent's sounds kept as looping effects, then
    // the document closed: false when the script cannot be read. The heartbeat slots are
    // kept out of the fades in every case.
    virtual bool Load(const char* scriptName, bool flag);
    // Beat idle with its sounds stopped, then the base reset.
    void Reset() override;
    // A new stamina effect with this one's settings (the beat times its own); null without
    // memory.
    CQW_SoundEffect* Clone() override;

    // One frame of the heartbeat: ratio is the driver's condition as a fraction of the full
    // one while it falls (0.0 when used up), -1.0 otherwise, which lets the beat pair under
    // way finish and then stops the heartbeat.
    void DoIntimidation(int32_t elapsedMs, float ratio);

    int32_t GetBeatState() const { return m_iBeatState; }
    float GetFirstInterval() const { return m_fFirstInterval; }
    float GetSecondInterval() const { return m_fSecondInterval; }

    float iTime1Min;
    float iTime1Max;
    float iTime2Min;
    float iTime2Max;

private:
    // Plays a heartbeat sound once at full gain.
    static void Beat(CQW_Sound* sound);

    int32_t m_iBeatState;
    float m_fBeatTimer;
    float m_fFirstInterval;
    float m_fSecondInterval;
};
