/*
 * Offers the ghost slots as targets for a save and keeps the detail panel in step with the focus.
 * Rebuilding the list sets m_bRefresh, which makes the next frame fill the panel even if the focus
 * has not moved. A press must be recorded before "SAVE" is queued.
 */
#include "Main/Screens/Menus/CQW_ZVWIIViewSaveGhost.h"

#include <cstdint>

#include "GenericLib/QWString.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"

CQW_ZVWIIViewSaveGhost::CQW_ZVWIIViewSaveGhost(CQW_ZFlashFile* file) : CQW_ZVGhostSlots(file) {}

void CQW_ZVWIIViewSaveGhost::ArrangeButtons() {
    const CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    const QWchar* empty = EmptySlotText(true);
    for (int i = 0; i < kSlots; ++i) {
        // A loaded save with fewer ghost slots has no row there to write.
        SetSelectable(i, !loaded || static_cast<uint32_t>(i) < slots->GetNOfGhosts());
        // Only rows with a ghost set their button's text here; the others keep what the button
        // already shows.
        if (m_aoRecords[i].HoldsGhost(empty)) m_apoSlots[i]->SetText(m_aoRecords[i].wszLabel, 0);
    }
    FocusLastGhost();
    // The rows may have changed under an unmoved focus, so a fill on focus change alone would
    // leave old details in the panel.
    m_bRefresh = true;
}

bool CQW_ZVWIIViewSaveGhost::MayHaveTrackRecord(int slot) const {
    return m_aoRecords[slot].HoldsGhost(EmptySlotText(true));
}

void CQW_ZVWIIViewSaveGhost::Frame(float dt) {
    // The flag is taken and cleared before the attempt, then raised again if FollowFocus reports
    // failure. A failed fill is thus forced again next frame, while a successful one ends the
    // forcing.
    const bool force = m_bRefresh;
    m_bRefresh = false;
    if (!FollowFocus(force)) m_bRefresh = true;
    CDUX_ZView::Frame(dt);
}

int CQW_ZVWIIViewSaveGhost::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (Is(t, "MC_CHANGED")) return 1;
    if (Is(t, "REFRESH")) {
        ResetList();
        return 0;
    }
    if (t && t->IsIndexed("BTN_ghost", 9, nullptr)) {
        if (RecordPress(PressedSlot(t))) {
            Queue("SAVE");
            PressConfirm(false);
        }
        return 0;
    }
    if (Is(t, "EXIT") || Is(t, "PCBTN_BACK") || Is(t, "SAVE") || Is(t, "GHOST_FOCUSED")) ResetList();
    return -1;
}

void CQW_ZVWIIViewSaveGhost::UninitWindow() {
    if (m_poSupport) m_poSupport->ReleaseSaveAccess();
    m_poDevice = nullptr;
    // The common view's end destroys the view: nothing after it.
    CDUX_ZView::UninitWindow();
}
