/*
 * Holds the steps the save slot screens have in common, on top of the general view. The
 * constructor only binds names; the saving support and memory device are looked up in InitWindow,
 * which then has the derived screen build its rows. The remaining methods are helpers for requests
 * and frames, and they do nothing or answer false or null while the object they need is absent.
 */
#include "Main/Screens/Menus/CQW_ZVSlotScreen.h"

#include <strings.h>

#include <cstdio>

#include "Core/NoxNew.h"
#include "Main/App/IQW_App.h"
#include "Main/Saves/CDUX_WIISavingSupport.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "SaveGameLib/CAbsMemDevice.h"

bool CQW_ZVSlotScreen::Is(const CQW_ZTransitionMng::SQW_ZTransition* t, const char* name) {
    return t && strcasecmp(t->szName, name) == 0;
}

CQW_ZPlacedObj* CQW_ZVSlotScreen::MainObject(const CDUX_MSTextBtn* button) {
    const CQW_ZCallbackInterface* cb = button ? button->GetCBInterface(-1) : nullptr;
    return cb ? cb->GetCallbackObj() : nullptr;
}

// With prefix "BTN_ghost" and n = 3 the button is "BTN_ghost3" and its eSTATE_1 look
// "BTN_ghost3_dis". The new button is not kept here, so the caller has to store and delete it.
CDUX_MSTextBtn* CQW_ZVSlotScreen::MakeSlotButton(const char* prefix, int n, unsigned short character,
                                                 const QWchar* label) {
    char name[32];  // the prefix, any int and "_dis"
    std::snprintf(name, sizeof name, "%s%d", prefix, n);
    CDUX_MSTextBtn* button = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_menu", character, nullptr, false);
    button->SetText(label, 0);
    std::snprintf(name, sizeof name, "%s%d_dis", prefix, n);
    button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, name, true, false);
    return button;
}

CQW_ZVSlotScreen::CQW_ZVSlotScreen(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
    // The counts match the calls below: three text fields and one button.
    InitAssociations(3, 1);
    AssociateTextField("TXT_pl_name", CDUX_ZView::GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", CDUX_ZView::GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", CDUX_ZView::GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirm, true, false);
}

// Null until InitWindow has found the saving support, so callers have to check it.
CDUX_WIISaveSlotManager* CQW_ZVSlotScreen::Slots() const {
    return m_poSupport ? &m_poSupport->GetSlotManager() : nullptr;
}

// The support and device must be set before ResetList, whose overrides reach them through Slots
// and IsDeviceUsable. ResetList is pure virtual here, which also rules out calling it from the
// constructor.
void CQW_ZVSlotScreen::InitWindow() {
    m_poSupport = IQW_App::s_poApp ? IQW_App::s_poApp->GetSavingSupport() : nullptr;
    m_poDevice = m_poSupport ? m_poSupport->FindMemDevice() : nullptr;
    ResetList();
    CDUX_ZView::InitWindow();
}

// The device pointer is looked up when the window opens, but its connection is asked for on each
// call, so a change while the screen is open shows in the answer.
bool CQW_ZVSlotScreen::IsDeviceUsable() const {
    return m_poDevice && m_poDevice->IsConnected() && m_poDevice->IsMemoryCard();
}

bool CQW_ZVSlotScreen::IsIdle() const {
    return CQW_ZView::s_szViewTransition == nullptr && m_poFile && m_poFile->IsActive() &&
           m_poFile->GetTransitionMng() && !m_poFile->GetTransitionMng()->GetPendingExit();
}

void CQW_ZVSlotScreen::Queue(const char* name) {
    if (m_poFile && m_poFile->GetTransitionMng())
        m_poFile->GetTransitionMng()->AddTransition(name, CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
}

void CQW_ZVSlotScreen::PressConfirm(bool advance) {
    CQW_ZNavigationObj* confirm =
        m_poConfirm ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirm->GetCallbackObj()) : nullptr;
    if (!confirm) return;
    confirm->SetState(eBUTTON_PRESSED);
    // The placed object's own step picks the pressed look now, so that it is drawn in
    // this frame. The button's step is left out: it would take the press as already shown
    // and release it at the next frame, before the look was drawn a second time.
    if (advance) confirm->CQW_ZPlacedObj::Frame(0.0f);
}

// False means only that the movie has not yet placed the button's object and the caller should try
// again. An object that cannot take the focus also answers true, so that a caller does not wait
// for it forever.
bool CQW_ZVSlotScreen::FocusWhenReady(CDUX_MSTextBtn* button) {
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(MainObject(button));
    if (!nav) return false;
    if (nav->IsFocusable() && m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
    return true;
}
