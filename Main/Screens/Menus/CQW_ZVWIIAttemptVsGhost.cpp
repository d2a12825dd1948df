#include "Main/Screens/Menus/CQW_ZVWIIAttemptVsGhost.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

CQW_ZVWIIAttemptVsGhost::CQW_ZVWIIAttemptVsGhost(CQW_ZFlashFile* file) : CQW_ZVGhostSlots(file) {
    m_poDelete = NOX_NEW CDUX_MSTextBtn(this, "BTN_delete", "TXT_menu", 60054, GetMovieString(file, "LOAD_GHOST", 0),
                                        true);
    m_poDelete->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, "BTN_delete_dis", true, false);
}

CQW_ZVWIIAttemptVsGhost::~CQW_ZVWIIAttemptVsGhost() { NOX::NOX_SAFE_DELETE(m_poDelete); }

void CQW_ZVWIIAttemptVsGhost::ArrangeButtons() {
    const QWchar* empty = EmptySlotText(false);
    const CDUX_WIISaveSlotManager* slots = Slots();
    int last = slots ? slots->GetLastGhostSlot() : -1;
    for (int i = 0; i < kSlots; ++i) {
        const bool selectable = m_aoRecords[i].HoldsGhost(empty);
        SetSelectable(i, selectable);
        if (!selectable) continue;
        // The last ghost slot is focused only when it is the first selectable slot.
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(MainObject(m_apoSlots[i]));
        if (nav && m_poNavigation && ((last == -1 && i == 0) || last == i)) m_poNavigation->SetObjWithFocus(nav);
        last = -1;
    }
    DecideDelete();
}

void CQW_ZVWIIAttemptVsGhost::DecideDelete() {
    const CDUX_WIISaveSlotManager* slots = Slots();
    const bool selectable = IsDeviceUsable() && slots && slots->IsLoaded() && IsSomeGhostStored();
    m_poDelete->ChangeStatusTo(selectable ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
}

bool CQW_ZVWIIAttemptVsGhost::RegisterOwnObj(CQW_ZCallbackObj* obj, const char* name) {
    if (m_poDelete->RegisterObj(obj, name)) return true;
    if (strcasecmp(name, "MOV_desc_ghost") == 0) {
        m_oGhostDescription.SetCallbackObj(obj);
        return true;
    }
    if (strcasecmp(name, "TXT_desc") == 0) {
        m_oDescription.SetCallbackObj(obj);
        CQW_ZTextEntry text;
        text.SetText("LOAD_GHOST_DESC", 0);
        m_oDescription.CopyText(text);
        return true;
    }
    return false;
}

void CQW_ZVWIIAttemptVsGhost::ShowDescriptions(bool ghost, bool description) {
    if (CQW_ZPlacedObj* obj = m_oGhostDescription.GetCallbackObj()) obj->SetVisible(ghost);
    if (CQW_ZPlacedObj* obj = m_oDescription.GetCallbackObj()) obj->SetVisible(description);
}

void CQW_ZVWIIAttemptVsGhost::Frame(float dt) {
    CQW_ZPlacedObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (focus != m_poLastFocused) {
        const int slot = SlotOfObject(focus);
        if (!focus || focus == MainObject(m_poDelete)) {
            ShowDescriptions(false, focus != nullptr);
            ResetDisplayedInfo();
            m_poLastFocused = focus;
        } else if (slot >= 0) {
            ShowDescriptions(true, false);
            SetDisplayedInfo(slot);
            m_poLastFocused = focus;
        }
    }
    if (IsIdle()) DecideDelete();
    CDUX_ZView::Frame(dt);
}

void CQW_ZVWIIAttemptVsGhost::ChooseGhost(int slot) {
    const CQW_ZVWIILoadGhostData& r = m_aoRecords[slot];
    // An id outside the career's tables counts as locked: nothing is read through it.
    const bool trackKnown = m_poCareer && m_poCareer->GetTracks()->GetTrack(r.iTrackId);
    const bool carKnown = m_poCareer && m_poCareer->GetDUXCars()->GetCarOfType(r.iCarId);
    if (!trackKnown || !m_poCareer->IsTrackUnlocked(r.iTrackId)) {
        Queue("TRACK_LOCKED");
        return;
    }
    if (!carKnown || !m_poCareer->IsCarUnlocked(r.iCarId)) {
        Queue("CAR_LOCKED");
        return;
    }
    CDUX_WIISaveSlotManager* slots = Slots();
    if (!RecordPress(slot)) return;
    CDUX_GhostManager* ghosts = IQW_App::s_poApp ? IQW_App::s_poApp->GetGhostManager() : nullptr;
    // The race is set up only from a ghost the load left: a failed load (which leaves
    // the loaded ghost reset, without track or car), or a slot without data, sets and
    // queues nothing.
    if (!slots->LoadGhost() || !ghosts || !ghosts->GetLoadedReplayInfo()) return;
    const CDUX_ReplayInfo& ghost = *ghosts->GetLoadedReplayInfo();
    if (!m_poCareer->GetTracks()->GetTrack(ghost.GetTrackId()) ||
        !m_poCareer->GetDUXCars()->GetCarOfType(ghost.GetCarModel()))
        return;
    CDUX_GameModel* model = GetGameModel();
    if (model) model->SetMenuMode(CDUX_GameModel::eMM_TimeAttack);
    CQW_RPG_Race* race = m_poCareer->GetDynastyMode()->GetSelectedRace();
    if (race) {
        race->SetCarModelId(ghost.GetCarModel());
        race->GetHumanCarChoice(0).iPaintwork = ghost.GetPaintwork();
        race->GetHumanCarChoice(0).iColor = ghost.GetColor();
        race->SetTrackId(ghost.GetTrackId());
        race->SetWet(ghost.IsWet());
    }
    Queue("LOAD_SUCCESSFUL");
}

int CQW_ZVWIIAttemptVsGhost::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (Is(t, "RESET_GHOSTMNG")) {
        if (CDUX_GhostManager* ghosts = IQW_App::s_poApp ? IQW_App::s_poApp->GetGhostManager() : nullptr)
            ghosts->Reset();
        return 0;
    }
    if (t && t->IsIndexed("BTN_ghost", 9, nullptr)) {
        const int slot = PressedSlot(t);
        // Only a slot holding a ghost can be pressed.
        if (slot < 0 || !m_aoRecords[slot].HoldsGhost(EmptySlotText(false))) return 0;
        ChooseGhost(slot);
        PressConfirm(true);
    }
    if (Is(t, "BTN_delete")) PressConfirm(false);
    if (Is(t, "GHOST_FOCUSED") || Is(t, "EXIT")) ResetList();
    // "BTN_delete" goes to the flow as it is: it empties the slots and reads the save
    // again before it hands "DELETE_PROFILE" back, so the deletion screen lists the
    // ghosts as they are on the device. Turned into that name here, it would skip the
    // read and open over whatever the slot manager holds.
    return -1;
}

bool CQW_ZVWIIAttemptVsGhost::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (m_poSupport && (Is(t, "GO_TO_RACE") || Is(t, "PCBTN_back") || Is(t, "EXIT"))) {
        m_poSupport->ReleaseSaveAccess();
        m_poDevice = nullptr;
    }
    return CDUX_ZView::ExecuteTransition(t);
}
