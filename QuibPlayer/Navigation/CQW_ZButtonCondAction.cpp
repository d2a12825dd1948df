/*
 * Turns a button's state change into queued actions: Do reads the object's current and previous
 * state, tests the selected flags through Matches and hands the list to the button's QueueActions.
 */
#include "QuibPlayer/Navigation/CQW_ZButtonCondAction.h"

#include "QuibPlayer/Navigation/CQW_ZButton.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZAction.h"

void CQW_ZButtonCondAction::Release(CQW_ZFlashFile* movie) {
    // Each Release call returns the action to go on with, so the loop doesn't read an action
    // already given back.
    for (CQW_ZAction* a = m_poActions; a;) a = a->Release(movie);
    m_poActions = nullptr;
}

bool CQW_ZButtonCondAction::Matches(int condition, int s, int p) {
    switch (condition) {
    case eIDLE_TO_OVER_DOWN: return s == eBUTTON_PRESSED && p == eBUTTON_NORMAL;
    case eOUT_DOWN_TO_IDLE: return s == eBUTTON_NORMAL && p == eBUTTON_FOCUSED;
    case eOUT_DOWN_TO_OVER_DOWN: return s == eBUTTON_PRESSED && p == eBUTTON_FOCUSED;
    // Shares its change, pressed to focused, with the next flag.
    case eOVER_DOWN_TO_OUT_DOWN: return s == eBUTTON_FOCUSED && p == eBUTTON_PRESSED;
    case eOVER_DOWN_TO_OVER_UP: return s == eBUTTON_FOCUSED && p == eBUTTON_PRESSED;
    case eOVER_UP_TO_OVER_DOWN: return s == eBUTTON_PRESSED && (p == eBUTTON_FOCUSED || p == eBUTTON_NORMAL);
    case eOVER_UP_TO_IDLE: return s == eBUTTON_NORMAL && p == eBUTTON_FOCUSED;
    case eIDLE_TO_OVER_UP: return s == eBUTTON_FOCUSED && p == eBUTTON_NORMAL;
    case eOVER_DOWN_TO_IDLE: return s == eBUTTON_NORMAL && p == eBUTTON_PRESSED;
    default: return false;
    }
}

void CQW_ZButtonCondAction::Do(CQW_ZNavigationObj* obj) {
    if (!obj) return;
    const int s = obj->GetState(), p = obj->GetPrevState();
    for (int c = 0; c < eCONDITIONS; ++c) {
        if (m_aucConditions[c] && Matches(c, s, p)) {
            CQW_ZButton::QueueActions(obj, m_poActions);
            // Stopping at the first match queues the list once even when two selected flags
            // describe the same change.
            return;
        }
    }
}
