/*
 * Each state posts "PROCEED" before its work and without testing for a controller, so the flow
 * moves on even when there is no saving support to act on.
 */
#include "Main/Flow/Saves/CMCLibraryStates.h"

void CGDController::CMCInit::OnEnter() {
    Post(this, "PROCEED");
    if (CGDController* controller = Of(this)) controller->GetSavingSupport().StartLibrary();
}

void CGDController::CMCUninit::OnEnter() {
    Post(this, "PROCEED");
    if (CGDController* controller = Of(this)) controller->GetSavingSupport().ReleaseSaveAccess();
}

void CGDController::CMCUpdateMCImage::OnEnter() {
    Post(this, "PROCEED");
    if (CGDController* controller = Of(this)) controller->GetSavingSupport().FollowFirstDevice();
}
