#include "Main/Flow/Saves/CGameBrazer.h"

#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CGameBrazer::OnEnter() {
    Post(this, "PROCEED");
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    // The index in use is -1 after every reset: outside the slots nothing is erased.
    slots.EraseGame(slots.GetCurrentIndex());
}
