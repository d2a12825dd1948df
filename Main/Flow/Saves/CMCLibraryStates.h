// The save-game library's life in the flow: started (or polled) on the way into the
// device work, released on the way out, and the current device refreshed after the
// player was told to change it.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// "PROCEED", then the library started.
class CGDController::CMCInit : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED"; the open save closed, the device forgotten, the library released.
class CGDController::CMCUninit : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED", then the library's first device made the current one (none: null).
class CGDController::CMCUpdateMCImage : public CFSMState {
public:
    void OnEnter() override;
};
