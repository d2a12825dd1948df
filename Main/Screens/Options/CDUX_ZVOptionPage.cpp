/*
 * Routes input and transitions for a settings page whose values stay in the page until they are
 * confirmed. Left and right step the focused setting, a setting's button is swallowed and turned
 * into a press of confirm, and the confirmation asks the page whether anything differs before it
 * reaches the flow.
 */
#include "Main/Screens/Options/CDUX_ZVOptionPage.h"

#include <strings.h>

#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Options/OptionPageSupport.h"

CDUXSettings* CDUX_ZVOptionPage::Settings() {
    CDUX_GameModel* model = GetGameModel();
    return model ? model->GetSettings() : nullptr;
}

int CDUX_ZVOptionPage::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    if (PressedSetting(t)) return 0;
    CDUXSettings* settings = Settings();
    if (!settings) return CDUX_ZView::TransitionRequest(t);
    if (strcasecmp(t->szName, "PCBTN_Confirm") == 0) {
        if (IsUnchanged(*settings)) {
            OptionPage::QueueBack(m_poFile);
            return 0;
        }
    } else if (strcasecmp(t->szName, "MAKE_CHANGES") == 0) {
        MakeChanges(*settings);
    } else if (strcasecmp(t->szName, "PCBTN_Back") == 0) {
        GoBack(*settings);
    }
    // MAKE_CHANGES and PCBTN_Back are handled first and still passed on, so the flow sees them
    // after the page has acted.
    return CDUX_ZView::TransitionRequest(t);
}

bool CDUX_ZVOptionPage::CommandFilter(const SInputMessage* msg) {
    if (const int direction = OptionPage::Direction(msg)) {
        StepFocused(direction);
        AfterStep();
    }
    return CDUX_ZVTextMenu::CommandFilter(msg);
}

bool CDUX_ZVOptionPage::IsArrowName(const char* name) const {
    return OptionPage::IsSwitchPart(name);
}

bool CDUX_ZVOptionPage::PressedSetting(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t || !IsButtonName(t->szName) || IsArrowName(t->szName)) return false;
    PressConfirm();
    return true;
}
