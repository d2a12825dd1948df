// The rewind talent's effect: the looping sounds of its script in the EFFECTS category,
// ducking the rest of the mix while the rewind runs, and a closing one-shot (the second
// sound the script keeps) played when a running effect is stopped. The rewind talent
// makes it, the race sound manager owns it, and the vehicle manager advances it every
// physics step, telling it the play component of the car it follows.
#pragma once
#include "GameLib/Sound/CQW_SoundEffect.h"

class CQW_PlayComponent;

class DUX_TigerEffectSound : public CQW_SoundEffect {
public:
    static const char* const kScript;  // "Sfx\TigerSound.xml"

    DUX_TigerEffectSound();
    ~DUX_TigerEffectSound() override;

    using CQW_SoundEffect::Load;
    // Open, Load(flag), the talent's sounds kept as looping effects with the closing
    // sample set apart, then the document closed: false when the script cannot be read.
    virtual bool Load(const char* scriptName, bool flag);
    // The base stop; a running effect (ducking neither idle nor ended) then plays its
    // closing sample at full gain.
    void StopEffect() override;

    // The slot of the closing sample, or -1.
    int GetClosingSample() const { return m_iClosingSample; }
    // The play component of the car the effect follows (the vehicle manager sets it).
    void SetPlayComponent(CQW_PlayComponent* play) { m_poPlayComponent = play; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlayComponent; }

private:
    int32_t m_iClosingSample;
    CQW_PlayComponent* m_poPlayComponent;  // not owned
};
