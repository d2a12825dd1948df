/*
 * Keeps the button state, focus rules and cached neighbours of one placed object. Reset enters it
 * in its movie's navigation list and Uninit takes it out; in between, the navigation manager sets
 * states through SetState, which tells the bound callback, and Frame lets a press fall back by
 * itself. Whatever removes, moves or disables the button first clears it from the other buttons'
 * caches and, if it has the focus, leaves a restore point for the next choice.
 */
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

#include <strings.h>

#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

CQW_ZNavigationObj::CQW_ZNavigationObj(u16 depth, CQW_ZPlacedObj* parent, CQW_ZDisplayList* displayList)
    : CQW_ZPlacedObj(depth, parent, displayList), m_eState(eBUTTON_NORMAL), m_ePrevState(eBUTTON_NORMAL),
      m_eAppearance(eBUTTON_DISABLED), m_bChanged(1), m_poNavigation(nullptr), m_poListOwner(nullptr),
      m_poPrevNav(nullptr), m_poNextNav(nullptr), m_iDefault(-1), m_bCanHaveFocus(1), m_asNeighbours() {}

void CQW_ZNavigationObj::ResetNavigation() {
    m_eState = eBUTTON_NORMAL;
    m_ePrevState = eBUTTON_NORMAL;
    m_eAppearance = eBUTTON_DISABLED;
    m_bChanged = 1;
    m_iDefault = -1;
    m_bCanHaveFocus = 1;
    SetNavInfoDirty();
}

// The old links are dropped without unlinking, so the object must have left its former list, as
// Uninit sees to.
void CQW_ZNavigationObj::Reset(CQW_ZNavigationMng* navigation) {
    m_poNavigation = navigation;
    m_poListOwner = nullptr;
    m_poPrevNav = nullptr;
    m_poNextNav = nullptr;
    if (navigation) navigation->AddNavigationObj(this);
    ResetNavigation();
}

void CQW_ZNavigationObj::SetNavInfoDirty() {
    for (SNeighbour& n : m_asNeighbours) {
        n.bDirty = 1;
        n.poObj = nullptr;
    }
}

// Callers run this before the base class clears or moves the object, while its middle point can
// still be worked out.
void CQW_ZNavigationObj::HandFocusOn() {
    if (m_poNavigation) m_poNavigation->ForgetInCaches(this);
    if (!m_poNavigation || m_poNavigation->GetFocus() != this) return;
    if (CQW_ZCharacter* c = GetCharacter()) {
        NOX::GVector2 middle(0.0f, 0.0f);
        c->GetMiddlePoint(this, &middle);
        m_poNavigation->SetRestorePoint(middle);
    }
    CQW_ZNavigationObj* next = m_poNavigation->DisableCheckFunct(this);
    m_poNavigation->SetObjWithFocus(next);
}

void CQW_ZNavigationObj::Uninit() {
    HandFocusOn();
    // The slot may serve another button next; the list must not keep it.
    if (m_poListOwner) m_poListOwner->RemoveNavigationObj(this);
    CQW_ZPlacedObj::Uninit();
}

void CQW_ZNavigationObj::ResetPosition() {
    HandFocusOn();
    SetNavInfoDirty();
    CQW_ZPlacedObj::ResetPosition();
}

void CQW_ZNavigationObj::UninitAllChildren() {
    ResetNavigation();
    CQW_ZPlacedObj::UninitAllChildren();
}

// The prefixes are taken in this order, so "DEFAULT_PCBTN_OK" marks the default, is stored as
// "PCBTN_OK" and cannot have the focus. The flags are only set here; ResetNavigation clears them.
void CQW_ZNavigationObj::SetLabel(const char* name) {
    if (name && strncasecmp(name, "DEFAULT_", 8) == 0) {
        m_iDefault = 0;
        name += 8;
    }
    if (name && strncasecmp(name, "PCBTN_", 6) == 0) m_bCanHaveFocus = 0;
    CQW_ZPlacedObj::SetLabel(name);
}

// Setting the same state again runs no callback. Focus gained from the disabled state runs none
// either, as only normal and pressed are handled.
void CQW_ZNavigationObj::SetState(EQW_ZButtonState state) {
    if (state == m_eState) return;
    const EQW_ZButtonState old = m_eState;
    m_ePrevState = old;
    m_eState = state;
    m_bChanged = 1;
    CQW_ZCallbackInterface* bound = GetCallbackInterface();
    if (!bound) return;
    if (state == eBUTTON_PRESSED) {
        bound->ButtonPressed();
    } else if (state == eBUTTON_FOCUSED && old == eBUTTON_NORMAL) {
        bound->ButtonHasFocus();
    } else if (state == eBUTTON_FOCUSED && old == eBUTTON_PRESSED) {
        bound->ButtonReleased();
    }
}

void CQW_ZNavigationObj::SetCanHaveFocus(bool can) {
    m_bCanHaveFocus = can ? 1 : 0;
    if (m_poNavigation) m_poNavigation->ForgetInCaches(this);
}

CQW_ZNavigationObj* CQW_ZNavigationObj::GetNeighbourObj(EDirection direction) {
    SNeighbour& n = m_asNeighbours[direction];
    // A null result is cached too: a button at the edge does not search again until its entry is
    // marked dirty.
    if (n.bDirty || (n.poObj && !n.poObj->IsEnabled())) {
        n.poObj = m_poNavigation ? m_poNavigation->Search(this, direction) : nullptr;
        n.bDirty = 0;
    }
    return n.poObj;
}

void CQW_ZNavigationObj::Frame(float dt) {
    // A new state lasts through one Frame before it can fall back. A press set after frame 1 is
    // played in frame 2, becomes focused in frame 3 and, if the button is not the focus, normal in
    // frame 4. m_ePrevState is updated after the base Frame, which can thus still see the change.
    if (!m_bChanged) {
        if (m_eState == eBUTTON_PRESSED) {
            m_eState = eBUTTON_FOCUSED;
            if (CQW_ZCallbackInterface* bound = GetCallbackInterface()) bound->ButtonReleased();
        } else if (m_eState == eBUTTON_FOCUSED && (!m_poNavigation || m_poNavigation->GetFocus() != this)) {
            m_eState = eBUTTON_NORMAL;
        }
    }
    CQW_ZPlacedObj::Frame(dt);
    m_ePrevState = m_eState;
    m_bChanged = 0;
}

void CQW_ZNavigationObj::SetEnabled(bool enabled) {
    if ((enabled ? 1 : 0) == (IsEnabled() ? 1 : 0)) return;
    if (enabled) {
        if (m_poNavigation) m_poNavigation->DirtyAroundFunct(this);
        SetNavInfoDirty();
        // Written directly, so enabling runs no callback.
        m_eState = eBUTTON_NORMAL;
        m_ePrevState = eBUTTON_NORMAL;
    } else {
        if (m_poNavigation) m_poNavigation->ForgetInCaches(this);
        if (m_poNavigation && m_poNavigation->GetFocus() == this) {
            if (CQW_ZCharacter* c = GetCharacter()) {
                NOX::GVector2 middle(0.0f, 0.0f);
                c->GetMiddlePoint(this, &middle);
                m_poNavigation->SetRestorePoint(middle);
                // The restore point must be set before this call, as a null from the check leaves
                // the choice to ResetFocus.
                m_poNavigation->SetObjWithFocus(m_poNavigation->DisableCheckFunct(this));
            } else {
                m_poNavigation->SetObjWithFocus(nullptr);
            }
        }
        SetState(eBUTTON_DISABLED);
    }
    CQW_ZPlacedObj::SetEnabled(enabled);
}
