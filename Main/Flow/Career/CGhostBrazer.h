// Erases the ghost slot the screen picked (its used flag cleared in the save image) and
// posts "PROCEED"; the delete saver writes the device afterwards. With no slot picked
// (index -1 after every reset) or an index outside the image, nothing is erased.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGhostBrazer : public CFSMState {
public:
    void OnEnter() override;
};
