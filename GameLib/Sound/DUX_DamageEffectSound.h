// A car's damage sounds: positional one-shots of the script "sfx\DamageSound.xml" played
// at the car. Body damage (the first entry is the part sound, played when a body part
// comes loose) lives in the effect's own table; broken glass and broken lights have a
// table each, played by the car's graphics, which let one glass sound and one light
// sound play at a time across all cars through the class-wide flags. The effect's
// ducking machinery stays idle: nothing drives it with an intensity.
#pragma once
#include "Core/GVector3.h"
#include "GameLib/Sound/CQW_SoundEffect.h"

class DUX_DamageEffectSound : public CQW_SoundEffect {
public:
    static const char* const kScript;  // "sfx\DamageSound.xml"
    // Distances of the body damage sounds and of the glass and light sounds.
    static constexpr float kDamageMaxDist = 50.0f;
    static constexpr float kDamageMinDist = 5.0f;
    static constexpr float kBreakMaxDist = 30.0f;
    static constexpr float kBreakMinDist = 10.0f;

    // A glass sound or a light sound of the damage effect processed last in the frame
    // plays.
    static bool s_bIsGlassActive;
    static bool s_bIsLightActive;

    DUX_DamageEffectSound();
    // Forgets the glass and light sounds (they go back with the library).
    ~DUX_DamageEffectSound() override;

    using CQW_SoundEffect::Load;
    // Open, Load(flag), then the script's damage entries: fActivationSoil is also the part
    // threshold, and each iSampleDamage, iSampleGlass and iSampleLight (a sample of the
    // library) puts a positional one-shot into the first empty entry of its table; a full
    // table, a sample the library does not have and a sample without position add
    // nothing. False when the script cannot be read.
    virtual bool Load(const char* scriptName, bool flag);
    // The base frame, then the glass and light sounds updated and the class-wide flags set
    // from those that play.
    void Process(int32_t elapsedMs) override;
    // Every sound of the three tables stopped; the mix and the states stay as they are.
    void Reset() override;
    // A new damage effect with this one's settings and threshold and instances of its own
    // of the same samples at the same distances; null without memory.
    CQW_SoundEffect* Clone() override;

    // Every sound held moves to the car's position or takes its velocity.
    void SetPos(const NOX::GVector3& position);
    void SetSpeed(const NOX::GVector3& velocity);

    float GetPartThreshold() const { return m_fPartThreshold; }
    // The sound played when a body part comes loose (the first entry of the damage
    // table), or null.
    CQW_Sound* GetPartSound() const { return m_apSounds[0]; }
    CQW_Sound* GetGlassSound(int i) const { return i >= 0 && i < kNumSlots ? m_apGlass[i] : nullptr; }
    CQW_Sound* GetLightSound(int i) const { return i >= 0 && i < kNumSlots ? m_apLight[i] : nullptr; }

private:
    // The entry k of the library as a positional one-shot at the given distances into the
    // first empty entry of table; nothing for a full table, a sample the library does not
    // have, or one without position (handed back).
    void Take(CQW_Sound* (&table)[kNumSlots], int32_t k, float maxDist, float minDist);
    // Applies f to every sound of the three tables.
    template <class F>
    void ForEachHeld(F f);

    CQW_Sound* m_apGlass[kNumSlots];  // not owned: the library's templates hold them
    CQW_Sound* m_apLight[kNumSlots];
    float m_fPartThreshold;
};
