/*
 * Edits the live audio options in place through three sliders and a speaker switch. The
 * constructor fills the widgets from the options, RegisterObj hands them their clips, StepFocused
 * moves the focused one, and AfterStep copies the widgets back into the options and applies them.
 * The options struct comes from the settings object and is not freed here; without settings the
 * widgets still move but nothing is stored. The settings' snapshot is what changes are measured
 * against and what GoBack restores.
 */
#include "Main/Screens/Options/CDUX_ZVAudio.h"

#include <strings.h>

#include <cmath>

#include "Core/NoxNew.h"
#include "Main/Screens/Options/OptionPageSupport.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[CDUX_ZVAudio::eSettings] = {
    {"BTN_music", 0xF486}, {"BTN_sound_eff", 0xF487}, {"BTN_special_eff", 0xF488}, {"BTN_audio_mode", 0xF489}};
// The position found here by AncestorIndex picks the slider in m_apoSliders, so the order must
// stay that of ESetting.
const char* const kSliderButtons[CDUX_ZVAudio::kSliders] = {"BTN_music", "BTN_sound_eff", "BTN_special_eff"};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, CDUX_ZVAudio::eSettings, "AUDIO", "AUDIO_DESC", false,
                                          nullptr, nullptr, "TXT_btn_title"};

constexpr int kMinimum = 0, kMaximum = 10, kNotches = 11;

// The volumes and the speaker mode, without the changed marker.
bool SameLevels(const CDUXSettings::SAudioOptionsCfg& a, const CDUXSettings::SAudioOptionsCfg& b) {
    // The marker is left out because AfterStep works it out from this very comparison.
    return a.iMusicVolume == b.iMusicVolume && a.iEffectsVolume == b.iEffectsVolume &&
           a.iSpecialEffectsVolume == b.iSpecialEffectsVolume && a.iEngineVolume == b.iEngineVolume &&
           a.iSpeakerMode == b.iSpeakerMode;
}

}  // namespace

CDUX_ZVAudio::CDUX_ZVAudio(CQW_ZFlashFile* file, int* focusStore) : CDUX_ZVOptionPage(file, focusStore, kLayout) {
    // Each pointer is bound by reference so that the member array itself is filled. RegisterObj
    // uses the widgets without a null check, so they have to exist before a clip is registered.
    for (CDUX_ZOSlider*& slider : m_apoSliders) {
        slider = NOX_NEW CDUX_ZOSlider(this, "BTN_alza", "BTN_abbassa", "MOV_bar", true, false);
        slider->SetRange(kMinimum, kMaximum, kMinimum, kMaximum, kNotches);
    }
    m_poMode = NOX_NEW CDUX_ZOLabelSwitch(this, "BTN_DX", "BTN_SX", "TXT_menu");
    CDUXSettings* settings = Settings();
    m_poAudio = settings ? settings->GetAudioOptionsCfg() : nullptr;
    // Without options to read, music and sound effects open at the top of the range.
    m_apoSliders[eMusic]->SetVal(m_poAudio ? m_poAudio->iMusicVolume : kMaximum);
    m_apoSliders[eSoundEffects]->SetVal(m_poAudio ? m_poAudio->iEffectsVolume : kMaximum);
    // The special effects have no option: their slider opens at 0 every time.
    m_apoSliders[eSpecialEffects]->SetVal(0);
    m_poMode->Configure("AUDIO_TYPE", 5, m_poAudio ? m_poAudio->iSpeakerMode : 0, true, 0, 4, 1);
}

CDUX_ZVAudio::~CDUX_ZVAudio() {
    for (CDUX_ZOSlider*& slider : m_apoSliders) NOX::NOX_SAFE_DELETE(slider);
    NOX::NOX_SAFE_DELETE(m_poMode);
}

bool CDUX_ZVAudio::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (obj && name) {
        // The page has a single switch, so its parts need no look at the button around them.
        if (OptionPage::IsSwitchPart(name) && m_poMode->SetCallBackObj(obj, name)) return true;
        // The three sliders' arrows and notches carry the same names: the button around
        // them says whose they are.
        const int i = OptionPage::AncestorIndex(obj, kSliderButtons, kSliders);
        if (i >= 0 && m_apoSliders[i]->SetCallBackObj(obj, name)) return true;
    }
    return CDUX_ZVOptionPage::RegisterObj(obj, name);
}

bool CDUX_ZVAudio::StepFocused(int direction) {
    const int i = OptionPage::FocusedButton(m_apoButtons, eSettings, m_poNavigation);
    // The sliders share their indices with the first three settings, so any other focused i is a
    // slider's index as it stands.
    if (i == eAudioMode) {
        OptionPage::StepSwitch(*m_poMode, direction);
    } else if (i >= 0) {
        m_apoSliders[i]->SetVal(m_apoSliders[i]->GetVal() + direction);
    }
    return i >= 0;
}

bool CDUX_ZVAudio::IsArrowName(const char* name) const {
    return CDUX_ZVOptionPage::IsArrowName(name) || strcasecmp(name, "BTN_alza") == 0 ||
           strcasecmp(name, "BTN_abbassa") == 0;
}

int8_t CDUX_ZVAudio::Volume(const CDUX_ZOSlider& slider) {
    // Scales the notch by 10/11 and rounds away from zero, which gives the notch number back: 1
    // becomes 0.91 and then 1, 5 becomes 4.55 and then 5, 10 becomes 9.09 and then 10. Truncating
    // instead would turn 10 into 9.
    const float x = static_cast<float>(kMaximum - kMinimum) / static_cast<float>(kNotches) *
                    static_cast<float>(slider.GetVal());
    return static_cast<int8_t>(kMinimum + static_cast<int>(x > 0.0f ? std::ceil(x) : std::floor(x)));
}

void CDUX_ZVAudio::AfterStep() {
    CDUXSettings* settings = Settings();
    if (!settings || !m_poAudio) return;
    m_poAudio->iSpeakerMode = static_cast<int8_t>(m_poMode->GetValue());
    m_poAudio->iMusicVolume = Volume(*m_apoSliders[eMusic]);
    m_poAudio->iEffectsVolume = Volume(*m_apoSliders[eSoundEffects]);
    // The engine has no slider of its own and follows the sound effects.
    m_poAudio->iEngineVolume = m_poAudio->iEffectsVolume;
    // The marker follows the levels: a change stepped back is no change (unless the page
    // opened on options already changed and not yet saved).
    const CDUXSettings::SAudioOptionsCfg& snapshot = settings->GetAudioOptionsSnapshot();
    m_poAudio->bAudioOptionsChanged = !SameLevels(*m_poAudio, snapshot) || snapshot.bAudioOptionsChanged ? 1 : 0;
    settings->ApplyCfgChanges();
}

bool CDUX_ZVAudio::IsUnchanged(CDUXSettings& settings) {
    return !m_poAudio || (settings.GetGameOptions() == settings.GetGameOptionsSnapshot() &&
                          SameLevels(*m_poAudio, settings.GetAudioOptionsSnapshot()));
}

void CDUX_ZVAudio::MakeChanges(CDUXSettings& settings) {
    if (!m_poAudio) return;
    // Both comparisons come before the getters below: GetAudioOptionsCfg renews the snapshot,
    // after which no audio difference would be left to find.
    const bool gameChanged = !(settings.GetGameOptions() == settings.GetGameOptionsSnapshot());
    const bool audioChanged = !SameLevels(*m_poAudio, settings.GetAudioOptionsSnapshot());
    CDUXSettings::SGameOptionsCfg* game = settings.GetGameOptionsCfg();
    if (gameChanged) game->bGameOptionsChanged = 1;
    if (audioChanged) m_poAudio->bAudioOptionsChanged = 1;
    // The snapshot takes the options as kept, their markers with them.
    settings.GetAudioOptionsCfg();
    settings.ApplyCfgChanges();
}

void CDUX_ZVAudio::GoBack(CDUXSettings& settings) {
    // The options as the page found them, heard again; nothing left to save.
    settings.RestoreSnapshot();
    settings.ApplyCfgChanges();
}
