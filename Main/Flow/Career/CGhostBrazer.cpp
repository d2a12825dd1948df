#include "Main/Flow/Career/CGhostBrazer.h"

#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CGhostBrazer::OnEnter() {
    Post(this, "PROCEED");
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    // The index in use is -1 after every reset: outside the eight slots nothing is erased.
    slots.EraseGhost(slots.GetCurrentIndex());
}
