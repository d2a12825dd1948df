// Pushing the options out: the mixer's volumes and speaker mode, the language, and each
// pad's layout and rumble.
#include "Engine/Sound/SAudioParams.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/IDUX_PadMaps.h"
#include "Main/Model/InputSettings.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Mixer.h"

namespace {

// A volume's gain and current level, unless the category is locked.
void SetCategoryLevel(CQW_Mixer& mixer, int category, float level) {
    CQW_Mixer::SCategory& c = mixer.GetCategory(category);
    if (c.bHold) return;
    c.fVolume = level;
    c.fCurrentVolume = level;
}

}  // namespace

void CDUXSettings::ApplyCfgChanges() {
    const CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_Mixer* mixer = audio ? audio->GetMixer() : nullptr) {
        // The effect categories follow one volume; they are only touched when the SFX
        // gain is not at it already, so a category set elsewhere keeps its level.
        const float effects = static_cast<float>(m_oAudioOptions.iEffectsVolume / 10.0);
        if (effects != mixer->GetCategory(CQW_Mixer::eCat_Sfx).fVolume) {
            for (int category : {CQW_Mixer::eCat_Sfx, CQW_Mixer::eCat_Engine, CQW_Mixer::eCat_Environment,
                                 CQW_Mixer::eCat_Effects}) {
                SetCategoryLevel(*mixer, category, effects);
            }
        }
        const float music = static_cast<float>(m_oAudioOptions.iMusicVolume / 10.0);
        if (music != mixer->GetCategory(CQW_Mixer::eCat_Music).fVolume) {
            SetCategoryLevel(*mixer, CQW_Mixer::eCat_Music, music);
        }
        mixer->SetSpeakerConfig(
            static_cast<NOX::eAudioSpeakerConfig>(static_cast<uint8_t>(m_oAudioOptions.iSpeakerMode)));
    }
    SetLanguage(m_oGameOptions.iLanguage);
    for (int pad = 0; pad < kNPads; ++pad) SetPadConfiguration(pad, false);
    // A running race steers through the arrays it was given.
    UpdateDeviceSteering();
}

const char* CDUXSettings::GetPadLayoutFile(int layout, bool alternative) {
    using namespace INPUT_SETTINGS;
    static const char* const kPlain[kNumGameScripts] = {GAME_SCRIPT_1, GAME_SCRIPT_2, GAME_SCRIPT_3, GAME_SCRIPT_4,
                                                        GAME_SCRIPT_5};
    static const char* const kAlternative[kNumGameScripts] = {OL_GAME_SCRIPT_1, OL_GAME_SCRIPT_2, OL_GAME_SCRIPT_3,
                                                              OL_GAME_SCRIPT_4, OL_GAME_SCRIPT_5};
    const int i = layout >= 1 && layout < kNumGameScripts ? layout : 0;
    return alternative ? kAlternative[i] : kPlain[i];
}

void CDUXSettings::SetPadConfiguration(int pad, bool alternative) {
    if (pad < 0 || pad >= kNPads) return;
    const char* const map = INPUT_SETTINGS::GAME_ACTION_MAP;
    SGameOptionsCfg& g = m_oGameOptions;
    // The options describe two players: the other pads take the first layout with rumble
    // on, load it once, and write nothing.
    const bool described = pad < kNPlayers;
    const int layout = described ? g.iControllerCfg[pad] : 0;
    const bool loaded = described ? g.iLoadedControllerCfg[pad] == g.iControllerCfg[pad]
                                  : m_poPadMaps->FindActionMap(map, pad) >= 0;
    if (!loaded) {
        const char* file = GetPadLayoutFile(layout, alternative);
        if (m_poPadMaps->FindActionMap(map, pad) >= 0) {
            m_poPadMaps->ReloadActionMap(file, map, pad);
        } else {
            m_poPadMaps->LoadActionMap(file, map, pad, pad);
        }
        if (described) g.iLoadedControllerCfg[pad] = g.iControllerCfg[pad];
    }
    // Without a map there is no controller to ask.
    const int mapId = m_poPadMaps->FindActionMap(map, pad);
    if (mapId < 0) return;
    const int device = m_poPadMaps->GetPhysicalDevice(mapId);
    if (device < 0) return;
    const bool rumble = described ? g.iNotVibration[pad] == 0 : true;
    m_poPadMaps->EnableMotors(device, rumble);
}
