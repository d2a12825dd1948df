// The flow's settings and autosave switches: the loaded settings applied, the settings
// stored into the save's image, autosave switched on and off, and the way out to the
// console's data management screen.
#pragma once
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// Applies the settings block of the save read: "PROCEED", or "BACK" (options
// unchanged) when the slot manager holds none of version 1 or 2.
class CGDController::CLoadSettings : public CFSMState {
public:
    void OnEnter() override;
};

// The live settings into the save's image: "PROCEED" or "BACK".
class CGDController::CSaveSettings : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED"; the controller's autosave byte on. g_bAutosaveDisabled stays as it was.
class CGDController::CEnableAutosave : public CFSMState {
public:
    void OnEnter() override;
};

// "PROCEED"; the controller's autosave byte off and g_bAutosaveDisabled set for good.
class CGDController::CDisableAutosave : public CFSMState {
public:
    void OnEnter() override;
};

// Asks the system listener to leave for the data management screen at the next frame;
// raises nothing.
class CGDController::COpenWiiDataManager : public CFSMState {
public:
    void OnEnter() override;
};
