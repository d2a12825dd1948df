// The action states of the start: the boot decision, the career's two loading steps, the
// ends of the intro, of the start and of a loading screen. Each does its job on entry and
// posts "PROCEED" (the boot decision posts "SKIPINTRO" for a boot that asks for it).
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// Asks the reboot service how the game was started: "SKIPINTRO" for boot kind 2, else
// "PROCEED" with the pad notices switched off until the intro ends.
class CGDController::CStartGame : public CFSMState {
public:
    static constexpr int kSkipIntroBoot = 2;
    void OnEnter() override;
};

// The career's first loading step.
class CGDController::CInitRPG_1 : public CFSMState {
public:
    void OnEnter() override;
};

// The career's second loading step, its players and opponents named from the menu
// player's dictionaries, then the attract mode's used-track and used-car tables when
// they do not exist yet. A negative opponent count generates nothing and counts as none.
class CGDController::CInitRPG_2 : public CFSMState {
public:
    void OnEnter() override;
};

class CGDController::CEndSplash : public CFSMState {
public:
    void OnEnter() override;
};

// Start-up phase 1, pad notices back on.
class CGDController::CEndIntro : public CFSMState {
public:
    void OnEnter() override;
};

// Start-up phase 2: the start is over.
class CGDController::CEndStartup : public CFSMState {
public:
    void OnEnter() override;
};

// Ends the loading screen's thread (the graphics processor taken back before the frames
// are cleared again) and switches pad notices on. Leaving it clears every frame again.
class CGDController::CEndLoading : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
};
