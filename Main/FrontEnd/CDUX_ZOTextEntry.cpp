/*
 * Switches the entry a text object shows; the old entry is compared before it is replaced.
 */
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

void CDUX_ZOTextEntry::ShowIn(CQW_ZPlacedObj* obj, CQW_ZTextEntry* entry) {
    if (!obj) return;
    if (obj->GetTextEntry() != entry && obj->GetTextMode() == eTEXTMODE_STATIC_SHARED) obj->SetGfxText(nullptr);
    obj->SetTextEntry(entry);
}
