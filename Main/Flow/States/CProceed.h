// A decision point: posts "PROCEED" on entry, and its "PROCEED" transitions, tried with
// their guards in the order added, choose where the flow goes.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CQW_GDController.h"

class CQW_GDController::CProceed : public CFSMState {
public:
    void OnEnter() override;
};
