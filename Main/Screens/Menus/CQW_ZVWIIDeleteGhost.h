// The delete ghost screen ("Menu\delete_ghost."): the slots holding a ghost selectable
// (the empty-slot text of the movie's own dictionary); a press records list kind 2 and
// the slot and queues "OK" for the flow, which erases it. With no ghost stored it queues
// "SAVE_OK" at every idle frame, so the flow leaves. The focus goes to the slot last
// written (slot 1 when none) once its button can take it. "MC_CHANGED" goes straight to
// the flow; "EXIT", "PCBTN_BACK", "SAVE_OK" and "GHOST_FOCUSED" rebuild the list.
#pragma once
#include "Main/Screens/Menus/CQW_ZVGhostSlots.h"

class CQW_ZVWIIDeleteGhost : public CQW_ZVGhostSlots {
public:
    explicit CQW_ZVWIIDeleteGhost(CQW_ZFlashFile* file);

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

protected:
    void ArrangeButtons() override;
};
