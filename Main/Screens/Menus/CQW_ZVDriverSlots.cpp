/*
 * Keeps five slot buttons, their records and the information panel in step with the slot manager
 * and the focus. ResetList rebuilds the records from the headers and then the buttons, RegisterObj
 * binds objects as they are handed in by name, and Frame refills the description and the panel
 * when the focus differs from the last one handled. PressedSlot and RecordPress turn a press into
 * the slot manager's current index. The slot manager may be null, which is tested before it is
 * used.
 */
#include "Main/Screens/Menus/CQW_ZVDriverSlots.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>

#include "Core/NoxNew.h"
#include "Main/App/IQW_App.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"
#include "Main/Screens/Menus/ZGUTILS.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

const char* const kSlotPrefix = "BTN_pro";
constexpr unsigned short kFirstSlotCharacter = 60043;
// The panel's objects in the order the records' texts fill them: date, time, season,
// experience, talent.
const char* const kPanelNames[CQW_ZVDriverSlots::kPanelTexts] = {"TXT_info1", "TXT_info2", "TXT_info5", "TXT_info3",
                                                                 "TXT_info4"};

// The last focused object before any frame: no object, and not null either, so that the
// first frame fills or clears the panel whatever has the focus.
CQW_ZPlacedObj* const kNoFocusYet = reinterpret_cast<CQW_ZPlacedObj*>(~uintptr_t{0});

}  // namespace

CQW_ZVDriverSlots::CQW_ZVDriverSlots(CQW_ZFlashFile* file) : CQW_ZVSlotScreen(file), m_poLastFocused(kNoFocusYet) {
    for (int i = 0; i < kSlots; ++i)
        m_apoSlots[i] = MakeSlotButton(kSlotPrefix, i + 1, static_cast<unsigned short>(kFirstSlotCharacter + i),
                                       m_aoRecords[i].wszLabel);
    // Clears all eight entries, not just the five slots, because Frame compares them with the
    // focus and an object may not be bound yet.
    for (CQW_ZPlacedObj*& object : m_apoDescObjects) object = nullptr;
    for (int i = 0; i < kPanelTexts; ++i) m_apoPanel[i] = NOX_NEW CDUX_ZOText(kPanelNames[i]);
}

CQW_ZVDriverSlots::~CQW_ZVDriverSlots() {
    for (CDUX_MSTextBtn*& button : m_apoSlots) NOX::NOX_SAFE_DELETE(button);
    for (CDUX_ZOText*& panel : m_apoPanel) NOX::NOX_SAFE_DELETE(panel);
}

// Reads the record, so it answers for the last ResetList and not for a header changed since then.
bool CQW_ZVDriverSlots::IsSelectable(int slot) const {
    const CQW_ZSlotScreenTexts texts;
    return m_aoRecords[slot].IsUsed(texts.GetText("EMPTY_SLOT", 0));
}

// Asks the headers directly, so the answer does not depend on ResetList having run.
bool CQW_ZVDriverSlots::IsSomeSlotUsed() const {
    CDUX_WIISaveSlotManager* slots = Slots();
    if (!slots || !slots->IsLoaded()) return false;
    for (uint32_t i = 0; i < slots->GetNOfSlots(); ++i)
        if (SlotHeader::IsUsed(slots->GetSlotHeader(i))) return true;
    return false;
}

void CQW_ZVDriverSlots::ResetList() {
    const CQW_ZSlotScreenTexts texts;
    CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    for (int i = 0; i < kSlots; ++i) {
        // With a loaded save of three slots, rows 3 and 4 get a null header and become empty
        // records.
        const bool hasHeader = loaded && static_cast<uint32_t>(i) < slots->GetNOfSlots();
        m_aoRecords[i].Set(hasHeader ? slots->GetSlotHeader(static_cast<uint32_t>(i)) : nullptr, texts);
    }
    // A second loop, so that all five records are already rebuilt when the virtual IsSelectable
    // and TakesFocusOnReset are asked.
    for (int i = 0; i < kSlots; ++i) {
        CDUX_MSTextBtn* button = m_apoSlots[i];
        const bool selectable = IsSelectable(i);
        button->ChangeStatusTo(selectable ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
        CQW_ZPlacedObj* main = MainObject(button);
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(main);
        if (selectable && nav) {
            nav->SetNavInfoDirty();
            if (TakesFocusOnReset(i) && m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
        }
        // Frame finds the description entry by this pointer. When there is no main object, the
        // entry from before is kept.
        if (main) m_apoDescObjects[i] = main;
        // The label's characters were rewritten inside the record, with no new text set on the
        // button, so the entry is marked as changed before the update.
        if (CDUX_ZOTextEntry* label = button->GetText(0)) label->m_bChanged = 1;
        button->UpdateButton();
    }
    // The focus may still be on the same object while its record is new. Forgetting it makes the
    // next Frame fill the panel again.
    m_poLastFocused = kNoFocusYet;
    AfterReset();
}

bool CQW_ZVDriverSlots::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base view sees the object first, but its answer is returned only when nothing below
    // takes the object.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_apoSlots[i]->RegisterObj(obj, name)) continue;
        if (obj == MainObject(m_apoSlots[i])) {
            m_apoDescObjects[i] = obj;
            CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
            // Only the first slot asks for the focus on binding, and only in its selectable look.
            if (i == 0 && nav && m_apoSlots[i]->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0 && m_poNavigation)
                m_poNavigation->SetObjWithFocus(nav);
        }
        return true;
    }
    if (RegisterOwnObj(obj, name)) return true;
    if (strcasecmp(name, "TXT_desc") == 0) {
        m_oDescription.SetCallbackObj(obj);
        // The text is shown at once, since Frame calls ShowDescription only when the focus
        // changes.
        ShowDescription();
        return true;
    }
    for (CDUX_ZOText* panel : m_apoPanel)
        if (panel->SetCallbackObj(obj)) return true;
    return taken;
}

bool CQW_ZVDriverSlots::SetDisplayedInfo(int slot) {
    if (slot < 0 || slot >= kSlots) return ResetDisplayedInfo();
    const CQW_ZVDriverSelectionData& r = m_aoRecords[slot];
    const QWchar* texts[kPanelTexts] = {r.wszDate, r.wszTime, r.wszSeason, r.wszXP, r.wszTalent};
    bool all = true;
    for (int i = 0; i < kPanelTexts; ++i) {
        CQW_ZTextEntry text;
        text.SetText(texts[i], false);
        m_apoPanel[i]->CopyText(text);
        // One unbound object makes the result false, but the loop still hands the remaining texts
        // over.
        all = all && m_apoPanel[i]->GetCallbackObj();
    }
    return all;
}

bool CQW_ZVDriverSlots::ResetDisplayedInfo() {
    // Date, time, season, experience and talent of an empty slot.
    const u16 rows[kPanelTexts] = {0, 1, 2, 3, 7};
    bool all = true;
    for (int i = 0; i < kPanelTexts; ++i) {
        CQW_ZTextEntry text;
        text.SetText("EMPTY_STRING", rows[i]);
        m_apoPanel[i]->CopyText(text);
        all = all && m_apoPanel[i]->GetCallbackObj();
    }
    return all;
}

void CQW_ZVDriverSlots::Frame(float dt) {
    // Runs before the focus is read, so a focus change made in there is followed in this same
    // frame.
    BeforeFocus();
    CQW_ZPlacedObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus != m_poLastFocused) {
        int entry = -1;
        if (focus) {
            for (int i = 0; i < m_iDescriptions && entry < 0; ++i)
                if (m_apoDescObjects[i] == focus) entry = i;
            // An object without an entry leaves the previous description on show.
            if (entry >= 0) m_iDescOnShow = entry;
            ShowDescription();
        }
        // Entries from 5 upwards are the screen's other buttons. They have a description but no
        // record, so the panel is cleared for them.
        const bool all = entry >= 0 && entry < kSlots ? SetDisplayedInfo(entry) : ResetDisplayedInfo();
        // The focus counts as handled only once the whole panel is bound. Until then each frame
        // fills it again, which reaches objects registered late.
        if (all) m_poLastFocused = focus;
    }
    CDUX_ZView::Frame(dt);
}

// The names count from 1 and the slots from 0: "BTN_pro3" gives slot 2.
int CQW_ZVDriverSlots::PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const {
    const int slot = ZGUTILS::getRowFromName(kSlotPrefix, t) - 1;
    if (slot < 0 || slot >= kSlots) return -1;
    CDUX_WIISaveSlotManager* slots = Slots();
    // A loaded save with fewer slots has no row there to choose.
    if (slots && slots->IsLoaded() && static_cast<uint32_t>(slot) >= slots->GetNOfSlots()) return -1;
    return slot;
}

bool CQW_ZVDriverSlots::RecordPress(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    const int slot = PressedSlot(t);
    CDUX_WIISaveSlotManager* slots = Slots();
    // Tested before either write, so the list kind and the index change together or not at all.
    if (slot < 0 || !slots) return false;
    slots->SetListKind(1);
    slots->SetCurrentIndex(slot);
    return true;
}
