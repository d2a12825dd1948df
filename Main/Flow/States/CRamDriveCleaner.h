// Empties the file layer's RAM drive on entry and again on exit; posts nothing, so a
// transition out of it waits for an event from elsewhere.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"

class CQW_GDController::CRamDriveCleaner : public CFSMState {
public:
    void OnEnter() override;
    void OnExit() override;
};
