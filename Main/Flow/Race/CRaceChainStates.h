// The action states of the chain around the race group: the race of the menu mode set up
// with its event tree, the menu music stopped, and, once the race group is left, the event
// tree destroyed with the loading picture stopped. Each posts "PROCEED".
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// Quick race: one human; attract: none, with the attract sound rule; two-player: two;
// time attack and versus: one. The career, challenge and tutorial groups prepared their
// race before (CPreRaceInit). Then the event tree of the race to run.
class CGDController::CCreateQuickRace : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED" first, then the jukebox without usage (the menu music stops).
class CGDController::CSafeStopMusic : public CFSMState {
public:
    void OnEnter() override;
};

// The loading picture ended, the event tree destroyed, the race marked as ended (the hub
// routes back into the mode it started from) and the dialogs' pad restriction lifted.
class CGDController::CDestroyQuickRace : public CFSMState {
public:
    void OnEnter() override;
};
