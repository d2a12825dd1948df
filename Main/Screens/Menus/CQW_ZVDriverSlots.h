// What the three driver slot screens share (the driver selection, save driver and delete
// driver): the five records built from the save's driver slot headers, the slot buttons
// "BTN_pro1" to "BTN_pro5" showing the records' labels (a selectable slot in its normal
// look, the others in their "_dis" look, which takes no focus), the information panel
// "TXT_info1" to "TXT_info5" of the focused slot, the description "TXT_desc", the memory
// device found when the screen opens, and what a press records in the slot manager.
// The screens themselves only queue transitions; the flow loads, writes or deletes.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Screens/Menus/CQW_ZVSlotScreen.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

class CQW_ZNavigationObj;

class CQW_ZVDriverSlots : public CQW_ZVSlotScreen {
public:
    static constexpr int kSlots = 5;
    static constexpr int kPanelTexts = 5;
    // Description entries: the slots first, then the screen's other buttons.
    static constexpr int kMaxDescriptions = 8;

    explicit CQW_ZVDriverSlots(CQW_ZFlashFile* file);
    ~CQW_ZVDriverSlots() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    // Follows the focus with the description and the panel, then the common frame.
    void Frame(float dt) override;

    // The five records, the buttons' looks and the focus from the slot manager.
    void ResetList() override;
    // The panel shows the slot's record: true when all five objects are bound.
    bool SetDisplayedInfo(int slot);
    // The panel of no slot: true when all five objects are bound.
    virtual bool ResetDisplayedInfo();

    const CQW_ZVDriverSelectionData& GetRecord(int slot) const { return m_aoRecords[slot]; }
    CDUX_MSTextBtn* GetSlotButton(int slot) const { return m_apoSlots[slot]; }
    int GetDescriptionOnShow() const { return m_iDescOnShow; }

protected:
    // Whether a slot's button is selectable.
    virtual bool IsSelectable(int slot) const;
    // Where the focus goes when the list is rebuilt (the slot's object is focusable).
    virtual bool TakesFocusOnReset(int slot) const = 0;
    // After the slots: the screen's own buttons.
    virtual void AfterReset() {}
    // A named object none of the slots took: true when the screen's own took it.
    virtual bool RegisterOwnObj(CQW_ZCallbackObj*, const char*) { return false; }
    // Shows the description entry on show in "TXT_desc".
    virtual void ShowDescription() = 0;
    // Before the focus is followed: the screen's own per-frame work.
    virtual void BeforeFocus() {}

    // The slot a "BTN_pro<n>" press names, or -1 when n is not 1 to 5 or past the
    // driver slots of a loaded save.
    int PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const;
    // A slot press recorded in the slot manager (list kind 1): false, nothing written,
    // for a press that names no slot.
    bool RecordPress(const CQW_ZTransitionMng::SQW_ZTransition* t);
    bool IsSomeSlotUsed() const;

    CQW_ZVDriverSelectionData m_aoRecords[kSlots];
    CDUX_MSTextBtn* m_apoSlots[kSlots];
    CQW_ZPlacedObj* m_apoDescObjects[kMaxDescriptions];
    int m_iDescriptions = kSlots;
    int m_iDescOnShow = 0;
    CDUX_ZOText m_oDescription{"TXT_desc"};
    CDUX_ZOText* m_apoPanel[kPanelTexts];
    CQW_ZPlacedObj* m_poLastFocused;
};
