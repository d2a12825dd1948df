// The guards that test and set the menu mode, and the race-end tests that route the player
// back into the branch a race was started from. A race-end test given a parameter clears
// the race-return flags when it passes, so the branch's own entry test does not pass a
// second time; the hub's tests pass a null parameter and leave the flags for it.
#include <cstdint>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Flow/CGDController.h"

namespace {

typedef CDUX_GameModel::EMenuMode EMenuMode;

CDUX_GameModel* ModelOf(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel() : nullptr;
}

// The menu mode an extended guard's parameter carries.
EMenuMode ModeOf(void* user) { return static_cast<EMenuMode>(static_cast<int32_t>(reinterpret_cast<intptr_t>(user))); }

bool HasBit(CFSMState* state, int32_t bit) {
    const CDUX_GameModel* model = ModelOf(state);
    return model && (model->GetMenuMode() & bit) != 0;
}

bool RaceEndOn(CFSMState* state, int32_t bit, void* user) {
    CGDController* controller = CGDController::Of(state);
    if (!controller) return false;
    const CDUX_GameModel* model = controller->GetGameModel();
    if (!model->IsRaceEnded() || (model->GetMenuMode() & bit) == 0) return false;
    if (user) controller->ClearRaceReturnFlags();
    return true;
}

}  // namespace

void CGDController::ClearRaceReturnFlags() {
    m_oGameModel.SetRaceEnded(false);
    m_oGameModel.SetExitingFromRace(false);
    m_oGameModel.SetAwardsUpdated(false);
    m_oGameModel.SetEventAwardPending(false);
    m_oGameModel.SetSeasonUnlockLatched(m_oGameModel.GetRPGSystem()->GetDynastyMode()->IsNewSeasonUnlocked(false));
}

bool CGDController::SetMenuMode(CFSMState* state, const char*, void* user) {
    if (CDUX_GameModel* model = ModelOf(state)) model->SetMenuMode(ModeOf(user));
    return true;
}

bool CGDController::SetMenuModeNoTransition(CFSMState* state, const char* event, void* user) {
    SetMenuMode(state, event, user);
    return false;
}

bool CGDController::SetExitingFromRace(CFSMState* state) {
    if (CDUX_GameModel* model = ModelOf(state)) model->SetExitingFromRace(true);
    return true;
}

bool CGDController::IsOnDynastyMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_Career); }
bool CGDController::IsOnTutorialMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_Tutorial); }
bool CGDController::IsOnMultiPlayerMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_Multiplayer); }
bool CGDController::IsOnChallengesMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_Challenges); }
bool CGDController::IsOnTimeAssaultMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_TimeAttack); }
bool CGDController::IsOnAttractMode(CFSMState* state) { return HasBit(state, CDUX_GameModel::eMM_Attract); }

bool CGDController::IsOnMPTournamentMode(CFSMState* state) {
    // A tournament is the multiplayer bit with race type 7 and nothing else.
    const CDUX_GameModel* model = ModelOf(state);
    return model && model->GetMenuMode() == (CDUX_GameModel::eMM_Multiplayer | 7);
}

bool CGDController::IsVsClock(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model && model->GetRPGSystem()->GetDynastyMode()->GetSelection().iMode == CQW_RPG_Race::eTimeAttack;
}

bool CGDController::IsRaceEndOnInstantAction(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_QuickRace, user);
}
bool CGDController::IsRaceEndOnDynasty(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_Career, user);
}
bool CGDController::IsRaceEndOnTimeAssault(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_TimeAttack, user);
}
bool CGDController::IsRaceEndOnMultiPlayer(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_Multiplayer, user);
}
bool CGDController::IsRaceEndOnChallenges(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_Challenges, user);
}
bool CGDController::IsRaceEndOnAttract(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_Attract, user);
}
bool CGDController::IsRaceEndOnTutorial(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_Tutorial, user);
}
bool CGDController::IsRaceEndOnVsOpponents(CFSMState* state, const char*, void* user) {
    return RaceEndOn(state, CDUX_GameModel::eMM_VersusOpponents, user);
}
