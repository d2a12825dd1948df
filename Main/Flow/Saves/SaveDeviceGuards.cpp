// The save-device groups' guards and the controller their states work for.
#include "FSMLib/CFSMState.h"
#include "Main/Flow/CGDController.h"

// Null for no state, no machine, or a machine of another type, which is why callers test the
// result.
CGDController* CGDController::Of(CFSMState* state) {
    return state ? dynamic_cast<CGDController*>(state->GetMachine()) : nullptr;
}

bool CGDController::IsAutosaveEnabled(CFSMState* state) {
    CGDController* controller = Of(state);
    return controller && controller->IsAutosaveEnabled();
}

// The exact opposite of the guard above, so a state without a controller counts as not enabled.
bool CGDController::IsAutosaveNotEnabled(CFSMState* state) { return !IsAutosaveEnabled(state); }

bool CGDController::IsTheSameMC(CFSMState*) { return true; }

// A guard used for its effect: it refreshes the current device while the transition is being
// tested, and lets it pass with or without a controller.
bool CGDController::CanSkipLoadMC(CFSMState* state) {
    if (CGDController* controller = Of(state)) {
        controller->GetSavingSupport().StartLibrary();
        controller->GetSavingSupport().FollowFirstDevice();
    }
    return true;
}

bool CGDController::ResetMCImage(CFSMState*) { return true; }
