// The guards of a multiplayer race's end: whether a tournament has run its last race or
// was left by the players (and if not, the next race set up with the tournament's cars),
// and whether both players brought their cars home.
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Flow/CGDController.h"

namespace {

CQW_RPG_DynastyMode* DynastyOf(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel()->GetRPGSystem()->GetDynastyMode() : nullptr;
}

bool BrokenDown(const CAbsRace& race, int human) {
    if (human >= race.GetNumHumans()) return false;
    const CQW_BaseVehicle* car = race.GetHumanVehicle(human);
    const CQW_PhysicsComponent* body = car ? car->GetPhysicsComponent() : nullptr;
    return body && body->CheckFlags(CQW_PlayComponent::kVehBrokenDown);
}

}  // namespace

bool CGDController::LeaveMPTournament(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    if (controller && IsOnMPTournamentMode(state)) controller->m_bMPTournamentLeft = true;
    return false;
}

bool CGDController::IsMPTournamentOver(CFSMState* state) {
    // Left by the players: over, whatever races it had left.
    CGDController* controller = CGDController::Of(state);
    if (controller && controller->m_bMPTournamentLeft) {
        controller->m_bMPTournamentLeft = false;
        return true;
    }
    CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    if (!dynasty) return true;
    CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    const int n = dynasty->GetNOfEventsForModality(CQW_RPG_Race::eTournament, sel.iSeason, sel.iChampionship,
                                                  sel.iChallengeType, sel.iTournamentType);
    if (sel.iTournamentRaceIndex >= n - 1) return true;
    // The next race must exist before anything moves on: a tournament whose next race
    // cannot be found is over rather than raced on nothing.
    const int next = sel.iTournamentRaceIndex + 1;
    CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(sel.iMode, sel.iSeason, sel.iChampionship,
                                                          sel.iChallengeType, sel.iTournamentType, next);
    if (!race) return true;
    sel.iTournamentRaceIndex = next;
    sel.iEventId = next;
    // The players' looks go into the race's own table, no further than the set-up holds.
    const CQW_RPG_DynastyMode::SMultiplayerCars& cars = dynasty->GetMultiplayerCars();
    int players = race->GetNOfHumanDrivers();
    if (players > CQW_RPG_DynastyMode::kNPlayers) players = CQW_RPG_DynastyMode::kNPlayers;
    for (int h = 0; h < players; ++h) {
        race->GetHumanCarChoice(h).iPaintwork = cars.aoPlayers[h].iPaintwork;
        race->GetHumanCarChoice(h).iColor = cars.aoPlayers[h].iColor;
    }
    race->SetCarModelId(cars.iCarId);
    return false;
}

bool CGDController::DoesPlayerEndedProperlyMP(CFSMState* state) {
    CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    const CQW_RPG_Race* selected = dynasty ? dynasty->GetSelectedRace() : nullptr;
    if (!selected || !selected->IsMultiplayer()) return false;
    const CAbsRace* race = CQW_RunningRace::s_poRace;
    if (!race) return true;
    return !BrokenDown(*race, 0) && !BrokenDown(*race, 1);
}
