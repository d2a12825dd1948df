// Loads the driver slot the screen picked into the career: "PROCEED", or "BACK" when the
// slot cannot be loaded (unused, none picked, nothing loaded).
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGameLoader : public CFSMState {
public:
    void OnEnter() override;
};
