// The slot manager around a visit of the save: prepared on the way in (the save read
// once and kept), freed on the way out unless it holds the save of no profile yet.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// "PROCEED" at once while autosave is given up; otherwise the library started and its
// first device followed, then "SKIP_LOAD" when the save is already held, else
// "PROCEED" with the slot choice forgotten.
class CGDController::CInitSlotManager : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED"; the slot data freed when a profile is active or nothing was loaded (a save
// read before any profile was chosen is kept for the profile screens), then the save
// access given back as CMCUninit does.
class CGDController::CUninitSlotManager : public CFSMState {
public:
    void OnEnter() override;
};
