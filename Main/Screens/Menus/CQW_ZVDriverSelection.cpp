#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"

#include <strings.h>

#include <cstdint>
#include <cstdio>

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "Main/App/IQW_App.h"
#include "Main/Saves/CDUX_SlotHeader.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"
#include "Main/Screens/Menus/ZGUTILS.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "SaveGameLib/CAbsMemDevice.h"

namespace {

const char* const kSlotPrefix = "BTN_pro";
const char* const kExtraNames[3] = {"BTN_delete", "BTN_new", "BTN_save"};
const unsigned short kExtraCharacters[3] = {60054, 60053, 60055};
constexpr unsigned short kFirstSlotCharacter = 60043;
// The panel's objects in the order the records' texts fill them: date, time, season,
// experience, talent.
const char* const kPanelNames[CQW_ZVDriverSelection::kPanelTexts] = {"TXT_info1", "TXT_info2", "TXT_info5",
                                                                     "TXT_info3", "TXT_info4"};
// The spare-space check's mode, passed to the device as the save library wants it.
constexpr u32 kSpaceCheckMode = 2;

// The last focused object before any frame: no object, and not null either, so that the
// first frame fills or clears the panel whatever has the focus.
CQW_ZPlacedObj* const kNoFocusYet = reinterpret_cast<CQW_ZPlacedObj*>(~uintptr_t{0});

bool Is(const CQW_ZTransitionMng::SQW_ZTransition* t, const char* name) { return strcasecmp(t->szName, name) == 0; }

CQW_ZPlacedObj* MainObject(const CDUX_MSTextBtn* button) {
    const CQW_ZCallbackInterface* cb = button ? button->GetCBInterface(-1) : nullptr;
    return cb ? cb->GetCallbackObj() : nullptr;
}

}  // namespace

CQW_ZVDriverSelection::CQW_ZVDriverSelection(CQW_ZFlashFile* file, int* /*focusStore*/)
    : CDUX_ZView(file, nullptr), m_poLastFocused(kNoFocusYet) {
    for (int i = 0; i < kSlots; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "%s%d", kSlotPrefix, i + 1);
        m_apoSlots[i] = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_menu",
                                               static_cast<unsigned short>(kFirstSlotCharacter + i), nullptr, false);
        // The button shows the record's label in place: a rebuilt record shows at once.
        m_apoSlots[i]->SetText(m_aoRecords[i].wszLabel, 0);
        std::snprintf(name, sizeof name, "%s%d_dis", kSlotPrefix, i + 1);
        m_apoSlots[i]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, name, true, false);
    }
    const CQW_ZSlotScreenTexts texts;
    for (int k = 0; k < 3; ++k) {
        m_apoExtra[k] = NOX_NEW CDUX_MSTextBtn(this, kExtraNames[k], "TXT_menu", kExtraCharacters[k],
                                               texts.GetText("PROFILE_MENU", static_cast<unsigned int>(k)), true);
        char name[24];
        std::snprintf(name, sizeof name, "%s_dis", kExtraNames[k]);
        m_apoExtra[k]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, name, true, false);
    }
    for (int i = 0; i < kDescriptions; ++i) {
        m_asDescriptions[i].poObject = nullptr;
        m_asDescriptions[i].szKey = "DRIVER_SEL_DESC";
        m_asDescriptions[i].usRow = static_cast<u16>(i < kSlots ? 0 : i - kSlots + 1);
    }
    for (int i = 0; i < kPanelTexts; ++i) m_apoPanel[i] = NOX_NEW CDUX_ZOText(kPanelNames[i]);
    m_oEmptyPanel.SetText("EMPTY_STRING2", 0);

    InitAssociations(3, 1);
    AssociateTextField("TXT_pl_name", CDUX_ZView::GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", CDUX_ZView::GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", CDUX_ZView::GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirm, true, false);
}

CQW_ZVDriverSelection::~CQW_ZVDriverSelection() {
    for (CDUX_MSTextBtn*& button : m_apoSlots) NOX::NOX_SAFE_DELETE(button);
    for (CDUX_MSTextBtn*& button : m_apoExtra) NOX::NOX_SAFE_DELETE(button);
    for (CDUX_ZOText*& panel : m_apoPanel) NOX::NOX_SAFE_DELETE(panel);
}

CDUX_WIISaveSlotManager* CQW_ZVDriverSelection::Slots() const {
    return m_poSupport ? &m_poSupport->GetSlotManager() : nullptr;
}

void CQW_ZVDriverSelection::InitWindow() {
    m_poSupport = IQW_App::s_poApp ? IQW_App::s_poApp->GetSavingSupport() : nullptr;
    m_poDevice = m_poSupport ? m_poSupport->FindMemDevice() : nullptr;
    ResetList();
    CDUX_ZView::InitWindow();
}

bool CQW_ZVDriverSelection::IsProfileLoaded() const { return CQW_ZSlotScreenTexts::IsProfileLoaded(); }

bool CQW_ZVDriverSelection::IsDeviceUsable() const {
    return m_poDevice && m_poDevice->IsConnected() && m_poDevice->IsMemoryCard();
}

bool CQW_ZVDriverSelection::IsSomeSlotUsed() const {
    CDUX_WIISaveSlotManager* slots = Slots();
    if (!slots || !slots->IsLoaded()) return false;
    for (uint32_t i = 0; i < slots->GetNOfSlots(); ++i)
        if (SlotHeader::IsUsed(slots->GetSlotHeader(i))) return true;
    return false;
}

void CQW_ZVDriverSelection::ResetList() {
    const CQW_ZSlotScreenTexts texts;
    CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    const QWchar* emptySlot = texts.GetText("EMPTY_SLOT", 0);
    const int32_t last = slots ? slots->GetLastGameSlot() : -1;
    for (int i = 0; i < kSlots; ++i) {
        const bool hasHeader = loaded && static_cast<uint32_t>(i) < slots->GetNOfSlots();
        m_aoRecords[i].Set(hasHeader ? slots->GetSlotHeader(static_cast<uint32_t>(i)) : nullptr, texts);
        CDUX_MSTextBtn* button = m_apoSlots[i];
        const bool selectable = m_aoRecords[i].IsUsed(emptySlot);
        button->ChangeStatusTo(selectable ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
        CQW_ZPlacedObj* main = MainObject(button);
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(main);
        if (selectable && nav) {
            nav->SetNavInfoDirty();
            if (((last == -1 && i == 0) || last == i) && m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
        }
        if (main) m_asDescriptions[i].poObject = main;
        if (CDUX_ZOTextEntry* label = button->GetText(0)) label->m_bChanged = 1;
        button->UpdateButton();
    }
    m_poLastFocused = kNoFocusYet;
    DecideExtraButtons(false);
}

void CQW_ZVDriverSelection::DecideExtraButtons(bool withSpaceTest) {
    const bool usable = IsDeviceUsable();
    CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    bool canSave = usable && IsProfileLoaded();
    if (withSpaceTest && canSave && !loaded) {
        u32 needed = 0;
        canSave = m_poDevice->IsGameSaveable(slots ? slots->GetFileVersion() : 0, true, &needed, kSpaceCheckMode);
        if (m_poSupport) m_poSupport->SetSpaceReport(needed);
    }
    const bool canDelete = usable && loaded && IsSomeSlotUsed();
    GetSaveButton()->ChangeStatusTo(canSave ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    GetDeleteButton()->ChangeStatusTo(canDelete ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    if (CQW_ZPlacedObj* main = MainObject(GetSaveButton())) m_asDescriptions[kSave].poObject = main;
    if (CQW_ZPlacedObj* main = MainObject(GetDeleteButton())) m_asDescriptions[kDelete].poObject = main;
}

bool CQW_ZVDriverSelection::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (int i = 0; i < kSlots; ++i) {
        if (!m_apoSlots[i]->RegisterObj(obj, name)) continue;
        if (obj == MainObject(m_apoSlots[i])) {
            m_asDescriptions[i].poObject = obj;
            CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
            if (i == 0 && nav && m_apoSlots[i]->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0 && m_poNavigation)
                m_poNavigation->SetObjWithFocus(nav);
        }
        return true;
    }
    const int extraEntries[3] = {kDelete, kNew, kSave};
    for (int k = 0; k < 3; ++k) {
        if (!m_apoExtra[k]->RegisterObj(obj, name)) continue;
        if (obj == MainObject(m_apoExtra[k])) m_asDescriptions[extraEntries[k]].poObject = obj;
        return true;
    }
    if (strcasecmp(name, "TXT_desc") == 0) {
        m_oDescription.SetCallbackObj(obj);
        ShowDescription();
        return true;
    }
    for (CDUX_ZOText* panel : m_apoPanel)
        if (panel->SetCallbackObj(obj)) return true;
    if (strcasecmp(name, "MOV_pl_info") == 0) obj->SetVisible(IsProfileLoaded());
    return taken;
}

void CQW_ZVDriverSelection::ShowDescription() {
    if (!m_oDescription.GetCallbackObj()) return;
    CQW_ZTextEntry text;
    const SDescription& d = m_asDescriptions[m_iDescOnShow];
    text.SetText(d.szKey, d.usRow);
    m_oDescription.CopyText(text);
}

bool CQW_ZVDriverSelection::SetDisplayedInfo(int slot) {
    if (slot < 0 || slot >= kSlots) return ResetDisplayedInfo();
    const CQW_ZVDriverSelectionData& r = m_aoRecords[slot];
    const QWchar* texts[kPanelTexts] = {r.wszDate, r.wszTime, r.wszSeason, r.wszXP, r.wszTalent};
    bool all = true;
    for (int i = 0; i < kPanelTexts; ++i) {
        CQW_ZTextEntry text;
        text.SetText(texts[i], false);
        m_apoPanel[i]->CopyText(text);
        all = all && m_apoPanel[i]->GetCallbackObj();
    }
    return all;
}

bool CQW_ZVDriverSelection::ResetDisplayedInfo() {
    bool all = true;
    for (CDUX_ZOText* panel : m_apoPanel) {
        panel->CopyText(m_oEmptyPanel);
        all = all && panel->GetCallbackObj();
    }
    return all;
}

void CQW_ZVDriverSelection::Frame(float dt) {
    CQW_ZPlacedObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus != m_poLastFocused) {
        int entry = -1;
        if (focus) {
            for (int i = 0; i < kDescriptions && entry < 0; ++i)
                if (m_asDescriptions[i].poObject == focus) entry = i;
            if (entry >= 0) m_iDescOnShow = entry;
            ShowDescription();
        }
        const bool all = entry >= 0 && entry < kSlots ? SetDisplayedInfo(entry) : ResetDisplayedInfo();
        if (all) m_poLastFocused = focus;
    }
    const bool idle = CQW_ZView::s_szViewTransition == nullptr && m_poFile && m_poFile->IsActive() &&
                      m_poFile->GetTransitionMng() && !m_poFile->GetTransitionMng()->GetPendingExit();
    if (idle && m_bFirstCheck) {
        m_bFirstCheck = false;
        DecideExtraButtons(true);
    }
    CDUX_ZView::Frame(dt);
}

int CQW_ZVDriverSelection::PressedSlot(const CQW_ZTransitionMng::SQW_ZTransition* t) const {
    const int slot = ZGUTILS::getRowFromName(kSlotPrefix, t) - 1;
    if (slot < 0 || slot >= kSlots) return -1;
    CDUX_WIISaveSlotManager* slots = Slots();
    // A loaded save with fewer slots has no row there to choose.
    if (slots && slots->IsLoaded() && static_cast<uint32_t>(slot) >= slots->GetNOfSlots()) return -1;
    return slot;
}

void CQW_ZVDriverSelection::Queue(const char* name) {
    if (m_poFile && m_poFile->GetTransitionMng())
        m_poFile->GetTransitionMng()->AddTransition(name, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
}

void CQW_ZVDriverSelection::PressConfirm(bool advance) {
    CQW_ZNavigationObj* confirm = m_poConfirm ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirm->GetCallbackObj()) : nullptr;
    if (!confirm) return;
    confirm->SetState(eBUTTON_PRESSED);
    if (advance) confirm->Frame(0.0f);
}

int CQW_ZVDriverSelection::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    if (t->IsIndexed(kSlotPrefix, 7, nullptr)) {
        const int slot = PressedSlot(t);
        if (slot < 0) return 0;
        CDUX_WIISaveSlotManager* slots = Slots();
        if (!slots) return 0;
        slots->SetListKind(1);
        slots->SetCurrentIndex(slot);
        Queue(IsProfileLoaded() ? "LOAD_PROFILE_RQ" : "LOAD_PROFILE");
        PressConfirm(false);
    } else if (t->IsIndexed("BTN_", 4, nullptr)) {
        PressConfirm(true);
    }
    if (Is(t, "SAVE_FOCUSED") || Is(t, "EXIT")) ResetList();
    if (Is(t, "BTN_new") && IsProfileLoaded()) {
        Queue("REPLACE_RQ");
        return 0;
    }
    if (Is(t, "BTN_save")) {
        Queue("SAVE_PROFILE");
        return 0;
    }
    if (Is(t, "BTN_delete")) {
        Queue("DELETE_PROFILE");
        return 0;
    }
    return CDUX_ZView::TransitionRequest(t);
}

bool CQW_ZVDriverSelection::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && m_poSupport && (Is(t, "NEW_PROFILE") || Is(t, "PCBTN_back") || Is(t, "EXIT"))) {
        m_poSupport->ReleaseSaveAccess();
        m_poDevice = nullptr;
    }
    return CDUX_ZView::ExecuteTransition(t);
}
