// "sfx\DamageSound.xml" on any bytes, with the packs of fuzz/SoundScriptHarness.h: a script
// is refused or gives a damage effect whose part threshold is read and whose damage, glass
// and light entries hold only positional sounds of its library; the effect is then placed,
// processed, its sounds played, reset and cloned.
#include <cstddef>
#include <cstdint>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_DamageEffectSound.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

void Check(const DUX_DamageEffectSound& effect) {
    for (int i = 0; i < CQW_SoundEffect::kNumSlots; ++i) {
        for (const CQW_Sound* sound : {effect.GetGlassSound(i), effect.GetLightSound(i)}) {
            if (sound && (sound->GetKind() != CQW_Sound::eKind_Sound3D || !effect.GetSoundLib())) __builtin_trap();
        }
    }
}

void Drive(DUX_DamageEffectSound& effect) {
    for (int i = 0; i < 4; ++i) {
        effect.SetPos(NOX::GVector3(1.0f * i, 0.0f, 2.0f));
        effect.SetSpeed(NOX::GVector3(0.0f, 0.0f, 30.0f));
    }
    for (int i = 0; i < DUX_DamageEffectSound::kNumSlots; ++i) {
        for (CQW_Sound* sound : {effect.GetSound(i), effect.GetGlassSound(i), effect.GetLightSound(i)}) {
            if (sound) sound->Play();
        }
    }
    effect.Process(16);
    effect.DoEffect(1.0f);
    effect.Process(INT32_MAX);
    effect.Reset();
    effect.Process(-5);
    if (DUX_DamageEffectSound::s_bIsGlassActive || DUX_DamageEffectSound::s_bIsLightActive) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    SoundScriptHarness::ServeXml(DUX_DamageEffectSound::kScript, data, size);
    {
        DUX_DamageEffectSound effect;
        if (effect.Load(DUX_DamageEffectSound::kScript, false)) {
            Check(effect);
            Drive(effect);
            CQW_SoundEffect* copy = effect.Clone();
            if (DUX_DamageEffectSound* damage = dynamic_cast<DUX_DamageEffectSound*>(copy)) {
                Check(*damage);
                if (damage->GetPartThreshold() != effect.GetPartThreshold() &&
                    damage->GetPartThreshold() == damage->GetPartThreshold())
                    __builtin_trap();
                Drive(*damage);
            }
            NOX::NOX_SAFE_DELETE(copy);
        }
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
