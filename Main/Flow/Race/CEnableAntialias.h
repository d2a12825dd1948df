// The race group's entry: the current options applied (the race is built with them),
// then "PROCEED".
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CEnableAntialias : public CFSMState {
public:
    void OnEnter() override;
};
