// The driver selection ("Menu\driver_selection."): the five driver profiles of the save
// as buttons "BTN_pro1" to "BTN_pro5" (a used slot in its normal look with the driver's
// name, an empty one in its "_dis" look with the empty-slot text), and "BTN_delete",
// "BTN_new", "BTN_save". The focused item's description shows in "TXT_desc", a focused
// slot's save date, time, season, experience and talent in the panel "TXT_info1" to
// "TXT_info5". A press only records the choice in the slot manager (list kind 1 and the
// slot) and queues a transition for the flow, which loads, saves or deletes; the flow
// asks the list to be rebuilt with "SAVE_FOCUSED" or "EXIT".
#pragma once
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Screens/Menus/CQW_ZVDriverSelectionData.h"

class CAbsMemDevice;
class CDUX_WIISavingSupport;
class CDUX_WIISaveSlotManager;
class CQW_ZNavigationObj;

class CQW_ZVDriverSelection : public CDUX_ZView {
public:
    static constexpr int kSlots = 5;
    static constexpr int kPanelTexts = 5;
    // Description entries: the five slots, then delete, new and save.
    static constexpr int kDescriptions = 8;
    static constexpr int kDelete = 5, kNew = 6, kSave = 7;

    CQW_ZVDriverSelection(CQW_ZFlashFile* file, int* focusStore);
    ~CQW_ZVDriverSelection() override;

    // Finds the memory device, builds the list, then the player's own set-up.
    void InitWindow() override;
    void Frame(float dt) override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // "NEW_PROFILE", "PCBTN_back" and "EXIT" give the save access back first.
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // The five records and the buttons' looks and focus from the slot manager.
    void ResetList();
    // The panel shows slot's record, or the empty text: true when all five objects are bound.
    bool SetDisplayedInfo(int slot);
    bool ResetDisplayedInfo();

    const CQW_ZVDriverSelectionData& GetRecord(int slot) const { return m_aoRecords[slot]; }
    CDUX_MSTextBtn* GetSlotButton(int slot) const { return m_apoSlots[slot]; }
    CDUX_MSTextBtn* GetDeleteButton() const { return m_apoExtra[0]; }
    CDUX_MSTextBtn* GetNewButton() const { return m_apoExtra[1]; }
    CDUX_MSTextBtn* GetSaveButton() const { return m_apoExtra[2]; }
    int GetDescriptionOnShow() const { return m_iDescOnShow; }

private:
    struct SDescription {
        CQW_ZPlacedObj* poObject;
        const char* szKey;
        u16 usRow;
    };

    // The slot a "BTN_pro<n>" press names, or -1 when n is not 1 to 5 or past the
    // save's driver slots.
    int PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const;
    // Whether the memory device is there and takes saves.
    bool IsDeviceUsable() const;
    bool IsSomeSlotUsed() const;
    bool IsProfileLoaded() const;
    // "BTN_save" and "BTN_delete" selectable or not; with the space test at the first
    // idle frame.
    void DecideExtraButtons(bool withSpaceTest);
    void ShowDescription();
    void PressConfirm(bool advance);
    void Queue(const char* name);
    CDUX_WIISaveSlotManager* Slots() const;

    CQW_ZVDriverSelectionData m_aoRecords[kSlots];
    CDUX_MSTextBtn* m_apoSlots[kSlots];
    CDUX_MSTextBtn* m_apoExtra[3];
    SDescription m_asDescriptions[kDescriptions];
    int m_iDescOnShow = 0;
    CDUX_ZOText m_oDescription{"TXT_desc"};
    CDUX_ZOText* m_apoPanel[kPanelTexts];
    CQW_ZTextEntry m_oEmptyPanel;
    CQW_ZPlacedObj* m_poLastFocused;
    CQW_ZCallbackInterface* m_poConfirm = nullptr;
    CDUX_WIISavingSupport* m_poSupport = nullptr;
    CAbsMemDevice* m_poDevice = nullptr;
    bool m_bFirstCheck = true;
};
