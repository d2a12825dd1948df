// The guards of the time-attack and ghost groups.
#include "Main/Flow/CGDController.h"

bool CGDController::IsABestGhost(CFSMState* state) {
    CGDController* controller = Of(state);
    return controller && controller->GetGhostManager().GetBestReplayInfo();
}

// The ghost screens record list kind 2 with the slot, so the slot guard's test is the
// ghost slot's; it answers false with no slot picked.
bool CGDController::IsGhostSlotInUse(CFSMState* state) { return IsSlotInUse(state); }
