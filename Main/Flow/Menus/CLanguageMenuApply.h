// Applies the language the player chose on the language screen once the choice is
// confirmed: the texts and names follow it, and the options count as changed so that the
// next write of the settings keeps it. Posts "PROCEED" first.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CLanguageMenuApply : public CFSMState {
public:
    void OnEnter() override;
};
