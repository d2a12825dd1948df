// Posts "PROCEED" and empties the slot manager (data freed, no slot picked, reset flag
// set), so that the next check reads the save again.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CSlotReset : public CFSMState {
public:
    void OnEnter() override;
};
