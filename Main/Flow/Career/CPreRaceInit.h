// The career's pre-race set-up, run by the career groups before they leave for the race
// chain: the chosen race prepared for one human player, the race-return flags cleared,
// and no attract sound rule. Posts "PROCEED".
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CPreRaceInit : public CFSMState {
public:
    void OnEnter() override;
};
