// The talents' effect scripts ("Sfx\TigerSound.xml", the crash and stamina effects') on any bytes,
// with the packs of fuzz/SoundScriptHarness.h ("Sfx\Talent.spt": two sounds without
// position, one positional). A script is refused or gives an effect whose
// settings, sounds and closing sample stay inside their tables; the effect is then driven
// through a start, its fades, a suspension, an end, a stop, a reset and a copy.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GameLib/Sound/DUX_CrashEffectSound.h"
#include "GameLib/Sound/DUX_StaminaEffectSound.h"
#include "GameLib/Sound/DUX_TigerEffectSound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

void Check(const CQW_SoundEffect& effect) {
    const int sounds = effect.GetSoundLib() ? effect.GetSoundLib()->GetSoundsNumber() : 0;
    for (int j = 0; j < CQW_SoundEffect::kNumSlots; ++j) {
        if (effect.GetSound(j) && j >= sounds) __builtin_trap();
    }
    if (std::memchr(effect.GetScriptName(), 0, CQW_SoundEffect::kScriptNameSize) == nullptr) __builtin_trap();
}

void Drive(CQW_SoundEffect& effect) {
    effect.DoEffect(1.0f);
    for (int i = 0; i < 4; ++i) effect.Process(60);
    effect.Suspend(true);
    effect.DoEffect(0.5f);
    effect.Process(30);
    effect.Suspend(false);
    effect.DoEffect(0.0f);
    for (int i = 0; i < 4; ++i) effect.Process(INT32_MAX / 2);
    effect.DoEffect(1.0f);
    effect.StopEffect();
    effect.DoEffect(1.0f);
    effect.Reset();
    effect.Process(16);
    CQW_SoundEffect* copy = effect.Clone();
    if (copy) {
        Check(*copy);
        copy->DoEffect(1.0f);
        copy->Process(16);
        NOX::NOX_SAFE_DELETE(copy);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    SoundScriptHarness::ServeXml(DUX_TigerEffectSound::kScript, data, size);
    {
        DUX_TigerEffectSound rewind;
        if (rewind.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(rewind);
            const int closing = rewind.GetClosingSample();
            if (closing < -1 || closing >= CQW_SoundEffect::kNumSlots) __builtin_trap();
            Drive(rewind);
        }
        DUX_CrashEffectSound crash;
        if (crash.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(crash);
            Drive(crash);
        }
        DUX_StaminaEffectSound stamina;
        if (stamina.Load(DUX_TigerEffectSound::kScript, false)) {
            Check(stamina);
            for (float ratio : {1.0f, 0.5f, 0.0f, -1.0f})
                for (int i = 0; i < 6; ++i) stamina.DoIntimidation(100, ratio);
            Drive(stamina);
        }
    }
    // Every library the effects held went back with them.
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
