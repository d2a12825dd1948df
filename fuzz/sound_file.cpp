// Single sound files loaded by an engine sound on its own: any bytes are refused, leaving
// the sound without a wave, or play inside the samples the sound loaded.
#include <cstddef>
#include <cstdint>

#include "Engine/Sound/CWIISound2D.h"
#include "fuzz/AudioDeviceHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    FuzzAudio::Files().Put("Sfx\\fuzz.dsp", data, size);
    NOX::ISound* sound = NOX::CWIISound2D::Create();
    if (sound->InitializeFromFile("Sfx\\fuzz.dsp")) {
        FuzzAudio::Play(sound, false);
        FuzzAudio::Play(sound, true);
    } else if (sound->GetStatus() != NOX::SOUND_STATUS_NO_WAVE || sound->Play()) {
        __builtin_trap();
    }
    NOX::Release(sound);
    return 0;
}
