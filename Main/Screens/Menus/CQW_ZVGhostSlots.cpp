/*
 * Keeps the ghost slot buttons, their records and a 13-text panel in step with the slot manager
 * and the focus. ResetList rebuilds the records from the ghost headers, then has ArrangeButtons
 * run before the buttons are updated. FocusLastGhost picks the slot to focus and leaves it in
 * m_iFocusSlot, which FollowFocus tries again until the focus is taken. FollowFocus also fills the
 * panel for the focused slot. A press is checked by PressedSlot and stored by RecordPress as two
 * separate steps.
 */
#include "Main/Screens/Menus/CQW_ZVGhostSlots.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"
#include "Main/Screens/Menus/ZGUTILS.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

const char* const kSlotPrefix = "BTN_ghost";
constexpr unsigned short kFirstSlotCharacter = 60043;

// The panel's objects in the order their names are tested.
enum EPanel {
    // These values index kPanelNames, kEmptyRows and the text list in SetDisplayedInfo. The order
    // must match in all of them: eTRACK is 8, which is "TXT_info4", empty row 5 and wszTrackName.
    eUSER, eDATE, eHOUR, eLEVEL, eSEASON, eTALENT, eBRAND, eCAR, eTRACK, eTRACK2, eWEATHER, eBEST, eRECORD
};
const char* const kPanelNames[CQW_ZVGhostSlots::kPanelTexts] = {
    "TXT_user",  "TXT_data",  "TXT_hour",  "TXT_level", "TXT_user_season", "TXT_user_talent", "TXT_info2",
    "TXT_info3", "TXT_info4", "TXT_info5", "TXT_info6", "TXT_info1",       "TXT_info7"};
// The "EMPTY_STRING" row each shows for no slot.
const u16 kEmptyRows[CQW_ZVGhostSlots::kPanelTexts] = {5, 0, 1, 3, 2, 7, 5, 5, 5, 5, 5, 4, 4};

// The last focused object before any frame: no object, and not null either, so that the
// first frame fills or clears the panel whatever has the focus.
CQW_ZPlacedObj* const kNoFocusYet = reinterpret_cast<CQW_ZPlacedObj*>(~uintptr_t{0});

}  // namespace

CQW_ZVGhostSlots::CQW_ZVGhostSlots(CQW_ZFlashFile* file) : CQW_ZVSlotScreen(file), m_poLastFocused(kNoFocusYet) {
    for (int i = 0; i < kSlots; ++i)
        m_apoSlots[i] = MakeSlotButton(kSlotPrefix, i + 1, static_cast<unsigned short>(kFirstSlotCharacter + i),
                                       m_aoRecords[i].wszLabel);
    for (int i = 0; i < kPanelTexts; ++i) m_apoPanel[i] = NOX_NEW CDUX_ZOText(kPanelNames[i]);
    CDUX_GameModel* model = GetGameModel();
    // Stays null without a game model. ShowTrackRecord then shows the empty text instead of a
    // record.
    m_poCareer = model ? model->GetRPGSystem() : nullptr;
}

CQW_ZVGhostSlots::~CQW_ZVGhostSlots() {
    for (CDUX_MSTextBtn*& button : m_apoSlots) NOX::NOX_SAFE_DELETE(button);
    for (CDUX_ZOText*& panel : m_apoPanel) NOX::NOX_SAFE_DELETE(panel);
}

// The text comes either from the movie's own strings or from the shared screen texts, under the
// same key and row.
const QWchar* CQW_ZVGhostSlots::EmptySlotText(bool movieOwn) const {
    if (movieOwn) return GetMovieString(m_poFile, "EMPTY_SLOT", 0);
    return CQW_ZSlotScreenTexts().GetText("EMPTY_SLOT", 0);
}

void CQW_ZVGhostSlots::ResetList() {
    const CQW_ZSlotScreenTexts texts;
    CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    const uint32_t count = slots && slots->WasReset() && loaded ? slots->GetNOfGhosts() : kSlots;
    for (int i = 0; i < kSlots; ++i) {
        const uint32_t slot = static_cast<uint32_t>(i);
        // Whatever count says, a header is read only from a loaded save and below its number of
        // ghosts. With three ghosts, rows 3 and 4 become empty records.
        const bool hasHeader = slot < count && loaded && slot < slots->GetNOfGhosts();
        m_aoRecords[i].Set(hasHeader ? slots->GetGhostHeader(slot) : nullptr, texts, m_poCareer);
    }
    // Runs after the loop above, so all five records are new by then, and before the update below,
    // so that a look changed there is included.
    ArrangeButtons();
    for (CDUX_MSTextBtn* button : m_apoSlots) {
        if (CDUX_ZOTextEntry* label = button->GetText(0)) label->m_bChanged = 1;
        button->UpdateButton();
    }
    // Makes the next FollowFocus fill the panel from the new records even if the focus has not
    // moved.
    m_poLastFocused = kNoFocusYet;
}

// Changes the look first and then marks the navigation data dirty, but only for a slot that
// becomes selectable.
void CQW_ZVGhostSlots::SetSelectable(int slot, bool selectable) {
    CDUX_MSTextBtn* button = m_apoSlots[slot];
    button->ChangeStatusTo(selectable ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(MainObject(button));
    if (selectable && nav) nav->SetNavInfoDirty();
}

// The slot is remembered as well as focused, because its object may not be there yet. FollowFocus
// goes on trying while m_iFocusSlot is 0 to 4.
void CQW_ZVGhostSlots::FocusLastGhost() {
    const CDUX_WIISaveSlotManager* slots = Slots();
    m_iFocusSlot = slots ? slots->GetLastGhostSlot() : -1;
    for (int i = 0; i < kSlots; ++i) {
        if (m_apoSlots[i]->GetStatus() != CDUX_ZOAbsMultiStatBtn::eSTATE_0) continue;
        // A last ghost slot of 3 lets only row 3 through, and -1 lets only row 0 through. A row
        // that is not in its selectable look has already been passed over.
        if (!((m_iFocusSlot == -1 && i == 0) || m_iFocusSlot == i)) continue;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(MainObject(m_apoSlots[i]));
        if (nav && m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
    }
}

bool CQW_ZVGhostSlots::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_apoSlots[i]->RegisterObj(obj, name)) continue;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
        // A slot button can take other objects than its main one, so the object is compared before
        // it gets the focus.
        if (i == 0 && nav && obj == MainObject(m_apoSlots[0]) &&
            m_apoSlots[0]->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0 && m_poNavigation)
            m_poNavigation->SetObjWithFocus(nav);
        return true;
    }
    // The screen's own objects are offered before the panel, so RegisterOwnObj can claim an object
    // ahead of it.
    if (RegisterOwnObj(obj, name)) return true;
    for (CDUX_ZOText* panel : m_apoPanel)
        if (panel->SetCallbackObj(obj)) return true;
    return taken;
}

void CQW_ZVGhostSlots::ShowTrackRecord(int slot, CDUX_ZOText& panel) {
    const CQW_ZVWIILoadGhostData& r = m_aoRecords[slot];
    CQW_RPG_DUX_TrackRecords* records = m_poCareer ? m_poCareer->GetTrackRecords() : nullptr;
    // The record is looked up by the ghost's track, wet flag and car. MayHaveTrackRecord is asked
    // only when there is a table to search, and a null result at any step shows the empty text.
    const CQW_RPG_TrackRecord* record =
        records && MayHaveTrackRecord(slot) ? records->GetTrackRecord(r.iTrackId, r.uiWet != 0, r.iCarId, 0) : nullptr;
    CQW_ZTextEntry text;
    if (record)
        text.SetText(CreateTimeString(record->fLapTime, true, false, false), true);
    else
        text.SetText("EMPTY_STRING", kEmptyRows[eRECORD]);
    panel.CopyText(text);
}

bool CQW_ZVGhostSlots::SetDisplayedInfo(int slot) {
    if (slot < 0 || slot >= kSlots) return ResetDisplayedInfo();
    const CQW_ZVWIILoadGhostData& r = m_aoRecords[slot];
    // Listed in EPanel order. The null at the end stands for eRECORD, whose text is made by
    // ShowTrackRecord, so the loop must branch off before it uses that entry.
    const QWchar* texts[kPanelTexts] = {r.oSave.wszName, r.oSave.wszDate, r.oSave.wszTime,   r.oSave.wszXP,
                                        r.oSave.wszSeason, r.oSave.wszTalent, r.wszCarBrand, r.wszCarName,
                                        r.wszTrackName,  r.wszTrackText2,   r.wszWeather,     r.wszBestTime,
                                        nullptr};
    bool all = true;
    for (int i = 0; i < kPanelTexts; ++i) {
        // An unbound object is skipped but makes the result false, so the caller can tell that the
        // panel is incomplete. The bound ones are still filled.
        all = all && m_apoPanel[i]->GetCallbackObj();
        if (!m_apoPanel[i]->GetCallbackObj()) continue;
        if (i == eRECORD) {
            ShowTrackRecord(slot, *m_apoPanel[i]);
            continue;
        }
        CQW_ZTextEntry text;
        text.SetText(texts[i], false);
        m_apoPanel[i]->CopyText(text);
    }
    return all;
}

bool CQW_ZVGhostSlots::ResetDisplayedInfo() {
    bool all = true;
    for (int i = 0; i < kPanelTexts; ++i) {
        all = all && m_apoPanel[i]->GetCallbackObj();
        if (!m_apoPanel[i]->GetCallbackObj()) continue;
        CQW_ZTextEntry text;
        // The row differs by object: eUSER shows row 5 and eBEST row 4.
        text.SetText("EMPTY_STRING", kEmptyRows[i]);
        m_apoPanel[i]->CopyText(text);
    }
    return all;
}

int CQW_ZVGhostSlots::PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const {
    // Needed before the name comparison below, which reads t directly.
    if (!t) return -1;
    const int n = ZGUTILS::getRowFromName(kSlotPrefix, t);
    if (n < 1 || n > kSlots) return -1;
    // "BTN_ghost12" reads 1 above: only the exact name of a slot counts.
    char name[24];
    // Rebuilds the name from the number read: 3 gives "BTN_ghost3", which must equal the pressed
    // name apart from letter case. The result is then slot 2.
    std::snprintf(name, sizeof name, "%s%d", kSlotPrefix, n);
    if (strcasecmp(t->szName, name) != 0) return -1;
    const CDUX_WIISaveSlotManager* slots = Slots();
    // A loaded save with fewer ghost slots has no row there to write.
    if (slots && slots->IsLoaded() && static_cast<uint32_t>(n - 1) >= slots->GetNOfGhosts()) return -1;
    return n - 1;
}

// Takes a slot from 0 to 4, not a transition. A bad slot or a null slot manager returns false
// before anything is written.
bool CQW_ZVGhostSlots::RecordPress(int slot) {
    CDUX_WIISaveSlotManager* slots = Slots();
    if (slot < 0 || slot >= kSlots || !slots) return false;
    slots->SetListKind(CDUX_WIISaveSlotManager::eLK_Ghosts);
    slots->SetCurrentIndex(slot);
    return true;
}

// Goes by the headers of a loaded save, not by the records, so it needs no ResetList first.
bool CQW_ZVGhostSlots::IsSomeGhostStored() const {
    const CDUX_WIISaveSlotManager* slots = Slots();
    if (!slots || !slots->IsLoaded()) return false;
    for (uint32_t i = 0; i < slots->GetNOfGhosts(); ++i)
        if (SlotHeader::IsUsed(slots->GetGhostHeader(i))) return true;
    return false;
}

// Looks the main objects up on each call instead of keeping a copy. A null object is turned away
// first, or it would match a button that has no main object.
int CQW_ZVGhostSlots::SlotOfObject(const CQW_ZPlacedObj* obj) const {
    if (!obj) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (MainObject(m_apoSlots[i]) == obj) return i;
    return -1;
}

// Returns whether the panel is up to date. With force it is filled again although the focus is the
// same, for when a text changed under it.
bool CQW_ZVGhostSlots::FollowFocus(bool force) {
    // The wish is dropped only when FocusWhenReady succeeds; otherwise the next call tries again.
    // It comes before GetFocus so that a focus set here is followed at once.
    if (m_iFocusSlot >= 0 && m_iFocusSlot < kSlots && FocusWhenReady(m_apoSlots[m_iFocusSlot])) m_iFocusSlot = -1;
    CQW_ZPlacedObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus == m_poLastFocused && !force) return true;
    const int slot = SlotOfObject(focus);
    const bool all = slot >= 0 ? SetDisplayedInfo(slot) : ResetDisplayedInfo();
    // Left unchanged while an object is unbound, so the next call fills the panel again instead of
    // returning early.
    if (all) m_poLastFocused = focus;
    return all;
}
