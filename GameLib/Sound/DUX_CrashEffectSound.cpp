/*
 * Builds on the base effect in three places: loading keeps the script's looping sounds, a strong
 * intensity is raised to full before the base sees it, and cloning goes through the base Copy.
 */
#include "GameLib/Sound/DUX_CrashEffectSound.h"

#include "Core/NoxNew.h"

const char* const DUX_CrashEffectSound::kScript = "sfx\\CrashSound.xml";

DUX_CrashEffectSound::DUX_CrashEffectSound() { iReverbPreset = 0; }

DUX_CrashEffectSound::~DUX_CrashEffectSound() {}

bool DUX_CrashEffectSound::Load(const char* scriptName, bool flag) {
    if (!Open(scriptName, flag)) return false;
    if (Load(flag)) KeepLoopingEffects();
    return Close();
}

void DUX_CrashEffectSound::DoEffect(float intensity) {
    // 0.7 itself passes unchanged, while 0.71 becomes 1.0.
    CQW_SoundEffect::DoEffect(intensity > kFullAbove ? 1.0f : intensity);
}

CQW_SoundEffect* DUX_CrashEffectSound::Clone() {
    DUX_CrashEffectSound* copy = NOX_NEW DUX_CrashEffectSound();
    if (copy) Copy(copy, this);
    return copy;
}
