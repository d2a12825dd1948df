/*
 * Pausing works at two levels here. CSetPause, CRemovePause and CRestartRace act on the current
 * race event, while CRacePause and the replay states call SetPause on the race inside it. Each
 * state does its work on entry and then posts "PROCEED", and a missing controller, event or race
 * just skips that work.
 */
#include "Main/Flow/Race/PauseStates.h"

#include "DataRaceLib/Events/CGDRaceEvent.h"
#include "GameLib/Race/CAbsRace.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

constexpr int kPads = 4;

// The menu player's pads forget what they held, so a press that opened or closed a
// pause is not taken again by the next screen.
void ResetPads() {
    if (CQW_ZPlayer* player = CQW_GDController::Player())
        for (int pad = 0; pad < kPads; ++pad) player->GetInputMng().ResetInput(pad);
}

void PauseRace(CFSMState* state, bool pause) {
    CGDController* controller = CGDController::Of(state);
    if (CAbsRace* race = controller ? controller->GetRunningRace() : nullptr) race->SetPause(pause);
}

}  // namespace

CAbsRace* CGDController::GetRunningRace() {
    // The cast gives null both when there is no event and when the event is of another type, so
    // callers need only one test.
    CGDRaceEvent* event = dynamic_cast<CGDRaceEvent*>(CurrentRaceEvent());
    return event ? event->GetRace() : nullptr;
}

void CGDController::CSetPause::OnEnter() {
    CGDController* controller = Of(this);
    if (CGDSingleEvent* event = controller ? controller->CurrentRaceEvent() : nullptr) event->Pause();
    ResetPads();
    Post(this, "PROCEED");
}

void CGDController::CRemovePause::OnEnter() {
    CGDController* controller = Of(this);
    if (CGDSingleEvent* event = controller ? controller->CurrentRaceEvent() : nullptr) event->Continue();
    Post(this, "PROCEED");
}

void CGDController::CRacePause::OnEnter() {
    PauseRace(this, true);
    // Pausing the race alone is not enough: the controller's run state is stopped too, and OnExit
    // must undo both.
    if (CGDController* controller = Of(this)) controller->SetRaceRunState(eRR_Stopped);
    Post(this, "PROCEED");
}

void CGDController::CRacePause::OnExit() {
    PauseRace(this, false);
    // Goes back to eRR_Starting, not straight to a running state.
    if (CGDController* controller = Of(this)) controller->SetRaceRunState(eRR_Starting);
}

void CGDController::CSetReplayPause::OnEnter() {
    PauseRace(this, true);
    Post(this, "PROCEED");
}

void CGDController::CRemoveReplayPause::OnEnter() {
    PauseRace(this, false);
    Post(this, "PROCEED");
}

void CGDController::CRestartRace::OnEnter() {
    if (CGDController* controller = Of(this)) {
        CDUX_GameModel* model = controller->GetGameModel();
        if (CQW_RPG_Race* race = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace())
            race->SetResultsRecorded(false);
        // The recorded mark and the return flags are cleared before the event restarts. With the
        // mark gone, IsRaceActive answers true again for the new run.
        controller->ClearRaceReturnFlags();
        ResetPads();
        if (CGDSingleEvent* event = controller->CurrentRaceEvent()) event->Restart();
    } else {
        // The pads are reset without a controller too, since the player is reached through a
        // static call.
        ResetPads();
    }
    Post(this, "PROCEED");
}
