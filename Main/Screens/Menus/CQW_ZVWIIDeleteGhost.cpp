/*
 * Lets a player pick a stored ghost to erase, without erasing it here. The base class supplies the
 * rows and the focus; a press is checked against its row, recorded and queued.
 */
#include "Main/Screens/Menus/CQW_ZVWIIDeleteGhost.h"

CQW_ZVWIIDeleteGhost::CQW_ZVWIIDeleteGhost(CQW_ZFlashFile* file) : CQW_ZVGhostSlots(file) {}

void CQW_ZVWIIDeleteGhost::ArrangeButtons() {
    const QWchar* empty = EmptySlotText(true);
    for (int i = 0; i < kSlots; ++i) SetSelectable(i, m_aoRecords[i].HoldsGhost(empty));
    FocusLastGhost();
}

void CQW_ZVWIIDeleteGhost::Frame(float dt) {
    FollowFocus(false);
    if (IsIdle() && !IsSomeGhostStored()) Queue("SAVE_OK");
    CDUX_ZView::Frame(dt);
}

int CQW_ZVWIIDeleteGhost::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (Is(t, "MC_CHANGED")) return 1;
    if (t && t->IsIndexed("BTN_ghost", 9, nullptr)) {
        // The sign test must come first, since a negative slot would index outside m_aoRecords.
        // RecordPress comes last, so an empty slot records nothing.
        const int slot = PressedSlot(t);
        // Only a slot holding a ghost can be erased.
        if (slot >= 0 && m_aoRecords[slot].HoldsGhost(EmptySlotText(true)) && RecordPress(slot)) {
            Queue("OK");
            PressConfirm(false);
        }
        return 0;
    }
    if (Is(t, "EXIT") || Is(t, "PCBTN_BACK") || Is(t, "SAVE_OK") || Is(t, "GHOST_FOCUSED")) ResetList();
    return -1;
}
