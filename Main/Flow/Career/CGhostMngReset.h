// Discards both current ghosts, the recorded one and then the loaded one (each record
// emptied and freed), and posts "PROCEED": the time-attack hub runs it at every end of
// the offer to store the race's best ghost.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGhostMngReset : public CFSMState {
public:
    void OnEnter() override;
};
