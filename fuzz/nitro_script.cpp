// "sfx\NitroSound.xml" on any bytes, with the packs of fuzz/SoundScriptHarness.h: a script
// is refused or gives a nitro sound whose three sounds are positional sounds of its
// library; it is then driven over speeds and amounts, and copied.
#include <cstddef>
#include <cstdint>
#include <limits>

#include "GameLib/Sound/CQW_NitroSound.h"
#include "TonalLib/CQW_Sound.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

void Check(const CQW_NitroSound& nitro) {
    for (const CQW_Sound* sound : {nitro.GetMainSound(), nitro.GetOnSound(), nitro.GetOffSound()}) {
        if (sound && (sound->GetKind() != CQW_Sound::eKind_Sound3D || !nitro.GetSoundLib())) __builtin_trap();
    }
}

void Drive(CQW_NitroSound& nitro) {
    const float speeds[] = {0.0f, 10.0f, 105.0f, 200.0f, 1.0e9f, -50.0f};
    const float amounts[] = {1.0f, 0.0f, 0.5f, -1.0f, 1.0f, 0.0f};
    for (int i = 0; i < 6; ++i) {
        nitro.SetAmount(amounts[i]);
        nitro.Process(speeds[i], 5000.0f, NOX::GVector3(1.0f, 2.0f, 3.0f), NOX::GVector3(0.0f, 0.0f, 40.0f));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    SoundScriptHarness::ServeXml(CQW_NitroSound::kScript, data, size);
    {
        CQW_NitroSound nitro;
        if (nitro.Load(CQW_NitroSound::kScript, false)) {
            Check(nitro);
            Drive(nitro);
            CQW_NitroSound copy;
            CQW_NitroSound::Copy(&copy, &nitro);
            Check(copy);
            Drive(copy);
        }
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
