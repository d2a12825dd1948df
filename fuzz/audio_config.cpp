// "sfx\AudioConfig.xml" of any bytes read by the race sound manager over the audio library
// of fuzz/SoundScriptHarness.h: a file is refused (nothing changes) or read; the mixer's
// table is never reached past its ten categories, and the reverb choice answers for every
// view and tunnel state.
#include <cstddef>
#include <cstdint>

#include "GameLib/Sound/CQW_SoundManager.h"
#include "TonalLib/CQW_Mixer.h"
#include "fuzz/SoundScriptHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    SoundScriptHarness::ServeXml("sfx\\AudioConfig.xml", data, size);
    CQW_Mixer& mixer = *CQW_AudioManager::GetManager()->GetMixer();
    for (CQW_Mixer::SCategory& category : mixer.m_aCategories) category = CQW_Mixer::SCategory();
    {
        CQW_SoundManager manager;
        const float weight = manager.GetAIWeight();
        const bool read = manager.LoadAudioGeneralSettings("sfx\\AudioConfig.xml", true);
        if (!read && manager.GetAIWeight() != weight) __builtin_trap();
        for (int view = -1; view <= 7; ++view) {
            for (int tunnel = -1; tunnel <= 2; ++tunnel) {
                const int32_t preset = manager.ReverbFor(view, tunnel);
                if ((tunnel < 0 || tunnel > 1 || view < 1 || view > 6) && preset != -1) __builtin_trap();
            }
        }
        manager.ActivateVolumesPreset(1);
        manager.ActivateVolumesPreset(0);
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
