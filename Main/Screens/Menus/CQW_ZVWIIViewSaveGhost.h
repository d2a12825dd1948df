// The save ghost screen ("Menu\view_save_ghost."): every ghost slot selectable (with a
// save loaded, those below its ghost count); a press records list kind 2 and the slot and
// queues "SAVE" for the flow, which writes the session's best ghost there. The focus goes
// to the slot last written (slot 1 when none) once its button can take it; the panel is
// filled again until all its objects are bound. An empty slot shows no track record.
// "MC_CHANGED" goes straight to the flow; "REFRESH" rebuilds the list and is dropped;
// "EXIT", "PCBTN_BACK", "SAVE" and "GHOST_FOCUSED" rebuild it. The save access is given
// back whenever the movie closes.
#pragma once
#include "Main/Screens/Menus/CQW_ZVGhostSlots.h"

class CQW_ZVWIIViewSaveGhost : public CQW_ZVGhostSlots {
public:
    explicit CQW_ZVWIIViewSaveGhost(CQW_ZFlashFile* file);

    void UninitWindow() override;
    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

protected:
    void ArrangeButtons() override;
    bool MayHaveTrackRecord(int slot) const override;

private:
    bool m_bRefresh = false;
};
