/*
 * Tries to save the current ghost on entry and posts the outcome; a missing controller counts as a
 * failure.
 */
#include "Main/Flow/Career/CGhostSaver.h"

#include "Main/Flow/Saves/SaveClock.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CGhostSaver::OnEnter() {
    CGDController* controller = Of(this);
    const bool saved =
        controller && controller->GetSavingSupport().GetSlotManager().SaveCurrentGhost(SaveClock::Now());
    Post(this, saved ? "PROCEED" : "BACK");
}
