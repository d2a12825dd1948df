// The guards of the race group: whether a results screen is up over the unloading race,
// whether the race's results are in, whether the human players came home, and what
// leaving and restarting ask of the player.
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Flow/Race/RaceFlow.h"

namespace {

// The human's car ran out of condition.
bool BrokenDown(const CAbsRace* race, int human) {
    if (!race || human >= race->GetNumHumans()) return false;
    const CQW_BaseVehicle* car = race->GetHumanVehicle(human);
    const CQW_PhysicsComponent* body = car ? car->GetPhysicsComponent() : nullptr;
    return body && body->CheckFlags(CQW_PlayComponent::kVehBrokenDown);
}

// The human ended without a time and with the car broken down.
bool Failed(CQW_RPG_Race* race, int human) {
    const RPG::sRPGSystem_RaceResults* result = race ? race->GetRaceResults(human) : nullptr;
    const bool noTime = !result || result->fTotalTime == 0.0f;
    return noTime && BrokenDown(CQW_RunningRace::s_poRace, human);
}

}  // namespace

bool CGDController::IsEndLoadingRequired(CFSMState* state) {
    CGDController* controller = Of(state);
    return controller && controller->IsEndLoadingRequired();
}

bool CGDController::SetNoEndLoadingRequired(CFSMState* state) {
    if (CGDController* controller = Of(state)) controller->SetEndLoadingRequired(false);
    return true;
}

bool CGDController::IsRaceActive(CFSMState* state) {
    const CQW_RPG_Race* race = RaceFlow::SelectedRace(state);
    return !race || !race->IsResultsRecorded();
}

bool CGDController::DoesPlayerEndedProperly(CFSMState* state) {
    const CDUX_GameModel* model = RaceFlow::ModelOf(state);
    if (!model) return true;
    CQW_RPG_Race* race = RaceFlow::SelectedRace(state);
    const int mode = model->GetMenuMode();
    if (mode == CDUX_GameModel::eMM_MultiCleanDrive) return !Failed(race, 0) && !Failed(race, 1);
    if (mode & (CDUX_GameModel::eMM_Multiplayer | CDUX_GameModel::eMM_QuickRace)) return true;
    return !Failed(race, 0);
}

bool CGDController::IsConfirmExitNeeded(CFSMState* state) {
    const int mode = RaceFlow::SelectedMode(state);
    if (mode == CQW_RPG_Race::eSeason || mode == CQW_RPG_Race::eTutorial) return false;
    if (mode == CQW_RPG_Race::eChallenge) {
        const CQW_RPG_Race* race = RaceFlow::SelectedRace(state);
        const CQW_RPG_Driver* driver = race ? race->GetPlayerDriver() : nullptr;
        if (driver && driver->HasWonRace(race->GetId())) return false;
    }
    return true;
}

bool CGDController::IsRestartNotAllowed(CFSMState* state) {
    const int mode = RaceFlow::SelectedMode(state);
    if (mode == CQW_RPG_Race::eSeason) return true;
    if (mode != CQW_RPG_Race::eChallenge) return false;
    const CQW_RPG_Race* race = RaceFlow::SelectedRace(state);
    return race && race->GetChallengeGlobalResult();
}
