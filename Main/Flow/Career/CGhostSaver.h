// Stores the best ghost the last race recorded into the ghost slot the screen picked,
// stamped with the console clock's calendar time: "PROCEED" when stored, else "BACK".
// Only the save image changes; the saver group writes the device afterwards either way.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGhostSaver : public CFSMState {
public:
    void OnEnter() override;
};
