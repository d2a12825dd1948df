// The save driver screen ("Menu\view_driver."): all five driver slots selectable; a
// press records list kind 1 and the slot and queues "OK" for the flow, which writes the
// current career there (a slot past the driver slots of a loaded save is refused). The
// description is "VIEW_DRIVER_DESC" row 0 over a used slot, row 1 over an empty one.
// The focus starts on slot 1 and moves to the slot last written once its button can
// take it. "EXIT", "EXIT_MC", "PCBTN_BACK", "SAVE_OK" and "SAVE_FOCUSED" rebuild the list.
#pragma once
#include "Main/Screens/Menus/CQW_ZVDriverSlots.h"

class CQW_ZVWIIViewDriver : public CQW_ZVDriverSlots {
public:
    explicit CQW_ZVWIIViewDriver(CQW_ZFlashFile* file);

    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    void ResetList() override;
    int GetPendingFocus() const { return m_iPendingFocus; }

protected:
    // Every slot the save has: all five without a save, else those below its count.
    bool IsSelectable(int slot) const override;
    bool TakesFocusOnReset(int slot) const override { return slot == 0; }
    void ShowDescription() override;
    void BeforeFocus() override;

    // The slot whose button takes the focus once it can, -1 for none.
    int m_iPendingFocus = -1;
};

// The delete driver screen ("Menu\delete_driver."): the used slots selectable; a press
// queues "OK" for the flow, which erases that slot. With no slot used it queues
// "SAVE_OK" at every idle frame, so the flow leaves. "MC_CHANGED" goes straight to the
// flow; "EXIT", "PCBTN_BACK", "SAVE_OK" and "SAVE_FOCUSED" rebuild the list.
class CQW_ZVWIIDeleteDriver : public CQW_ZVWIIViewDriver {
public:
    explicit CQW_ZVWIIDeleteDriver(CQW_ZFlashFile* file);

    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    void Frame(float dt) override;

protected:
    bool IsSelectable(int slot) const override { return CQW_ZVDriverSlots::IsSelectable(slot); }
    void ShowDescription() override;
    bool RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) override;
};
