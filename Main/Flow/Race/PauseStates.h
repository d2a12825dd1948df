// The action states that pause and restart a race. The event's pause (CSetPause,
// CRemovePause) frames the pause group: the event is marked paused with its race, and the
// pads are reset so the button that paused does not act on the pause screen. The race's
// own pause frames the end-race dialogs (CRacePause, which also stops the controller from
// moving the race while it holds) and the replay's options (CSetReplayPause,
// CRemoveReplayPause). Each posts "PROCEED"; without a race they only post it.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CSetPause : public CFSMState {
public:
    void OnEnter() override;
};

class CGDController::CRemovePause : public CFSMState {
public:
    void OnEnter() override;
};

// Held while a dialog over the ended race is open: the race paused and not moved; on
// exit it moves again from the controller's next frame.
class CGDController::CRacePause : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
};

class CGDController::CSetReplayPause : public CFSMState {
public:
    void OnEnter() override;
};

class CGDController::CRemoveReplayPause : public CFSMState {
public:
    void OnEnter() override;
};

// The race definition's results no longer recorded, the race-return flags cleared, the
// pads reset and the race event restarted; then "PROCEED".
class CGDController::CRestartRace : public CFSMState {
public:
    void OnEnter() override;
};
