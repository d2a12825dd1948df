/*
 * Each entry writes the dialog's texts and buttons from the current menu mode and selected race,
 * then calls CZDialog::OnEnter, so the base runs with the texts in place. The helpers at the top
 * give null or 0 when the state has no controller, and the dialogs then use their general texts.
 */
#include "Main/Flow/Race/PauseDialogs.h"

#include <cstdio>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {

CDUX_GameModel* ModelOf(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel() : nullptr;
}

int MenuModeOf(CFSMState* state) {
    const CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetMenuMode() : 0;
}

CQW_RPG_Race* SelectedRaceOf(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

// Copies in a default-built entry, which replaces whatever text was there before.
void Clear(CDUX_ZOTextEntry& entry) { entry.SetText(CDUX_ZOTextEntry()); }

}  // namespace

bool CGDController::CZDialogPause::DescKey(const char* nameKey, char (&key)[kDescKeySize]) {
    // snprintf returns the length the whole key needs, even when it cuts it. A 44-character name
    // gives 49 and fits with its terminator; 45 characters give 50 and are refused.
    const int length = std::snprintf(key, kDescKeySize, "%s_DESC", nameKey ? nameKey : "");
    if (length >= 0 && length < kDescKeySize) return true;
    key[0] = '\0';
    return false;
}

CDUX_ZOTextEntry* CGDController::CZDialogPause::GetTitle() {
    // Set at each call, so OnEnter does not have to fill the title.
    m_oTitle.SetText(CDUX_ZView::GetGameModeDescText(nullptr, 0.0f));
    return &m_oTitle;
}

void CGDController::CZDialogPause::OnEnter() {
    m_aoButtons[0].SetText("RESUME_RACE", 0);
    m_aoButtons[1].SetText("RESTART_RACE", 0);
    m_aoButtons[2].SetText("CONTROLLER_OP", 2);
    m_aoButtons[3].SetText("LEAVE_RACE", 0);

    const CQW_RPG_Race* race = SelectedRaceOf(this);
    const u16 row = race ? static_cast<u16>(race->GetRaceNameRow()) : 0;
    bool described = false;
    if (race && (MenuModeOf(this) & CDUX_GameModel::eMM_Challenges) != 0) {
        char key[kDescKeySize];
        if (DescKey(race->GetRaceNameKey(), key)) {
            m_oText.SetText(key, row);
            described = true;
        }
    }
    // Reached without a race, outside challenges, and when the challenge's key did not fit.
    if (!described) m_oText.SetText("PAUSE", 0);
    if (race)
        m_oSubTitle.SetText(race->GetRaceNameKey(), row);
    else
        Clear(m_oSubTitle);
    CZDialog::OnEnter();
}

void CGDController::CZDialogConfirmRestartGame::OnEnter() {
    const int mode = MenuModeOf(this);
    // The tutorial bit is tested first, so it wins if the time-attack bit is set as well.
    if (mode & CDUX_GameModel::eMM_Tutorial)
        m_oText.SetText("WARNING_EXITTUTORIAL", 0);
    else if (mode & CDUX_GameModel::eMM_TimeAttack)
        m_oText.SetText("WARNING_EXITRACE", 2);
    else
        m_oText.SetText("WARNING_EXITRACE", 0);
    CZDialog::OnEnter();
}

void CGDController::CZDialogConfirmExitGame::OnEnter() {
    const int mode = MenuModeOf(this);
    if (mode & CDUX_GameModel::eMM_Tutorial)
        m_oText.SetText("WARNING_EXITTUTORIAL", 0);
    else if (mode & CDUX_GameModel::eMM_TimeAttack)
        m_oText.SetText("WARNING_EXITRACE", g_bAutosaveDisabled ? 0 : 1);
    else
        m_oText.SetText("WARNING_EXITRACE", 0);
    CZDialog::OnEnter();
}

void CGDController::CZReplayPause::OnEnter() {
    CDUX_GameModel* model = ModelOf(this);
    // Without a model the mode is -1, which is neither season nor challenge, so restart stays on
    // offer.
    const int raceMode = model ? model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode : -1;
    const CQW_RPG_Race* race = SelectedRaceOf(this);
    const bool restartAllowed =
        !(raceMode == CQW_RPG_Race::eSeason ||
          (raceMode == CQW_RPG_Race::eChallenge && race && race->GetChallengeGlobalResult()));
    m_aoButtons[0].SetText("RESUME_RACE", 1);
    if (restartAllowed) {
        m_aoButtons[1].SetText("RESTART_RACE", 1);
        m_aoButtons[2].SetText("LEAVE_RACE", 0);
    } else {
        m_aoButtons[1].SetText("LEAVE_RACE", 0);
        // Leave has moved up to index 1, so the third button is emptied; otherwise it could still
        // show the text of an earlier entry.
        Clear(m_aoButtons[2]);
    }
    m_oText.SetText("PAUSE", 1);
    CZDialog::OnEnter();
}
