/*
 * Posts the slot manager's answer as an event; a missing controller counts as a failed load.
 */
#include "Main/Flow/Saves/CGameLoader.h"

#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CGameLoader::OnEnter() {
    CGDController* controller = Of(this);
    const bool loaded = controller && controller->GetSavingSupport().GetSlotManager().LoadGame();
    Post(this, loaded ? "PROCEED" : "BACK");
}
