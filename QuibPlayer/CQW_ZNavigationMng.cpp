/*
 * Keeps a movie's navigation objects in a doubly linked list threaded through the objects
 * themselves, so nothing is allocated.
 */
#include "QuibPlayer/CQW_ZNavigationMng.h"

#include "QuibPlayer/CQW_ZNavigationObj.h"

void CQW_ZNavigationMng::AddNavigationObj(CQW_ZNavigationObj* object) {
    // The object must not be in a list already, since its old links are overwritten here without
    // being undone.
    object->m_poListOwner = this;
    object->m_poNextNav = nullptr;
    CQW_ZNavigationObj* last = m_poFirst;
    while (last && last->m_poNextNav) last = last->m_poNextNav;
    object->m_poPrevNav = last;
    if (last) {
        last->m_poNextNav = object;
    } else {
        m_poFirst = object;
    }
}

void CQW_ZNavigationMng::RemoveNavigationObj(CQW_ZNavigationObj* object) {
    // The owner check makes a second removal, or a removal through another manager, do nothing.
    // With A, B, C in the list, removing B links A to C in both directions.
    if (object->m_poListOwner != this) return;
    if (object->m_poPrevNav) {
        object->m_poPrevNav->m_poNextNav = object->m_poNextNav;
    } else if (m_poFirst == object) {
        m_poFirst = object->m_poNextNav;
    }
    if (object->m_poNextNav) object->m_poNextNav->m_poPrevNav = object->m_poPrevNav;
    object->m_poPrevNav = nullptr;
    object->m_poNextNav = nullptr;
    object->m_poListOwner = nullptr;
    if (m_poFocus == object) m_poFocus = nullptr;
}
