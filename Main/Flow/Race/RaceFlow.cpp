/*
 * Looks up the model, race and mode behind a state, and picks movie names from them. The lookups
 * accept a state without a controller and answer null or -1. COpenQuibMOverprint loads the names
 * chosen here on entry.
 */
#include "Main/Flow/Race/RaceFlow.h"

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"

namespace RaceFlow {

CDUX_GameModel* ModelOf(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel() : nullptr;
}

CQW_RPG_Race* SelectedRace(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

int SelectedMode(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode : -1;
}

const char* StartOverlay(CFSMState* state) {
    const CDUX_GameModel* model = ModelOf(state);
    // Tested before the race mode, so an attract race shows its own overlay whatever mode is
    // selected.
    if (model && model->GetMenuMode() == CDUX_GameModel::eMM_Attract) return "Menu\\Attract.vxf";
    const int mode = SelectedMode(state);
    if (mode == CQW_RPG_Race::eTimeAttack || mode == CQW_RPG_Race::eTutorial) return "Menu\\GO_StopStart.vxf";
    return "Menu\\Starting_Grid.vxf";
}

const char* PauseMovie(CFSMState* state) {
    const CDUX_GameModel* model = ModelOf(state);
    if (!model) return nullptr;
    const int menu = model->GetMenuMode();
    const int mode = SelectedMode(state);
    // This choice must match IsMultiplayerPauseDialogNeeded and IsSeasonPauseDialogNeeded; if they
    // drift apart, the pause may ask for a movie that was not preloaded.
    if ((menu & CDUX_GameModel::eMM_Multiplayer) &&
        (mode == CQW_RPG_Race::eInstantAction || mode == CQW_RPG_Race::eTournament || mode == CQW_RPG_Race::eSurvivor))
        return "Menu\\pause_game_multiplayer.vxf";
    // Also reached by two-player races in other modes, which get null unless one of these bits is
    // set.
    if (menu & (CDUX_GameModel::eMM_Career | CDUX_GameModel::eMM_QuickRace | CDUX_GameModel::eMM_VersusOpponents))
        return "Menu\\pause_game_season.vxf";
    return nullptr;
}

void EndLoadingScreen() { CDUX_ZVLoadingScreenBase::EndLoadingThread(false); }

}  // namespace RaceFlow
