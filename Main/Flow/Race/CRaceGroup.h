// The place of the race group in the top-level graph: leaving it, whatever way the race
// ended, switches the pad-connection notices back on.
#pragma once
#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/CGDController.h"

class CGDController::CRaceGroup : public CFSMGroup {
public:
    void OnExit() override;
};
