// Race versus a ghost ("Menu\Attemp_VsGhost."): the slots holding a ghost selectable
// (the last ghost slot focused only when it is the first of them, else slot 1), and
// "BTN_delete" (label "LOAD_GHOST"; the press goes to the flow, which reads the save again
// and hands back "DELETE_PROFILE"), selectable while the device takes saves and a loaded
// save stores some ghost. A ghost's press checks its track, then
// its car: locked, or an id outside the career's tables, queues "TRACK_LOCKED" or
// "CAR_LOCKED" and changes nothing; otherwise the ghost is loaded and the time attack set
// up from it (track, weather, car model, paintwork and colour of human choice 0) before
// "LOAD_SUCCESSFUL" is queued. A failed load sets and queues nothing. The press then goes
// to the flow. "MOV_desc_ghost" shows while a ghost has the focus, "TXT_desc"
// ("LOAD_GHOST_DESC") while "BTN_delete" has it. "RESET_GHOSTMNG" frees both ghosts.
#pragma once
#include "Main/Screens/Menus/CQW_ZVGhostSlots.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CQW_ZVWIIAttemptVsGhost : public CQW_ZVGhostSlots {
public:
    explicit CQW_ZVWIIAttemptVsGhost(CQW_ZFlashFile* file);
    ~CQW_ZVWIIAttemptVsGhost() override;

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // "GO_TO_RACE", "PCBTN_back" and "EXIT" give the save access back first.
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    CDUX_MSTextBtn* GetDeleteButton() const { return m_poDelete; }

protected:
    void ArrangeButtons() override;
    bool RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) override;

private:
    void DecideDelete();
    // The lock checks and the race set-up of a ghost's press.
    void ChooseGhost(int slot);
    void ShowDescriptions(bool ghost, bool description);

    CDUX_MSTextBtn* m_poDelete;
    CQW_ZMovieInterface m_oGhostDescription{"MOV_desc_ghost"};
    CDUX_ZOText m_oDescription{"TXT_desc"};
};
