#include "Main/Screens/Menus/CQW_ZVDriverSelection.h"

#include <strings.h>

#include <cstdio>

#include "Core/NoxNew.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "Main/Screens/Menus/CQW_ZSlotScreenTexts.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "SaveGameLib/CAbsMemDevice.h"

namespace {

const char* const kExtraNames[3] = {"BTN_delete", "BTN_new", "BTN_save"};
const unsigned short kExtraCharacters[3] = {60054, 60053, 60055};
const char* const kDescriptionKey = "DRIVER_SEL_DESC";
// The spare-space check's mode, passed to the device as the save library wants it.
constexpr u32 kSpaceCheckMode = 2;

}  // namespace

CQW_ZVDriverSelection::CQW_ZVDriverSelection(CQW_ZFlashFile* file, int* /*focusStore*/) : CQW_ZVDriverSlots(file) {
    const CQW_ZSlotScreenTexts texts;
    for (int k = 0; k < 3; ++k) {
        m_apoExtra[k] = NOX_NEW CDUX_MSTextBtn(this, kExtraNames[k], "TXT_menu", kExtraCharacters[k],
                                               texts.GetText("PROFILE_MENU", static_cast<unsigned int>(k)), true);
        char name[24];
        std::snprintf(name, sizeof name, "%s_dis", kExtraNames[k]);
        m_apoExtra[k]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, name, true, false);
    }
    m_iDescriptions = kSave + 1;
}

CQW_ZVDriverSelection::~CQW_ZVDriverSelection() {
    for (CDUX_MSTextBtn*& button : m_apoExtra) NOX::NOX_SAFE_DELETE(button);
}

bool CQW_ZVDriverSelection::TakesFocusOnReset(int slot) const {
    const CDUX_WIISaveSlotManager* slots = Slots();
    const int32_t last = slots ? slots->GetLastGameSlot() : -1;
    return (last == -1 && slot == 0) || last == slot;
}

void CQW_ZVDriverSelection::DecideExtraButtons(bool withSpaceTest) {
    const bool usable = IsDeviceUsable();
    CDUX_WIISaveSlotManager* slots = Slots();
    const bool loaded = slots && slots->IsLoaded();
    bool canSave = usable && CQW_ZSlotScreenTexts::IsProfileLoaded();
    if (withSpaceTest && canSave && !loaded) {
        u32 needed = 0;
        canSave = m_poDevice->IsGameSaveable(slots ? slots->GetFileVersion() : 0, true, &needed, kSpaceCheckMode);
        if (m_poSupport) m_poSupport->SetSpaceReport(needed);
    }
    const bool canDelete = usable && loaded && IsSomeSlotUsed();
    GetSaveButton()->ChangeStatusTo(canSave ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    GetDeleteButton()->ChangeStatusTo(canDelete ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    if (CQW_ZPlacedObj* main = MainObject(GetSaveButton())) m_apoDescObjects[kSave] = main;
    if (CQW_ZPlacedObj* main = MainObject(GetDeleteButton())) m_apoDescObjects[kDelete] = main;
}

bool CQW_ZVDriverSelection::RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) {
    const int entries[3] = {kDelete, kNew, kSave};
    for (int k = 0; k < 3; ++k) {
        if (!m_apoExtra[k]->RegisterObj(obj, name)) continue;
        if (obj == MainObject(m_apoExtra[k])) m_apoDescObjects[entries[k]] = obj;
        return true;
    }
    if (strcasecmp(name, "MOV_pl_info") == 0) obj->SetVisible(CQW_ZSlotScreenTexts::IsProfileLoaded());
    return false;
}

void CQW_ZVDriverSelection::ShowDescription() {
    if (!m_oDescription.GetCallbackObj()) return;
    // Row 0 for the slots, then one row for each other button.
    CQW_ZTextEntry text;
    text.SetText(kDescriptionKey, static_cast<u16>(m_iDescOnShow < kSlots ? 0 : m_iDescOnShow - kSlots + 1));
    m_oDescription.CopyText(text);
}

bool CQW_ZVDriverSelection::ResetDisplayedInfo() {
    CQW_ZTextEntry empty;
    empty.SetText("EMPTY_STRING2", 0);
    bool all = true;
    for (CDUX_ZOText* panel : m_apoPanel) {
        panel->CopyText(empty);
        all = all && panel->GetCallbackObj();
    }
    return all;
}

void CQW_ZVDriverSelection::Frame(float dt) {
    if (m_bFirstCheck && IsIdle()) {
        m_bFirstCheck = false;
        DecideExtraButtons(true);
    }
    CQW_ZVDriverSlots::Frame(dt);
}

int CQW_ZVDriverSelection::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    if (t->IsIndexed("BTN_pro", 7, nullptr)) {
        if (!RecordPress(t)) return 0;
        Queue(CQW_ZSlotScreenTexts::IsProfileLoaded() ? "LOAD_PROFILE_RQ" : "LOAD_PROFILE");
        PressConfirm(false);
    } else if (t->IsIndexed("BTN_", 4, nullptr)) {
        PressConfirm(true);
    }
    if (Is(t, "SAVE_FOCUSED") || Is(t, "EXIT")) ResetList();
    if (Is(t, "BTN_new") && CQW_ZSlotScreenTexts::IsProfileLoaded()) {
        Queue("REPLACE_RQ");
        return 0;
    }
    // "BTN_save" and "BTN_delete" go to the flow as they are: it empties the slots and
    // reads the save again before it hands "SAVE_PROFILE" or "DELETE_PROFILE" back, so
    // the save and delete screens list the save as it is on the device. Turned into
    // those names here, they would skip the read and open over whatever the slot manager
    // holds, empty after a skipped or given-up read, and a save written from there
    // would drop the drivers the screen never saw.
    return CDUX_ZView::TransitionRequest(t);
}

bool CQW_ZVDriverSelection::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (m_poSupport && (Is(t, "NEW_PROFILE") || Is(t, "PCBTN_back") || Is(t, "EXIT"))) {
        m_poSupport->ReleaseSaveAccess();
        m_poDevice = nullptr;
    }
    return CDUX_ZView::ExecuteTransition(t);
}
