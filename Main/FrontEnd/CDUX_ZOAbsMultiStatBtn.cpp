/*
 * Keeps one movie object per state and switches between them by enabling one and disabling the
 * rest. ConfigureState comes first, as RegisterObj matches an offered object against the
 * configured names and binds it to that state's interface. Binding, NotifyInit, ChangeStatusTo and
 * the visibility and input setters all end in UpdateButton, which applies the flags to the bound
 * objects. ConfigureState does not, so flags it changes after binding wait for the next of these
 * calls.
 */
#include "Main/FrontEnd/CDUX_ZOAbsMultiStatBtn.h"

#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

CDUX_ZOAbsMultiStatBtn::CDUX_ZOAbsMultiStatBtn(CQW_ZView* view)
    : m_poView(view), m_apoStates(), m_aszNames(), m_abInputEnabled(), m_abVisible(), m_abConfigured(),
      m_bNavigable(true), m_eState(eSTATE_0) {}

CDUX_ZOAbsMultiStatBtn::~CDUX_ZOAbsMultiStatBtn() {
    for (CQW_ZCallbackInterface*& cb : m_apoStates) FrontEnd::DeleteInterface(cb);
}

bool CDUX_ZOAbsMultiStatBtn::ViewHasButtonTable() const {
    const CDUX_ZView* view = dynamic_cast<const CDUX_ZView*>(m_poView);
    return view && view->HaveButtonCallbackInterfaces();
}

void CDUX_ZOAbsMultiStatBtn::ConfigureState(EState state, const char* name, bool visible, bool inputEnabled) {
    if (state < 0 || state >= kStates) return;
    m_abConfigured[state] = true;
    m_aszNames[state][0] = 0;
    if (name) std::strncat(m_aszNames[state], name, kNameSize - 1);
    // The interface is made once and kept when the state is configured again. In a view with a
    // button table none is made here, and RegisterObj passes over a state whose slot is null.
    if (!m_apoStates[state] && !ViewHasButtonTable()) m_apoStates[state] = NOX_NEW CQW_ZMovieInterface;
    m_abVisible[state] = visible;
    m_abInputEnabled[state] = inputEnabled;
}

bool CDUX_ZOAbsMultiStatBtn::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return false;
    for (int s = 0; s < kStates; ++s) {
        // When two states share a name, the first one that has an interface takes the object.
        if (!m_abConfigured[s] || !m_aszNames[s][0] || strcasecmp(m_aszNames[s], name) != 0) continue;
        if (!m_apoStates[s]) continue;
        m_apoStates[s]->SetCallbackObj(obj);
        m_apoStates[s]->SetNotify(true);
        UpdateButton();
        return true;
    }
    return false;
}

bool CDUX_ZOAbsMultiStatBtn::NotifyInit(CQW_ZCallbackObj* obj) {
    for (int s = 0; s < kStates; ++s) {
        if (!m_apoStates[s]) continue;
        if (m_apoStates[s]->GetCallbackObj() == obj || IsMyChildren(s, obj)) {
            UpdateButton();
            return true;
        }
    }
    return false;
}

void CDUX_ZOAbsMultiStatBtn::ChangeStatusTo(EState state) {
    if (state < 0 || state >= kStates) return;
    m_eState = state;
    UpdateButton();
}

bool CDUX_ZOAbsMultiStatBtn::IsMyChildren(int state, CQW_ZCallbackObj* obj) const {
    if (state < 0 || state >= kStates || !obj || !m_apoStates[state]) return false;
    const CQW_ZPlacedObj* look = m_apoStates[state]->GetCallbackObj();
    if (!look) return false;
    for (const CQW_ZPlacedObj* up = obj->GetParent(); up; up = up->GetParent())
        if (up == look) return true;
    return false;
}

void CDUX_ZOAbsMultiStatBtn::UpdateButton() {
    for (int s = 0; s < kStates; ++s) {
        CQW_ZPlacedObj* obj = m_apoStates[s] ? m_apoStates[s]->GetCallbackObj() : nullptr;
        if (!obj) continue;
        // With state 1 current, visible but without input, look 1 is enabled and not focusable,
        // while looks 0 and 2 are disabled and not focusable. The setters are called only on a
        // difference.
        const bool current = s == m_eState;
        const bool enabled = current && m_abVisible[s];
        if (enabled != obj->IsEnabled()) obj->SetEnabled(enabled);
        if (!m_bNavigable) continue;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj);
        if (!nav) continue;
        const bool focusable = current && m_abInputEnabled[s];
        if (focusable != nav->IsFocusable()) nav->SetCanHaveFocus(focusable);
    }
}

void CDUX_ZOAbsMultiStatBtn::SetVisible(bool visible) {
    // Overwrites the flags of all three states, so the per-state values given to ConfigureState
    // are lost until it is called again.
    for (bool& v : m_abVisible) v = visible;
    UpdateButton();
}

void CDUX_ZOAbsMultiStatBtn::EnableInput(bool enabled) {
    for (bool& e : m_abInputEnabled) e = enabled;
    UpdateButton();
}
