// The guards of the in-race pause: which pause screen the mode shows (the same choice
// that decides which pause movie the race keeps in memory), and the rumble choice.
#include <cstdint>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUXSettings.h"

namespace {

// The pointer holds the number itself, not an address, so it must not be dereferenced.
int ParamOf(void* user) { return static_cast<int>(reinterpret_cast<intptr_t>(user)); }

}  // namespace

bool CGDController::IsMultiplayerPauseDialogNeeded(CFSMState* state) {
    CGDController* controller = Of(state);
    if (!controller) return false;
    CDUX_GameModel* model = controller->GetGameModel();
    // Both the two-player bit and one of three race modes are needed; a two-player race in another
    // mode gives false here.
    if ((model->GetMenuMode() & CDUX_GameModel::eMM_Multiplayer) == 0) return false;
    const int mode = model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode;
    return mode == CQW_RPG_Race::eInstantAction || mode == CQW_RPG_Race::eTournament ||
           mode == CQW_RPG_Race::eSurvivor;
}

bool CGDController::IsSeasonPauseDialogNeeded(CFSMState* state) {
    CGDController* controller = Of(state);
    const int bits = CDUX_GameModel::eMM_Career | CDUX_GameModel::eMM_QuickRace | CDUX_GameModel::eMM_VersusOpponents;
    return controller && (controller->GetGameModel()->GetMenuMode() & bits) != 0;
}

bool CGDController::SetPlayerSelected(CFSMState* state, const char*, void* user) {
    // Stored without a range check; the two rumble functions below check the index before using
    // it.
    if (CGDController* controller = Of(state)) controller->m_iPlayerSelected = ParamOf(user);
    return true;
}

bool CGDController::SetRumble(CFSMState* state, const char*, void* user) {
    // The choice waits here until ApplyRumbleChoice writes it to the options; a nonzero parameter
    // means on.
    if (CGDController* controller = Of(state)) controller->m_bRumbleOn = ParamOf(user) != 0;
    return true;
}

bool CGDController::ChooseYesNoDialogForRumble(CFSMState* state) {
    CGDController* controller = Of(state);
    CDUXSettings* settings = controller ? controller->GetGameModel()->GetSettings() : nullptr;
    if (!settings) return true;
    // Taking the options takes their snapshot as well.
    const CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
    const int player = controller->m_iPlayerSelected;
    // The option is stored inverted: iNotVibration 0 means rumble is on and gives true. An index
    // out of range also gives true, before the array is read.
    return player < 0 || player >= CDUXSettings::kNPlayers || options->iNotVibration[player] == 0;
}

bool CGDController::ApplyRumbleChoice(CFSMState* state) {
    CGDController* controller = Of(state);
    CDUXSettings* settings = controller ? controller->GetGameModel()->GetSettings() : nullptr;
    if (!settings) return true;
    // Fetched before the write, so the snapshot compared below holds the old values. Turning
    // rumble off changes iNotVibration from 0 to 1, the two differ, and the options are marked for
    // saving.
    CDUXSettings::SGameOptionsCfg* options = settings->GetGameOptionsCfg();
    const int player = controller->m_iPlayerSelected;
    if (player >= 0 && player < CDUXSettings::kNPlayers)
        options->iNotVibration[player] = controller->m_bRumbleOn ? 0 : 1;
    // Only a real change marks the options for saving.
    if (*options != settings->GetGameOptionsSnapshot()) options->bGameOptionsChanged = 1;
    // Runs even when the player index was out of range or nothing changed.
    settings->ApplyCfgChanges();
    return true;
}
