// The crash talent's effect: the looping sounds of its script in the EFFECTS category,
// ducking the rest of the mix; an intensity above 0.7 counts as full.
#pragma once
#include "GameLib/Sound/CQW_SoundEffect.h"

class DUX_CrashEffectSound : public CQW_SoundEffect {
public:
    static const char* const kScript;  // "sfx\CrashSound.xml"
    static constexpr float kFullAbove = 0.7f;

    DUX_CrashEffectSound();
    ~DUX_CrashEffectSound() override;

    using CQW_SoundEffect::Load;
    // Open, Load(flag), the talent's sounds kept as looping effects, then the document
    // closed: false when the script cannot be read.
    virtual bool Load(const char* scriptName, bool flag);
    void DoEffect(float intensity) override;
    // A new crash effect with this one's settings; null without memory.
    CQW_SoundEffect* Clone() override;
};
