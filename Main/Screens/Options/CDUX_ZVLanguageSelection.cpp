/*
 * Treats the button whose description is on show as the chosen language, and keeps language
 * numbers and button indexes apart through one mapping. Opening turns the stored language into a
 * button, which takes the focus as it registers. Pressing a language button only presses confirm;
 * the confirmation then either goes back or passes to the flow, and the settings are written when
 * MAKE_CHANGES arrives.
 */
#include "Main/Screens/Options/CDUX_ZVLanguageSelection.h"

#include <strings.h>

#include "IOLib/CQW_RamDrive.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// The position in this table is the button index that LanguageToButton returns and m_iDescOnShow
// holds, so moving an entry changes which language it selects.
const CDUX_ZVTextMenu::SMenuButton kButtons[CDUX_ZVLanguageSelection::kButtons] = {
    {"BTN_english", 0xF4A2}, {"BTN_italiano", 0xF4A5},  {"BTN_francais", 0xF4A4},   {"BTN_deutsch", 0xF4A1},
    {"BTN_espanol", 0xF4A3}, {"BTN_USenglish", 0xF4A6}, {"BTN_USfrancais", 0xF4A7}, {"BTN_USespanol", 0xF4A8}};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, CDUX_ZVLanguageSelection::kButtons, "LANGUAGE_SELECTION",
                                          "LANGUAGE_SELECTION_DESC", true, nullptr, nullptr, nullptr};

CDUXSettings* Settings() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetSettings() : nullptr;
}

}  // namespace

// Languages 0 to 5 share their button's index; 6 gives button 7 (BTN_USespanol) and 7 gives button
// 6 (BTN_USfrancais). Anything else, such as -1 or 8, falls back to button 0.
int CDUX_ZVLanguageSelection::LanguageToButton(int language) {
    if (language >= 0 && language <= 5) return language;
    if (language == 6) return 7;
    if (language == 7) return 6;
    return 0;
}

// The mapping is its own inverse, since 6 goes to 7 and 7 back to 6, so one function serves both
// ways. A change other than a plain swap would need a separate inverse here.
int CDUX_ZVLanguageSelection::ButtonToLanguage(int button) { return LanguageToButton(button); }

int8_t CDUX_ZVLanguageSelection::OpeningLanguage() {
    CDUXSettings* settings = Settings();
    const CDUXSettings::SGameOptionsCfg* options = settings ? settings->GetGameOptionsCfg() : nullptr;
    if (!options) return 0;
    // A negative language (none valid) stays: it then confirms as a change.
    return options->iLanguage >= CDUXSettings::kNLanguages ? 0 : options->iLanguage;
}

CDUX_ZVLanguageSelection::CDUX_ZVLanguageSelection(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVTextMenu(file, focusStore, kLayout, LanguageToButton(OpeningLanguage())), m_cLanguage(0) {
    UseMenuMusic();
    CDUXSettings* settings = Settings();
    if (settings) {
        const int8_t language = settings->GetGameOptions().iLanguage;
        m_cLanguage = language >= CDUXSettings::kNLanguages ? 0 : language;
    }
}

void CDUX_ZVLanguageSelection::TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) {
    if (i == m_iDescOnShow && IsButtonName(name)) {
        if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) {
            if (m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
            m_poLastSeen = nav;
        }
        ShowDescription();
    }
    CDUX_ZVTextMenu::TakeMenuObj(i, obj, name);
}

int CDUX_ZVLanguageSelection::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    if (IsButtonName(t->szName)) {
        // A language button stands for the confirm button: its press is not the flow's.
        PressConfirm();
        return 0;
    }
    CDUXSettings* settings = Settings();
    if (strcasecmp(t->szName, "PCBTN_Confirm") == 0) {
        // Here -1 marks missing settings, and a stored -1 looks the same: both skip the comparison
        // and let the confirmation go on to the flow.
        const int language = settings ? settings->GetGameOptions().iLanguage : -1;
        if (language != -1 && m_iDescOnShow == LanguageToButton(language)) {
            // Nothing to change: the same as going back.
            if (m_poFile && m_poFile->GetTransitionMng())
                m_poFile->GetTransitionMng()->AddTransition("PCBTN_Back", CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE,
                                                            nullptr);
            return 0;
        }
    } else if (strcasecmp(t->szName, "MAKE_CHANGES") == 0 && settings) {
        // Both calls come before the texts are refreshed, since captions taken earlier would still
        // be in the old language. The request then goes on to the base class as well.
        settings->SetLanguage(ButtonToLanguage(m_iDescOnShow));
        settings->SetCurrentLanguage();
        // The preloaded menu texts are the old language's.
        if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->RemoveFiles(CQW_RamDrive::eQW_FC_MenuLanguage);
        // The screen stays up until the flow leaves it: it shows the new language.
        RetakeCaptions();
        ShowDescription();
    }
    return CDUX_ZView::TransitionRequest(t);
}
