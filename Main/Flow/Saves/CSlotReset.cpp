#include "Main/Flow/Saves/CSlotReset.h"

#include "Main/Saves/CDUX_WIISavingSupport.h"

void CGDController::CSlotReset::OnEnter() {
    Post(this, "PROCEED");
    CGDController* controller = Of(this);
    if (!controller) return;
    CDUX_WIISaveSlotManager& slots = controller->GetSavingSupport().GetSlotManager();
    slots.Uninit();
    slots.SetListKind(CDUX_WIISaveSlotManager::eLK_None);
    slots.SetCurrentIndex(-1);
    // Marks the slots as emptied for a fresh read (the ghost screens count the ghosts of
    // the save read after it).
    slots.SetReset(true);
}
