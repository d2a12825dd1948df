// The driver selection ("Menu\driver_selection."): the five driver profiles of the save
// (CQW_ZVDriverSlots), a used slot selectable, and "BTN_delete", "BTN_new", "BTN_save".
// A slot press records list kind 1 and the slot and queues "LOAD_PROFILE_RQ" (a profile
// is loaded) or "LOAD_PROFILE"; "BTN_new" over a loaded profile queues "REPLACE_RQ".
// "BTN_save" and "BTN_delete" go to the flow unchanged: it reads the save again and then
// hands back "SAVE_PROFILE" or "DELETE_PROFILE". "BTN_save" is selectable
// while the device takes saves, a profile is loaded and the save fits (or is there);
// "BTN_delete" while some slot of a loaded save is used. The flow asks the list to be
// rebuilt with "SAVE_FOCUSED" or "EXIT".
#pragma once
#include "Main/Screens/Menus/CQW_ZVDriverSlots.h"

class CQW_ZVDriverSelection : public CQW_ZVDriverSlots {
public:
    // Description entries of the other buttons.
    static constexpr int kDelete = 5, kNew = 6, kSave = 7;

    CQW_ZVDriverSelection(CQW_ZFlashFile* file, int* focusStore);
    ~CQW_ZVDriverSelection() override;

    void Frame(float dt) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // "NEW_PROFILE", "PCBTN_back" and "EXIT" give the save access back first.
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // The panel of no slot: "EMPTY_STRING2" in all five objects.
    bool ResetDisplayedInfo() override;

    CDUX_MSTextBtn* GetDeleteButton() const { return m_apoExtra[0]; }
    CDUX_MSTextBtn* GetNewButton() const { return m_apoExtra[1]; }
    CDUX_MSTextBtn* GetSaveButton() const { return m_apoExtra[2]; }

protected:
    bool TakesFocusOnReset(int slot) const override;
    void AfterReset() override { DecideExtraButtons(false); }
    bool RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) override;
    void ShowDescription() override;

private:
    // "BTN_save" and "BTN_delete" selectable or not; the space test at the first idle
    // frame.
    void DecideExtraButtons(bool withSpaceTest);

    CDUX_MSTextBtn* m_apoExtra[3];
    bool m_bFirstCheck = true;
};
