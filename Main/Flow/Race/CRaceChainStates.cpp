/*
 * Three states that prepare and clean up around a race, each doing its work in OnEnter and posting
 * "PROCEED" even without a controller or model. The setup calls InitArcadeMode and the cleanup
 * calls its counterpart, UninitArcadeMode.
 */
#include "Main/Flow/Race/CRaceChainStates.h"

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "Main/Flow/Race/RaceFlow.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

void CGDController::CCreateQuickRace::OnEnter() {
    CGDController* controller = Of(this);
    if (controller) {
        CDUX_GameModel* model = controller->GetGameModel();
        const int mode = model->GetMenuMode();
        // Quick race and attract are compared as whole values, the others as bits. The two-player
        // bit is tested before time attack, so a mode carrying both gets two humans.
        if (mode == CDUX_GameModel::eMM_QuickRace) {
            controller->PreRaceSetUp(1, false);
        } else if (mode == CDUX_GameModel::eMM_Attract) {
            controller->PreRaceSetUp(0, true);
        } else if (mode & CDUX_GameModel::eMM_Multiplayer) {
            controller->PreRaceSetUp(2, false);
        } else if (mode & (CDUX_GameModel::eMM_TimeAttack | CDUX_GameModel::eMM_VersusOpponents)) {
            controller->PreRaceSetUp(1, false);
        }
        model->InitArcadeMode(true);
    }
    Post(this, "PROCEED");
}

void CGDController::CSafeStopMusic::OnEnter() {
    Post(this, "PROCEED");
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager())
        if (CQW_JukeBox* jukebox = audio->GetJukeBox()) jukebox->SetUsage(-1);
}

void CGDController::CDestroyQuickRace::OnEnter() {
    // The loading screen is ended before the arcade mode is torn down.
    RaceFlow::EndLoadingScreen();
    if (CDUX_GameModel* model = RaceFlow::ModelOf(this)) {
        model->UninitArcadeMode();
        model->SetRaceEnded(true);
    }
    CDUX_ZVDialog::s_iEnabledPad = -1;
    Post(this, "PROCEED");
}
