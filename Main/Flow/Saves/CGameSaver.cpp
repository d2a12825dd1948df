/*
 * Passes the current clock time to the slot manager; a missing controller counts as a failed save.
 */
#include "Main/Flow/Saves/CGameSaver.h"

#include "Main/Flow/Saves/SaveClock.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CGameSaver::OnEnter() {
    CGDController* controller = Of(this);
    const bool saved = controller && controller->GetSavingSupport().GetSlotManager().SaveCurrentGame(SaveClock::Now());
    Post(this, saved ? "PROCEED" : "BACK");
}
