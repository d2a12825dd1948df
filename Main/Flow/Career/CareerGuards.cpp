// The guards of the career hub, the challenges and the screens after a race. They act
// whenever they are tried, so the order of a state's transitions decides what they do.
#include <cstdint>

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_SpecialEventItem.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Flow/CGDController.h"

namespace {

typedef CQW_RPG_Race Race;

// Condition types the gear awards are shown by, then every remaining one.
constexpr int kFirstAwardCondition = CQW_RPG_SpecialEventItem::eChampionship;
// A condition above this value stands for the final pass, which takes whatever awards are left.
constexpr int kLastAwardCondition = CQW_RPG_SpecialEventItem::eAllChallenges;

CDUX_GameModel* ModelOf(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel() : nullptr;
}

CQW_RPG_DynastyMode* DynastyOf(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetRPGSystem()->GetDynastyMode() : nullptr;
}

CQW_RPG_Driver* PlayerOf(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    return model ? model->GetRPGSystem()->GetPlayerDriver() : nullptr;
}

}  // namespace

// The latch is checked first and set only together with a true answer, so a further try while it
// is set answers false and the screen is not shown again.
bool CGDController::IsUnlockSeasonViewNeeded(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    if (!model || model->IsSeasonUnlockLatched()) return false;
    if (!model->GetRPGSystem()->GetDynastyMode()->IsNewSeasonUnlocked(false)) return false;
    model->SetSeasonUnlockLatched(true);
    return true;
}

bool CGDController::IsVeteranSeasonMedaledViewNeeded(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    if (!model || model->HasVeteranMedals()) return false;
    const CQW_RPG_DynastyMode& dynasty = *model->GetRPGSystem()->GetDynastyMode();
    // Seasons count from 0, so the last index is the Veteran season.
    const int veteran = CQW_RPG_Names::kNSeasons - 1;
    // Medals and races are both counted over every championship, Hidden included, so a
    // Hidden medal cannot keep them apart; a season without races has nothing to medal.
    int medalled = 0, races = 0;
    for (int championship = 0; championship <= Race::kHidden; ++championship) {
        const int n = dynasty.GetNOfEventsForModality(Race::eSeason, veteran, championship, 0, 0);
        races += n;
        for (int e = 0; e < n; ++e) {
            const Race* race = dynasty.GetRaceByModeAndEventId(Race::eSeason, veteran, championship, 0, 0, e);
            const CQW_RPG_Driver* player = race ? race->GetPlayerDriver() : nullptr;
            // A race that is missing or has no player driver still counts in races but never here,
            // so it keeps the answer false. With 12 races and 11 medals the flag stays unset and
            // the test can succeed on a later try.
            if (player && player->HasMedaledRace(race->GetId())) ++medalled;
        }
    }
    if (races <= 0 || medalled != races) return false;
    model->SetVeteranMedals(true);
    return true;
}

// Answers true once per completion: the flag is cleared as it is read, so the next try falls
// through to the hub's following transitions.
bool CGDController::IsUnlockChallengeDialogNeeded(CFSMState* state) {
    CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    if (!dynasty || !dynasty->AreAllChallengesJustCompleted()) return false;
    dynasty->SetAllChallengesJustCompleted(false);
    return true;
}

// Pending awards of every type, global and race alike, hold the answer back. The career is not
// even asked about a new championship until both lists are empty.
bool CGDController::IsUnlockChampionshipViewNeeded(CFSMState* state) {
    CDUX_GameModel* model = ModelOf(state);
    if (!model) return false;
    int waiting = 0;
    for (int type = 0; type < CDUX_GameModel::kNAwardTypes; ++type)
        waiting += model->GetNOfPendingAwards(type, CDUX_GameModel::eAS_Global) +
                   model->GetNOfPendingAwards(type, CDUX_GameModel::eAS_Race);
    if (waiting > 0) return false;
    return model->GetRPGSystem()->GetDynastyMode()->IsNewChampionshipUnlocked(true);
}

// Rewinds the condition even when no award turns out to be available. The awards group never
// resets it itself, so this has to run before each entry to that group.
bool CGDController::IsAwardAvailable(CFSMState* state) {
    CGDController* controller = Of(state);
    if (!controller) return false;
    controller->m_iAwardCondition = kFirstAwardCondition;
    return controller->m_oGameModel.AwardsUpdate();
}

// Looks for the first pending gear award of the current condition and passes its index on. With a
// season award at index 0 and a championship award at index 1, the championship condition passes
// over 0 and picks 1. Past the last condition, index -1 is passed instead, so no kind is singled
// out.
bool CGDController::IsGearAwardAvail(CFSMState* state, const char*, void* form) {
    CGDController* controller = Of(state);
    // Only the granted awards (form 0) are shown this way.
    if (!controller || reinterpret_cast<intptr_t>(form) != 0) return false;
    CDUX_GameModel& model = controller->m_oGameModel;
    const int type = CQW_RPG_Award::eItem;
    bool none = false;
    if (controller->m_iAwardCondition > kLastAwardCondition) return model.IsGlobalAwardAvail(type, &none, true, -1);
    const int n = model.GetNOfPendingAwards(type, CDUX_GameModel::eAS_Global);
    for (int i = 0; i < n; ++i) {
        const CQW_RPG_SpecialEventItem* award = model.GetPendingAward(type, i);
        if (award && award->iKind == controller->m_iAwardCondition) return model.IsGlobalAwardAvail(type, &none, true, i);
    }
    return false;
}

// Steps the awards group to its next condition when the current one has no award left. From the
// last condition it still moves one further and answers true, which gives the final pass; after
// that it answers false and the group's unguarded exit is taken.
bool CGDController::SetAwardNewKindCondition(CFSMState* state) {
    CGDController* controller = Of(state);
    if (!controller || controller->m_iAwardCondition > kLastAwardCondition) return false;
    ++controller->m_iAwardCondition;
    return true;
}

// Used for its effect: it answers true even without a career, so the transition it guards is
// always taken. The four modes listed below start again at event 0, while the others keep the
// event already selected.
bool CGDController::SetDynastySubMode(CFSMState* state, const char*, void* mode) {
    CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    if (!dynasty) return true;
    CQW_RPG_DynastyMode::SSelection& selection = dynasty->GetSelection();
    selection.iMode = static_cast<int32_t>(reinterpret_cast<intptr_t>(mode));
    switch (selection.iMode) {
        case Race::eTimeAttack:
        case Race::eInstantAction:
        case Race::ePractice:
        case Race::eSurvivor:
            selection.iEventId = 0;
            break;
        default:
            break;
    }
    return true;
}

// Without a player driver this is false, so only an existing driver who has no team is sent to a
// team choice.
bool CGDController::IsNewRookieSeason(CFSMState* state) {
    const CQW_RPG_Driver* player = PlayerOf(state);
    return player && !player->GetTeam();
}

// Chooses between the two season overviews: exactly 4 events in the selected championship gives
// the first, while 3 or 5 give the second.
bool CGDController::HasManyRacePerChamp(CFSMState* state) {
    const CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    if (!dynasty) return false;
    const CQW_RPG_DynastyMode::SSelection& s = dynasty->GetSelection();
    return dynasty->GetNOfEventsForModality(s.iMode, s.iSeason, s.iChampionship, s.iChallengeType,
                                            s.iTournamentType) == 4;
}

bool CGDController::IsNewSeason(CFSMState* state) {
    const CQW_RPG_DynastyMode* dynasty = DynastyOf(state);
    const CQW_RPG_Driver* player = PlayerOf(state);
    if (!dynasty || !player) return false;
    const int latest = dynasty->GetLatestUnlockedSeason();
    const CQW_RPG_Team* team = player->GetTeam();
    // With season 0 the latest, only a driver without team gets true; with a later season
    // unlocked, a driver without team gets false. The hub tries IsNewRookieSeason first, so such a
    // driver has already gone to the team choice.
    if (latest == 0 || !team) return latest == 0 && !team;
    // A team of season 1 with season 2 unlocked is offered the new season; a team already in
    // season 2 is not.
    return team->iSeason < latest;
}
