// Stores the live career into the driver slot the screen picked, stamped with the
// console clock's calendar time: "PROCEED", or "BACK" when it cannot. Only the save image
// changes; the device is written later by the saver.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGameSaver : public CFSMState {
public:
    void OnEnter() override;
};
