// What the three ghost slot screens share (race versus a ghost, delete ghost, save
// ghost): the eight records built from the save's ghost slot headers, the slot buttons
// "BTN_ghost1" to "BTN_ghost8" showing the records' labels (a selectable slot in its
// normal look, the others in their "_dis" look, which takes no focus), and the panel of
// thirteen texts of the focused slot: owner, date, time, season, experience, talent,
// track, track text, car, brand, weather, best lap and the track record of the ghost's
// track, weather and car. A press records list kind 2 and the slot in the slot manager;
// the flow loads, writes or erases.
#pragma once
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Screens/Menus/CQW_ZVSlotScreen.h"
#include "Main/Screens/Menus/CQW_ZVWIILoadGhostData.h"

class CQW_RPG_System;

class CQW_ZVGhostSlots : public CQW_ZVSlotScreen {
public:
    static constexpr int kSlots = 8;
    static constexpr int kPanelTexts = 13;

    explicit CQW_ZVGhostSlots(CQW_ZFlashFile* file);
    ~CQW_ZVGhostSlots() override;

    // The eight records from the slot manager, then the screen's buttons and focus.
    void ResetList() override;
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    // The panel shows the slot's record: true when all thirteen objects are bound.
    bool SetDisplayedInfo(int slot);
    // The panel of no slot: true when all thirteen objects are bound.
    bool ResetDisplayedInfo();

    const CQW_ZVWIILoadGhostData& GetRecord(int slot) const { return m_aoRecords[slot]; }
    CDUX_MSTextBtn* GetSlotButton(int slot) const { return m_apoSlots[slot]; }

protected:
    // After the records: the slots' looks, the focus and the screen's own buttons.
    virtual void ArrangeButtons() = 0;
    // A named object none of the slots took: true when the screen's own took it.
    virtual bool RegisterOwnObj(CQW_ZCallbackObj*, const char*) { return false; }
    // Whether "TXT_info7" may look for the slot's track record.
    virtual bool MayHaveTrackRecord(int) const { return true; }

    // The slot a press of "BTN_ghost<n>" names (n 1 to 8 written exactly), -1 when it
    // names none or a slot past the ghost slots of a loaded save.
    int PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const;
    // Records list kind 2 and the slot in the slot manager; false without one.
    bool RecordPress(int slot);
    // Some ghost slot of a loaded save is used.
    bool IsSomeGhostStored() const;
    // The slot whose button's object this is, -1 for none.
    int SlotOfObject(const CQW_ZPlacedObj* obj) const;
    void SetSelectable(int slot, bool selectable);
    // The focus rule of the delete and save screens: the slot last written (slot 1 when
    // none) takes the focus now if it can, else once its object exists.
    void FocusLastGhost();
    // The delete and save screens' frame: the pending focus, then the panel follows the
    // focus, which is remembered only once all thirteen objects are bound; with force
    // the panel is filled whatever the focus. The answer of the panel's fill.
    bool FollowFocus(bool force);
    // "EMPTY_SLOT" of the shared texts, or of the movie's own dictionary.
    const QWchar* EmptySlotText(bool movieOwn) const;

    CQW_ZVWIILoadGhostData m_aoRecords[kSlots];
    CDUX_MSTextBtn* m_apoSlots[kSlots];
    CDUX_ZOText* m_apoPanel[kPanelTexts];
    CQW_ZPlacedObj* m_poLastFocused;
    int m_iFocusSlot = -1;
    CQW_RPG_System* m_poCareer = nullptr;

private:
    // "TXT_info7" of the slot: the first track record of the ghost's track, weather and
    // car, else "EMPTY_STRING" row 4.
    void ShowTrackRecord(int slot, CDUX_ZOText& panel);
};
