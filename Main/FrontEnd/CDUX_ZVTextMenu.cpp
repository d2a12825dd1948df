/*
 * Builds a column of captioned buttons from a layout and keeps a description line in step with the
 * pad focus. The constructor makes the buttons, descriptions and text associations; RegisterObj
 * later ties the movie's objects to them as they appear. One index i links a button's caption row,
 * description and focus object. Frame turns a new focus into that index, and TransitionRequest
 * shows the confirm button pressed before passing the request to the base view.
 */
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

// The layout is read only here, but the pointer to its caption key is kept for RetakeCaptions, so
// that string must outlive the view. Buttons past kMaxButtons are dropped.
CDUX_ZVTextMenu::CDUX_ZVTextMenu(CQW_ZFlashFile* file, int* focusStore, const SLayout& layout, int firstDescription)
    : CDUX_ZView(file, focusStore),
      m_iButtons(layout.iButtons < kMaxButtons ? layout.iButtons : kMaxButtons),
      m_iDescOnShow(firstDescription),
      m_szCaptionKey(layout.szCaptionKey) {
    for (int i = 0; i < m_iButtons; ++i) {
        const SMenuButton& b = layout.pasButtons[i];
        const QWchar* caption = GetMovieString(file, layout.szCaptionKey, static_cast<unsigned int>(i));
        const char* field = layout.szCaptionField ? layout.szCaptionField : "TXT_menu";
        m_apoButtons[i] = NOX_NEW CDUX_MSTextBtn(this, b.szName, field, b.usCharacter, caption, true);
    }
    for (int i = 0; i < m_iButtons; ++i) {
        if (layout.bDescriptionByKey)
            m_aoDescriptions[i].SetText(layout.szDescriptionKey, static_cast<u16>(i));
        else
            // A copy: the movie's dictionary is read again when the language changes.
            m_aoDescriptions[i].SetText(GetMovieString(file, layout.szDescriptionKey, static_cast<unsigned int>(i)),
                                        true);
    }
    // The room asked for must equal the number of AssociateTextField calls below, as a call past
    // it is ignored. The extra field, when there is one, takes index 0 and moves the player's
    // three to 1 to 3.
    InitAssociations(layout.szExtraField ? 4 : 3, 1);
    if (layout.szExtraField) AssociateTextField(layout.szExtraField, layout.pfnExtraGetter, true, nullptr);
    AssociateTextField("TXT_pl_name", CDUX_ZView::GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", CDUX_ZView::GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", CDUX_ZView::GetSeasonNameText, true, nullptr);
    // Enabled, never focused: the screen presses it itself.
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
}

void CDUX_ZVTextMenu::RetakeCaptions() {
    for (int i = 0; i < m_iButtons; ++i) {
        m_apoButtons[i]->SetText(GetMovieString(m_poFile, m_szCaptionKey, static_cast<unsigned int>(i)), 0);
    }
}

CDUX_ZVTextMenu::~CDUX_ZVTextMenu() {
    for (CDUX_MSTextBtn*& button : m_apoButtons) NOX::NOX_SAFE_DELETE(button);
}

// Case is ignored and the prefix must stand at the start: "btn_play" passes, "PCBTN_confirm" does
// not.
bool CDUX_ZVTextMenu::IsButtonName(const char* name) { return name && strncasecmp(name, "BTN_", 4) == 0; }

bool CDUX_ZVTextMenu::FlashesConfirm(const char* name) const { return IsButtonName(name); }

void CDUX_ZVTextMenu::UseMenuMusic() {
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(CQW_JukeBox::eUsage_Menu);
}

bool CDUX_ZVTextMenu::RegisterMenuObj(CQW_ZCallbackObj* obj, const char* name) {
    for (int i = 0; i < m_iButtons; ++i) {
        if (!m_apoButtons[i]->RegisterObj(obj, name)) continue;
        TakeMenuObj(i, obj, name);
        return true;
    }
    return false;
}

void CDUX_ZVTextMenu::TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) {
    // The button's own object (its sub-objects are "TXT_menu").
    if (IsButtonName(name)) m_apoDescObjects[i] = obj;
}

// The name must not be null; RegisterObj checks it first. The text is shown at once because Frame
// shows it only when the focus changes.
bool CDUX_ZVTextMenu::RegisterDescription(CQW_ZCallbackObj* obj, const char* name) {
    if (strcasecmp(name, "TXT_desc") != 0) return false;
    m_oDescription.SetCallbackObj(obj);
    ShowDescription();
    return true;
}

// When the menu goes first, an object it takes never reaches the base view, so it gets no slot in
// the focus table there. When the base goes first, the menu is still offered the object whatever
// the base answered.
bool CDUX_ZVTextMenu::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return CDUX_ZView::RegisterObj(obj, name);
    if (!RegistersCommonFirst()) {
        if (RegisterDescription(obj, name) || RegisterMenuObj(obj, name)) return true;
        return CDUX_ZView::RegisterObj(obj, name);
    }
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (RegisterMenuObj(obj, name)) return true;
    return RegisterDescription(obj, name) || taken;
}

void CDUX_ZVTextMenu::ShowDescription() {
    if (m_iDescOnShow >= 0 && m_iDescOnShow < m_iButtons) m_oDescription.CopyText(m_aoDescriptions[m_iDescOnShow]);
}

void CDUX_ZVTextMenu::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // A lost focus is not recorded, so coming back to the same button does no work. A focus
    // outside the menu matches no entry and leaves m_iDescOnShow as it was.
    if (focus && focus != m_poLastSeen) {
        m_poLastSeen = focus;
        for (int i = 0; i < m_iButtons; ++i)
            if (m_apoDescObjects[i] == focus) m_iDescOnShow = i;
        ShowDescription();
    }
    CDUX_ZView::Frame(dt);
}

int CDUX_ZVTextMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    BeforeFlash(t);
    if (FlashesConfirm(t->szName)) PressConfirm();
    return CDUX_ZView::TransitionRequest(t);
}

// Does nothing while the confirm object has not registered or is not a navigation object.
void CDUX_ZVTextMenu::PressConfirm() {
    CQW_ZNavigationObj* confirm =
        m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
    if (!confirm) return;
    confirm->SetState(eBUTTON_PRESSED);
    // The placed object's own step picks the pressed look now, so that it is drawn in
    // this frame. The button's step is left out: it would see the press as already
    // shown and release it before the draw.
    confirm->CQW_ZPlacedObj::Frame(0.0f);
}
