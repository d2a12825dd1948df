/*
 * Resets the ghost manager, and posts "PROCEED" even without a controller.
 */
#include "Main/Flow/Career/CGhostMngReset.h"

void CGDController::CGhostMngReset::OnEnter() {
    if (CGDController* controller = Of(this)) controller->GetGhostManager().Reset();
    Post(this, "PROCEED");
}
