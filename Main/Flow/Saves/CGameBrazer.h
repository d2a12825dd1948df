// Erases the driver slot at the picked index (its used flag cleared in the save image)
// and posts "PROCEED"; the device is written later by the delete saver. With no slot
// picked (index -1 after every reset) or an index outside the image, nothing is erased.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

class CGDController::CGameBrazer : public CFSMState {
public:
    void OnEnter() override;
};
